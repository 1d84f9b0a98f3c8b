/*
 * Builds the window in which the analyst settles two conductivity ratios by hand. It registers the
 * controls by name and index, then gives them their starting texts and tips. No click is handled
 * here: the functions of manual_ratio copy the grabs in and read the choice out.
 */
#include "measure/frm_pick_cond.h"

#include <string>

namespace vesk {

FrmPickCond::FrmPickCond() : Window("frmPickCond") {
    add("Label1", &Label1);
    // Slot 0 of txtMean is neither registered nor set, so that a box has the same number as the
    // grab it shows.
    for (int i = 1; i <= 10; ++i) addArray("txtMean", i, &txtMean[i]);
    add("Label2", &Label2);
    addArray("txtManualCR", 0, &txtManualCR[0]);
    addArray("txtManualCR", 1, &txtManualCR[1]);
    for (int i = 0; i < 3; ++i) addArray("Command1", i, &Command1[i]);
    design();
}

void FrmPickCond::design() {
    caption = "Manually select or key-enter the two best Cond values";
    Label1 = {
        "Double-click the two best cond ratios or double-click one then double-click it again "
        "to use one conductivity ratio."};
    for (int i = 1; i <= 10; ++i) {
        txtMean[i] = {};
        txtMean[i].locked = true;
        if (i <= 5) txtMean[i].text = "CR " + std::to_string(i);
    }
    Label2 = {"Use these cond ratios"};
    txtManualCR[0] = {};
    txtManualCR[0].tip = "First CR, selected from above or key entered";
    txtManualCR[1] = {};
    txtManualCR[1].tip = "Second CR, selected from above or key entered";
    Command1[0] = {};
    Command1[0].caption = "OK";
    Command1[0].tip = "After selecting or key-entering two cond ratios click here";
    Command1[1] = {};
    Command1[1].caption = "Reset Selected";
    Command1[1].tip = "Clears the two selected/key-entered fields so you can start over";
    Command1[2] = {};
    Command1[2].caption = "Erase CRs | Start Over";
    Command1[2].tip = "Erases all Cond Ratios and re-initializes the current sample";
}

}  // namespace vesk
