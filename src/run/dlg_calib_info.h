#pragma once

#include "platform/window.h"

namespace vesk {

// What a calibration of the Sub against IAPSO asks of the analyst.
class DlgCalibInfo : public Window {
public:
    DlgCalibInfo();

    TextBox Text1;
    Button OKButton;
    Button CancelButton;

protected:
    void design() override;
};

}  // namespace vesk
