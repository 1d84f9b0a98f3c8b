/*
 * Checks the run against the limits as rows are accepted and turns what it finds into warnings.
 * Readings and grabs feed the strip chart; accepted() tests the row's own values, then goes to the
 * standard or the sample checks according to whatsNext; saved() adds the checks that need the
 * whole log and writes the summary. The remembered standard rows and the time of the last standard
 * link these calls, so accepted() must run before whatsNext moves on. Warnings go through warn(),
 * which keeps them in memory and appends them to a file.
 */
#include "watch/run_watch.h"

#include <cmath>

#include "core/data_log.h"
#include "core/lenient_number.h"
#include "core/picture_format.h"
#include "core/vesk.h"
#include "watch/quality_limits.h"
#include "watch/run_summary.h"

namespace vesk {

namespace {

int64_t NowMs(Vesk& v) {
    return ToMilliseconds(v.clock().now());
}

std::string Two(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

std::string FileStamp(const DateTime& t) {
    return std::to_string(t.year) + Two(t.month) + Two(t.day) + "_" + Two(t.hour) + Two(t.minute) +
           Two(t.second);
}

// The three boxes hold begin, end and drift, in that order. Null means whatsNext names none of
// these standards, and the caller then skips the drift check.
const std::array<TextBox, 3>* StandardBoxes(Vesk& v) {
    const std::string& next = v.state.whatsNext;
    FrmVeskAquire& aq = v.frmVeskAquire;
    if (next.find("SUB") != std::string::npos) return &aq.txtSub;
    if (next == "IAPSO" || next == "IAPSO2") return &aq.txtIAPSO;
    if (next == "PLIMO" || next == "PLIMO2") return &aq.txtPlimo;
    return nullptr;
}

}  // namespace

std::string LocalDataFolder(Vesk& v) {
    const std::string& local = v.state.localDataPath;
    return !local.empty() && v.fs().folderExists(local) ? local : "C:\\vesk\\";
}

// A Portasal setting that is not above zero counts as port 1. The Portasal is tested first, so it
// wins when both settings give the same number.
std::string DeviceOnPort(const Vesk& v, int port) {
    const double portasal = RoundHalfEven(Val(v.state.cfgLines[23]));
    if (port == (portasal > 0 ? static_cast<int>(portasal) : 1)) return "Portasal";
    if (port == static_cast<int>(RoundHalfEven(Val(v.state.cfgLines[24])))) return "thermometer";
    return "";
}

void RunWatch::reading(Vesk& v, float value) {
    if (!enabled) return;
    chart_.addReading(NowMs(v), value, v.state.readingAverage);
}

void RunWatch::grab(Vesk& v) {
    const FrmVeskAquire& aq = v.frmVeskAquire;
    const int n = v.state.grabCount;
    // Boxes 1 to 15 are the ones used for grabs; a count outside that range has no box to read.
    if (!enabled || n < 1 || n > 15) return;
    chart_.addGrab(NowMs(v), Val(aq.txtMean[static_cast<size_t>(n)].text),
                   Val(aq.txtBlank[10].text));
}

void RunWatch::accepted(Vesk& v, int row) {
    const Grid& log = v.frmVeskAquire.datalog;
    if (!enabled || row < 1 || row >= log.rows()) return;
    const double bath = Val(log.textAt(row, colTemp));
    if (bath < limits::bathLowC || bath > limits::bathHighC)
        warn(v, row, colTemp,
             "bath temperature " + log.textAt(row, colTemp) + " outside 17.5 to 33.5 degC");
    const int grabs = static_cast<int>(Val(log.textAt(row, colCf)));
    if (grabs >= limits::grabsForThirdRead)
        warn(v, row, colCf, "the pair needed " + std::to_string(grabs) + " grabs");
    if (v.state.whatsNext != "SAMPLE")
        checkStandard(v, row);
    else
        checkSample(v, row);
}

void RunWatch::checkStandard(Vesk& v, int row) {
    // Recorded before the early return below, so a standard without an end value still counts for
    // the bracket and elapsed-time checks.
    standardRows_.insert(row);
    lastStandardMs_ = NowMs(v);
    const std::array<TextBox, 3>* boxes = StandardBoxes(v);
    // Until the end ratio is above zero there is no begin and end pair to compare.
    if (boxes == nullptr || !(Val((*boxes)[1].text) > 0)) return;
    const double drift = Val((*boxes)[2].text);
    // The tiny allowance keeps a drift of exactly 0.00010 from warning through floating-point
    // error.
    if (std::fabs(drift) > limits::standardDrift + 1e-12)
        warn(v, row, colAvCond,
             v.state.whatsNext + " drift " + (*boxes)[2].text + " beyond +/-0.00010");
}

void RunWatch::checkSample(Vesk& v, int row) {
    const Grid& log = v.frmVeskAquire.datalog;
    const std::string& btlCtd = log.textAt(row, colBtlCTD);
    if (!btlCtd.empty() && std::fabs(Val(btlCtd)) > limits::bottleMinusCtd)
        warn(v, row, colBtlCTD, "bottle minus CTD " + btlCtd + " beyond +/-0.010");

    const std::string& sta = log.textAt(row, colSta);
    int previous = 0;
    // Finds the nearest earlier measured sample of the same station, passing over standards, other
    // stations and rows without a conductivity.
    for (int r = row - 1; r >= 1 && previous == 0; --r)
        if (log.textAt(r, colSta) == sta && !isStandardRow(v, r) &&
            !log.textAt(r, colAvCond).empty())
            previous = r;
    // Sample numbers must rise strictly within a station: 5 after 4 passes, while 5 after 5 or
    // after 6 warns.
    if (previous > 0 && Val(log.textAt(row, colSmp)) <= Val(log.textAt(previous, colSmp)))
        warn(v, row, colSmp,
             "sample " + log.textAt(row, colSmp) + " follows sample " +
                 log.textAt(previous, colSmp) + " of station " + sta);
    // Checked only at the station's first measured sample, so one missing standard does not give a
    // warning for each bottle.
    if (previous == 0) {
        bool standardAbove = false;
        for (int r = 1; r < row && !standardAbove; ++r) standardAbove = isStandardRow(v, r);
        if (!standardAbove)
            warn(v, row, colSta, "station " + sta + "'s samples have no standard before them");
    }
    const double hours = (NowMs(v) - lastStandardMs_) / 3'600'000.0;
    // A time of -1 means no standard has been accepted since the last save, and the age is then
    // ignored. For example, 45,000,000 ms gives 12.5 hours and warns, while exactly 12.0 does not.
    if (lastStandardMs_ >= 0 && hours > limits::hoursBetweenStandards)
        warn(v, row, colRnTime, Format(hours, "0.0") + " hours since the last standard");
}

// Looks for a measured standard anywhere below each station's last measured sample, not
// necessarily in the next row. It needs the finished log, since during the run that standard may
// still be to come.
void RunWatch::checkBracketsAfter(Vesk& v) {
    const Grid& log = v.frmVeskAquire.datalog;
    for (int row = 1; row < log.rows(); ++row) {
        if (isStandardRow(v, row) || log.textAt(row, colAvCond).empty()) continue;
        const std::string& sta = log.textAt(row, colSta);
        bool lastOfStation = true;
        for (int r = row + 1; r < log.rows() && lastOfStation; ++r)
            lastOfStation = !(log.textAt(r, colSta) == sta && !isStandardRow(v, r) &&
                              !log.textAt(r, colAvCond).empty());
        if (!lastOfStation) continue;
        bool standardBelow = false;
        for (int r = row + 1; r < log.rows() && !standardBelow; ++r)
            standardBelow = isStandardRow(v, r) && !log.textAt(r, colAvCond).empty();
        if (!standardBelow)
            warn(v, row, colSta, "station " + sta + "'s samples have no standard after them");
    }
}

void RunWatch::saved(Vesk& v) {
    if (!enabled) return;
    // Must precede the summary so that the warnings it raises appear on the page. The resets come
    // last and prepare for the next run; clearing the file name makes the next warning start a new
    // file.
    checkBracketsAfter(v);
    if (WriteRunSummary(v, warnings_).empty())
        trouble_ = "The run summary could not be written beside the report.";
    standardRows_.clear();
    lastStandardMs_ = -1;
    warningsFile_.clear();
}

// The set catches rows accepted as standards whatever their bottle column says; the text catches
// standards that this object did not see accepted.
bool RunWatch::isStandardRow(const Vesk& v, int row) const {
    if (standardRows_.count(row) != 0) return true;
    const std::string& nis = v.frmVeskAquire.datalog.textAt(row, colNis);
    return nis == "SUBS" || nis == "IAPS" || nis == "PLIM";
}

void RunWatch::warn(Vesk& v, int row, int col, const std::string& text) {
    // Repeating a check, as a second save does, adds neither a duplicate entry nor a duplicate
    // line in the file.
    for (const QualityWarning& w : warnings_.all())
        if (w.row == row && w.col == col && w.text == text) return;
    const DateTime now = v.clock().now();
    // Stored before the file is touched, so a failed write still leaves the warning visible.
    warnings_.add({v.clock().generalDate(now), row, col, text});
    if (warningsFile_.empty())
        warningsFile_ = LocalDataFolder(v) + "Vesk_" + FileStamp(now) + "_warnings.txt";
    const std::string line = v.clock().generalDate(now) + "  row " + std::to_string(row) + "  " +
                             kDataLogHeaders[col] + "  " + text;
    if (!v.fs().appendLine(warningsFile_, line))
        trouble_ = "The warnings could not be written to " + warningsFile_ + ".";
}

}  // namespace vesk
