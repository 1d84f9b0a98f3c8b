#pragma once

#include <array>

#include "platform/window.h"

namespace vesk {

// The manual choice of the two conductivity ratios among the grabs.
class FrmPickCond : public Window {
public:
    FrmPickCond();

    Label Label1;
    std::array<TextBox, 11> txtMean;  // 1..10
    Label Label2;
    std::array<TextBox, 2> txtManualCR;
    std::array<Button, 3> Command1;  // OK, Reset Selected, Erase CRs | Start Over

protected:
    void design() override;
};

}  // namespace vesk
