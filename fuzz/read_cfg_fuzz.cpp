// vesk.cfg of any content: ReadCfg and the start-up that reads it, then a write and a
// read again. The table holds the n-th non-empty trimmed line, the derived paths end in "\",
// and what WriteCfg writes reads back the same.

#include <filesystem>
#include <string>
#include <vector>

#include "core/config_file.h"
#include "core/vb_strings.h"
#include "core/vesk.h"
#include "fuzz_platform.h"

namespace vesk::fuzz {
namespace {

// The file's lines as any reader of text sees them: CR LF, LF or CR end a line.
std::vector<std::string> NonEmptyLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    auto end = [&] {
        if (!Trim(line).empty()) lines.push_back(Trim(line));
        line.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            end();
        } else {
            line += text[i];
        }
    }
    end();
    return lines;
}

void CheckTable(const RunState& s, const std::vector<std::string>& expected) {
    FUZZ_CHECK(s.cfgLines[0].empty(), "cfgLines(0) is never filled");
    for (size_t n = 1; n <= 30; ++n) {
        const std::string want = n <= expected.size() ? expected[n - 1] : std::string();
        FUZZ_CHECK(s.cfgLines[n] == want, ("cfgLines(" + std::to_string(n) + ")").c_str());
    }
    FUZZ_CHECK(Right(s.saltBasePath, 1) == "\\" && Right(s.localDataPath, 1) == "\\",
               "a folder without its backslash");
    FUZZ_CHECK(s.cruisePrefix == Left(s.cfgLines[2], 4) && s.cruiseYYMM == s.cruisePrefix,
               "the cruise prefix");
    FUZZ_CHECK(s.localDataCsv == s.localDataPath + s.cfgLines[2] + "_Data.csv" &&
                   s.insuranceCsv == s.localDataPath + s.cfgLines[2] + "_Salt.csv" &&
                   s.localConFile == s.localDataPath + s.cfgLines[2] + "_con.csv",
               "the local file names");
}

// The configuration and its copies are written in C:\Vesk and nowhere else, whatever the
// processing number the copy is named after.
void CheckWrittenFiles() {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(Root()) / "C" / "Vesk";
    for (const auto& entry : fs::recursive_directory_iterator(Root())) {
        if (entry.is_directory()) continue;
        const fs::path& path = entry.path();
        FUZZ_CHECK(path.parent_path() == folder && path.filename().string().rfind("vesk.", 0) == 0,
                   ("a file outside C:\\Vesk: " + path.string()).c_str());
    }
}

}  // namespace
}  // namespace vesk::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vesk;
    using namespace vesk::fuzz;
    Input answers(nullptr, 0);
    const std::string text(reinterpret_cast<const char*>(data), size);
    ResetRoot();
    PutFile("C/Vesk/vesk.cfg", text);
    FuzzPlatform platform(answers);
    Vesk v(platform);

    // The acquisition window's start-up reads the file and sets its boxes from it.
    StartProgram(v);
    std::vector<std::string> lines = NonEmptyLines(text);
    if (lines.size() > 30) lines.resize(30);
    CheckTable(v.state, lines);

    // The editor's fields are the table; written and read again they are the same table.
    if (lines.size() <= 25 && WriteCfg(v)) CheckTable(v.state, lines);
    UpdateCfgAfterSave(v);
    ReadCfg(v);
    CheckWrittenFiles();
    return 0;
}
