#pragma once

#include <array>

#include "platform/window.h"

namespace vesk {

// Writes a salt base file with placeholder values when a station has none.
class FrmCreateBase : public Window {
public:
    FrmCreateBase();

    std::array<TextBox, 8> Text1;
    std::array<Label, 8> Label1;
    std::array<Button, 3> cmdCreateBase;  // 0 Create File, 2 Quit

protected:
    void design() override;
};

}  // namespace vesk
