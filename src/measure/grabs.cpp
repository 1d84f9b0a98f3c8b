/*
 * Settles which two grabs count and turns them into a data-log row. AutoPickPair puts an agreeing
 * pair into txtCR(0) and txtCR(1), ShowPairAverage derives txtCR(3) from them, and AcceptSample
 * copies all three into the row, so they have to run in that order. Acceptance then adds salinity,
 * sends the backup lines, chooses the next step from whatsNext and empties the displays. Standards
 * also fill begin, end and drift boxes, and outside a calibration they push samples down instead
 * of overwriting them.
 */
#include "measure/grabs.h"

#include <cmath>
#include <utility>
#include <vector>

#include "core/data_log.h"
#include "core/lenient_number.h"
#include "core/picture_format.h"
#include "core/vb_strings.h"
#include "core/vesk.h"
#include "instrument/portasal_link.h"
#include "measure/manual_ratio.h"
#include "measure/reading_cycle.h"
#include "measure/salinity.h"
#include "output/insurance_backup.h"

namespace vesk {

namespace {

// The pairs tried for each number of grabs, newest grab last, in the order they are tried.
const std::vector<std::pair<int, int>>& PairsFor(int grabs) {
    static const std::vector<std::pair<int, int>> none;
    // Indexed by the number of grabs. Each pair contains the newest grab, so with three grabs the
    // pair 1-2 is not tried.
    static const std::vector<std::pair<int, int>> orders[] = {
        {},
        {},
        {{1, 2}},
        {{1, 3}, {2, 3}},
        {{3, 4}, {2, 4}, {1, 4}},
        {{1, 5}, {2, 5}, {3, 5}, {4, 5}},
    };
    // A count outside 0 to 5 gets the empty list, which is static like the others so that the
    // returned reference stays valid.
    return grabs >= 0 && grabs <= 5 ? orders[grabs] : none;
}

bool IsEmptyRow(const Grid& log, int row) {
    for (int c = 0; c < kDataLogCols; ++c)
        if (!Trim(log.textAt(row, c)).empty()) return false;
    return true;
}

void SetCell(Vesk& v, int row, int col, const std::string& text) {
    Grid& log = v.frmVeskAquire.datalog;
    log.setRow(row);
    log.setCol(col);
    log.setText(text);
}

// Begin the first time a standard is accepted; end and drift every time after.
void RecordStandard(Vesk& v, std::array<TextBox, 3>& boxes) {
    const std::string& average = v.frmVeskAquire.txtCR[3].text;
    if (Val(boxes[0].text) > 0) {
        // A third acceptance overwrites the end, while the drift is still taken from the first:
        // begin 0.99984 and end 0.99990 give -0.00006.
        boxes[1].text = average;
        boxes[2].text = Format(Val(boxes[0].text) - Val(boxes[1].text), "#0.00000");
    } else {
        boxes[0].text = average;
    }
}

void MarkStandardRow(Vesk& v, int row) {
    RunState& s = v.state;
    const std::string& next = s.whatsNext;
    // The order of the tests decides: below procNum 900 a SUB is marked SUBS even in a
    // calibration, so the two later SUB cases are reached only from 900 on.
    const bool survey = Val(s.procNum) < 900;
    std::string smp, nis;
    if (Contains(next, "SUB") && survey) {
        smp = "0000", nis = "SUBS";
    } else if (Contains(next, "IAP") && !survey) {
        smp = "0000", nis = "IAPS";
    } else if (Contains(next, "IAP")) {
        smp = "0999", nis = "IAPS";
    } else if (Contains(next, "PLIM")) {
        smp = "0999", nis = "PLIM";
    } else if (Contains(next, "SUB") && s.subCalMode) {
        // Each SUB here counts as a sample of its own: after index 6 both cells read 0007.
        s.sampleIndex = static_cast<int16_t>(s.sampleIndex + 1);
        smp = nis = Format(s.sampleIndex, "0000");
    } else if (Contains(next, "SUB")) {
        // With baseSampleCount 24 the cells read 0021 and 0022.
        smp = Format(s.baseSampleCount - 3, "0000");
        nis = Format(s.baseSampleCount - 2, "0000");
    } else {
        return;
    }
    SetCell(v, row, colSmp, smp);
    SetCell(v, row, colNis, nis);
}

// A standard never takes a sample's row: that sample and every row below it move one row
// down. False when the data log has no row left for that.
bool MakeRowForStandard(Vesk& v, int row) {
    RunState& s = v.state;
    Grid& log = v.frmVeskAquire.datalog;
    // In a calibration every row is a standard's, and a row switch redoes one.
    if (s.subCalMode || !HoldsSample(log, row)) return true;
    // Blank rows at the bottom are free space. `last` ends on the lowest row in use, and at least
    // one row has to follow it.
    int last = log.rows() - 1;
    while (last > row && IsEmptyRow(log, last)) --last;
    if (last + 1 >= log.rows()) {
        v.MsgBox("Row " + std::to_string(row) +
                 " holds a sample and the data log has no row left below it (row " +
                 std::to_string(log.rows() - 1) +
                 " is its last), so this standard is not recorded. Save the run and continue "
                 "it as a new one.");
        return false;
    }
    // Goes from the bottom up, since each copy overwrites the row below: with row 5 and last 8 the
    // moves are 8 to 9, 7 to 8, 6 to 7 and 5 to 6.
    for (int r = last; r >= row; --r)
        for (int c = 0; c < kDataLogCols; ++c) log.setTextAt(r + 1, c, log.textAt(r, c));
    for (int c = 0; c < kDataLogCols; ++c) log.setTextAt(row, c, "");
    // Both row marks follow the rows they point at when those have moved.
    if (s.stationLastRow >= row) s.stationLastRow = static_cast<int16_t>(s.stationLastRow + 1);
    if (s.editRow >= row) s.editRow = static_cast<int16_t>(s.editRow + 1);
    return true;
}

// A ratio picked by hand that is none of the grabs was keyed in: the row says so in its run
// comment, beside any comment already there.
void MarkKeyedRatios(Vesk& v, int row) {
    FrmVeskAquire& aq = v.frmVeskAquire;
    auto keyed = [&](const TextBox& ratio) {
        // Texts are compared, not numbers, so 0.9998 typed for a grab shown as 0.99980 counts as
        // keyed in. The grab boxes and grabCount must still be those of this sample.
        for (int i = 1; i <= v.state.grabCount && i <= 15; ++i)
            if (Trim(aq.txtMean[i].text) == Trim(ratio.text)) return false;
        return true;
    };
    std::string mark;
    if (keyed(aq.txtCR[0])) mark = "CR0 ";
    if (keyed(aq.txtCR[1])) mark += "CR1 ";
    if (mark.empty()) return;
    mark += "key-entered";
    const std::string comment = aq.datalog.textAt(row, colRunCom);
    SetCell(v, row, colRunCom, comment.empty() ? mark : comment + "; " + mark);
}

// The closing steps go PLIMO2, IAPSO2, SUB2 in a run; a calibration ends after IAPSO2 with
// SAVE+PRINT. Other steps of a run leave whatsNext as it is and ask the analyst. "LOAD ?" still
// begins with LOAD, so Timer1Tick goes on sending the mode query.
void ChooseNextStep(Vesk& v) {
    FrmVeskAquire& aq = v.frmVeskAquire;
    RunState& s = v.state;
    std::string& caption = aq.Command1.caption;
    if (s.whatsNext == "PLIMO2") {
        s.whatsNext = "IAPSO2";
        aq.Option1.select(2);
        caption = "LOAD IAPSO";
    } else if (s.whatsNext == "IAPSO2" && !s.subCalMode) {
        s.whatsNext = "SUB2";
        aq.Option1.select(0);
        caption = "LOAD SUB";
    } else if (s.whatsNext == "IAPSO2") {
        caption = "SAVE+PRINT";
    } else if (s.subCalMode && s.whatsNext == "PLIMO" && Val(aq.txtPlimo[1].text) == 0) {
        // Reached while Plimo has no end ratio yet, as after its first acceptance.
        s.whatsNext = "SUB";
        aq.Option1.select(0);
        caption = "LOAD SUB";
    } else if (s.subCalMode && s.whatsNext == "SUB") {
        aq.Option1.select(0);
        caption = "LOAD SUB";
    } else if (!s.subCalMode) {
        caption = "LOAD ?";
        aq.Text4[1].back = colors::white;
        aq.Text4[1].text = "Select what's next from options: \r\nSub, Plimo, Sample, Sta";
    }
}

}  // namespace

bool HoldsSample(const Grid& log, int row) {
    if (!log.contains(row, 0) || IsEmptyRow(log, row)) return false;
    const std::string nis = Trim(log.textAt(row, colNis));
    return nis != "SUBS" && nis != "PLIM" && nis != "IAPS";
}

void AutoPickPair(Vesk& v, bool& found) {
    FrmVeskAquire& aq = v.frmVeskAquire;
    RunState& s = v.state;
    for (int i = 1; i <= s.grabCount && i <= 15; ++i) {
        const double grab = Val(aq.txtMean[i].text);
        if (grab > 0 && i <= 10) s.grabValues[static_cast<size_t>(i)] = static_cast<float>(grab);
    }
    // With the timer stopped, no tick sends a query while the analyst chooses; PickCondCommand
    // starts it again on OK.
    if (s.grabCount >= 6) {
        ShowManualRatioWindow(v);
        aq.Timer1.setEnabled(false);
        return;
    }
    const float criterion = static_cast<float>(Val(aq.txtBlank[10].text));
    for (auto [a, b] : PairsFor(s.grabCount)) {
        const float difference =
            std::fabs(s.grabValues[static_cast<size_t>(a)] - s.grabValues[static_cast<size_t>(b)]);
        if (criterion >= difference) {
            aq.txtCR[0].text = aq.txtMean[a].text;
            aq.txtCR[1].text = aq.txtMean[b].text;
            found = true;
            return;
        }
    }
}

void ShowPairAverage(Vesk& v) {
    FrmVeskAquire& aq = v.frmVeskAquire;
    const double first = Val(aq.txtCR[0].text), second = Val(aq.txtCR[1].text);
    // The sum and the half are taken on the numbers as read; the average is kept as a single.
    const float average = static_cast<float>((first + second) / 2);
    aq.txtBlank[9].text = Format(first - second, "0.00000");
    // RecordStandard and AcceptSample read the average back from this text, so five decimals are
    // what gets recorded: 1.00010 and 1.00014 give 1.00012.
    aq.txtCR[3].text = FormatSingle(average, "0.00000");
}

bool AcceptSample(Vesk& v, int row) {
    FrmVeskAquire& aq = v.frmVeskAquire;
    RunState& s = v.state;
    const bool standard = Contains(s.whatsNext, "SUB") || Contains(s.whatsNext, "IAP") ||
                          Contains(s.whatsNext, "PLIM");
    // Comes before anything is written or counted, because on false AcceptManualPair takes its row
    // number back and keeps the pair.
    if (standard && !MakeRowForStandard(v, row)) return false;
    aq.Command1.caption = "BATH_T";
    // Without a bath temperature the ratios are kept but no salinity is made up at 0 degrees.
    const bool bathKnown = ReadBathTemperature(v, s.bathTemp);
    const std::string cf = NumText(s.grabCount);
    SetCell(v, row, colSta, s.procNum);

    if (s.whatsNext != "SAMPLE") {
        if (Contains(s.whatsNext, "SUB"))
            RecordStandard(v, aq.txtSub);
        else if (s.whatsNext == "IAPSO" || s.whatsNext == "IAPSO2")
            RecordStandard(v, aq.txtIAPSO);
        else if (s.whatsNext == "PLIMO" || s.whatsNext == "PLIMO2")
            RecordStandard(v, aq.txtPlimo);
        MarkStandardRow(v, row);
        SetCell(v, row, colDpth, "0000");
    } else {
        // Raised before txtCR(2) is built below, so that the label carries this sample's number.
        s.sampleIndex = static_cast<int16_t>(s.sampleIndex + 1);
    }

    SetCell(v, row, colTemp, Format(Val(s.bathTemp), "00.000"));
    SetCell(v, row, colCond0, aq.txtCR[0].text);
    SetCell(v, row, colCond1, aq.txtCR[1].text);
    SetCell(v, row, colAvCond, aq.txtCR[3].text);
    SetCell(v, row, colBox, s.saltCase);
    SetCell(v, row, colRnTime, v.clock().longTime(v.clock().now()));
    SetCell(v, row, colCf, cf);
    aq.txtCR[2].text = s.staNum + ":" + Str(s.sampleIndex);
    if (s.manualCrPicked) MarkKeyedRatios(v, row);

    if (bathKnown) ComputeSalinity(v, row);
    // The backup lines are read from the row and the grab boxes, so this has to follow the
    // salinity and precede ClearReadingDisplays, which empties those boxes.
    AppendSampleLines(v, row);
    v.watch.accepted(v, row);
    ChooseNextStep(v);
    ClearReadingDisplays(v);
    ResetForNextRead(v);
    // The flag holds for one acceptance: MarkKeyedRatios needed it above, and the next pair starts
    // without it.
    if (s.manualCrPicked) {
        s.manualCrPicked = false;
        aq.Command1.caption = "LOAD SAMPLE";
    }
    return true;
}

}  // namespace vesk
