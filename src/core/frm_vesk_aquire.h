#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/serial_port.h"
#include "platform/window.h"

namespace vesk {

// The acquisition window: the hub of a run. Several of its controls double as state.
class FrmVeskAquire : public Window {
public:
    FrmVeskAquire();

    Frame Frame1;  // "Portasal"
    TextBox txtReading;
    Label lblReading;
    std::array<TextBox, 3> txtStats;
    std::array<Label, 3> lblStats;
    std::array<TextBox, 4> txtCR;
    std::array<TextBox, 11> txtBlank;  // elements 9 and 10
    Label lblCR1CR2;
    std::array<TextBox, 2> Text4;  // (0) query box, (1) status box

    Button Command1;  // START
    Button Command2;  // Calib
    Button Command3;  // Quit
    Button Command4;  // Insert
    Button Command5;  // Skip
    Button Command8;  // Restart Sample

    Frame Frame4;  // "Run Mode"
    OptionGroup Option1{5};

    TabControl SSTab1;
    Frame Frame2;  // "Sta + Run Information"
    std::array<TextBox, 11> txtStaInfo;
    std::array<Label, 11> lblStaInfo;
    ComboBox Combo1;  // initials
    Label lblInitials;
    std::array<CheckBox, 2> Check2;
    std::array<CheckBox, 2> Check1;  // element 1

    std::array<TextBox, 16> txtMean;  // elements 1..15
    std::array<TextBox, 3> txtSub, txtPlimo, txtIAPSO;
    Label lblSub, lblPlimo, lblIAPSO, lblBegin, lblEnd, lblDrift;
    Label lblAgreeCrit;
    TextBox txtAirT;
    Label lblAirT;
    std::array<Shape, 2> Shape1;  // (0) comm lamp, (1) function lamp
    std::array<Label, 2> Label2;

    std::array<TextBox, 10> txtRead;
    Label lblQuery;
    TextBox Text1;  // raw output of the Portasal
    Label lblResponse;

    Grid datalog;
    StatusBar StatusBar1;
    MenuItem mnuEditCFG;
    Timer Timer1;

    // Not visible: the Portasal's and the thermometer's ports.
    std::unique_ptr<SerialPort> MSComm1;
    std::unique_ptr<SerialPort> MSComm2;

    // The first characters of the last batch the Portasal sent.
    std::string lastReply;

    static constexpr const char* designCaption = "VESK: Portasal Salinity Analysis Logger";

    // The boxes that show readings, grabs, accepted ratios and standards: the program's to fill.
    std::vector<TextBox*> measuredBoxes();

protected:
    void design() override;
};

}  // namespace vesk
