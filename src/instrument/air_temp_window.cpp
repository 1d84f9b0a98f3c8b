/*
 * Handles the air temperature window: Update reads the meter into the box, and OK accepts what the
 * box holds. OK then either resumes the acquisition timer or, when the next step is "SUB2", saves
 * and prints the run, closes windows and ports, and ends the program.
 */
#include "instrument/air_temp_window.h"

#include "core/lenient_number.h"
#include "core/vesk.h"
#include "instrument/air_thermometer.h"
#include "output/save_print.h"

namespace vesk {

void AirTempUpdateClick(Vesk& v) {
    // Starts empty because the polling loop stops at 10 or more; passing in the old reading could
    // skip the meter.
    std::string value;
    ReadAirTemperature(v, value);
    v.frmAirTemp.Text1.text = value;
    v.state.airTempReading = v.frmAirTemp.Text1.text;
    v.frmVeskAquire.Timer1.setEnabled(true);
}

void AirTempOkClick(Vesk& v) {
    // Zero and negative temperatures are refused too, and the window stays open.
    if (!(Val(v.frmAirTemp.Text1.text) > 0)) {
        v.MsgBox("Enter Air Temperature then OK");
        return;
    }
    v.state.airTempReading = v.frmAirTemp.Text1.text;
    v.frmAirTemp.unload();
    if (v.state.whatsNext != "SUB2") {
        v.frmVeskAquire.Timer1.setEnabled(true);
        return;
    }
    SaveAndPrintRun(v);
    v.MsgBox("Click OK to Exit - Be sure the function knob is on STDBY.", Buttons::OK,
             "Quit Data Acquisition...");
    v.frmVeskAquire.Timer1.setEnabled(false);
    v.frmStaRun.unload();
    v.frmVeskAquire.unload();
    // The run form's port exists only after its first read, hence the null check.
    for (auto* port : {v.frmVeskAquire.MSComm1.get(), v.frmVeskAquire.MSComm2.get(),
                       v.frmAirTemp.runFormPort.get()})
        if (port && port->isOpen()) port->close();
    v.platform.endProgram();
}

void AirTempCommand(Vesk& v, int index) {
    if (index == 0)
        AirTempOkClick(v);
    else if (index == 1)
        AirTempUpdateClick(v);
}

}  // namespace vesk
