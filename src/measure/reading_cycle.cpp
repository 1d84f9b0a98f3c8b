/*
 * Drives the measuring loop and keeps the last avgCount conductivity readings in a ring. A timer
 * tick goes by the START caption to send the query, ask for the mode or accept a hand-picked pair.
 * A reply passed to AddReading goes into the ring and, once that is full, renews the average and
 * the standard deviation. SizeReadings has to run before readings can be kept, and the clearing
 * functions empty ring, counters and boxes between samples.
 */
#include "measure/reading_cycle.h"

#include <cmath>

#include "core/lenient_number.h"
#include "core/picture_format.h"
#include "core/vb_strings.h"
#include "core/vesk.h"
#include "instrument/portasal_link.h"
#include "measure/manual_ratio.h"

namespace vesk {

void Timer1Tick(Vesk& v) {
    FrmVeskAquire& aq = v.frmVeskAquire;
    const std::string caption = aq.Command1.caption;
    if (Contains(caption, "READ")) {
        SendQueryBox(v);
        v.clock().sleep(500);
        // With avgCount 5, the tick that finds five counted readings turns READING into SAVE;
        // later ticks go on querying through the SAVE branch.
        if (v.state.readCount >= v.state.avgCount)
            aq.Command1.caption = Replace(aq.Command1.caption, "READING", "SAVE");
    } else if (Contains(caption, "SAVE")) {
        SendQueryBox(v);
        v.clock().sleep(500);
    } else if (Left(caption, 4) == "LOAD" || caption == "STDBY+FLUSH") {
        SendModeQuery(v);
    } else if (Contains(caption, "MANUAL")) {
        AcceptManualPair(v);
    }
}

double SampleStdDev(const std::vector<double>& values) {
    const size_t n = values.size();
    if (n <= 1) return 0;
    double sum = 0;
    for (double x : values) sum += x;
    const double mean = sum / static_cast<double>(n);
    double squares = 0;
    for (double x : values) squares += (x - mean) * (x - mean);
    // Divides by n - 1, which the return above keeps from being zero. For 1, 2 and 3 the mean is
    // 2, the squares add up to 2 and the result is 1.
    return std::sqrt(squares / static_cast<double>(n - 1));
}

void AddReading(Vesk& v, const std::string& reply) {
    FrmVeskAquire& aq = v.frmVeskAquire;
    RunState& s = v.state;
    aq.txtStats[1].text = reply;
    const int n = static_cast<int>(s.readings.size());
    // Readings before a run has sized the ring have nowhere to go; a ring made smaller
    // under a slot starts again at its first slot.
    if (n == 0) return;
    if (s.readSlot < 0 || s.readSlot >= n) s.readSlot = 0;
    const float value = static_cast<float>(Val(reply));
    s.readings[static_cast<size_t>(s.readSlot)] = value;
    // A reply that is not above zero stays in its slot without moving readSlot, so the next reply
    // overwrites it. It is not counted and the shown average stays.
    if (!(value > 0)) return;
    if (s.readSlot < 10) aq.txtRead[s.readSlot].text = FormatSingle(value, "#0.00000");
    s.readSlot = static_cast<int16_t>(s.readSlot < n - 1 ? s.readSlot + 1 : 0);

    const std::string& caption = aq.Command1.caption;
    if ((Left(caption, 4) == "SAVE" || Left(caption, 7) == "READING") && s.readCount < 32000) {
        ++s.readCount;
        const std::string& next = s.whatsNext;
        if (Contains(next, "CAL") || Contains(next, "SUB") || Contains(next, "PLI") ||
            Contains(next, "WOR"))
            aq.txtStats[0].text = Left(next, 3) + " : " + NumText(s.readCount);
        else if (Contains(next, "SAM"))
            aq.txtStats[0].text =
                s.staNum + ":" + NumText(s.baseSampleCount) + ":" + NumText(s.readCount);
    }

    s.readingAverage = 0;
    // Slots fill upward, so a last slot that is not zero means a full ring, provided readSlot was
    // 0 when the ring was emptied. With five slots the first four readings leave the average at 0.
    if (s.readings.back() != 0) {
        float sum = 0;
        for (float r : s.readings) sum += r;
        s.readingAverage = sum / static_cast<float>(n);
        aq.txtReading.text = FormatSingle(s.readingAverage, "#0.00000");
        aq.txtStats[2].text = Format(
            SampleStdDev(std::vector<double>(s.readings.begin(), s.readings.end())), "0.00000");
        // This is the absolute difference of the two newest grabs; ShowPairAverage later puts the
        // signed one of the chosen pair into the same box.
        if (s.grabCount > 1 && s.grabCount <= 15)
            aq.txtBlank[9].text = Format(std::fabs(Val(aq.txtMean[s.grabCount].text) -
                                                   Val(aq.txtMean[s.grabCount - 1].text)),
                                         "0.00000");
    }
    v.watch.reading(v, value);
    v.clock().doEvents();
}

// Zeroing the ring makes AddReading hold the average back until the last slot is filled again.
// readSlot is not touched here; ClearReadingDisplays returns it to 0.
void ResetForNextRead(Vesk& v) {
    FrmVeskAquire& aq = v.frmVeskAquire;
    for (float& r : v.state.readings) r = 0;
    aq.txtReading.text.clear();
    aq.txtStats[0].text.clear();
    aq.txtStats[1].text.clear();
    for (TextBox& box : aq.txtRead) box.text.clear();
    v.state.readCount = 0;
    aq.datalog.setCol(0);
}

void ClearCrBoxes(Vesk& v) {
    FrmVeskAquire& aq = v.frmVeskAquire;
    aq.txtCR[0].text.clear();
    aq.txtCR[1].text.clear();
    aq.txtCR[3].text.clear();
    aq.Text4[1].back = colors::cyan;
}

void ClearReadingDisplays(Vesk& v) {
    FrmVeskAquire& aq = v.frmVeskAquire;
    for (TextBox& box : aq.txtStats) box.text.clear();
    for (int i = 1; i <= 15; ++i) aq.txtMean[i].text.clear();
    for (TextBox& box : aq.txtRead) box.text.clear();
    v.state.readSlot = 0;
    v.state.readCount = 0;
}

void SizeReadings(Vesk& v) {
    const int16_t configured = ToInt16Round(Val(v.state.cfgLines[22]));
    // Every count that is not positive means the usual five, negative ones too.
    v.state.avgCount = configured > 0 ? configured : 5;
    v.state.readings.assign(static_cast<size_t>(v.state.avgCount), 0.0f);
    // A smaller ring can leave the slot past its end: slot 4 with a new count of 3 goes back to 0.
    if (v.state.readSlot >= v.state.avgCount) v.state.readSlot = 0;
}

}  // namespace vesk
