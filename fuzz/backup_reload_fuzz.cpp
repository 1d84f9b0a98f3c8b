// An insurance backup of any content reloaded as F6 does, with any answers; then the Proc#
// box the reload restored is left, as the analyst would leave it. The data log keeps its
// size, every sample line comes back in order, and no run file leaves its drive.

#include <cstdlib>
#include <string>
#include <vector>

#include "core/data_log.h"
#include "core/vb_strings.h"
#include "core/vesk.h"
#include "fuzz_platform.h"
#include "run/keys_and_buttons.h"
#include "station/backup_reload.h"
#include "station/next_station.h"

namespace vesk::fuzz {
namespace {

const std::string kBackup = std::string(kSaltFolder) + "salt001.csv";

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    bool pending = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.push_back(line);
            line.clear();
            pending = false;
        } else {
            line += text[i];
            pending = true;
        }
    }
    if (pending) lines.push_back(line);
    return lines;
}

// Fields 0 to 16 of the lines that carry a sample (field 1 not empty), in file order.
std::vector<std::vector<std::string>> SampleLines(const std::string& text) {
    std::vector<std::vector<std::string>> samples;
    const std::vector<std::string> lines = Lines(text);
    for (size_t n = 1; n < lines.size(); ++n) {
        if (Trim(lines[n]).size() < 3) continue;
        std::vector<std::string> fields(1);
        for (char c : lines[n]) {
            if (c != ',')
                fields.back() += c;
            else if (fields.size() == 21)
                break;
            else
                fields.emplace_back();
        }
        if (fields.size() < 2 || fields[1].empty()) continue;
        fields.resize(17);
        samples.push_back(fields);
    }
    return samples;
}

bool RowIs(const Grid& log, int row, const std::vector<std::string>& fields) {
    for (int c = 0; c <= 16; ++c)
        if (log.textAt(row, c) != fields[static_cast<size_t>(c)]) return false;
    return true;
}

void CheckRunFiles(FuzzPlatform& p, const RunState& s) {
    for (const std::string* file : {&s.baseFileName, &s.insuranceCsv, &s.prnFile, &s.conFile,
                                    &s.localDataCsv, &s.localConFile}) {
        if (file->empty()) continue;
        const std::string host = p.map.hostPath(*file);
        FUZZ_CHECK(host.rfind(Root() + "/", 0) == 0, ("a run file off its drive: " + host).c_str());
    }
}

}  // namespace
}  // namespace vesk::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vesk;
    using namespace vesk::fuzz;
    Input in(data, size);
    const uint8_t how = in.byte();
    const std::string answerBytes = in.piece(16);
    const std::string backup = in.rest();
    Input answers(reinterpret_cast<const uint8_t*>(answerBytes.data()), answerBytes.size());

    ResetRoot();
    PutSampleCruise();
    PutFile(std::string(kSaltHostFolder) + "salt001.csv", backup);
    FuzzPlatform platform(answers);
    platform.answering.files = {kBackup, Root() + "/" + kSaltHostFolder + "salt001.csv"};
    Vesk v(platform);
    StartProgram(v);
    RunState& s = v.state;
    // After a crash the analyst starts the program again, and may have opened the station.
    if (how & 1) v.frmStaRun.load();
    if (how & 2) {
        v.frmVeskAquire.keyDown(KeyF6);
    } else {
        s.continuedFromBackup = (how & 4) != 0;
        ReloadBackupCsv(v, kBackup);
    }

    const Grid& log = v.frmVeskAquire.datalog;
    FUZZ_CHECK(log.rows() == kDataLogRows && log.cols() == kDataLogCols, "the data log");
    FUZZ_CHECK(s.dataRow >= 0 && s.dataRow < kDataLogRows, "dataRow off the data log");
    bool reloaded = false;
    for (const std::string& prompt : platform.answering.asked)
        reloaded = reloaded || StartsWith(prompt, "Do you want to continue the run?");
    if (reloaded) {
        // The samples in file order, in consecutive rows from the first, as far as they fit.
        const auto samples = SampleLines(backup);
        const int first =
            RowIs(log, 1, samples.empty() ? std::vector<std::string>(17) : samples.front()) ? 1 : 2;
        for (size_t i = 0; i < samples.size() && first + static_cast<int>(i) < kDataLogRows; ++i)
            FUZZ_CHECK(
                RowIs(log, first + static_cast<int>(i), samples[i]),
                ("sample line " + std::to_string(i + 1) + " is not in the data log").c_str());
    }
    CheckRunFiles(platform, s);

    // The Proc# box as the reload left it, then the focus leaves it.
    v.frmVeskAquire.show();
    v.frmVeskAquire.setFocus("txtStaInfo(0)");
    v.frmVeskAquire.setFocus("Command1");
    CheckRunFiles(platform, s);
    return 0;
}
