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

bool WriteCfg(Vesk& v) {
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

    FrmEditCfg& editor = v.frmEditCfg;
    editor.load();
    std::vector<std::string> lines;
    for (int n = 1; n <= 25; ++n) {
        lines.push_back(editor.field(n));
        s.cfgLines[n] = editor.field(n);
    }
    const bool written = fs.writeLines(cfg, lines);
    ReadCfg(v);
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
