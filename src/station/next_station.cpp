#include "station/next_station.h"

#include <string>

#include "core/data_log.h"
#include "core/lenient_number.h"
#include "core/picture_format.h"
#include "core/vb_strings.h"
#include "core/vesk.h"
#include "station/base_files.h"
#include "station/data_log_room.h"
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
    // The raw data file names the station the run began with.
    if (s.runOpening) s.runFirstProcNum = s.procNum;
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

bool NextStation(Vesk& v) {
    RunState& s = v.state;
    const bool wasOpening = s.runOpening;
    const std::string procNum = s.procNum, staNum = s.staNum, nextInCfg = s.cfgLines[4],
                      baseFileName = s.baseFileName;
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
    // Neither found nor chosen: the run stays on the station it finished, so that no sample
    // is filed under a station that was never loaded.
    if (s.baseFileName.empty()) {
        s.runOpening = wasOpening;
        s.procNum = procNum;
        s.staNum = staNum;
        s.cfgLines[4] = nextInCfg;
        s.baseFileName = baseFileName;
        return false;
    }
    // The station found is loaded as the form loads one, so that its samples go to its own
    // backup files from the first one on, and its draw time is its own. Loaded, its first
    // sample is base row 2, as after an edited Proc#.
    s.baseFileName = s.saltBasePath + "Salt" + s.staNum;
    if (v.fs().exists(s.baseFileName)) {
        LoadStation(v, s.baseFileName);
        ShowStoredDrawTime(v);
        s.staInfoEdited = true;
    }
    s.procNum = s.staNum;
    s.prevProcNum = s.staNum;
    return true;
}

}  // namespace vesk
