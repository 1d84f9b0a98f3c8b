/*
 * Exports saved rows to the cruise's database CSV and reads a station's CTD bottle CSV into
 * memory. A save calls OpenSaltDb, then WriteSaltDbRow for its rows, then CloseSaltDb; until that
 * last call the lines exist only in the caller's SaltDb. LoadStationCsv is independent of that
 * batch and fills a table indexed by bottle number.
 */
#include "output/database_export.h"

#include "core/lenient_number.h"
#include "core/picture_format.h"
#include "core/split_row.h"
#include "core/vb_strings.h"
#include "core/vesk.h"

namespace vesk {

std::string LineStaFields(const std::string& text) {
    std::string line = text, station;
    size_t cut = text.find(' ');
    // A space wins over a point: "081.5 042.5" gives "081.5,042.5", while "81.50" gives "81,50".
    if (cut == std::string::npos) cut = text.find('.');
    if (cut != std::string::npos) {
        line = text.substr(0, cut);
        station = text.substr(cut + 1);
    }
    if (!Trim(station).empty()) return line + "," + station;
    return Replace(text, " ", ",");
}

void OpenSaltDb(Vesk& v, SaltDb& db) {
    RunState& s = v.state;
    db.lineSta = LineStaFields(v.frmVeskAquire.txtStaInfo[1].text);
    if (s.saltDbCsv.empty()) s.saltDbCsv = s.saltBasePath + s.cruisePrefix + "_Saltdb.csv";
    db.lines.clear();
    if (!v.fs().exists(s.saltDbCsv)) db.lines.push_back(kSaltDbHeader);
}

void WriteSaltDbRow(Vesk& v, SaltDb& db, const std::array<std::string, 19>& cells) {
    std::array<std::string, 19> c;
    for (size_t i = 0; i < c.size(); ++i) c[i] = Trim(cells[i]);
    // The current station's rows are labelled from the boxes; a row of an earlier station of
    // the run as that station's base file is.
    const auto& labels = v.state.stationLabels;
    // The key goes through Val, so "0012" and "12" find the same label.
    const auto label = labels.find(NumText(Val(c[0])));
    const bool own = label != labels.end() && Val(c[0]) != Val(v.state.procNum);
    std::string row =
        v.state.cruisePrefix + "," + (own ? LineStaFields(label->second.lineSta) : db.lineSta);
    for (int i = 0; i <= 13; ++i) row += "," + c[i];
    row += "," + (own ? label->second.drawDate : v.frmStaRun.Text2[1].text) + "," +
           v.frmStaRun.Text2[4].text;
    row +=
        "," + c[14] + "," + v.frmVeskAquire.Combo1.text + "," + c[15] + "," + c[16] + "," + c[17];
    db.lines.push_back(row);
}

bool CloseSaltDb(Vesk& v, SaltDb& db) {
    // An empty batch counts as success and leaves the file alone.
    if (db.lines.empty()) return true;
    return v.fs().appendLines(v.state.saltDbCsv, db.lines);
}

bool LoadStationCsv(Vesk& v, const std::string& procNum) {
    RunState& s = v.state;
    // Emptied first, so that no row of the station loaded before survives when the file is missing
    // or unreadable.
    for (auto& row : s.stationCsvTable) row.fill("");
    s.stationCsvLoaded = false;
    // Upper case lets the replacement match any spelling: a base path "data/Salt/" becomes
    // "DATA/CSV/".
    s.stationCsvPath =
        Replace(UCase(s.saltBasePath), "SALT", "CSV") + s.cruiseYYMM + procNum + ".csv";
    if (!v.fs().exists(s.stationCsvPath)) return true;
    s.stationCsvLoaded = true;
    const auto lines = v.fs().readLines(s.stationCsvPath);
    if (!lines) return false;
    auto store = [&](size_t k, const std::vector<std::string>& fields) {
        // Short lines are padded with empty texts, so each stored row has 90 defined fields.
        for (size_t i = 0; i < 90; ++i)
            s.stationCsvTable[k][i] = i < fields.size() ? fields[i] : "";
    };
    for (size_t n = 0; n < lines->size(); ++n) {
        const std::string& line = (*lines)[n];
        if (Trim(line).size() <= 6) continue;
        const std::vector<std::string> fields = SplitRow(line, 89);
        if (n == 0) {
            store(0, fields);
            continue;
        }
        // A line too short to name its bottle in field 8 would overwrite the header row.
        if (fields.size() < 9) continue;
        // Bottle 7 goes to row 7. Numbers outside 0 to 100 are dropped, and of two lines for one
        // bottle the later stays.
        const int k = ToInt16Round(Val(fields[8]));
        if (k >= 0 && k <= 100) store(static_cast<size_t>(k), fields);
    }
    return true;
}

}  // namespace vesk
