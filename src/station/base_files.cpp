/*
 * Turns a processing number into a salt base file and reads its text into the run state and the
 * station run form. FindBaseFile drives the work: it settles the name, searching ahead or asking
 * for a file when needed, then reads three header lines and hands the sample lines to
 * SplitIntoBaseRow. The string helpers before it do the splitting, date parsing and name tests.
 * The results stay in the shared RunState, and a later call starts from the baseFileName the last
 * one left.
 */
#include "station/base_files.h"

#include <algorithm>
#include <cctype>

#include "core/lenient_number.h"
#include "core/pad_str.h"
#include "core/picture_format.h"
#include "core/vb_strings.h"
#include "core/vesk.h"
#include "station/sta_run.h"
#include "station/station_loading.h"

namespace vesk {

namespace {

// Highest indexes, not sizes: SplitIntoBaseRow needs baseData to hold at least 151 rows of 19
// cells.
constexpr int kLastBaseRow = 150;
constexpr int kLastBaseCol = 18;

// An unknown name gives 0, which MakeDate refuses as a month, so callers need no check of their
// own.
int MonthNumber(const std::string& name) {
    static const char* months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                   "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    const std::string up = UCase(name);
    for (int m = 0; m < 12; ++m)
        if (up == months[m]) return m + 1;
    return 0;
}

bool AllDigits(const std::string& s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The month indexes the table, so it must be 1 to 12; MakeDate tests that earlier in the same
// condition.
int DaysIn(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// Writes out only when every part is in range, so a refusal keeps the caller's old value. Negative
// clock parts are not tested because the parsers pass only digit strings.
bool MakeDate(int year, int month, int day, int hour, int minute, int second, DateTime& out) {
    if (month < 1 || month > 12 || day < 1 || day > DaysIn(year, month) || hour > 23 ||
        minute > 59 || second > 59)
        return false;
    out = DateTime{year, month, day, hour, minute, second, 0};
    return true;
}

// "HH:MM" or "HH:MM:SS".
bool ParseClock(const std::string& text, int& h, int& m, int& sec) {
    if (text.find(':') == std::string::npos) return false;
    const std::string hs = text.substr(0, text.find(':'));
    const std::string after = text.substr(text.find(':') + 1);
    const auto colon = after.find(':');
    const std::string ms = colon == std::string::npos ? after : after.substr(0, colon);
    const std::string ss = colon == std::string::npos ? "0" : after.substr(colon + 1);
    // The two-character limit also keeps std::stoi in range. A third colon stays in ss and fails
    // the digit test.
    if (!AllDigits(hs) || !AllDigits(ms) || !AllDigits(ss) || hs.size() > 2 || ms.size() > 2 ||
        ss.size() > 2)
        return false;
    h = std::stoi(hs);
    m = std::stoi(ms);
    sec = std::stoi(ss);
    return true;
}

}  // namespace

// The number of words picks the format: four for the year-first form, two for the others. Runs of
// spaces make no empty words.
bool ParseDrawTime(const std::string& raw, DateTime& out) {
    const std::string text = Trim(raw);
    std::vector<std::string> parts;
    std::string word;
    for (char c : text) {
        if (c == ' ') {
            if (!word.empty()) parts.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) parts.push_back(word);
    int h = 0, m = 0, sec = 0;
    if (parts.size() == 4) {  // YYYY MMM DD HH:MM
        if (!AllDigits(parts[0]) || parts[0].size() != 4 || !AllDigits(parts[2]) ||
            parts[2].size() > 2 || !ParseClock(parts[3], h, m, sec))
            return false;
        return MakeDate(std::stoi(parts[0]), MonthNumber(parts[1]), std::stoi(parts[2]), h, m, sec,
                        out);
    }
    if (parts.size() != 2) return false;
    // "05MAR19 1430" gives 5 March 2019, 14:30. The letters are not tested here; a wrong month
    // name fails in MakeDate.
    if (parts[0].size() == 7 && parts[1].size() == 4 && AllDigits(parts[1])) {  // DDMMMYY HHMM
        const std::string dd = parts[0].substr(0, 2), yy = parts[0].substr(5, 2);
        if (!AllDigits(dd) || !AllDigits(yy)) return false;
        return MakeDate(2000 + std::stoi(yy), MonthNumber(parts[0].substr(2, 3)), std::stoi(dd),
                        std::stoi(parts[1].substr(0, 2)), std::stoi(parts[1].substr(2, 2)), 0, out);
    }
    // DD-MMM-YY or DD-MMM-YYYY, then HH:MM
    const std::string& d = parts[0];
    // Without a first dash, dash2 becomes npos too, so one test covers both. "5-MAR-19" splits
    // into "5", "MAR" and "19", and the year becomes 2019.
    const auto dash1 = d.find('-');
    const auto dash2 = dash1 == std::string::npos ? dash1 : d.find('-', dash1 + 1);
    if (dash2 == std::string::npos || !ParseClock(parts[1], h, m, sec)) return false;
    const std::string dd = d.substr(0, dash1), yy = d.substr(dash2 + 1);
    if (!AllDigits(dd) || dd.size() > 2 || !AllDigits(yy) || (yy.size() != 2 && yy.size() != 4))
        return false;
    const int year = yy.size() == 2 ? 2000 + std::stoi(yy) : std::stoi(yy);
    return MakeDate(year, MonthNumber(d.substr(dash1 + 1, dash2 - dash1 - 1)), std::stoi(dd), h, m,
                    sec, out);
}

// A run of spaces moves the index on once: "012  24 007" gives words[1] "012", words[2] "24" and
// words[3] "007". Characters are appended, so the caller passes an empty vector, and it grows only
// as far as the words reach.
void SplitWords(Vesk& v, const std::string& text, std::vector<std::string>& words) {
    int index = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != ' ') {
            if (static_cast<int>(words.size()) <= index)
                words.resize(static_cast<size_t>(index) + 1);
            words[static_cast<size_t>(index)] += text[i];
        } else if (i == 0 || text[i - 1] != ' ') {
            ++index;
        }
    }
    v.state.wordIndex = static_cast<int16_t>(std::min(index, 32767));
}

// Cells are filled by appending, so each is emptied before its word begins; otherwise a reused row
// would join old and new text. "001  017  999   16.00  33.333" fills cells 1 to 5. Leading spaces
// do not move the column on, and a row out of range stores nothing and leaves column at 1.
void SplitIntoBaseRow(Vesk& v, const std::string& line, int row, int& column) {
    column = 1;
    if (row < 0 || row > kLastBaseRow) return;
    auto& cells = v.state.baseData[static_cast<size_t>(row)];
    cells[1].clear();
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c != ' ') {
            // Words past the table's last column are not kept.
            if (column <= kLastBaseCol) cells[static_cast<size_t>(column)] += c;
            continue;
        }
        if (i > 0 && line[i - 1] != ' ') ++column;
        if (column <= kLastBaseCol) cells[static_cast<size_t>(column)].clear();
    }
    column = std::min(column, kLastBaseCol);
}

// A space wins over a dot, and the separator itself is dropped: "12.3" gives "12" and "3", while
// "12.3 4" gives "12.3" and "4".
void SplitFirstToken(const std::string& text, std::string& first, std::string& rest) {
    auto at = text.find(' ');
    if (at == std::string::npos) at = text.find('.');
    if (at == std::string::npos) {
        first = text;
        rest.clear();
        return;
    }
    first = text.substr(0, at);
    rest = text.substr(at + 1);
}

// Without a dot, find returns npos and substr keeps the whole text. Pass a bare file name, since a
// dot in a folder name would cut there.
void TextBeforeDot(const std::string& text, std::string& result) {
    result = text.substr(0, text.find('.'));
}

bool FolderExists(Vesk& v, const std::string& path) {
    return !path.empty() && v.fs().folderExists(path);
}

// Looks only for path parts, so an empty or non-numeric number passes. FindBaseFile depends on the
// empty case, which it fills from the file's header.
bool ProcNumStaysInFolder(const std::string& number) {
    return number.find_first_of("\\/:") == std::string::npos &&
           number.find("..") == std::string::npos;
}

void RefuseProcNum(Vesk& v, const std::string& number) {
    v.MsgBox("\"" + number +
                 "\" cannot be a processing number: files named after it would lie outside "
                 "their folders. It is not used.",
             Buttons::OK, "Processing Number Refused");
}

void FindBaseFile(Vesk& v, std::string& procNumber, std::string& folder) {
    RunState& s = v.state;
    FrmStaRun& form = v.frmStaRun;
    if (!ProcNumStaysInFolder(procNumber)) {
        // The callers build the base file's name from the number next: empty, it names
        // no station inside the folder.
        RefuseProcNum(v, procNumber);
        procNumber.clear();
        s.baseFileName.clear();
        return;
    }
    // Calibration settles only the name: the file is neither looked for nor read here, and the
    // form is not shown.
    if (s.subCalMode) {
        s.baseFileName = folder + "salt999";
        return;
    }
    // A name already ending in the same number is kept, so a file picked earlier in the dialog is
    // not replaced by a built name. Val compares numbers, so "12" matches "012".
    if (s.baseFileName.empty() || Val(procNumber) != Val(Right(s.baseFileName, 3)))
        s.baseFileName = folder + "salt" + procNumber;

    if (!v.fs().exists(s.baseFileName)) {
        bool found = false;
        if (v.MsgBox("Unable to find " + s.baseFileName +
                         " - [Retry] will try again or search for next Ord_Occ or [Cancel] to "
                         "open fileselect dialog to choose next salt file",
                     Buttons::RetryCancel,
                     "Can't find salt file " + s.baseFileName + ". Fix network/Q then retry.") ==
            Answer::Retry) {
            found = v.fs().exists(s.baseFileName);
            // Retry tests the same name once more, then up to 21 following numbers: from "012" it
            // tries "013" to "033". procNumber moves along, so the caller receives the number that
            // was found.
            for (int i = 0; i < 21 && !found; ++i) {
                procNumber = Format(Val(procNumber) + 1, "000");
                s.baseFileName = folder + "salt" + procNumber;
                found = v.fs().exists(s.baseFileName);
            }
        }
        if (!found) {
            form.dialogFilter = "salt???";
            form.dialogFolder = folder;
            const auto chosen = v.platform.dialogs().openFile(form.dialogFilter, folder);
            if (!chosen) {
                // An empty name tells the caller that no file was chosen, and makes the next call
                // build one from its number.
                s.baseFileName.clear();
                return;
            }
            s.baseFileName = *chosen;
            // The folder ends where the chosen name begins, at either separator.
            FolderOf(*chosen, folder);
            // The number is the last three characters of the name, so "salt012" gives "012".
            procNumber = Right(FileNamePart(*chosen), 3);
        }
    }

    if (!form.loading) {
        form.show();
        v.frmVeskAquire.hide();
    }
    const auto lines = v.fs().readLines(s.baseFileName);
    // A file that went away or cannot be read leaves the form as it was.
    if (!lines) return;
    // Lines past the end read as empty, so a short file still passes through the header steps.
    auto line = [&](size_t i) { return i < lines->size() ? (*lines)[i] : std::string(); };

    std::string first, rest;
    SplitFirstToken(line(0), first, rest);
    const std::string sta = first + " " + rest;

    std::string drawText = line(1);
    if (drawText.size() == 12) {
        // "05MAR19 1430" becomes "05-MAR-19 14:30": the piece from position 8 brings its own space
        // before the hour.
        drawText = Mid(drawText, 1, 2) + "-" + Mid(drawText, 3, 3) + "-" + Mid(drawText, 6, 2) +
                   Mid(drawText, 8, 3) + ":" + Mid(drawText, 11, 2);
        DateTime when;
        // Twelve characters that are no date show as they are read, reformatted.
        if (ParseDrawTime(drawText, when)) s.drawDateTime = when;
    }

    std::vector<std::string> words;
    SplitWords(v, line(2), words);
    // A short third line still needs words[1] to words[3] to exist, as they are read by index
    // below.
    words.resize(std::max<size_t>(words.size(), 4));
    if (procNumber.empty()) {
        // A number that carries a path would lead the run's file names out of the folder.
        const std::string& w = words[1];
        if (w.find_first_of("\\/:.") == std::string::npos) procNumber = w;
    }
    // This is the count the header states; baseRowsRead below counts the lines stored, and the two
    // can differ.
    s.baseSampleCount = ToInt16Round(Val(words[2]));
    s.saltCase = words[3];
    PadStr(s.saltCase, 3, "L", "0");
    PadStr(procNumber, 3, "L", "0");

    form.Text2[0].text = procNumber;
    form.Text2[1].text = drawText;
    ElapsedTime(v, s.drawDateTime);
    form.Text2[2].text = NumText(s.baseSampleCount);
    form.Text2[3].text = sta;
    form.Text2[7].text = s.saltCase;

    // Lines of four characters or fewer after trimming take no row, so blank lines leave no gaps.
    // Reading stops once row 150 is filled, and row then stands one past the last row used.
    int row = 1;
    for (size_t i = 3; i < lines->size() && row <= kLastBaseRow; ++i) {
        if (Trim((*lines)[i]).size() <= 4) continue;
        int column = 0;
        SplitIntoBaseRow(v, (*lines)[i], row, column);
        ++row;
    }
    s.baseRowsRead = static_cast<int16_t>(row - 1);
}

}  // namespace vesk
