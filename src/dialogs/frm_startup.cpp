/*
 * Builds the start-up instruction window and the comment window: each constructor registers its
 * controls and then calls design() for captions and starting state. The handlers for their buttons
 * are in small_dialogs.cpp, and they find the controls through the members set up here.
 */
#include "dialogs/frm_startup.h"

namespace vesk {

FrmStartup::FrmStartup() : Window("frmStartup") {
    addArray("Label2", 1, &Label2_1);
    add("Text1", &Text1);
    add("cmdOK", &cmdOK);
    design();
}

void FrmStartup::design() {
    caption = "Portasal Run Setup & Initialization";
    Label2_1 = {
        "After performing steps 1 - 3, click [ OK ] to finish standardization and start sample "
        "runs.",
        "", true, true};
    // Leaves the box empty; FrmStartupLoad writes the instructions into it, so it must run after
    // design().
    Text1 = {};
    Text1.multiLine = true;
    // The analyst reads the steps here but cannot edit them.
    Text1.locked = true;
    Text1.back = colors::menu;
    Text1.tip = "Startup Instructions to be performed at the start of every new session";
    cmdOK = {};
    cmdOK.caption = "&Ok";
    cmdOK.tip =
        "If all information looks good and Portasal is ready to run samples, click OK to bring "
        "up acquisiton window";
}

FrmComment::FrmComment() : Window("frmComment") {
    add("Label1", &Label1);
    add("Text1", &Text1);
    add("Label2", &Label2);
    addOptions("Option1", Option1);
    addArray("Command1", 0, &Command1[0]);
    addArray("Command1", 1, &Command1[1]);
    design();
}

void FrmComment::design() {
    caption = "Form1";
    Label1 = {"Enter Run Comment then OK to save", "", true, true};
    Text1 = {};
    Text1.multiLine = true;
    Text1.tip = "Enter comment then click OK";
    Label2 = {"Commas and line breaks are saved as semicolons."};
    Option1.options[0] = {"Draw Comment", "Select if entering a salt drawing comment"};
    Option1.options[1] = {"Run Comment", "Select if making a salt run comment"};
    // Starts on "Run Comment". CommentCommand turns the choice into a data log column: option 0
    // goes to 16, otherwise 17.
    Option1.preset(1);
    Command1[0] = {};
    Command1[0].caption = "OK";
    Command1[1] = {};
    Command1[1].caption = "Cancel";
}

}  // namespace vesk
