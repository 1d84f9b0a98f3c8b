/*
 * Decides whether the data log still has room before a station or a single reading goes in. Both
 * checks compare dataRow, the row the run has reached, with the grid's last row and change
 * neither. A refusal goes through OfferSaveAndPrint, which tells the analyst and turns the
 * acquisition button to SAVE+PRINT; the caller must then store nothing.
 */
#include "station/data_log_room.h"

#include "core/picture_format.h"
#include "core/vesk.h"

namespace vesk {

namespace {

// What is kept stays; the run ends with what it holds and goes on in a new one.
void OfferSaveAndPrint(Vesk& v, const std::string& prompt) {
    v.MsgBox(prompt, Buttons::OK, "Data Log Full");
    v.state.stationPromptPending = false;
    v.frmVeskAquire.Command1.caption = "SAVE+PRINT";
}

}  // namespace

int LastDataRow(const Vesk& v) {
    return v.frmVeskAquire.datalog.rows() - 1;
}

bool StationFitsDataLog(Vesk& v, int count) {
    const RunState& s = v.state;
    const int left = LastDataRow(v) - s.dataRow;
    // The station takes rows dataRow + 1 to dataRow + count. With last row 124 and dataRow 100, 24
    // samples fit exactly and 25 are refused.
    if (s.dataRow + count <= LastDataRow(v)) return true;
    OfferSaveAndPrint(v,
                      "Station " + s.staNum + " has " + NumText(count) +
                          " sample(s) to run, but the data log has rows for only " + NumText(left) +
                          " more (its last row is " + NumText(LastDataRow(v)) +
                          "). Its samples are not put in the data log: run the closing standards, "
                          "Save+Print this run and run station " +
                          s.staNum + " in a new one.");
    return false;
}

bool RowLeftForNextReading(Vesk& v) {
    if (v.state.dataRow < LastDataRow(v)) return true;
    OfferSaveAndPrint(v, "The data log is full: its last row, " + NumText(LastDataRow(v)) +
                             ", is taken, and nothing more can be kept in this run. "
                             "Save+Print it and go on in a new run.");
    return false;
}

}  // namespace vesk
