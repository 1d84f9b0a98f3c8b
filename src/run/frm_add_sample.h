#pragma once

#include <array>

#include "platform/window.h"

namespace vesk {

// An editable copy of the data log with the rest of the station moved down by one row.
class FrmAddSample : public Window {
public:
    FrmAddSample();

    Label Label1;
    Grid addSample;
    std::array<Button, 2> Command1;  // Insert Sample, Cancel

protected:
    void design() override;
};

}  // namespace vesk
