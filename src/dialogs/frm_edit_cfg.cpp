#include "dialogs/frm_edit_cfg.h"

namespace vesk {

// The position is the line number, so an entry inserted or moved here needs the same change in the
// examples and tips tables below.
const char* const FrmEditCfg::labels[26] = {
    "",
    "Project: ",
    "Cruise (YYMMSS): ",
    "Ship: ",
    "Proc#/Order_Occ: ",
    "Salt Base FilePath: ",
    "Salt OutputPath: ",
    "Event Dir: ",
    "Local DataPath: ",
    "Analysts File: ",
    "Primary Operator: ",
    "Mode: ",
    "Serial #: ",
    "IAPSO Batch #: ",
    "K15 of IAPSO: ",
    "SUB Batch #: ",
    "K15 of SUB1: ",
    "Plimo Standard: ",
    "K15 of Plimo: ",
    "SD Criteria: ",
    "Standard Criteria: ",
    "Sample Criteria: ",
    "Num of Reads to Ave: ",
    "Portasal Com Port: ",
    "Air Temp Com Port: ",
    "Print Hardcopy?: ",
};

FrmEditCfg::FrmEditCfg() : Window("frmEditCfg") {
    for (int n = 1; n <= 25; ++n) {
        // Text1[11] exists in the array but is never registered; field(11) leads to the combo box
        // instead.
        if (n == 11)
            addArray("Combo1", 11, &Combo1_11);
        else
            addArray("Text1", n, &Text1[n]);
        addArray("Label1", n, &Label1[n]);
    }
    addArray("Command1", 0, &Command1[0]);
    addArray("Command1", 1, &Command1[1]);
    design();
}

void FrmEditCfg::design() {
    caption = "Edit EXPED or Vesk.cfg";
    // Starting texts, matched to the labels by index: entry 14 puts "0.99984" beside "K15 of
    // IAPSO: ".
    static const char* const examples[26] = {
        "",
        "Corvane",
        "",
        "",
        "001",
        "C:\\MERID\\2010\\1011\\SALT\\",
        "C:\\MERID\\2010\\1011\\SALT\\",
        "C:\\MERID\\2010\\1011\\EVENTS\\",
        "C:\\VESK\\1904\\",
        "Analysts.txt",
        "",
        "STATION",
        "",
        "P150",
        "0.99984",
        "SUB1",
        "0.99313",
        "PLIMO",
        "0.99978",
        "0.003",
        "0.00003",
        "0.00004",
        "5",
        "1",
        "3",
        "No",
    };
    // Neighbouring literals without a comma join into one entry, as in entries 11, 19 and 20. A
    // lost comma would merge two tips, move the later ones up by one and leave entry 25 null.
    static const char* const tips[26] = {
        "",
        "",
        "",
        "",
        "Salt base file to run next",
        "Location of salt base files created by DOVR - usually Q:\\MERID\\YYYY\\YYMM\\Salt\\",
        "Where to save salt files - usually Q:\\MERID\\YYYY\\YYMM\\Salt\\",
        "Location of cruise events - usually Q:\\MERID\\YYYY\\YYMM\\Events\\",
        "Local dir to save data - usually C:\\VESK\\YYMM\\",
        "Initials of salt analysts",
        "",
        "IN DEVELOPMENT - Mode can switch between station-base files & shore station samples "
        "(not online)",
        "Portasal Serial#",
        "Usually P158 but update when new batch is used",
        "IAPSO K15 value",
        "Usually labeled SUB1 = Corvane (Sub)Standard",
        "Corvane Sub1 K15",
        "Corvane Standard",
        "K15 of Corvane Standard (Plimo)",
        "Standard deviation criteria for acceptable conductivity sample reading agreement ie "
        "CR1 & CR2",
        "Standard deviation criteria for acceptable conductivity Standards reading agreement ie "
        "CR1 & CR2",
        "",
        "Number of conductivity values to average",
        "Com port ",
        "Air Temp Com port",
        "Yes to if printer is available and you want a hardcopy; No to print to file only",
    };
    for (int n = 1; n <= 25; ++n) {
        Label1[n] = {labels[n]};
        if (n == 11) {
            Combo1_11 = {};
            Combo1_11.text = examples[n];
            Combo1_11.tip = tips[n];
        } else {
            // Assigning a whole new control drops its earlier text and tip, so the tip has to be
            // set afterwards.
            Text1[n] = {examples[n]};
            Text1[n].tip = tips[n];
        }
    }
    // Has to follow the loop, which replaces each label and would wipe this tip.
    Label1[14].tip = "K15 of Standard when calibrating Sub or Sub when used as substandard";
    Command1[0] = {};
    Command1[0].caption = "Update/Save";
    Command1[0].tip =
        "Update Vesk.cfg & save changes; will reload the program so do not change anything "
        "during a station run";
    Command1[1] = {};
    Command1[1].caption = "Cancel";
    Command1[1].tip = "Lose all changes - do not save changes";
    // The texts set above are not a loaded configuration, so the record of loaded fields and any
    // pending new cruise are emptied with them.
    cfgloaded = false;
    loadedFields = {};
    cruisePrefix.clear();
    newLocalDataPath.clear();
}

}  // namespace vesk
