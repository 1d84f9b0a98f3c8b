/*
 * Carries out the acquisition window's function keys, its side buttons and a change of station
 * number. The handlers rarely do the work at once: they set whatsNext and the caption of Command1,
 * and the next press of that button makes StartClick act on the caption. The two have to be
 * changed together, or the button will announce one thing and run another. The key handlers that
 * redirect the run ask first, and an answer other than Yes leaves the state as it was.
 */
#include "run/keys_and_buttons.h"

#include "core/data_log.h"
#include "core/lenient_number.h"
#include "core/pad_str.h"
#include "core/picture_format.h"
#include "core/vb_strings.h"
#include "core/vesk.h"
#include "measure/manual_ratio.h"
#include "measure/reading_cycle.h"
#include "output/save_print.h"
#include "platform/window.h"
#include "run/run_modes.h"
#include "station/backup_reload.h"
#include "station/base_files.h"
#include "station/station_loading.h"

namespace vesk {

namespace {

bool Ask(Vesk& v, const std::string& prompt, const std::string& title) {
    return v.MsgBox(prompt, Buttons::YesNo, title) == Answer::Yes;
}

void SelectRatiosByHand(Vesk& v) {
    if (Ask(v, "Do you want to manually enter or select your cond ratios? Y/N",
            "Manually select or enter cond ratios."))
        ShowManualRatioWindow(v);
}

void ReloadStationForm(Vesk& v) {
    if (!Ask(v, "Do you want to reload the station form? Y/N", "Reload Station?")) return;
    // Nothing is reloaded here. With stationMode set, the "NEXT STA" caption makes the next press
    // of Command1 call AskForNextStation.
    v.state.whatsNext = "NEXTSTA";
    v.frmVeskAquire.Command1.caption = "NEXT STA";
    v.state.stationPromptPending = false;
}

void RunPlimo(Vesk& v) {
    FrmVeskAquire& aq = v.frmVeskAquire;
    if (!Ask(v, "Do you want to run Plimo? Y/N", "Run Plimo?")) return;
    v.state.whatsNext = "PLIMO";
    aq.Command1.caption = "LOAD PLIMO";
    aq.Text4[1].text = "Load Plimo then hit <Spacebar>\r\n or click [Load Plimo]";
    aq.Command1.tip = "Click to start reading the Plimo substandard";
    // A value in txtPlimo[0] means that the opening Plimo is done, so this one is the closing
    // reading. The caption stays "LOAD PLIMO" because LoadCaption compares it whole, and "LOAD
    // PLIMO2" would miss that branch.
    if (Val(aq.txtPlimo[0].text) > 0) v.state.whatsNext = "PLIMO2";
    SetCriterionFromCfgLine(v, 20);
}

void RunNextStation(Vesk& v) {
    if (!Ask(v, "Do you want to run the Next Sta? Y/N", "Run Next Sta?")) return;
    // Equal counts mark the station as complete, so no further sample of it is offered.
    v.state.sampleIndex = v.state.baseSampleCount;
    v.frmVeskAquire.Command1.caption = "NEXT STA";
    // This has to be in place before option 4 is selected: RunModeClick keeps the caption only if
    // whatsNext is already "NEXT STA", and otherwise turns both into a plain station load.
    v.state.whatsNext = "NEXT STA";
    v.frmVeskAquire.Option1.select(4);
}

void ReloadInsuranceFile(Vesk& v) {
    if (!Ask(v, "Do you want to import a backup csv? Y/N", "Reload aborted or completed run?"))
        return;
    // As Import Run does: the dialog opens beside the salt base files, where the backups
    // are, and the backup's own station is loaded before its run comes back.
    const auto chosen =
        v.platform.dialogs().openFile("CSV Files (*.csv)|*.csv", v.state.saltBasePath);
    if (chosen) ImportBackup(v, *chosen);
}

void ReplaceLastGrab(Vesk& v) {
    FrmVeskAquire& aq = v.frmVeskAquire;
    // With fewer than two grabs there is no earlier grab to replace: the key does nothing.
    const int box = v.state.grabCount - 1;
    // With grabCount 3 the current reading goes into box 2, while box 3 and the count stay. Under
    // a LOAD caption no reading is under way that could replace a grab. The upper limit keeps the
    // index within the fifteen grab boxes.
    if (Left(aq.Command1.caption, 4) == "LOAD" || box < 1 || box > 15) return;
    aq.txtMean[box].text = aq.txtReading.text;
}

// The caption "EDIT MODE" is itself the flag for the mode. The first press saves the old caption
// and whether the timer ran, and the second puts both back. StartClick can also end the mode from
// the same saved values.
void ToggleEditMode(Vesk& v) {
    FrmVeskAquire& aq = v.frmVeskAquire;
    RunState& s = v.state;
    if (aq.Command1.caption != "EDIT MODE") {
        if (!Ask(v, "Edit the data log? Y/N (if Y, once finished, press F8 to resume)",
                 "Switch to Edit Mode."))
            return;
        // Cleared first, so that a timer stopped before this edit is not started at its end
        // because of an earlier one.
        s.timerWasOn = false;
        s.editSavedCaption = aq.Command1.caption;
        aq.Command1.caption = "EDIT MODE";
        if (aq.Timer1.enabled()) {
            s.timerWasOn = true;
            aq.Timer1.setEnabled(false);
        }
        return;
    }
    if (s.timerWasOn) aq.Timer1.setEnabled(true);
    aq.Command1.caption = s.editSavedCaption.empty() ? "LOAD " + s.whatsNext : s.editSavedCaption;
}

void EnterComment(Vesk& v) {
    if (!Ask(v, "Do you want enter a comment? Y/N", "Enter a Comment?")) return;
    v.frmComment.show();
    // The timer is stopped so that readings do not go on behind the comment window; it is not
    // started again here.
    if (v.frmVeskAquire.Timer1.enabled()) v.frmVeskAquire.Timer1.setEnabled(false);
}

void SaveAndPrintNow(Vesk& v) {
    if (!Ask(v, "Do you want save-print the data log? Y/N", "Manually save the current run."))
        return;
    // A completed save closes the acquisition window and would leave nothing on screen;
    // it starts afresh instead, ready for the next run on the advanced configuration.
    if (SaveAndPrintRun(v)) v.frmVeskAquire.show();
}

}  // namespace

void AcquisitionKeyDown(Vesk& v, int keyCode) {
    switch (keyCode) {
        case KeyF2: SelectRatiosByHand(v); break;
        case KeyF3: ReloadStationForm(v); break;
        case KeyF4: RunPlimo(v); break;
        case KeyF5: RunNextStation(v); break;
        case KeyF6: ReloadInsuranceFile(v); break;
        case KeyF7: ReplaceLastGrab(v); break;
        case KeyF8: ToggleEditMode(v); break;
        case KeyF9: EnterComment(v); break;
        case KeyF10: SaveAndPrintNow(v); break;
        default: break;
    }
}

void SkipClick(Vesk& v) {
    FrmVeskAquire& aq = v.frmVeskAquire;
    RunState& s = v.state;
    if (aq.Command1.caption == "&START" || s.subCalMode) {
        // When both conditions hold, the calibration message is the one shown.
        v.MsgBox(s.subCalMode ? "[Skip] is disabled when calibrating." : "Click [Start] to begin.");
        return;
    }
    if (s.whatsNext != "SAMPLE") return;
    Grid& log = aq.datalog;
    // The last row of the log has no row below it to skip into.
    if (!log.setRow(log.row() + 1)) return;
    const int row = log.row();
    // Ratios already measured for the row are kept and only blanks are filled. The averages and
    // salinities are overwritten in any case, so the row counts as skipped.
    for (int col : {colCond0, colCond1})
        if (log.textAt(row, col).empty()) log.setTextAt(row, col, "-99.000");
    for (int col = colAvCond; col <= colAveSal; ++col) log.setTextAt(row, col, "-99.000");
    s.sampleIndex = static_cast<int16_t>(s.sampleIndex + 1);
    aq.Command1.caption = "LOAD SAMPLE";
    log.setRow(row + 1);
    s.dataRow = static_cast<int16_t>(s.dataRow + 1);
    // With baseSampleCount 24, skipping from sampleIndex 23 reaches 24 and offers "NEXT STA";
    // before that the button goes back to "LOAD SAMPLE".
    aq.Command1.caption =
        s.sampleIndex == s.baseSampleCount && !s.subCalMode ? "NEXT STA" : "LOAD " + s.whatsNext;
}

void InsertClick(Vesk& v) {
    if (v.frmVeskAquire.Command1.caption == "&START") {
        v.MsgBox("Click [Start] to begin.");
        return;
    }
    // Showing the form loads it first, and its Load step is what copies the log.
    v.frmAddSample.show();
}

void RestartSampleClick(Vesk& v) {
    v.frmVeskAquire.Command1.caption = "LOAD SAMPLE";
    ClearReadingDisplays(v);
}

void QuitClick(Vesk& v) {
    if (v.MsgBox("Do You Want to Quit? Y/N", Buttons::YesNoCancel, "Do You Want to Quit? Y/N") !=
        Answer::Yes)
        return;
    // The port is closed before the program ends, and only if it was opened.
    if (v.frmVeskAquire.MSComm1->isOpen()) v.frmVeskAquire.MSComm1->close();
    v.platform.endProgram();
}

void EditCfgMenuClick(Vesk& v) {
    v.frmEditCfg.show();
}

void StaInfoLostFocus(Vesk& v, int index) {
    FrmVeskAquire& aq = v.frmVeskAquire;
    RunState& s = v.state;
    // Leaving the box with the number unchanged must not ask anything. After a No the typed text
    // stays, so leaving the box again asks again.
    if (index != 0 || aq.txtStaInfo[0].text == s.procNum) return;
    if (!Ask(v, "Do you want to change stations? Y/N", "Run Different Station?")) return;
    s.whatsNext = "NEWSTA";
    aq.Command1.caption = "LOAD STA";
    s.staNum = aq.txtStaInfo[0].text;
    // The number is padded with zeros to three characters before the search and the file name use
    // it, since both take staNum as it stands.
    if (Trim(s.staNum).size() < 3) PadStr(s.staNum, 3, "L", "0");
    s.staInfoEdited = true;
    FindBaseFile(v, s.staNum, s.saltBasePath);
    s.baseFileName = s.saltBasePath + "Salt" + s.staNum;
    LoadStation(v, s.baseFileName);
    ShowStoredDrawTime(v);
    s.wordIndex = 0;
    v.frmStaRun.show();
}

}  // namespace vesk
