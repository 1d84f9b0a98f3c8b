/*
 * Names the dialog's controls for the window and gives them their design-time state; the
 * instructions come later, from DlgCalibInfoLoad.
 */
#include "run/dlg_calib_info.h"

namespace vesk {

DlgCalibInfo::DlgCalibInfo() : Window("dlgCalibInfo") {
    add("Text1", &Text1);
    add("OKButton", &OKButton);
    add("CancelButton", &CancelButton);
    design();
}

void DlgCalibInfo::design() {
    caption = "Calibrating Subs";
    // Assigning {} first drops whatever text or state the box gathered in use.
    Text1 = {};
    Text1.multiLine = true;
    Text1.bold = true;
    Text1.locked = true;
    OKButton = {};
    OKButton.caption = "OK";
    OKButton.tip = "Click to Calibrate Sub";
    CancelButton = {};
    CancelButton.caption = "Cancel";
    CancelButton.tip = "Click to abort sub calibration";
}

}  // namespace vesk
