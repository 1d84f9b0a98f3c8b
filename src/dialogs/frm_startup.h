#pragma once

#include <array>

#include "platform/window.h"

namespace vesk {

// The start-up instructions: the Portasal's standardization steps before every run.
class FrmStartup : public Window {
public:
    FrmStartup();

    Label Label2_1;
    TextBox Text1;
    Button cmdOK;

protected:
    void design() override;
};

// The comment window: a draw or run comment for the data log's current row.
class FrmComment : public Window {
public:
    FrmComment();

    Label Label1;
    TextBox Text1;
    // Says how commas and line breaks are kept.
    Label Label2;
    OptionGroup Option1{2};
    std::array<Button, 2> Command1;

protected:
    void design() override;
};

}  // namespace vesk
