/*
 * Reads a station's salt base file into baseData and points the run's backup, print and data files
 * at that station. LoadStation empties the table, settles on a file, asking the analyst when the
 * expected one is missing, and fills row 0 with the station line, row 1 with the draw time and the
 * rows from 2 on with samples. ShowStoredDrawTime must come after it, since it reads row 1 back,
 * and passes the time to ElapsedTime for the hours on the run form. A load that fails ends in
 * StationNotLoaded with the table empty.
 */
#include "station/station_loading.h"

#include <cstdlib>

#include "core/date_format.h"
#include "core/lenient_number.h"
#include "core/pad_str.h"
#include "core/picture_format.h"
#include "core/split_row.h"
#include "core/vb_strings.h"
#include "core/vesk.h"
#include "output/insurance_backup.h"
#include "station/base_files.h"
#include "station/sta_run.h"

namespace vesk {

namespace {

constexpr int kLastBaseRow = 150;
// Lines after line 3 take base rows 2 to 150.
constexpr size_t kFirstLineLeftOut = 3 + kLastBaseRow - 1;

// A station's local copy that already holds lines of that station stays under its name:
// moved to the next station's name it would mix the two stations and leave the first
// without its copy. Copies of the cruise, or of a station that has nothing yet, move along.
bool HoldsOwnStationLines(Vesk& v, const std::string& path) {
    std::string stem;
    TextBeforeDot(FileNamePart(path), stem);
    // The station is the number in the last three characters of the name, 45 for a stem ending in
    // "Salt045". A name without a number there gives 0 and counts as a copy of the cruise.
    const double station = Val(Right(stem, 3));
    if (station <= 0 || !v.fs().exists(path)) return false;
    const auto lines = v.fs().readLines(path);
    // What cannot be read cannot be shown to be another's: it stays.
    if (!lines) return true;
    for (const std::string& line : *lines) {
        const auto fields = SplitRow(line, 0);
        if (!fields.empty() && Val(fields[0]) == station) return true;
    }
    return false;
}

// Rounds down for times before zero too: -1 ms falls in minute -1, where plain division would give
// 0 and make the minute around zero twice as long.
int64_t MinuteOf(const DateTime& t) {
    const int64_t ms = ToMilliseconds(t);
    return ms >= 0 ? ms / 60000 : -((-ms + 59999) / 60000);
}

}  // namespace

std::string DrawLineAsStored(const std::string& line2) {
    const auto space = line2.find(' ');
    // A colon, and a first space at the fourth character or later, mark a line already in the
    // stored form, such as "2024 MAR 05 14:30".
    if (Contains(line2, ":") && space != std::string::npos && space + 1 > 3) return line2;
    // Takes the compact form apart by position, skipping the eighth character: "05MAR24 1430"
    // becomes "05-MAR-24 14:30".
    const std::string built = Mid(line2, 1, 2) + "-" + Mid(line2, 3, 3) + "-" + Mid(line2, 6, 2) +
                              " " + Mid(line2, 9, 2) + ":" + Mid(line2, 11, 2);
    DateTime when;
    // A line that makes no date is kept as it was read.
    if (!ParseDrawTime(built, when)) return line2;
    return FormatDate(when, "YYYY MMM DD HH:MM");
}

std::string ElapsedTime(Vesk& v, const DateTime& drawTime) {
    FrmStaRun& form = v.frmStaRun;
    const DateTime now = v.clock().now();
    // Each time is cut to its minute before subtracting, so 08:00:59 to 08:01:00 counts as one
    // minute. A draw at 22:00 and a run at 06:30 the next day give 510 minutes, shown as 8.50 on
    // green.
    const int64_t minutes = MinuteOf(drawTime) - MinuteOf(now);
    form.Text2[4].text = FormatDate(now, "YYYY MMM DD HH:MM");
    const std::string hours = Format(static_cast<double>(std::llabs(minutes)) / 60.0, "#0.00");
    form.Text2[5].text = hours;
    form.Text2[5].back = Val(hours) >= 8 ? colors::green : colors::red;
    return hours;
}

void StationNotLoaded(Vesk& v) {
    FrmVeskAquire& aq = v.frmVeskAquire;
    aq.Command1.caption = "&START";
    aq.Text4[0].text = "Load Sample then press <spacebar>";
    aq.hide();
}

void TellSampleLinesLeftOut(Vesk& v, const std::string& path,
                            const std::vector<std::string>& lines) {
    size_t first = 0, last = 0, count = 0;
    for (size_t i = kFirstLineLeftOut; i < lines.size(); ++i) {
        if (Trim(lines[i]).empty()) continue;
        if (count++ == 0) first = i + 1;
        last = i + 1;
    }
    if (count == 0) return;
    v.MsgBox(path + " has more sample lines than a station holds (" +
                 NumText(static_cast<double>(kFirstLineLeftOut - 3)) +
                 " lines after line 3): " + NumText(static_cast<double>(count)) +
                 " sample line(s), lines " + NumText(static_cast<double>(first)) + " to " +
                 NumText(static_cast<double>(last)) + " of the file, are left out.",
             Buttons::OK, "Base File Too Long");
}

void ShowStoredDrawTime(Vesk& v) {
    RunState& s = v.state;
    v.frmStaRun.Text2[1].text = s.baseData[1][0];
    DateTime when;
    // Text that reads as no date leaves the draw time as it was.
    if (ParseDrawTime(s.baseData[1][0], when)) s.drawDateTime = when;
    // Runs even when the text was no date; the hours then come from the draw time kept before.
    ElapsedTime(v, s.drawDateTime);
}

// The path is changed in place when another file is chosen or the next station is taken. Callers
// pass baseFileName itself, so the state follows the file that is really loaded.
void LoadStation(Vesk& v, std::string& path) {
    RunState& s = v.state;
    FrmVeskAquire& aq = v.frmVeskAquire;
    s.procNum = Right(Trim(path), 3);
    // Without this a shorter station would keep the last samples of a longer one before it.
    for (auto& row : s.baseData)
        for (auto& cell : row) cell.clear();

    while (!v.fs().exists(path)) {
        aq.hide();
        const Answer a = v.MsgBox(
            path + " not found!  Yes to create file, No to search, Cancel to load next sta.",
            Buttons::YesNoCancel, "Base File Not Found!");
        if (a == Answer::Yes) {
            StationNotLoaded(v);
            v.frmCreateBase.show();
            return;
        }
        if (a == Answer::No) {
            const auto chosen =
                v.platform.dialogs().openFile("Salt Files (Salt*)|Salt*", s.saltBasePath);
            if (!chosen) {
                StationNotLoaded(v);
                return;
            }
            path = *chosen;
            s.procNum = Right(path, 3);
            aq.txtStaInfo[0].text = s.procNum;
            aq.show();
            break;
        }
        // Cancel moves on by one and the loop looks again: after Salt045 comes number 046 and
        // Salt046, and the configuration's next station becomes 46.
        s.cfgLines[4] = NumText(Val(s.procNum) + 1);
        s.procNum = s.cfgLines[4];
        PadStr(s.procNum, 3, "L", "0");
        path = s.saltBasePath + "Salt" + s.procNum;
    }

    const auto lines = v.fs().readLines(path);
    // A chosen file that cannot be read loads nothing.
    if (!lines) {
        StationNotLoaded(v);
        return;
    }
    // A file with fewer than three lines gives empty text for the missing ones instead of reading
    // past the end.
    auto line = [&](size_t i) { return i < lines->size() ? (*lines)[i] : std::string(); };
    s.baseData[0][0] = line(0);
    s.baseData[1][0] = DrawLineAsStored(line(1));
    // The key is the number, so leading zeros make no difference; RememberStationLabel builds it
    // the same way.
    s.stationLabels[NumText(Val(Right(path, 3)))] = {Trim(line(0)), s.baseData[1][0]};

    s.baseData[2][0] = line(2);
    std::vector<std::string> words;
    SplitWords(v, line(2), words);
    // Words 2 and 3, the sample count and salt case, are read next and must exist even on a short
    // line.
    words.resize(std::max<size_t>(words.size(), 4));
    s.baseSampleCount = ToInt16Round(Val(words[2]));
    s.saltCase = words[3];
    PadStr(s.saltCase, 3, "L", "0");
    v.frmStaRun.Text2[7].text = s.saltCase;

    int row = 2;
    // Lines past the table's last row are not read; the analyst is told which.
    TellSampleLinesLeftOut(v, path, *lines);
    for (size_t i = 3; i < lines->size() && row <= kLastBaseRow; ++i, ++row) {
        if (Trim((*lines)[i]).empty()) continue;
        int column = 0;
        SplitIntoBaseRow(v, (*lines)[i], row, column);
    }

    s.insuranceCsv = path + ".csv";
    WriteInsuranceHeader(v);

    s.prnFile = path + ".prn";
    s.saltDbCsv = s.saltBasePath + s.cruisePrefix + "_Saltdb.csv";
    s.conFile = s.saltBasePath + s.cruisePrefix + "_Salt" + s.procNum + ".con";

    // The old names are copied before the new ones replace them, as the renames below need both.
    const std::string oldData = s.localDataCsv, oldPrn = s.localPrnFile, oldCon = s.localConFile;
    const std::string local = FolderExists(v, s.localDataPath) ? s.localDataPath : "C:\\vesk\\";
    const std::string stem = local + s.cruisePrefix + "_Salt" + s.procNum;
    s.localDataCsv = stem + ".csv";
    s.localPrnFile = stem + ".prn";
    s.localConFile = stem + ".con";
    const std::pair<const std::string*, const std::string*> moves[] = {
        {&oldData, &s.localDataCsv}, {&oldPrn, &s.localPrnFile}, {&oldCon, &s.localConFile}};
    for (const auto& [from, to] : moves)
        if (!from->empty() && !HoldsOwnStationLines(v, *from)) v.fs().rename(*from, *to);

    aq.txtStaInfo[1].text = Trim(s.baseData[0][0]);
    s.baseRowCount = static_cast<int16_t>(row - 2);
}

// Labels a station without loading it. A label already there is kept, and a file that cannot be
// read or has fewer than two lines adds none.
void RememberStationLabel(Vesk& v, const std::string& procNum) {
    RunState& s = v.state;
    const std::string key = NumText(Val(procNum));
    if (s.stationLabels.count(key) || !ProcNumStaysInFolder(procNum)) return;
    const auto lines = v.fs().readLines(s.saltBasePath + "Salt" + procNum);
    if (!lines || lines->size() < 2) return;
    s.stationLabels[key] = {Trim((*lines)[0]), DrawLineAsStored((*lines)[1])};
}

}  // namespace vesk
