/*
 * Builds the acquisition window in two steps: the constructor registers the controls under the
 * names that event wiring uses, then design() gives them their starting texts, tips and
 * visibility. design() changes the controls in place, so the registered pointers stay good and it
 * can run again on a used window. It also stops the timer and closes the serial ports, and it
 * locks the boxes that measuredBoxes() lists.
 */
#include "core/frm_vesk_aquire.h"

#include <string>

namespace vesk {

// Hands out the addresses of its own members, so the window must not be copied or moved
// afterwards.
FrmVeskAquire::FrmVeskAquire() : Window("frmVeskAquire") {
    add("Frame1", &Frame1);
    add("txtReading", &txtReading);
    add("lblReading", &lblReading);
    for (int i = 0; i < 3; ++i) {
        // The number given here is the index a handler later receives, so it has to agree with the
        // element's place in the array.
        addArray("txtStats", i, &txtStats[i]);
        addArray("lblStats", i, &lblStats[i]);
    }
    for (int i = 0; i < 4; ++i) addArray("txtCR", i, &txtCR[i]);
    // Of this array only elements 9 and 10 are registered; the others cannot be reached by name,
    // though design() resets them all.
    addArray("txtBlank", 9, &txtBlank[9]);
    addArray("txtBlank", 10, &txtBlank[10]);
    add("lblCR1CR2", &lblCR1CR2);
    addArray("Text4", 0, &Text4[0]);
    addArray("Text4", 1, &Text4[1]);
    add("Command1", &Command1);
    add("Command2", &Command2);
    add("Command3", &Command3);
    add("Command4", &Command4);
    add("Command5", &Command5);
    add("Command8", &Command8);
    add("Frame4", &Frame4);
    // The five mode buttons go in as one group under one name.
    addOptions("Option1", Option1);
    add("SSTab1", &SSTab1);
    add("Frame2", &Frame2);
    for (int i = 0; i < 11; ++i) {
        addArray("txtStaInfo", i, &txtStaInfo[i]);
        addArray("lblStaInfo", i, &lblStaInfo[i]);
    }
    add("Combo1", &Combo1);
    add("lblInitials", &lblInitials);
    addArray("Check2", 0, &Check2[0]);
    addArray("Check2", 1, &Check2[1]);
    addArray("Check1", 1, &Check1[1]);
    // Counts from 1, so that the index equals the number in the caption "CR 1"; element 0 is not
    // registered.
    for (int i = 1; i <= 15; ++i) addArray("txtMean", i, &txtMean[i]);
    for (int i = 0; i < 3; ++i) {
        addArray("txtSub", i, &txtSub[i]);
        addArray("txtPlimo", i, &txtPlimo[i]);
        addArray("txtIAPSO", i, &txtIAPSO[i]);
    }
    add("lblSub", &lblSub);
    add("lblPlimo", &lblPlimo);
    add("lblIAPSO", &lblIAPSO);
    add("lblBegin", &lblBegin);
    add("lblEnd", &lblEnd);
    add("lblDrift", &lblDrift);
    add("lblAgreeCrit", &lblAgreeCrit);
    add("txtAirT", &txtAirT);
    add("lblAirT", &lblAirT);
    for (int i = 0; i < 2; ++i) {
        addArray("Shape1", i, &Shape1[i]);
        addArray("Label2", i, &Label2[i]);
    }
    for (int i = 0; i < 10; ++i) addArray("txtRead", i, &txtRead[i]);
    add("lblQuery", &lblQuery);
    add("Text1", &Text1);
    add("lblResponse", &lblResponse);
    add("datalog", &datalog);
    add("StatusBar1", &StatusBar1);
    add("mnuEditCFG", &mnuEditCFG);
    add("Timer1", &Timer1);
    // The function keys named in the status bar are meant for the window, whichever control has
    // the focus.
    keyPreview = true;
    controlBox = false;
    // Comes after registration; the serial ports do not exist yet at this point.
    design();
}

// Decides which boxes refuse typing. A new box for a measured value has to be added here too, or
// it stays open to the keyboard. txtBlank[10], Text4 and the station information are left out and
// can be typed into. The pointers are good only as long as the window lives.
std::vector<TextBox*> FrmVeskAquire::measuredBoxes() {
    std::vector<TextBox*> boxes = {&txtReading, &txtBlank[9], &Text1};
    for (auto& box : txtStats) boxes.push_back(&box);
    for (auto& box : txtCR) boxes.push_back(&box);
    for (int i = 1; i <= 15; ++i) boxes.push_back(&txtMean[i]);
    // The three standards have arrays of one type, so a pointer to each lets one loop take begin,
    // end and drift of all three.
    for (auto* standard : {&txtSub, &txtPlimo, &txtIAPSO})
        for (auto& box : *standard) boxes.push_back(&box);
    for (auto& box : txtRead) boxes.push_back(&box);
    return boxes;
}

// Order matters throughout: assigning {} to a control resets it whole, so tips, bold and
// visibility follow the assignment, and locking waits until the boxes have been reset.
void FrmVeskAquire::design() {
    caption = designCaption;

    Frame1 = {"Portasal", true};
    txtReading = {};
    txtReading.tip = "Average Conductivity Reading (running average of last 5 readings)";
    txtReading.bold = true;
    lblReading = {"Current Average (5 CRs)"};
    for (auto& box : txtStats) box = {};
    lblStats[0] = {"Smpl:Rd #: "};
    lblStats[1] = {"RawRead"};
    lblStats[2] = {"StdDev: "};
    static const char* const crTips[] = {"1st Conductivity Ratio", "2nd Conductivity Ratio",
                                         "Station # : Sample #", "Average Conductivity"};
    for (int i = 0; i < 4; ++i) {
        txtCR[i] = {};
        txtCR[i].tip = crTips[i];
    }
    for (auto& box : txtBlank) box = {};
    lblCR1CR2 = {"CR1-CR2: "};
    lblAgreeCrit = {"AgreeCrit: "};
    Text4[0] = {};
    Text4[1] = {};
    Text4[1].multiLine = true;

    Command1 = {};
    // The ampersand marks the access key. "S&kip" takes K, as S already belongs to START.
    Command1.caption = "&START";
    Command1.tip = "Turn on AirT then press Start to begin or key-enter data then press F6";
    Command1.bold = true;
    Command2 = {};
    Command2.caption = "&Calib";
    Command2.tip = "Click to calibrate the sub using IAPSO standard";
    Command3 = {};
    Command3.caption = "&Quit";
    Command3.tip = "Exits the program completely!";
    Command4 = {};
    Command4.caption = "&Insert";
    Command4.tip = "Insert a sample, moves other samples down";
    Command5 = {};
    Command5.caption = "S&kip";
    Command5.tip = "Skips to the next sample (enters -99 for both reads)";
    Command8 = {};
    Command8.caption = "Restart Sample";
    Command8.tip = "Click this if you want to reset back to Cond Ratio 1/Load Sample";

    Frame4 = {"Run Mode", true};
    static const char* const modeCaptions[] = {"Sub", "Plimo", "IAPSO", "Sample", "Station"};
    static const char* const modeTips[] = {
        "Run Sub Standard; 1st when starting up unless calibrating Sub with IAPSO",
        "Run Plimo Standard; run 3rd if running IAPSO or 2nd if running with Sub",
        "Run IAPSO (Wormley) Standard; run 2nd when running with Sub & Plimo",
        "Run Individual Samples without loading base file",
        "Run Station Samples, load base file(s)",
    };
    // The position here is the index RunModeClick and RunModeDblClick receive, so the captions
    // cannot be reordered alone.
    for (int i = 0; i < 5; ++i) Option1.options[i] = {modeCaptions[i], modeTips[i]};
    // Sub is the starting mode. During construction no click handler is attached yet, so this
    // first choice cannot reach RunModeClick.
    Option1.preset(0);

    SSTab1 = {{"Run Info", "Cond Ratios", "Raw Readings"}, 0};
    Frame2 = {"Sta + Run Information", true};
    static const char* const staInfoLabels[] = {"Proc#",    "Line.Sta", "Air T",   "Sub",
                                                "Plimo",    "IAPSO",    "Smp#",    "Nis#",
                                                "DrawTime", "RunTime",  "HrsAclim"};
    for (int i = 0; i < 11; ++i) {
        txtStaInfo[i] = {};
        lblStaInfo[i] = {staInfoLabels[i]};
    }
    txtStaInfo[2].tip = "Air Temperature at the start of the run";
    Combo1 = {};
    lblInitials = {"Initials"};
    // Printing and the csv copy start ticked, so the analyst has to opt out of them; the "Sta.csv
    // salts" box below starts unticked.
    Check2[0] = {"Print Hardcopy",
                 "De-select if Printer is not available; a printable text file will still be "
                 "created",
                 true};
    Check2[1] = {"Save Access csv", "De-select if you do not need a csv version of the data output",
                 true};
    Check1[1] = {"Sta.csv salts", "Loas CTD salts to compare; loads casts.csv to update metadata",
                 false, false};

    for (int i = 1; i <= 15; ++i) {
        txtMean[i] = {};
        // Boxes 1 to 5 show at first and carry the captions "CR 1" to "CR 5". Boxes 6 to 15 start
        // hidden and empty but are registered and locked like the rest.
        txtMean[i].visible = i <= 5;
        if (i <= 5) txtMean[i].text = "CR " + std::to_string(i);
    }
    static const char* const subTips[] = {"Beginning Sub CR", "End Sub CR", "Sub Drift"};
    static const char* const plimoTips[] = {"Begin Plimo CR", "End Plimo CR",
                                            "Plimo Drift: Begin CR - End CR"};
    static const char* const iapsoTips[] = {"Begin Worm CR", "End Worm CR",
                                            "Worm Drift: Begin-End CR"};
    for (int i = 0; i < 3; ++i) {
        // The standards start at "0", not blank, for begin, end and drift alike.
        txtSub[i] = {"0"};
        txtSub[i].tip = subTips[i];
        txtPlimo[i] = {"0"};
        txtPlimo[i].tip = plimoTips[i];
        txtIAPSO[i] = {"0"};
        txtIAPSO[i].tip = iapsoTips[i];
    }
    lblSub = {"Sub"};
    lblPlimo = {"Plimo"};
    lblIAPSO = {"IAPSO"};
    lblBegin = {"Begin"};
    lblEnd = {"End"};
    lblDrift = {"Drift"};
    txtAirT = {};
    lblAirT = {"AirT:"};
    // Red stands for not connected, which agrees with the ports being closed at the end of this
    // method.
    Shape1[0] = {colors::red, "Serial Port Connection: Green = Connected"};
    // Copies the tip from the lamp, so the lamp has to be assigned first; the same goes for the
    // knob's lamp and label below.
    Label2[0] = {"Comm Status", Shape1[0].tip};
    Shape1[1] = {colors::red,
                 "Position of Function Knob; red when STNDBY, green when READ, blue when ZERO"};
    // The knob's lamp starts red too, which its tip gives as STNDBY.
    Label2[1] = {"Function", Shape1[1].tip};

    for (int i = 0; i < 10; ++i) {
        txtRead[i] = {};
        // Counts from 0, unlike txtMean: elements 0 to 4 show, 5 to 9 start hidden.
        txtRead[i].visible = i < 5;
    }
    lblQuery = {"Serial Command/Query to Portasal"};
    Text1 = {"Portasal Output"};
    Text1.multiLine = true;
    lblResponse = {"Response from Portasal"};

    datalog.tip = "Data Log";
    // Empties the grid through its setters. It has no rows or columns until SetUpDataLog gives it
    // the data log's shape.
    datalog.setRows(0);
    datalog.setCols(0);
    datalog.fixedRows = 0;
    datalog.fixedCols = 0;

    // These panels only describe the keys; the keys act through onKeyDown. The whole list is
    // replaced, so a panel added later, such as main()'s note about a failed transcript, goes away
    // when this runs again.
    StatusBar1.panels = {
        {"F2: CR Select ", "Select Cond Ratios Manually from readings table"},
        {"F3: Next Sta ", "Load Next Sta"},
        {"F4: Plimo ", "Run Plimo"},
        {"F5: Next", "Switch to Next Sta"},
        {"F6: Load CSV ", "Load insurance/backup csv and continue run"},
        {"F7: Replace CR ", "Replaces last CR grab with current CR"},
        {"F8: Edit ", "Edit the datalog or Station Info"},
        {"F9: Comment  ", "Add Draw or Run Comment(s)"},
        {"F10: Save+Print ", "Save+Print Datalog"},
    };
    // What the instrument measured and the acceptance recorded is shown, never typed: a
    // hand-entered ratio goes through the manual ratio window or the data log.
    for (TextBox* box : measuredBoxes()) box->locked = true;
    mnuEditCFG.caption = "&Edit Vesk.cfg";
    // Drops the last reply, so that one from before the reset is not taken for a new one.
    lastReply.clear();
    // Stopped before the interval goes to 0, so the timer is never running with a zero interval.
    Timer1.setEnabled(false);
    Timer1.setInterval(0);
    // The ports are null while the window is being constructed, because Vesk's constructor creates
    // them later; on a later run this closes them.
    if (MSComm1) MSComm1->close();
    if (MSComm2) MSComm2->close();
}

}  // namespace vesk
