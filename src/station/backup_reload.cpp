#include "station/backup_reload.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "core/data_log.h"
#include "core/lenient_number.h"
#include "core/picture_format.h"
#include "core/split_row.h"
#include "core/vb_strings.h"
#include "core/vesk.h"
#include "instrument/portasal_link.h"
#include "measure/reading_cycle.h"
#include "station/base_files.h"
#include "station/data_log_room.h"
#include "station/sta_run.h"
#include "station/station_loading.h"

namespace vesk {

namespace {

using Table = std::vector<std::vector<std::string>>;
using StandardBoxes = std::array<TextBox, 3>;

// The local copies of a backup have no header: their first line is the run's first row.
bool IsHeader(const std::string& line) {
    return UCase(Left(Trim(line), 4)) == "STA,";
}

// The backup's number restores the Proc# box only when it names files inside their
// folders; the station boxes, the initials and the standards follow it.
void RestoreRunInformation(Vesk& v, const std::vector<std::string>& info) {
    FrmVeskAquire& aq = v.frmVeskAquire;
    auto field = [&](size_t i, std::string& box) {
        if (i < info.size()) box = info[i];
    };
    if (ProcNumStaysInFolder(info[0])) {
        aq.txtStaInfo[0].text = info[0];
    } else {
        RefuseProcNum(v, info[0]);
        aq.txtStaInfo[0].text = v.state.procNum;
    }
    for (size_t i = 1; i <= 7; ++i) field(i + 1, aq.txtStaInfo[i].text);
    field(9, aq.Combo1.text);
    for (size_t k = 0; k < 3; ++k) {
        field(10 + 3 * k, aq.txtSub[k].text);
        field(11 + 3 * k, aq.txtPlimo[k].text);
        field(12 + 3 * k, aq.txtIAPSO[k].text);
    }
}

StandardBoxes* BoxesOfStandardRow(FrmVeskAquire& aq, const std::string& nis) {
    const std::string marker = Trim(nis);
    if (marker == "SUBS") return &aq.txtSub;
    if (marker == "PLIM") return &aq.txtPlimo;
    if (marker == "IAPS") return &aq.txtIAPSO;
    return nullptr;
}

// The reloaded rows of the standards give their begin, end and drift as acceptance
// recorded them: a run-information line is written before its own standard is recorded,
// and none while the run opens, so it lags behind the rows. Rows after the backup's last
// run-information line go on from the boxes it restored (a later station's backup holds
// the run's begin there, not the opening row); without one the rows alone tell.
void ReplayStandards(Vesk& v, int first, int last, bool fromRunInformation) {
    FrmVeskAquire& aq = v.frmVeskAquire;
    const Grid& log = aq.datalog;
    std::vector<StandardBoxes*> replayed;
    for (int row = first; row <= last; ++row) {
        StandardBoxes* boxes = BoxesOfStandardRow(aq, log.textAt(row, colNis));
        if (!boxes) continue;
        if (!fromRunInformation &&
            std::find(replayed.begin(), replayed.end(), boxes) == replayed.end()) {
            for (TextBox& box : *boxes) box.text.clear();
            replayed.push_back(boxes);
        }
        const std::string& average = log.textAt(row, colAvCond);
        if (Val((*boxes)[0].text) > 0) {
            (*boxes)[1].text = average;
            (*boxes)[2].text = Format(Val((*boxes)[0].text) - Val(average), "#0.00000");
        } else {
            (*boxes)[0].text = average;
        }
    }
}

// A reload goes below the last row that holds a reading, so nothing accepted is written
// over; one that follows another with nothing read since replaces it. The rows below are
// emptied: they held only samples pre-filled for running, which the reload replaces.
int FirstReloadRow(Vesk& v) {
    RunState& s = v.state;
    Grid& log = v.frmVeskAquire.datalog;
    int lastReading = 0;
    for (int row = 1; row <= LastDataRow(v); ++row)
        if (!Trim(log.textAt(row, colAvCond)).empty()) lastReading = row;
    const bool replaces = s.reloadFirstRow > 0 && lastReading <= s.reloadLastRow;
    const int first = replaces ? s.reloadFirstRow : lastReading + 1;
    for (int row = first; row <= LastDataRow(v); ++row)
        for (int col = 0; col < log.cols(); ++col) log.setTextAt(row, col, "");
    return first;
}

// The run goes on where the backup ends: the port, the mode query and the reading
// timer as START gives them, without opening a new run.
void ResumeReadingCycle(Vesk& v) {
    FrmVeskAquire& aq = v.frmVeskAquire;
    v.state.runOpening = false;
    SizeReadings(v);
    aq.Timer1.setInterval(1500);
    aq.Timer1.setEnabled(true);
    OpenPortasalPort(v);
    SendModeQuery(v);
}

// Only a station loaded for the backup's number can offer its samples: its files are
// the ones the run appends to from now on.
bool StationLoadedFor(const Vesk& v, const std::string& procNum) {
    std::string stem;
    TextBeforeDot(FileNamePart(v.state.insuranceCsv), stem);
    return Val(Right(stem, 3)) == Val(procNum) && Val(procNum) > 0;
}

// A sample's row as the station's loading fills it, its ordinal in the station with it, so
// that a reloaded run's rows are saved as the uninterrupted run's are.
void PrefillSample(Vesk& v, int row, int baseRow, int position) {
    RunState& s = v.state;
    Grid& log = v.frmVeskAquire.datalog;
    const auto& base = s.baseData[static_cast<size_t>(baseRow)];
    log.setTextAt(row, colSta, s.procNum);
    log.setTextAt(row, colSmp, Format(Val(base[1]), "0000"));
    log.setTextAt(row, colNis, Format(Val(base[2]), "0000"));
    log.setTextAt(row, colDpth, Replace(base[3], ";", ""));
    log.setTextAt(row, colTemp, Replace(base[4], ";", ""));
    log.setTextAt(row, colCTDSal, base[5]);
    log.setTextAt(row, colBox, s.saltCase);
    log.setTextAt(row, colCnt, NumText(position));
}

}  // namespace

void ImportBackup(Vesk& v, const std::string& chosen) {
    RunState& s = v.state;
    // Only the file's own name counts: a dot in a folder name is no extension.
    std::string stem;
    TextBeforeDot(FileNamePart(chosen), stem);
    s.staNum = Right(stem, 3);
    s.baseFileName = s.saltBasePath + "Salt" + s.staNum;
    if (v.fs().exists(s.baseFileName)) {
        LoadStation(v, s.baseFileName);
        // The report's draw and run dates are the backup's station's.
        ShowStoredDrawTime(v);
    }
    if (Val(s.staNum) != Val(Right(s.baseFileName, 3)) || s.baseFileName.empty())
        s.baseFileName = s.saltBasePath + "salt" + s.staNum;
    v.frmVeskAquire.txtStaInfo[0].text = s.procNum;
    ReloadBackupCsv(v, chosen);
}

bool FillRemainingSamples(Vesk& v, int16_t lastSample) {
    RunState& s = v.state;
    FrmVeskAquire& aq = v.frmVeskAquire;
    Grid& log = aq.datalog;
    if (!StationFitsDataLog(v, std::max(0, s.baseSampleCount - lastSample))) return false;
    int row = s.dataRow;
    for (int position = lastSample + 1; position <= s.baseSampleCount; ++position) {
        // The loaded station's first sample is base row 2.
        const int baseRow = position + 1;
        if (baseRow >= static_cast<int>(s.baseData.size())) break;
        PrefillSample(v, ++row, baseRow, position);
    }
    s.stationLastRow = static_cast<int16_t>(row);
    aq.txtCR[2].text = s.staNum + ":" + NumText(s.baseSampleCount);
    log.setRow(s.dataRow);
    // The next sample is the station's next one, read into the row below the backup's
    // last; START would open a new run from row 0 over the reloaded rows.
    s.whatsNext = "SAMPLE";
    s.sampleIndex = lastSample;
    s.stationPromptPending = false;
    s.grabCount = 0;
    ClearReadingDisplays(v);
    aq.Command1.caption = "LOAD SAMPLE";
    aq.Option1.options[0].caption = "SUB2";
    aq.Option1.options[1].caption = "Plimo2";
    aq.Option1.options[2].caption = "IAPSO2";
    aq.Option1.options[3].caption = "Sample";
    aq.Option1.select(3);
    return true;
}

void ReloadBackupCsv(Vesk& v, const std::string& path) {
    RunState& s = v.state;
    FrmVeskAquire& aq = v.frmVeskAquire;
    Grid& log = aq.datalog;
    if (!v.fs().exists(path)) return;
    const auto lines = v.fs().readLines(path);
    if (!lines) return;
    const size_t firstLine = !lines->empty() && IsHeader(lines->front()) ? 1 : 0;
    Table table;
    for (size_t i = firstLine; i < lines->size(); ++i) table.push_back(SplitRow((*lines)[i], 20));

    aq.show();
    std::string stem;
    TextBeforeDot(FileNamePart(path), stem);
    s.procNum = Right(stem, 3);
    // The run goes on at the backup's station, as if it had just been taken on.
    s.prevProcNum = s.procNum;
    s.prnFile = s.saltBasePath + "Salt" + s.procNum + ".PRN";

    // The latest run-information line holds the station boxes as they last stood; without
    // one the boxes keep what they show.
    const std::vector<std::string>* info = nullptr;
    size_t infoLine = 0;
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].size() > 1 && table[i][1].empty()) info = &table[i], infoLine = i;
    if (info) RestoreRunInformation(v, *info);

    // Every cell a sample line carries comes back, comments and the station ordinal too.
    // Lines go into the data log as long as it has rows for them; the analyst is told
    // which lines of the file are left out.
    const int firstRow = FirstReloadRow(v);
    int row = firstRow;
    int lastRow = firstRow - 1;
    int16_t lastSample = 0;
    // The first data-log row of a line after the last run-information line.
    int firstAfterInfo = info ? -1 : firstRow;
    size_t leftOut = 0, firstLeftOut = 0, lastLeftOut = 0;
    for (size_t i = 0; i < table.size(); ++i) {
        const auto& fields = table[i];
        if (fields.size() < 2 || fields[1].empty()) continue;
        if (firstAfterInfo < 0 && i > infoLine) firstAfterInfo = row;
        if (row > LastDataRow(v)) {
            const size_t fileLine = i + firstLine + 1;
            if (leftOut++ == 0) firstLeftOut = fileLine;
            lastLeftOut = fileLine;
            continue;
        }
        for (int c = 0; c < kDataLogCols; ++c)
            log.setTextAt(row, c, static_cast<size_t>(c) < fields.size() ? fields[c] : "");
        // A backup reloaded into an empty data log begins the run: its first line names
        // the station the run began with.
        if (row == 1) s.runFirstProcNum = fields[0];
        // The run's earlier stations are not loaded again; their rows keep their labels.
        RememberStationLabel(v, fields[0]);
        if (Val(fields[1]) > 0) lastSample = ToInt16Round(std::floor(Val(fields[1])));
        lastRow = row++;
    }
    if (leftOut > 0)
        v.MsgBox(path + " holds more samples than the data log has rows: " +
                     NumText(static_cast<double>(leftOut)) + " sample line(s), lines " +
                     NumText(static_cast<double>(firstLeftOut)) + " to " +
                     NumText(static_cast<double>(lastLeftOut)) +
                     " of the file, are left out of the data log; the file keeps them.",
                 Buttons::OK, "Backup Too Long");
    if (firstAfterInfo >= 0) ReplayStandards(v, firstAfterInfo, lastRow, info != nullptr);
    s.reloadFirstRow = static_cast<int16_t>(firstRow);
    s.reloadLastRow = static_cast<int16_t>(lastRow);
    s.wordIndex = static_cast<int16_t>(std::min<size_t>(table.size(), 32767));
    // The next sample goes below the last one reloaded, whatever other lines the file held.
    s.dataRow = static_cast<int16_t>(lastRow);

    s.stationMode = true;
    const Answer a = v.MsgBox(
        "Do you want to continue the run? Y/N (Yes continues with next sample, No loads next "
        "sta, cancel Saves+Prints",
        Buttons::YesNoCancel, "Continue Run?");
    if (a == Answer::Yes) {
        ResumeReadingCycle(v);
        // The configuration names the station after this one, as the uninterrupted run's
        // save leaves it: after a continuation station its parent's next.
        const int n = static_cast<int>(Val(s.procNum));
        if (n > 0) s.cfgLines[4] = Format((n > 500 && n < 599 ? n - 500 : n) + 1, "000");
        if (lastSample > 900) lastSample = 0;
        const int count = StationLoadedFor(v, s.procNum) ? s.baseSampleCount : 0;
        if (lastSample > 0 && lastSample < count) {
            if (FillRemainingSamples(v, lastSample)) s.continuedFromBackup = true;
        } else if (lastSample < count) {
            // None of the station's samples yet: START asks for the station, which
            // LoadStation has just read.
            s.whatsNext = "SAMPLE";
            s.stationPromptPending = true;
            s.staInfoEdited = true;
            aq.Command1.caption = "LOAD STATION";
        } else {
            s.sampleIndex = static_cast<int16_t>(count);
            aq.Command1.caption = "NEXT STA";
        }
    } else if (a == Answer::No) {
        s.continuedFromBackup = true;
        aq.Command1.caption = "NEXT STA";
    } else {
        // The run is complete: its SAVE+PRINT ends it as the closing Sub's does, with the
        // ending air temperature asked first.
        aq.Command1.caption = "SAVE+PRINT";
        s.whatsNext = "SUB2";
        s.savingImportedRun = true;
    }
}

}  // namespace vesk
