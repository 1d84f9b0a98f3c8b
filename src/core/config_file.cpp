#include "core/config_file.h"

#include <optional>
#include <string>
#include <vector>

#include "core/lenient_number.h"
#include "core/picture_format.h"
#include "core/vb_strings.h"
#include "core/vesk.h"

namespace vesk {

namespace {

std::string WithTrailingBackslash(std::string folder) {
    if (Right(folder, 1) != "\\") folder += "\\";
    return folder;
}

}  // namespace

void ReadCfg(Vesk& v) {
    RunState& s = v.state;
    std::optional<std::vector<std::string>> lines;
    // A file that exists but cannot be read is as good as missing: ask again.
    while (!v.fs().exists(kCfgPath) || !(lines = v.fs().readLines(kCfgPath)))
        v.MsgBox("C:\\Vesk\\vesk.cfg is missing, fix and press [OK]");

    int n = 1;
    for (const std::string& line : *lines) {
        const std::string value = Trim(line);
        if (value.empty()) continue;
        // The table holds lines 1 to 30; later lines have no place and are not read.
        if (n > 30) break;
        s.cfgLines[n] = value;
        if (n == 2) s.cruiseYYMM = Left(value, 4);
        ++n;
    }

    s.localDataPath = WithTrailingBackslash(Trim(s.cfgLines[8]));
    s.saltBasePath = WithTrailingBackslash(Trim(s.cfgLines[5]));
    s.cruisePrefix = Left(Trim(s.cfgLines[2]), 4);

    s.localDataCsv = s.localDataPath + s.cfgLines[2] + "_Data.csv";
    s.insuranceCsv = s.localDataPath + s.cfgLines[2] + "_Salt.csv";
    s.localConFile = s.localDataPath + s.cfgLines[2] + "_con.csv";
}

bool WriteCfgLines(Vesk& v, std::array<std::string, 31> lines) {
    RunState& s = v.state;
    FileSystem& fs = v.fs();
    const std::string cfg = "c:\\vesk\\vesk.cfg";
    // The copy is named after the processing number; one that carries a folder or a drive
    // would put it, and what it holds, somewhere else: then nothing is written.
    if (s.procNum.find_first_of("\\/:") != std::string::npos) return false;
    if (fs.exists(cfg)) {
        const auto old = fs.readLines(cfg);
        if (!old || !fs.appendLines("c:\\vesk\\vesk." + s.procNum, *old)) return false;
    }
    std::vector<std::string> file;
    for (int n = 1; n <= 25; ++n) {
        file.push_back(lines[n]);
        s.cfgLines[n] = lines[n];
    }
    const bool written = fs.writeLines(cfg, file);
    ReadCfg(v);
    return written;
}

bool WriteCfg(Vesk& v) {
    RunState& s = v.state;
    FrmEditCfg& editor = v.frmEditCfg;
    editor.load();
    // A field left as it loaded must not take back what changed meanwhile (a save's
    // advanced processing number).
    std::array<std::string, 31> lines = s.cfgLines;
    for (int n = 1; n <= 25; ++n)
        if (editor.field(n) != editor.loadedFields[n]) lines[n] = editor.field(n);
    const bool written = WriteCfgLines(v, lines);
    s.whatsNext = s.savedWhatsNext;
    return written;
}

bool UpdateCfgAfterSave(Vesk& v) {
    RunState& s = v.state;
    std::vector<std::string> lines;
    for (int n = 1; n <= 25; ++n) {
        if (n == 4) {
            const double saved = Val(v.frmStaRun.Text2[0].text);
            const double next = Val(s.cfgLines[4]);
            if (saved == next && next < 500) s.cfgLines[4] = Format(next + 1, "000");
        }
        lines.push_back(s.cfgLines[n]);
    }
    return v.fs().writeLines(kCfgPath, lines);
}

}  // namespace vesk
