#include "output/save_print.h"

#include <array>
#include <cctype>
#include <vector>

#include "core/config_file.h"
#include "core/html_text.h"
#include "core/lenient_number.h"
#include "core/pad_str.h"
#include "core/picture_format.h"
#include "core/vb_strings.h"
#include "core/vesk.h"
#include "output/database_export.h"

namespace vesk {

namespace {

constexpr const char* kColumnHeader =
    "     sta cs nis   cr(1)   cr(2)  avg cr   salt    CTDS    Diff   box  sbot    time   "
    "BathT cf";

using Cells = std::array<std::string, 19>;

// Only a cell that reads wholly as a number takes a picture; others stay as typed.
bool IsNumeric(const std::string& text) {
    const std::string t = Trim(text);
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    bool digits = false;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, digits = true;
    if (i < t.size() && t[i] == '.') ++i;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, digits = true;
    if (!digits) return false;
    if (i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        if (i >= t.size() || !std::isdigit(static_cast<unsigned char>(t[i]))) return false;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
    }
    return i == t.size();
}

void Picture(std::string& cell, const char* picture) {
    if (IsNumeric(cell)) cell = Format(Val(cell), picture);
}

// The date and time digits at fixed widths (MMDDYYYYhhmmss and AM or PM): without the
// padding 1/12 and 11/2 of the same year and time gave the same text.
std::string Stamp(const DateTime& t) {
    const int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
    return Format(t.month, "00") + Format(t.day, "00") + Format(t.year, "0000") +
           Format(hour12, "00") + Format(t.minute, "00") + Format(t.second, "00") +
           (t.hour < 12 ? "AM" : "PM");
}

// Where an earlier version of `path` is kept: its Base the first time, then a name of this
// moment that no file has yet, counted on within one second.
std::string KeptVersionName(Vesk& v, const std::string& path) {
    FileSystem& fs = v.fs();
    if (!fs.exists(path + "Base")) return path + "Base";
    const std::string stamped = path + Stamp(v.clock().now());
    std::string name = stamped;
    for (int n = 2; fs.exists(name); ++n) name = stamped + "_" + std::to_string(n);
    return name;
}

struct Report {
    std::vector<std::string> prn, htm, raw, print;
    SaltDb db;
};

struct Header {
    std::string expedition, ship, portasal, stdBatch, dates;
};

Header MakeHeader(Vesk& v) {
    const RunState& s = v.state;
    const auto& cfg = s.cfgLines;
    const std::string& initials = v.frmVeskAquire.Combo1.text;
    Header h;
    h.expedition = "     Expedition:  " + cfg[1] + " " + cfg[2];
    h.ship = "     Ship:        " + cfg[3];
    h.portasal = "     Portasal: " + cfg[12] + "    bath temp: " + s.bathTemp +
                 "    operator: " + initials + "  ";
    h.stdBatch = "     std batch: " + cfg[15] + "    k-15: " + cfg[16] +
                 "    Standard: " + cfg[13] + " = " + cfg[14] +
                 " air temp: " + v.frmVeskAquire.txtStaInfo[2].text;
    h.dates = "     Draw Date: " + v.frmStaRun.Text2[1].text +
              "        Run Date: " + v.frmStaRun.Text2[4].text;
    return h;
}

std::string StandardLine(const std::string& head, const std::array<TextBox, 3>& boxes,
                         const std::string& name) {
    return head + boxes[0].text + " -  End " + name + ": " + boxes[1].text +
           " = Drift: " + boxes[2].text;
}

// The Sub line, and the Plimo and IAPSO lines when they were ended.
std::vector<std::string> StandardLines(Vesk& v, const char* subHead) {
    const FrmVeskAquire& aq = v.frmVeskAquire;
    std::vector<std::string> lines{StandardLine(subHead, aq.txtSub, "Sub")};
    if (Val(aq.txtPlimo[1].text) > 0)
        lines.push_back(StandardLine("     Begin Plimo: ", aq.txtPlimo, "Plimo"));
    if (Val(aq.txtIAPSO[1].text) > 0)
        lines.push_back(StandardLine("     Begin  IAPSO: ", aq.txtIAPSO, "IAPSO"));
    return lines;
}

// Everything one attempt writes, built before any file is touched. False when the
// station CSV exists but cannot be read.
bool BuildReport(Vesk& v, int rowCount, const std::string& rawDataFile, bool& printerWarned,
                 Report& r) {
    RunState& s = v.state;
    FrmVeskAquire& aq = v.frmVeskAquire;
    const bool hardcopy = aq.Check2[0].checked;
    const bool accessCsv = aq.Check2[1].checked;
    const Header h = MakeHeader(v);

    r.raw.push_back("   " + Str(rowCount - 2) + "    " + s.runFirstProcNum + "    2    " +
                    s.prevProcNum);
    r.prn = {"",         "",         kReportTitle, h.expedition, h.ship,
             h.portasal, h.stdBatch, h.dates,      "",           kColumnHeader};
    const std::string cfg12 = s.cfgLines[12];
    r.htm = {"<html>",
             "<body>",
             "<pre>",
             "",
             "",
             std::string("<B>") + kReportTitle + "</B>",
             "",
             HtmlText(h.expedition),
             HtmlText(h.ship),
             HtmlText("     Portasal:  " + cfg12 + "    bath temp: " + s.bathTemp +
                      "    operator: " + aq.Combo1.text + "  "),
             HtmlText("     std batch: " + s.cfgLines[15] + "      k-15: " + s.cfgLines[16] +
                      "    Standard: " + s.cfgLines[13] + " @ " + s.cfgLines[14] +
                      "   air temp: " + aq.txtStaInfo[2].text),
             HtmlText(h.dates),
             "",
             kColumnHeader};
    if (hardcopy) {
        v.platform.printer().setFont("COURIER NEW", 10);
        if (v.platform.printer().reachable()) {
            r.print = {" ",        " ",        kReportTitle, " ",           h.expedition, h.ship,
                       h.portasal, h.stdBatch, h.dates,      std::string(), kColumnHeader};
        } else if (!printerWarned) {
            printerWarned = true;
            v.MsgBox(
                "Unable to access the printer...print the .prn file when connection is "
                "repaired.");
        }
    }
    if (accessCsv) OpenSaltDb(v, r.db);

    bool stationCsvAsked = false;
    for (int row = 1; row <= rowCount; ++row) {
        Cells c;
        for (int col = 0; col < 19; ++col) c[col] = Trim(aq.datalog.textAt(row, col));
        if (c[13].empty()) c[13] = "000";
        if (!(Val(c[0]) > 0)) c[0] = "999";
        if (c[0].size() < 8) {
            PadStr(c[0], 8, "L", "S");
            if (!stationCsvAsked) {
                stationCsvAsked = true;
                if (!LoadStationCsv(v, s.procNum)) return false;
            }
        }
        c[2] = "'" + c[2] + "'";
        Picture(c[3], "00.000");
        Picture(c[4], "00.000");
        for (int i : {5, 6, 7}) Picture(c[i], "0.00000");
        for (int i : {8, 9, 10}) Picture(c[i], "0.0000");
        for (int i : {11, 12}) {
            Picture(c[i], "0.0000");
            PadStr(c[i], 7, "L", "S");
        }
        Picture(c[13], "000");
        PadStr(c[13], 3, "L", "S");

        const std::string rawLine =
            Trim(c[0]) + " 02 " + c[1] + " " + c[4] + " " + c[5] + " " + c[6] + " " + c[2];
        const std::string line = c[0] + " 02 " + c[1] + " " + c[5] + " " + c[6] + " " + c[7] + " " +
                                 c[10] + " " + c[11] + " " + c[12] + " " + c[13] + " " + c[2] +
                                 " " + c[14] + " " + c[4] + " " + c[15];
        if (hardcopy) r.print.push_back(line);
        if (accessCsv) WriteSaltDbRow(v, r.db, c);
        r.raw.push_back(rawLine);
        r.prn.push_back(line);
        r.htm.push_back(HtmlText(line));
    }

    const std::string ending =
        "ending air temperature: " + s.airTempReading + "    raw data stored in file: ";
    if (hardcopy) {
        r.print.push_back("     " + ending + Right(rawDataFile, 6));
        for (const std::string& l : StandardLines(v, "     Begin Sub: ")) r.print.push_back(l);
    }
    const std::vector<std::string> standards = StandardLines(v, "     Begin   Sub: ");
    r.prn.push_back("     " + ending + rawDataFile);
    r.prn.insert(r.prn.end(), standards.begin(), standards.end());
    r.htm.push_back(HtmlText("          " + ending + rawDataFile));
    for (const std::string& l : standards) r.htm.push_back(HtmlText(l));
    r.htm.insert(r.htm.end(), {"</pre>", "</body>", "</html>"});
    return true;
}

// One attempt at the files; false sends the analyst to the save-failure prompt.
bool WriteReport(Vesk& v, int rowCount, bool& printerWarned, Report& r) {
    RunState& s = v.state;
    FileSystem& fs = v.fs();
    const std::string rawDataFile = s.saltBasePath + "H" + s.procNum + "02";
    const std::string htmFile = s.baseFileName + ".htm";
    r = Report{};
    if (!BuildReport(v, rowCount, rawDataFile, printerWarned, r)) return false;
    // Each file an earlier save left is kept: the first version as its Base, later ones
    // by their time.
    auto write = [&](const std::string& path, const std::vector<std::string>& lines) {
        if (fs.exists(path) && !fs.rename(path, KeptVersionName(v, path))) return false;
        return fs.writeLines(path, lines);
    };
    if (!write(s.prnFile, r.prn) || !write(rawDataFile, r.raw) || !write(htmFile, r.htm))
        return false;
    // The database rows go last and in one piece, so that a retried save cannot add the
    // same rows to the cruise's database a second time.
    return !v.frmVeskAquire.Check2[1].checked || CloseSaltDb(v, r.db);
}

}  // namespace

bool SaveAndPrintRun(Vesk& v) {
    RunState& s = v.state;
    FrmVeskAquire& aq = v.frmVeskAquire;
    // A completed save gives up the run's report; without a run opened since, a save would
    // only write an empty report over the last one.
    if (s.prnFile.empty()) {
        v.MsgBox(
            "There is no run to save: none has been started since the last save. Click "
            "[Start] to begin.",
            Buttons::OK, "Nothing to save");
        return false;
    }
    aq.Command1.caption = "Saving...";
    // Every data row the log holds may be filled, the uncoloured rows past 100 too.
    const int lastRow = aq.datalog.rows() - 1;
    int rowCount = 0;
    while (rowCount < lastRow && !Trim(aq.datalog.textAt(rowCount + 1, 4)).empty()) ++rowCount;

    bool printerWarned = false;
    Report r;
    while (!WriteReport(v, rowCount, printerWarned, r)) {
        if (v.MsgBox("Unable to save read to file, fix filepath or network connection then hit "
                     "OK, Cancel will continue without printing.",
                     Buttons::OKCancel,
                     "Fix file or network problem then click OK; cancel to continue without "
                     "saving") != Answer::OK)
            return false;
    }
    s.editSavedCaption.clear();
    v.watch.saved(v);

    aq.Command1.caption = "&START";
    if (!s.savingImportedRun) {
        // The configuration as it stands, never fields the editor holds unsaved.
        WriteCfgLines(v, s.cfgLines);
        UpdateCfgAfterSave(v);
    }
    if (aq.Timer1.enabled()) aq.Timer1.setEnabled(false);
    if (aq.Check2[0].checked) {
        Printer& printer = v.platform.printer();
        if (printer.reachable()) {
            for (const std::string& line : r.print) printer.printLine(line);
            printer.endJob();
        }
    }
    // The run ends here: the next START loads the station run form afresh, for the station
    // the configuration now names, with that station's own files.
    s.prnFile.clear();
    v.frmStaRun.unload();
    aq.unload();
    return true;
}

}  // namespace vesk
