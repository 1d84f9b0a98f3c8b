#pragma once

#include <array>
#include <string>

#include "platform/window.h"

namespace vesk {

// The station run form, between the run control and the acquisition window.
class FrmStaRun : public Window {
public:
    FrmStaRun();

    std::array<TextBox, 8> Text2;
    std::array<Label, 8> lblText2;
    ComboBox Combo1;  // analyst
    Label lblAnalyst;
    TextBox Text1;  // instructions
    OptionGroup Option1{3};
    Button Command2;  // Up
    Button cmdCal;
    Button Command1;  // Import Run
    Button cmdOK;
    MenuItem cfg;
    MenuItem mnuQuit;
    StatusBar StatusBar1;
    // The form's file dialog opens with the filter and folder it last had.
    std::string dialogFilter;
    std::string dialogFolder;
    // While the form loads, its own last step decides whether it shows.
    bool loading = false;

protected:
    void design() override;
};

}  // namespace vesk
