#include "output/insurance_backup.h"

#include <algorithm>

#include "core/data_log.h"
#include "core/lenient_number.h"
#include "core/vb_strings.h"
#include "core/vesk.h"

namespace vesk {

namespace {

constexpr const char* kFailingPanel = "BACKUP FAILING";
constexpr const char* kNoCopyPanel = "NO BACKUP";

// How one line went to its copies.
struct Outcome {
    int tried = 0;
    int written = 0;
};

// Every append stands alone: a copy that cannot be written is passed over and the others
// are still tried; the data log keeps the row. What the copy misses waits, and goes to it
// first, in one write with the new line, as soon as it takes lines again.
void AppendAll(Vesk& v, const std::string& path, const std::vector<std::string>& newLines,
               Outcome& outcome) {
    if (path.empty()) return;
    ++outcome.tried;
    auto& waiting = v.state.unwrittenBackup;
    std::vector<std::string>& lines = waiting[path];
    lines.insert(lines.end(), newLines.begin(), newLines.end());
    if (!v.fs().appendLines(path, lines)) return;
    waiting.erase(path);
    ++outcome.written;
}

void Append(Vesk& v, const std::string& path, const std::string& line, Outcome& outcome) {
    AppendAll(v, path, {line}, outcome);
}

// Copies of an earlier station that still miss lines are offered them again.
void RetryEarlierCopies(Vesk& v) {
    const RunState& s = v.state;
    auto& waiting = v.state.unwrittenBackup;
    for (auto it = waiting.begin(); it != waiting.end();) {
        const std::string& path = it->first;
        const bool current = path == s.localDataCsv || path == s.insuranceCsv ||
                             path == s.localConFile || path == s.conFile;
        if (!current && v.fs().appendLines(path, it->second))
            it = waiting.erase(it);
        else
            ++it;
    }
}

std::string WaitingList(const RunState& s, const std::string& separator, bool counts) {
    std::string list;
    for (const auto& [path, lines] : s.unwrittenBackup) {
        if (!list.empty()) list += separator;
        list += path;
        if (counts)
            list +=
                " (" + std::to_string(lines.size()) + (lines.size() == 1 ? " line)" : " lines)");
    }
    return list;
}

// The last panel of the acquisition window's status bar says that a copy is failing, for as
// long as it is.
void ShowBackupPanel(Vesk& v) {
    const RunState& s = v.state;
    auto& panels = v.frmVeskAquire.StatusBar1.panels;
    std::erase_if(panels, [](const StatusPanel& p) {
        return p.text == kFailingPanel || p.text == kNoCopyPanel;
    });
    if (s.unwrittenBackup.empty()) return;
    panels.push_back({s.noCopyKept ? kNoCopyPanel : kFailingPanel,
                      "Not written yet: " + WaitingList(s, "; ", true)});
}

// Told once, not at every line, so that the run goes on; told at once when a line reached no
// copy at all. The status bar says it for as long as it lasts.
void TellAnalyst(Vesk& v, bool dataLine, const Outcome& outcome) {
    RunState& s = v.state;
    if (dataLine) s.noCopyKept = outcome.tried > 0 && outcome.written == 0;
    if (s.unwrittenBackup.empty()) {
        s.noCopyKept = s.backupFailureTold = s.noCopyTold = false;
        ShowBackupPanel(v);
        return;
    }
    ShowBackupPanel(v);
    const std::string files = WaitingList(s, "\r\n", false);
    if (s.noCopyKept && !s.noCopyTold) {
        s.noCopyTold = s.backupFailureTold = true;
        v.MsgBox(
            "No backup copy of the last line could be written:\r\n" + files +
                "\r\n\r\nOnly the data log holds it. Check the disk space, the folders and the "
                "network; the copies get every line they missed as soon as they can be "
                "written again, while Vesk runs. The status bar shows NO BACKUP until then.",
            Buttons::OK, "No backup written", Icon::Critical);
    } else if (!s.backupFailureTold) {
        s.backupFailureTold = true;
        v.MsgBox(
            "A backup copy could not be written:\r\n" + files +
                "\r\n\r\nThe other copies and the data log have the line; this copy gets every "
                "line it missed as soon as it can be written again, while Vesk runs. The "
                "status bar shows BACKUP FAILING until then.",
            Buttons::OK, "Backup copy failing", Icon::Exclamation);
    }
}

}  // namespace

std::string SampleLine(Vesk& v, int row) {
    const Grid& log = v.frmVeskAquire.datalog;
    std::string line = log.textAt(row, 0);
    for (int c = 1; c < kDataLogCols; ++c) line += "," + log.textAt(row, c);
    return line;
}

std::string CondReadsLine(Vesk& v) {
    const FrmVeskAquire& aq = v.frmVeskAquire;
    std::string grabs = aq.txtMean[1].text;
    for (int i = 2; i <= 15; ++i)
        if (Val(aq.txtMean[i].text) > 0) grabs += "," + aq.txtMean[i].text;
    return v.state.procNum + ",CondReads," + grabs;
}

std::string RunInfoLine(Vesk& v) {
    const FrmVeskAquire& aq = v.frmVeskAquire;
    std::string line = aq.txtStaInfo[0].text + ",";
    for (int i = 1; i <= 7; ++i) line += "," + aq.txtStaInfo[i].text;
    line += "," + aq.Combo1.text;
    for (int k = 0; k < 3; ++k)
        line += "," + aq.txtSub[k].text + "," + aq.txtPlimo[k].text + "," + aq.txtIAPSO[k].text;
    return line;
}

void AppendSampleLines(Vesk& v, int row) {
    const RunState& s = v.state;
    const std::string sample = SampleLine(v, row);
    const std::string reads = CondReadsLine(v);
    RetryEarlierCopies(v);
    Outcome outcome;
    Append(v, s.localDataCsv, sample, outcome);
    Append(v, s.insuranceCsv, sample, outcome);
    Append(v, s.localConFile, reads, outcome);
    Append(v, s.conFile, reads, outcome);
    TellAnalyst(v, true, outcome);
}

void AppendRunInfoLine(Vesk& v) {
    const std::string line = RunInfoLine(v);
    if (v.state.runOpening) return;
    RetryEarlierCopies(v);
    Outcome outcome;
    Append(v, v.state.localDataCsv, line, outcome);
    Append(v, v.state.insuranceCsv, line, outcome);
    TellAnalyst(v, true, outcome);
}

void WriteInsuranceHeader(Vesk& v) {
    const RunState& s = v.state;
    // A header that could not be written yet waits at the head of the copy's lines. An empty
    // file is one a crash left between its creation and its header: without the header a
    // reload would take the first sample for it.
    const auto onDisk = v.fs().readLines(s.insuranceCsv);
    const bool holdsLines = v.fs().exists(s.insuranceCsv) && (!onDisk || !onDisk->empty());
    if (holdsLines || s.unwrittenBackup.count(s.insuranceCsv)) return;
    // A station taken on in the middle of a run starts its backup with the run so far, every
    // row that holds a reading, so that a reload of this one file gives back the whole run.
    std::vector<std::string> lines{kInsuranceHeader};
    const Grid& log = v.frmVeskAquire.datalog;
    if (!s.runOpening)
        for (int row = 1; row < log.rows(); ++row)
            if (!Trim(log.textAt(row, colAvCond)).empty()) lines.push_back(SampleLine(v, row));
    Outcome outcome;
    AppendAll(v, s.insuranceCsv, lines, outcome);
    TellAnalyst(v, lines.size() > 1, outcome);
}

}  // namespace vesk
