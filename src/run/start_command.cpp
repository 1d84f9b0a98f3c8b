/*
 * Runs the acquisition window's main button as a state machine whose state is the button's own
 * caption. StartClick picks the action from the caption: "&START" opens the run, LOAD leads to
 * READING, READING with enough reads leads to SAVE, and SAVE takes a grab. TakeGrab gathers grabs
 * until two of them agree, then has the pair accepted into the next row of the data log and lets
 * OverrideNextStep choose what follows. Changing the wording of a caption therefore changes the
 * control flow, here and in the code that sets captions.
 */
#include "run/start_command.h"

#include "core/lenient_number.h"
#include "core/vb_strings.h"
#include "core/vesk.h"
#include "instrument/portasal_link.h"
#include "measure/grabs.h"
#include "measure/manual_ratio.h"
#include "measure/reading_cycle.h"
#include "output/insurance_backup.h"
#include "run/station_handover.h"
#include "station/data_log_room.h"

namespace vesk {

void OpenRun(Vesk& v) {
    FrmVeskAquire& aq = v.frmVeskAquire;
    RunState& s = v.state;
    s.runOpening = true;
    s.stationPromptPending = true;
    aq.Timer1.setInterval(1500);
    aq.Timer1.setEnabled(true);
    // dataRow is the last row filled and is raised before a row is written, so the first accepted
    // reading goes into row 1.
    s.dataRow = 0;
    OpenPortasalPort(v);
    SendModeQuery(v);
    // The caption is built from whatsNext, which therefore has to be set before the run is opened.
    aq.Command1.caption = "LOAD " + s.whatsNext;
    s.grabCount = 1;
    aq.txtMean[1].text = aq.txtStaInfo[3].text;
    s.procNum = s.cfgLines[4];
}

namespace {

// The last "LOAD" rule: the station may be complete, else the reading starts.
void StartReadingOrProposeStandard(Vesk& v) {
    FrmVeskAquire& aq = v.frmVeskAquire;
    RunState& s = v.state;
    std::string& caption = aq.Command1.caption;
    // Equal counts mean that all samples of the station are done. The standard whose flag is set
    // is then proposed instead of another reading, and if no case applies the caption stays as it
    // is.
    if (s.sampleIndex == s.baseSampleCount && !s.subCalMode) {
        if (s.ranPlimo) {
            caption = "LOAD PLIMO";
            s.grabCount = 0;
        } else if (s.ranIapso) {
            caption = "LOAD IAPSO";
            s.grabCount = 0;
        } else if (s.whatsNext == "NEXT STA") {
            s.whatsNext = "SAMPLE";
            caption = "READING " + s.whatsNext;
            s.grabCount = 0;
        }
        return;
    }
    caption = "READING " + s.whatsNext;
    aq.Text4[0].text = "R?";
}

void LoadCaption(Vesk& v) {
    FrmVeskAquire& aq = v.frmVeskAquire;
    RunState& s = v.state;
    std::string& caption = aq.Command1.caption;
    // Nothing is read that the data log has no row for.
    if (!RowLeftForNextReading(v)) return;
    // Only these two captions ask for the station first; if AskForStation returns false, nothing
    // is started and the caption is not changed here.
    if (caption == "LOAD STATION" || caption == "LOAD SAMPLE") {
        if (AskForStation(v)) StartReadingOrProposeStandard(v);
        return;
    }
    // Eight characters are compared, so "LOAD SUB2" comes here too. Plimo and IAPSO are compared
    // whole.
    if (Left(caption, 8) == "LOAD SUB") {
        ClearCrBoxes(v);
        aq.Command2.enabled = false;
        if (Val(aq.txtSub[0].text) > 0 && !s.subCalMode) s.whatsNext = "SUB2";
        caption = "READING " + s.whatsNext;
        aq.SSTab1.tab = 1;
    } else if (caption == "LOAD PLIMO") {
        ClearCrBoxes(v);
        if (Val(aq.txtPlimo[0].text) > 0) s.whatsNext = "PLIMO2";
        // One flag is set and the other cleared, so StartReadingOrProposeStandard can tell which
        // standard was loaded last.
        s.ranPlimo = true;
        s.ranIapso = false;
        caption = "READING " + s.whatsNext;
        aq.SSTab1.tab = 1;
        s.grabCount = 0;
    } else if (caption == "LOAD IAPSO") {
        ClearCrBoxes(v);
        if (Val(aq.txtIAPSO[0].text) > 0) s.whatsNext = "IAPSO2";
        s.ranIapso = true;
        s.ranPlimo = false;
        caption = "READING " + s.whatsNext;
        aq.SSTab1.tab = 1;
        // A calibration runs as station 999 and keeps its count. CalibClick has set it to 1 and
        // put a configuration value into txtMean[1], so the first real reading goes into box 2.
        if (Val(s.staNum) < 900) s.grabCount = 0;
    } else {
        StartReadingOrProposeStandard(v);
    }
}

void RunComplete(Vesk& v) {
    FrmVeskAquire& aq = v.frmVeskAquire;
    aq.Command1.caption = "SAVE+PRINT";
    aq.Text4[1].text =
        "Check station info & data for correctness before\r\n hitting <spacebar> or click "
        "[Save+Print].";
    aq.SSTab1.tab = 0;
}

// After an acceptance from the START command, these rules may overrule its choice.
void OverrideNextStep(Vesk& v) {
    FrmVeskAquire& aq = v.frmVeskAquire;
    RunState& s = v.state;
    const std::string& next = s.whatsNext;
    if (next == "IAPSO" && !s.subCalMode) {
        // whatsNext is changed before the option is selected, so StandardMayRunNow sees no sample
        // in progress and does not ask.
        s.whatsNext = "PLIMO";
        aq.Option1.select(1);
        aq.Command1.caption = "LOAD PLIMO";
    } else if (next == "SUB2" && !s.subCalMode && Val(aq.txtSub[1].text) > 0) {
        RunComplete(v);
    } else if (next == "IAPSO" && s.subCalMode) {
        s.whatsNext = "PLIMO";
        aq.Option1.select(1);
        aq.Command1.caption = "LOAD PLIMO";
    } else if (next == "PLIMO" && s.subCalMode && Val(aq.txtPlimo[1].text) > 0) {
        s.whatsNext = "IAPSO";
        aq.Option1.select(2);
        // In an ordinary run whatever is not closing or changing station goes on with samples. The
        // caption is tested as well, because it can say "NEXT STA" while whatsNext does not.
        aq.Command1.caption = "LOAD IAPSO";
    } else if (!Contains(next, "END") && next != "NEXT STA" && aq.Command1.caption != "NEXT STA" &&
               !s.subCalMode) {
        s.whatsNext = "SAMPLE";
        aq.Command1.caption = "STDBY+FLUSH";
    } else if (next == "IAPSO2" && s.subCalMode && Val(aq.txtIAPSO[1].text) > 0) {
        RunComplete(v);
    }
}

// The standard's grabs are dropped and it is loaded again.
void StartStandardOver(Vesk& v) {
    ClearCrBoxes(v);
    v.state.grabCount = 0;
    v.frmVeskAquire.Command1.caption = "LOAD " + v.state.whatsNext;
}

}  // namespace

void TakeGrab(Vesk& v) {
    FrmVeskAquire& aq = v.frmVeskAquire;
    RunState& s = v.state;
    // One grab has nothing to be compared with, so it is only stored, and readCount starts from
    // zero for the next.
    if (s.grabCount < 1) {
        s.grabCount = 1;
        aq.txtMean[1].text = aq.txtReading.text;
        v.watch.grab(v);
        aq.Command1.caption = "STDBY+FLUSH";
        s.readCount = 0;
        return;
    }
    // Fifteen grab boxes are all there are; the analyst picks the pair by hand instead.
    if (s.grabCount >= 15) {
        ShowManualRatioWindow(v);
        aq.Timer1.setEnabled(false);
        aq.Command1.caption = "STDBY+FLUSH";
        return;
    }
    s.grabCount = static_cast<int16_t>(s.grabCount + 1);
    aq.txtMean[s.grabCount].text = aq.txtReading.text;
    v.watch.grab(v);
    bool found = false;
    AutoPickPair(v, found);
    if (!found) {
        aq.Command1.caption = "STDBY+FLUSH";
        return;
    }
    // Checked before the question, so the analyst is not asked to accept a pair that has no row to
    // go to.
    if (!RowLeftForNextReading(v)) return;

    // Readings that need no question pass as accepted. Below station 900 the Sub readings are
    // asked about, from 900 up the second IAPSO.
    Answer confirmed = Answer::Yes;
    bool asked = false;
    if (Val(s.staNum) < 900 && Contains(s.whatsNext, "SUB") && !s.subCalMode) {
        asked = true;
        confirmed =
            v.MsgBox("Do you want to accept these SUB readings? Y to accept, N to start over",
                     Buttons::YesNo, "Accept SUB Readings?");
    } else if (Val(s.staNum) >= 900 && s.whatsNext == "IAPSO2") {
        asked = true;
        confirmed =
            v.MsgBox("Do you want to accept these IAPSO readings? Y to accept, N to start over",
                     Buttons::YesNo, "Accept IAPSO Readings?");
    }
    if (confirmed != Answer::Yes) {
        StartStandardOver(v);
        return;
    }
    if (asked) AppendRunInfoLine(v);

    ShowPairAverage(v);
    // AcceptSample is given the new row, so both counters are raised first and taken back if it
    // refuses: from dataRow 4 it is passed 5, and a refusal restores 4.
    s.wordIndex = static_cast<int16_t>(s.wordIndex + 1);
    s.dataRow = static_cast<int16_t>(s.dataRow + 1);
    if (!AcceptSample(v, s.dataRow)) {
        s.wordIndex = static_cast<int16_t>(s.wordIndex - 1);
        s.dataRow = static_cast<int16_t>(s.dataRow - 1);
        StartStandardOver(v);
        return;
    }
    // The count is cleared before the next step is chosen, so the next reading starts with its own
    // first grab.
    s.grabCount = 0;
    OverrideNextStep(v);
}

void StartClick(Vesk& v) {
    FrmVeskAquire& aq = v.frmVeskAquire;
    RunState& s = v.state;
    // A copy, so the tests below judge the caption as it was when the button was pressed.
    const std::string caption = aq.Command1.caption;
    if (caption == "&START") {
        v.frmStartup.show();
        OpenRun(v);
        v.frmStaRun.load();
    } else if (caption == "NEXT STA" && s.stationMode) {
        AskForNextStation(v);
    } else if (caption == "SAVE+PRINT") {
        v.frmAirTemp.show();
    } else if (Left(caption, 4) == "LOAD") {
        LoadCaption(v);
    } else if (Left(caption, 7) == "READING" && s.readCount >= s.avgCount) {
        aq.Command1.caption = "SAVE " + s.whatsNext;
    } else if (Left(caption, 4) == "READ" || Left(caption, 4) == "NEXT") {
        aq.Command1.caption = "READING " + s.whatsNext;
    } else if (caption == "EDIT MODE" && !s.editSavedCaption.empty()) {
        aq.Command1.caption = s.editSavedCaption;
        if (s.timerWasOn && !aq.Timer1.enabled()) aq.Timer1.setEnabled(true);
    } else if (Left(caption, 4) == "SAVE") {
        TakeGrab(v);
    }
}

}  // namespace vesk
