#include "station/next_station.h"

#include <algorithm>
#include <cmath>

#include "core/data_log.h"
#include "core/lenient_number.h"
#include "core/picture_format.h"
#include "core/split_row.h"
#include "core/vb_strings.h"
#include "core/vesk.h"
#include "station/base_files.h"
#include "station/data_log_room.h"
#include "station/sta_run.h"
#include "station/station_loading.h"

namespace vesk {

bool FillDataLog(Vesk& v) {
    RunState& s = v.state;
    FrmVeskAquire& aq = v.frmVeskAquire;
    Grid& log = aq.datalog;
    // A station is loaded whole or not at all: a sample without a row would be accepted
    // over another's.
    if (!StationFitsDataLog(v, s.baseSampleCount)) return false;
    s.stationLastRow = static_cast<int16_t>(s.dataRow + s.baseSampleCount);
    int offset = 1;
    if (s.runOpening) {
        offset = 0;
    } else if (s.staInfoEdited) {
        s.staInfoEdited = false;
        offset = 0;
    }
    for (int j = 2; j <= s.baseSampleCount + 1; ++j) {
        const int k = j - offset;
        const int row = s.dataRow + j - 1;
        // The base data holds rows 0 to 150; the station fits the data log (above).
        if (k < 0 || k >= static_cast<int>(s.baseData.size())) break;
        const auto& base = s.baseData[static_cast<size_t>(k)];
        auto set = [&](int col, const std::string& text) {
            log.setRow(row);
            log.setCol(col);
            log.setText(text);
        };
        set(colSta, s.procNum);
        set(colSmp, Format(Val(base[1]), "0000"));
        set(colNis, Format(Val(base[2]), "0000"));
        set(colDpth, Replace(base[3], ";", ""));
        set(colTemp, Replace(base[4], ";", ""));
        const int csvRow = s.runOpening ? j - offset - 1 : j - offset;
        const bool fromCsv = s.stationCsvLoaded && csvRow >= 0 &&
                             csvRow < static_cast<int>(s.stationCsvTable.size());
        set(colCTDSal, fromCsv ? s.stationCsvTable[static_cast<size_t>(csvRow)][18] : base[5]);
        set(colBox, s.saltCase);
        set(colCnt, NumText(j - 1 - offset));
    }
    aq.txtCR[2].text = s.staNum + ":" + NumText(s.baseSampleCount);
    log.setRow(s.dataRow);
    if (s.whatsNext == "NEWSTA") {
        s.whatsNext = "SAMPLE";
        aq.Command1.caption = "LOAD SAMPLE";
    }
    if (s.whatsNext == "NEXT STA") {
        aq.Timer1.setEnabled(false);
        v.frmStaRun.show();
        aq.hide();
    }
    aq.SSTab1.tab = 0;
    return true;
}

void NextStation(Vesk& v) {
    RunState& s = v.state;
    s.runOpening = false;
    const int n = static_cast<int>(Val(s.procNum));
    std::string remembered;
    if (n <= 500 || n >= 599) {
        const std::string continuation = Format(n + 500, "000");
        const std::string next = Format(n + 1, "000");
        s.procNum = s.staNum = next;
        if (v.fs().exists(s.saltBasePath + "salt" + continuation) &&
            v.fs().exists(s.saltBasePath + "H" + continuation + "02")) {
            // No runs the next station itself: advancing once more would skip it.
            if (v.MsgBox("Run Ruvod Sta" + continuation + "? Y/N", Buttons::YesNo,
                         "Ruvod Sta " + continuation + " Found, Run Next?") == Answer::Yes) {
                remembered = next;
                s.staNum = continuation;
            }
        }
    } else {
        s.staNum = Format(n - 500, "000");
        if (v.fs().exists(s.saltBasePath + "H" + s.staNum + "02"))
            s.staNum = Format(n - 499, "000");
        remembered = s.staNum;
    }
    s.cfgLines[4] = remembered.empty() ? s.staNum : remembered;
    FindBaseFile(v, s.staNum, s.saltBasePath);
    // The draw time shown is the new station's own, from line 2 of its file.
    if (!s.baseFileName.empty()) {
        const auto lines = v.fs().readLines(s.baseFileName);
        if (lines) TellSampleLinesLeftOut(v, s.baseFileName, *lines);
        if (lines && lines->size() > 1) {
            const std::string stored = DrawLineAsStored((*lines)[1]);
            v.frmStaRun.Text2[1].text = stored;
            DateTime when;
            if (ParseDrawTime(stored, when)) s.drawDateTime = when;
        }
        ElapsedTime(v, s.drawDateTime);
    }
    s.procNum = s.staNum;
    s.prevProcNum = s.staNum;
}

namespace {

void PrefillSample(Vesk& v, int row, int baseRow) {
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
}

}  // namespace

void FillRemainingSamples(Vesk& v, int16_t lastSample) {
    RunState& s = v.state;
    FrmVeskAquire& aq = v.frmVeskAquire;
    Grid& log = aq.datalog;
    int row = s.dataRow;
    for (int position = lastSample + 1; position <= s.baseSampleCount; ++position) {
        // The loaded station's first sample is base row 2.
        const int baseRow = position + 1;
        ++row;
        if (baseRow >= static_cast<int>(s.baseData.size()) || row >= log.rows()) break;
        PrefillSample(v, row, baseRow);
    }
    aq.txtCR[2].text = s.staNum + ":" + NumText(s.baseSampleCount);
    log.setRow(s.dataRow);
    aq.Command1.caption = "&START";
    s.whatsNext = "SAMPLE";
    s.stationPromptPending = false;
}

void ReloadBackupCsv(Vesk& v, const std::string& path) {
    RunState& s = v.state;
    FrmVeskAquire& aq = v.frmVeskAquire;
    Grid& log = aq.datalog;
    if (!v.fs().exists(path)) return;
    const auto lines = v.fs().readLines(path);
    if (!lines) return;
    std::vector<std::vector<std::string>> table;
    for (size_t i = 1; i < lines->size(); ++i) table.push_back(SplitRow((*lines)[i], 20));

    aq.show();
    std::string stem;
    TextBeforeDot(FileNamePart(path), stem);
    s.procNum = Right(stem, 3);
    s.prnFile = s.saltBasePath + "Salt" + s.procNum + ".PRN";

    // The latest run-information line holds the standards as they last stood; without one
    // the boxes keep what they show.
    const std::vector<std::string>* info = nullptr;
    for (const auto& fields : table)
        if (fields.size() > 1 && fields[1].empty()) info = &fields;
    if (info) {
        auto field = [&](size_t i, std::string& box) {
            if (i < info->size()) box = (*info)[i];
        };
        // The box names the station the run goes on with; a number that would lead its
        // files out of their folders is not taken, the file's own number stands.
        const std::string& number = (*info)[0];
        if (ProcNumStaysInFolder(number)) {
            aq.txtStaInfo[0].text = number;
        } else {
            RefuseProcNum(v, number);
            aq.txtStaInfo[0].text = s.procNum;
        }
        for (size_t i = 1; i <= 7; ++i) field(i + 1, aq.txtStaInfo[i].text);
        field(9, aq.Combo1.text);
        for (size_t k = 0; k < 3; ++k) {
            field(10 + 3 * k, aq.txtSub[k].text);
            field(11 + 3 * k, aq.txtPlimo[k].text);
            field(12 + 3 * k, aq.txtIAPSO[k].text);
        }
    }

    // Lines go into the data log as long as it has rows for them; the analyst is told
    // which lines of the file are left out.
    int row = s.continuedFromBackup ? 1 : 2;
    int lastRow = row - 1;
    int16_t lastSample = 0;
    size_t leftOut = 0, firstLeftOut = 0, lastLeftOut = 0;
    for (size_t i = 0; i < table.size(); ++i) {
        const auto& fields = table[i];
        if (fields.size() < 2 || fields[1].empty()) continue;
        if (row > LastDataRow(v)) {
            const size_t fileLine = i + 2;  // after the header
            if (leftOut++ == 0) firstLeftOut = fileLine;
            lastLeftOut = fileLine;
            continue;
        }
        for (int c = 0; c <= 16; ++c)
            log.setTextAt(row, c, static_cast<size_t>(c) < fields.size() ? fields[c] : "");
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
    s.wordIndex = static_cast<int16_t>(std::min<size_t>(table.size(), 32767));

    s.stationMode = true;
    const Answer a = v.MsgBox(
        "Do you want to continue the run? Y/N (Yes continues with next sample, No loads next "
        "sta, cancel Saves+Prints",
        Buttons::YesNoCancel, "Continue Run?");
    // The next sample goes below the last one reloaded, whatever other lines the file held.
    if (a == Answer::Yes) {
        aq.Command1.caption = "LOAD SAMPLE";
        s.dataRow = static_cast<int16_t>(lastRow);
        if (lastSample > 900) lastSample = 0;
        if (lastSample < s.baseRowsRead) {
            if (lastSample != 0) {
                FillRemainingSamples(v, lastSample);
                s.continuedFromBackup = true;
                return;
            }
            s.whatsNext = "SAMPLE";
            aq.Command1.caption = "LOAD STATION";
        } else {
            aq.Command1.caption = "NEXT STA";
        }
    } else if (a == Answer::No) {
        s.continuedFromBackup = true;
        s.dataRow = static_cast<int16_t>(lastRow);
        aq.Command1.caption = "NEXT STA";
    } else {
        aq.Command1.caption = "SAVE+PRINT";
        s.savingImportedRun = true;
    }
}

}  // namespace vesk
