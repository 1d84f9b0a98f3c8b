/*
 * Sets up the window that asks for a salt base file's values: eight labelled text boxes and two
 * buttons. The constructor first gives Window the controls by name and index, then design() puts
 * their captions, tips and starting state in place. Since design() assigns to the same members,
 * the addresses handed over stay valid.
 */
#include "station/frm_create_base.h"

namespace vesk {

FrmCreateBase::FrmCreateBase() : Window("frmCreateBase") {
    for (int i = 0; i < 8; ++i) {
        addArray("Text1", i, &Text1[i]);
        addArray("Label1", i, &Label1[i]);
    }
    // Index 1 of the array has no button and is not registered; the indexes 0 and 2 are the ones
    // named in the header.
    addArray("cmdCreateBase", 0, &cmdCreateBase[0]);
    addArray("cmdCreateBase", 2, &cmdCreateBase[2]);
    design();
}

void FrmCreateBase::design() {
    caption = "Create Salt Base File";
    controlBox = false;
    // Labels and tips run in parallel: entry i of both belongs to Text1[i], so a new order must be
    // made in both.
    static const char* const labels[8] = {"ProcNum: ",
                                          "Line.Sta: ",
                                          "Total Number of Samples: ",
                                          "Starting Niskin Number: ",
                                          "Starting Sample Number: ",
                                          "Collection Date: ",
                                          "Collection Time: ",
                                          "Salt case: "};
    static const char* const tips[8] = {
        "Enter the Processing or Station number; if continuing a run, add 500 to the procnum "
        "(sta 003 would be 503, for example)",
        "Corvane Line and Station (as LL.L SSS.S ie 90.0 110.0)",
        "Total number of samples for this run (100 max)",
        "Starting Niskin number ",
        "Sample number",
        "YYYY MMM DD; Date the samples were collected",
        "HH:MM; Time (PST) the samples were collected",
        "Enter salt box number or 000"};
    for (int i = 0; i < 8; ++i) {
        // Assigning an empty box first drops typed text and old settings if design() runs again.
        Text1[i] = {};
        Text1[i].tip = tips[i];
        Text1[i].tabIndex = i;
        Label1[i] = {labels[i]};
    }
    cmdCreateBase[0] = {};
    cmdCreateBase[0].caption = "Create File";
    cmdCreateBase[0].tip = "Creates a base file using the above settings";
    cmdCreateBase[2] = {};
    cmdCreateBase[2].caption = "Quit";
    cmdCreateBase[2].tip = "CAUTION!  Exits Data Logging Program";
}

}  // namespace vesk
