#include "station/sta_run.h"

#include "core/config_file.h"
#include "core/lenient_number.h"
#include "core/pad_str.h"
#include "core/vb_strings.h"
#include "core/vesk.h"
#include "instrument/air_thermometer.h"
#include "measure/reading_cycle.h"
#include "output/insurance_backup.h"
#include "platform/window.h"
#include "station/backup_reload.h"
#include "station/base_files.h"
#include "station/next_station.h"
#include "station/station_loading.h"

namespace vesk {

namespace {

constexpr const char* kCsvFilter = "CSV Files (*.csv)|*.csv";

bool AskImport(Vesk& v) {
    return v.MsgBox("Do you want to import a backup csv? Y/N", Buttons::YesNo,
                    "Reload aborted or completed run?") == Answer::Yes;
}

std::optional<std::string> OpenFormDialog(Vesk& v, const std::string& filter,
                                          const std::string& folder) {
    v.frmStaRun.dialogFilter = filter;
    v.frmStaRun.dialogFolder = folder;
    return v.platform.dialogs().openFile(filter, folder);
}

// A folder chosen in the dialog on Linux ends in "/", which separates as well as "\".
std::string WithBackslash(std::string path) {
    if (Right(path, 1) != "\\" && Right(path, 1) != "/") path += "\\";
    return path;
}

// The station's base file by its number, loaded with its draw time.
void LoadStationByNumber(Vesk& v) {
    RunState& s = v.state;
    s.baseFileName = s.saltBasePath + "Salt" + s.staNum;
    LoadStation(v, s.baseFileName);
    ShowStoredDrawTime(v);
}

// The form's station information into the acquisition window's boxes, trimmed.
void CopyStationInfo(Vesk& v) {
    const FrmStaRun& form = v.frmStaRun;
    FrmVeskAquire& aq = v.frmVeskAquire;
    aq.txtStaInfo[0].text = Trim(form.Text2[0].text);
    aq.txtStaInfo[1].text = Trim(form.Text2[3].text);
    aq.txtStaInfo[8].text = Trim(form.Text2[1].text);
    aq.txtStaInfo[9].text = Trim(form.Text2[4].text);
    aq.txtStaInfo[10].text = Trim(form.Text2[5].text);
    aq.txtStaInfo[2].text = Trim(form.Text2[6].text);
    aq.Combo1.text = Trim(form.Combo1.text);
}

}  // namespace

// Paths from the file dialog separate with "/" on Linux, and both may occur in one path.
std::string FileNamePart(const std::string& path) {
    const auto slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void FolderOf(const std::string& path, std::string& folder) {
    const auto slash = path.find_last_of("\\/");
    folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

void LoadAnalysts(Vesk& v) {
    const std::string path = "c:\\vesk\\" + v.state.cfgLines[9];
    if (!v.fs().exists(path)) return;
    const auto lines = v.fs().readLines(path);
    if (!lines) return;
    for (const std::string& line : *lines) {
        if (Trim(line).size() <= 1) continue;
        v.frmStaRun.Combo1.items.push_back(line);
        v.frmVeskAquire.Combo1.items.push_back(line);
    }
}

void FrmStaRunLoad(Vesk& v) {
    RunState& s = v.state;
    FrmStaRun& form = v.frmStaRun;
    FrmVeskAquire& aq = v.frmVeskAquire;
    s.staInfoEdited = false;
    s.runIndividual = false;
    s.timerWasOn = false;
    s.continuedFromBackup = false;
    form.Combo1.text = s.cfgLines[10];
    if (s.savingImportedRun) return;
    if (s.whatsNext == "EDITCFG") {
        ReadCfg(v);
        s.whatsNext = s.savedWhatsNext;
    }
    if (!s.subCalMode) {
        form.Text1.text =
            "Enter the Air Temperature then verify the information above matches the salt case "
            "& station you are ready to run.\rThe air temperature field does not automatically "
            "update anymore.";
        s.staNum = s.cfgLines[4];
        // The configuration's number names the run's files below (START took it as
        // procNum too): one that would lead them out of their folders names no station.
        if (!ProcNumStaysInFolder(s.staNum)) {
            RefuseProcNum(v, s.staNum);
            if (s.procNum == s.staNum) s.procNum.clear();
            s.staNum.clear();
        }
    } else {
        form.Text1.text =
            "The information above is general calibration info, edit as necessary.\rThe air "
            "temperature field updates when this form loads but you can click [Up] to update "
            "air T.\r\nTo start Sub calibration, click [OK]";
        s.staNum = "999";
    }

    if (Val(s.staNum) > 0 && !s.runIndividual && !s.subCalMode) {
        s.stationMode = true;
        PadStr(s.staNum, 3, "L", "0");
        s.saltBasePath = WithBackslash(s.cfgLines[5]);
        // At START the opening Sub comes first: the form stays hidden until the station is due.
        form.loading = true;
        FindBaseFile(v, s.staNum, s.saltBasePath);
        form.loading = false;
        LoadAnalysts(v);
        s.baseFileName = s.saltBasePath + "Salt" + s.staNum;
        if (v.fs().exists(s.baseFileName)) {
            LoadStation(v, s.baseFileName);
            ShowStoredDrawTime(v);
        }
        s.wordIndex = 0;
        form.Option1.select(0);
        if (s.whatsNext != "SUB1") {
            form.show();
            aq.hide();
        }
    } else {
        s.stationMode = false;
        const std::string mode = Trim(s.cfgLines[11]);
        const int option = Contains(UCase(s.cfgLines[11]), "SHORE") ? 1 : 2;
        form.Option1.select(option);
        form.Option1.options[static_cast<size_t>(option)].tip =
            "'" + mode + "' set in the vesk.cfg - running in '" + mode + " Mode'";
        for (int i = 0; i <= 5; ++i) form.Text2[static_cast<size_t>(i)].text.clear();
    }

    s.baseFileName = s.saltBasePath + "Salt" + s.staNum;
    s.prnFile = s.baseFileName + ".prn";
    s.saltDbCsv = s.saltBasePath + s.cruisePrefix + "_Saltdb.csv";
    s.conFile = s.saltBasePath + s.cruisePrefix + "_Salt" + s.procNum + ".con";

    s.airTemp = form.Text2[6].text;
    CopyStationInfo(v);
    if (Val(aq.txtStaInfo[10].text) > 8) aq.txtStaInfo[10].back = colors::green;
}

void StaRunOk(Vesk& v) {
    RunState& s = v.state;
    FrmStaRun& form = v.frmStaRun;
    FrmVeskAquire& aq = v.frmVeskAquire;
    // Refused before anything moves, so the analyst types it into the form still open.
    if (form.Text2[6].text.empty()) {
        v.MsgBox("Enter in the Air Temp before [OK]");
        return;
    }
    form.hide();
    // While a run opens the start-up instructions bring the acquisition window back; without
    // them on screen no window would be left, so it comes back here.
    if ((!s.runOpening && !s.stationPromptPending) || !v.frmStartup.visible) aq.show();
    // A station refused for want of rows leaves START at Save+Print.
    const bool refused =
        ((s.whatsNext == "NEWSTA" && !s.stationPromptPending) || s.whatsNext == "SAMPLE") &&
        !FillDataLog(v);
    if (s.runOpening) s.runFirstProcNum = s.procNum;
    s.prevProcNum = s.procNum;
    s.procNum = form.Text2[0].text;
    s.airTemp = form.Text2[6].text;

    aq.txtAirT.text = s.airTemp;
    CopyStationInfo(v);

    aq.SSTab1.tab = 0;
    if (!refused && s.whatsNext == "IAPSO") {
        aq.Command1.caption = "LOAD IAPSO";
        aq.txtMean[1].text = s.cfgLines[14];
        s.grabCount = 1;
    } else if (!refused) {
        aq.Command1.caption = "LOAD SAMPLE";
    }
    if (Left(aq.Command1.caption, 4) == "LOAD" && !aq.Timer1.enabled()) aq.Timer1.setEnabled(true);
    PadStr(s.procNum, 3, "L", "0");
    aq.txtStaInfo[0].text = s.procNum;
    aq.Combo1.text = form.Combo1.text;
    if (s.whatsNext == "NEXT STA" && !aq.Timer1.enabled()) aq.Timer1.setEnabled(true);
    // The station's information is settled here: its backup keeps it, the initials and the
    // starting air temperature with it, for a reload after a crash.
    if (!refused) AppendRunInfoLine(v);
}

void StaRunFieldLostFocus(Vesk& v, int /*index*/) {
    RunState& s = v.state;
    FrmStaRun& form = v.frmStaRun;
    const std::string typed = form.Text2[0].text;
    if (!ProcNumStaysInFolder(typed)) {
        RefuseProcNum(v, typed);
        form.Text2[0].text = s.procNum;
    } else if (typed != s.procNum || typed != s.staNum) {
        PadStr(s.staNum, 3, "L", "0");
        if (v.MsgBox("Sta # changed, do you want to load station " + typed + "? Y/N",
                     Buttons::YesNo, "Station Changed") == Answer::Yes) {
            s.staNum = s.procNum = typed;
            PadStr(s.staNum, 3, "L", "0");
            s.staInfoEdited = true;
            FindBaseFile(v, s.staNum, s.saltBasePath);
            LoadStationByNumber(v);
            if (!s.stationPromptPending) s.whatsNext = "NEWSTA";
            s.wordIndex = 0;
        }
    }
    // The form may have been unloaded meanwhile (a new base file being created).
    const double saltCase = Val(v.frmStaRun.Text2[7].text);
    if (saltCase != Val(s.saltCase) && saltCase > 0) s.saltCase = Trim(v.frmStaRun.Text2[7].text);
}

void StaRunOptionClick(Vesk& v, int index) {
    RunState& s = v.state;
    FrmStaRun& form = v.frmStaRun;
    if (index == 2) {
        s.runIndividual = true;
        return;
    }
    if (index != 0) return;
    if (v.MsgBox("Do you want to switch to station mode (salt files are required)? Y/N",
                 Buttons::YesNo, "Switch to Station Mode?") != Answer::Yes)
        return;
    form.Option1.select(0);
    s.stationMode = true;
    const auto chosen = OpenFormDialog(v, form.dialogFilter, form.dialogFolder);
    if (!chosen) return;
    s.baseFileName = *chosen;
    s.staNum = Right(*chosen, 3);
    if (Val(s.staNum) <= 0) return;
    PadStr(s.staNum, 3, "L", "0");
    FolderOf(s.baseFileName, s.saltBasePath);
    s.saltBasePath = WithBackslash(s.saltBasePath);
    FindBaseFile(v, s.staNum, s.saltBasePath);
    SizeReadings(v);
    LoadAnalysts(v);
    s.baseFileName = s.saltBasePath + "Salt" + s.staNum;
    LoadStation(v, s.baseFileName);
    v.frmStaRun.Text2[1].text = s.baseData[1][0];
    s.wordIndex = 0;
    v.frmStaRun.Option1.select(0);
}

void ImportRunClick(Vesk& v) {
    if (!AskImport(v)) return;
    // The dialog opens where the insurance backups are kept, beside the salt base files.
    const auto chosen = OpenFormDialog(v, kCsvFilter, v.state.saltBasePath);
    if (chosen) ImportBackup(v, *chosen);
}

void AirTempUpClick(Vesk& v) {
    std::string value;
    ReadRunFormAirTemperature(v, value);
}

void StaRunCalibrateClick(Vesk& v) {
    v.MsgBox("To Calibrate Sub, select [CALIB] & follow the prompts.");
    v.frmStaRun.unload();
    v.frmStartup.unload();
    v.frmVeskAquire.show();
}

void StaRunKeyDown(Vesk& v, int keyCode) {
    if (keyCode != KeyF7 || !AskImport(v)) return;
    const auto chosen = OpenFormDialog(v, kCsvFilter, "");
    if (!chosen) return;
    v.state.baseFileName = *chosen;
    v.state.procNum = Right(*chosen, 3);
}

void StaRunEditCfgClick(Vesk& v) {
    v.frmEditCfg.show();
}

void StaRunQuitClick(Vesk& v) {
    v.platform.endProgram();
}

}  // namespace vesk
