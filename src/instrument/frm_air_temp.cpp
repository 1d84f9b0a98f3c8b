/*
 * Sets up the air temperature window; the button order, OK then Update, must match the indexes in
 * AirTempCommand.
 */
#include "instrument/frm_air_temp.h"

namespace vesk {

FrmAirTemp::FrmAirTemp() : Window("frmAirTemp") {
    add("Label1", &Label1);
    add("Text1", &Text1);
    addArray("Command1", 0, &Command1[0]);
    addArray("Command1", 1, &Command1[1]);
    design();
}

// Leaves runFormPort alone, so resetting the controls does not drop an open port.
void FrmAirTemp::design() {
    caption = "Air Temperature";
    Label1 = {"Enter Air Temperature"};
    Text1 = {};
    Text1.tip = "Air Temp from Meter (+1.2) or Enter Air Temperature";
    Command1[0] = {};
    Command1[0].caption = "OK";
    Command1[1] = {};
    Command1[1].caption = "Update";
    // Enter therefore reads the meter rather than accepting the box.
    Command1[1].isDefault = true;
    Command1[1].tip = "Get Air Temp from Meter (+0.3, from NIST calib; Be sure meter is on)";
}

}  // namespace vesk
