/*
 * Builds the station run form and its starting state. The constructor registers each control with
 * Window under its name, and design() then gives them captions, tips and defaults. The procedures
 * in sta_run.cpp fill the boxes and read them back by index, so the order of the fields is shared
 * with that code.
 */
#include "station/frm_sta_run.h"

namespace vesk {

FrmStaRun::FrmStaRun() : Window("frmStaRun") {
    for (int i = 0; i < 8; ++i) {
        addArray("Text2", i, &Text2[i]);
        addArray("lblText2", i, &lblText2[i]);
    }
    add("Combo1", &Combo1);
    add("lblAnalyst", &lblAnalyst);
    add("Text1", &Text1);
    addOptions("Option1", Option1);
    add("Command2", &Command2);
    add("cmdCal", &cmdCal);
    add("Command1", &Command1);
    add("cmdOK", &cmdOK);
    add("cfg", &cfg);
    add("mnuQuit", &mnuQuit);
    add("StatusBar1", &StatusBar1);
    design();
}

void FrmStaRun::design() {
    caption = "Portasal Initialization and Station Information";
    // Lets the form see a key before the focused control does, so that F7 for the import works
    // wherever the cursor stands.
    keyPreview = true;
    // StaRunOptionClick reopens the dialog with these two values, so a fresh form starts it
    // without a filter or folder. The loading flag is not reset here, because FrmStaRunLoad sets
    // and clears it around its search for the base file.
    dialogFilter.clear();
    dialogFolder.clear();
    struct Field {
        const char* label;
        const char* tip;
        bool grey;
    };
    // The position is the Text2 index used elsewhere: 0 is the processing number, 1 the draw time,
    // 3 the station line, 4 the run time, 5 the hours, 6 the air temperature and 7 the salt case.
    static const Field fields[8] = {
        {"Proc#: ", "Processing or Order Occupied Number or any reference number to index the run",
         false},
        {"DrawTime:", "Date of sample collection", true},
        {"Smpls: ", "Number of station samples or total samples to run", true},
        {"Sta: ", "Usually Corvane Line & Sta but can also be Shore Sta Reference", true},
        {"RunTime:", "Today's date; used to determine acclimation time", true},
        {"HrsAclim:", "Acclimation Time; should be at least 8hrs or else this field will be red",
         true},
        {"Air Temp", "Air Temp from Meter (+1.2) or Enter Air Temperature", false},
        {"Salt Case", "Air temperature at start of run", false},
    };
    for (int i = 0; i < 8; ++i) {
        Text2[i] = {};
        Text2[i].tip = fields[i].tip;
        // Grey changes the background alone; the box is not locked by it.
        if (fields[i].grey) Text2[i].back = colors::buttonFace;
        lblText2[i] = {fields[i].label};
    }
    // Counts as no salt case: StaRunFieldLostFocus takes over a number above zero only.
    Text2[7].text = "000";
    Combo1 = {};
    Combo1.tip = "Type in or select Initials of Analyst";
    lblAnalyst = {"Analyst"};
    Text1 = {};
    Text1.multiLine = true;
    Option1.options[0] = {"Station Samples",
                          "Load salt base files from a station; sta number and data dir setup in "
                          "c:\\vesk\\vesk.cfg"};
    Option1.options[1] = {"Shore Sta Samples",
                          "Shore Station Mode: a pop-up form will prompt for each samples info "
                          "before each run"};
    Option1.options[2] = {"Run Individual Samples",
                          "Run salt samples in 'Stream Mode' incrementing sample & niskin count by "
                          "one"};
    // A starting choice; FrmStaRunLoad selects again from the station number and the configured
    // mode.
    Option1.preset(0);
    Command2 = {};
    Command2.caption = "Up";
    Command2.tip = "Get Air Temp from Meter (+0.3, from NIST calib; Be sure meter is on)";
    cmdCal = {};
    cmdCal.caption = "Calibrate";
    cmdCal.tip = "Calibrate sub using IAPSO";
    Command1 = {};
    Command1.caption = "Import Run";
    cmdOK = {};
    cmdOK.caption = "&Ok";
    cmdOK.tip =
        "If all information looks good and Portasal is ready to run samples, click OK to bring "
        "up acquisiton window";
    cfg = {"&Edit Vesk.cfg"};
    mnuQuit = {"Quit/Restart"};
    StatusBar1.panels.clear();
}

}  // namespace vesk
