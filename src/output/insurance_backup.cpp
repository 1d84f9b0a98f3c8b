#include "output/insurance_backup.h"

#include "core/data_log.h"
#include "core/lenient_number.h"
#include "core/vesk.h"

namespace vesk {

namespace {

// Every append stands alone: a file that cannot be written is passed over and the others
// are still tried; the data log keeps the row.
void Append(Vesk& v, const std::string& path, const std::string& line) {
    if (path.empty()) return;
    v.fs().appendLine(path, line);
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
    Append(v, s.localDataCsv, sample);
    Append(v, s.insuranceCsv, sample);
    const std::string reads = CondReadsLine(v);
    Append(v, s.localConFile, reads);
    Append(v, s.conFile, reads);
}

void AppendRunInfoLine(Vesk& v) {
    const std::string line = RunInfoLine(v);
    if (v.state.runOpening) return;
    Append(v, v.state.localDataCsv, line);
    Append(v, v.state.insuranceCsv, line);
}

void WriteInsuranceHeader(Vesk& v) {
    if (!v.fs().exists(v.state.insuranceCsv)) Append(v, v.state.insuranceCsv, kInsuranceHeader);
}

}  // namespace vesk
