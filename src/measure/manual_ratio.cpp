/*
 * Carries a pair of ratios chosen by hand from the choice window to the data log. Loading the
 * window copies the grabs in, PickGrab fills the two choice boxes, and OK in PickCondCommand moves
 * them to the acquisition window and sets the caption MANUAL. That caption is the hand-over: a
 * timer tick finds it and calls AcceptManualPair, which records the row.
 */
#include "measure/manual_ratio.h"

#include "core/lenient_number.h"
#include "core/vesk.h"
#include "measure/grabs.h"
#include "station/data_log_room.h"

namespace vesk {

void ShowManualRatioWindow(Vesk& v) {
    v.frmPickCond.show();
}

void FrmPickCondLoad(Vesk& v) {
    FrmVeskAquire& aq = v.frmVeskAquire;
    // The window has boxes for ten grabs; later ones stay on the acquisition window.
    for (int i = 1; i <= v.state.grabCount && i <= 10; ++i)
        v.frmPickCond.txtMean[i].text = aq.txtMean[i].text;
    if (aq.Timer1.enabled()) aq.Timer1.setEnabled(false);
}

void PickGrab(Vesk& v, int box) {
    FrmPickCond& w = v.frmPickCond;
    if (box < 1 || box > 10) return;
    // The first empty box is filled, so picking one grab twice uses it as both ratios and the
    // average equals it.
    if (w.txtManualCR[0].text.empty())
        w.txtManualCR[0].text = w.txtMean[box].text;
    else if (w.txtManualCR[1].text.empty())
        w.txtManualCR[1].text = w.txtMean[box].text;
    else
        v.MsgBox(
            "Two Cond Ratios have already been selected, press [Reset] to start over or [OK] to "
            "accept.");
}

void PickCondCommand(Vesk& v, int index) {
    FrmPickCond& w = v.frmPickCond;
    FrmVeskAquire& aq = v.frmVeskAquire;
    if (index == 1) {
        w.txtManualCR[0].text.clear();
        w.txtManualCR[1].text.clear();
        return;
    }
    if (index == 2) {
        // Either answer leaves the sample as it is; Restart Sample is the command that clears.
        v.MsgBox("Do you really want to erase this sample's reads and start over? Y/N",
                 Buttons::YesNo, "Restart?");
        return;
    }
    if (!(Val(w.txtManualCR[0].text) > 0 && Val(w.txtManualCR[1].text) > 0)) {
        v.MsgBox(
            "Please enter or select two cond ratios before clicking OK, you can edit later if "
            "necessary.");
        return;
    }
    aq.txtCR[0].text = w.txtManualCR[0].text;
    aq.txtCR[1].text = w.txtManualCR[1].text;
    aq.Command1.caption = "LOAD " + v.state.whatsNext;
    w.hide();
    aq.show();
    // The timer was stopped for the choice; without it no tick would find MANUAL.
    aq.Timer1.setEnabled(true);
    w.unload();
    v.state.manualCrPicked = true;
    aq.Command1.caption = "MANUAL";
}

void AcceptManualPair(Vesk& v) {
    FrmVeskAquire& aq = v.frmVeskAquire;
    RunState& s = v.state;
    if (!RowLeftForNextReading(v)) return;
    aq.Command1.caption = "LOAD SAMPLE";
    ShowPairAverage(v);
    s.wordIndex = static_cast<int16_t>(s.wordIndex + 1);
    // AcceptSample writes into the row it is given, so both counters move on first and are taken
    // back when it refuses.
    s.dataRow = static_cast<int16_t>(s.dataRow + 1);
    if (!AcceptSample(v, s.dataRow)) {
        // Nothing was written: the pair stays in the ratio boxes for another try.
        s.wordIndex = static_cast<int16_t>(s.wordIndex - 1);
        s.dataRow = static_cast<int16_t>(s.dataRow - 1);
        s.manualCrPicked = false;
        return;
    }
    // Cleared last, because AcceptSample writes the count into the row and compares the ratios
    // with that many grabs.
    s.grabCount = 0;
}

}  // namespace vesk
