/*
 * Registers the label, the grid and the two indexed buttons of the insert form and sets their
 * design-time state.
 */
#include "run/frm_add_sample.h"

namespace vesk {

FrmAddSample::FrmAddSample() : Window("frmAddSample") {
    add("Label1", &Label1);
    add("addSample", &addSample);
    addArray("Command1", 0, &Command1[0]);
    addArray("Command1", 1, &Command1[1]);
    design();
}

void FrmAddSample::design() {
    caption = "Add Sample";
    Label1 = {"Add Sample Depth And Edit Any Sample Info then click [Inset Sample]", "", true,
              true};
    addSample.tip = "Editable Data Log, any changes will transfer back to run log";
    // The grid is emptied here, and FrmAddSampleLoad shapes it again before copying the log in.
    addSample.setRows(0);
    addSample.setCols(0);
    Command1[0] = {};
    Command1[0].caption = "Insert Sample";
    Command1[1] = {};
    Command1[1].caption = "Cancel";
}

}  // namespace vesk
