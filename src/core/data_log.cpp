/*
 * Shapes the sample grid, moves the run to another of its rows and edits its cells by key. Shaping
 * and typing both work through the grid's current cell, so the row and column must be set before
 * text or format. The header and width tables follow the order of DataLogColumn; a new column has
 * to go into all three at the same place.
 */
#include "core/data_log.h"

#include "core/vesk.h"

namespace vesk {

const char* const kDataLogHeaders[kDataLogCols] = {
    "Sta",    "Smp",    "Nis",     "Dpth", "Temp",   "Cond0", "Cond1",  "AvCond", "Sal0", "Sal1",
    "AveSal", "CTDSal", "Btl-CTD", "Box",  "RnTime", "cf",    "DrwCom", "RunCom", "Cnt",
};

const int kDataLogWidths[kDataLogCols] = {400, 500, 650, 500, 600, 700, 700, 750, 750, 750,
                                          750, 750, 750, 500, 800, 400, 800, 800, 400};

void SetUpDataLog(Vesk& v) {
    ShapeAsDataLog(v.frmVeskAquire.datalog);
}

void ShapeAsDataLog(Grid& log) {
    log.fixedRows = 1;
    log.fixedCols = 0;
    log.setRows(kDataLogRows);
    log.setCols(kDataLogCols);
    for (int c = 0; c < kDataLogCols; ++c) log.setColWidth(c, kDataLogWidths[c]);
    log.setRow(0);
    for (int c = 0; c < kDataLogCols; ++c) {
        log.setCol(c);
        log.setCellBold(true);
        log.setText(kDataLogHeaders[c]);
    }
    // Row 0 keeps its header look. The two conductivity columns are skipped and keep their own
    // background. Afterwards the current cell is row 100, last column.
    for (int r = 1; r <= 100; ++r) {
        log.setRow(r);
        for (int c = 0; c < kDataLogCols; ++c) {
            if (c == colCond0 || c == colCond1) continue;
            log.setCol(c);
            log.setCellBack(colors::lightGrey);
        }
    }
}

void SwitchToSelectedRow(Vesk& v) {
    RunState& s = v.state;
    if (v.MsgBox("Do you want to move to this sample? Y/N", Buttons::YesNo, "Switch Rows?") !=
        Answer::Yes)
        return;
    const int selected = v.frmVeskAquire.datalog.selectedRow();
    // Picking the row the run was left at takes back the sample index stored with it.
    if (selected == s.editRow) {
        s.sampleIndex = s.editSampleIndex;
        return;
    }
    // Stored before either value is overwritten, since the next lines compute from them.
    s.editSampleIndex = s.sampleIndex;
    s.editRow = s.dataRow;
    // Moves the sample by as many places as the row: sample 10 at row 12 with row 8 selected gives
    // 10 + 8 - 12 = 6. A result below 0 becomes 0.
    const int index = s.sampleIndex + selected - s.editRow;
    s.sampleIndex = static_cast<int16_t>(index < 0 ? 0 : index);
    s.baseSampleCount = static_cast<int16_t>(s.baseSampleCount - 1);
    s.dataRow = static_cast<int16_t>(selected - 1);
    v.frmVeskAquire.Command1.caption = "LOAD SAMPLE";
}

void TypeIntoDataLog(Vesk& v, int keyAscii) {
    TypeIntoCell(v.frmVeskAquire.datalog, keyAscii);
}

// Other keys, and Backspace in an empty cell, return before the cell is written.
void TypeIntoCell(Grid& log, int keyAscii) {
    std::string text = log.text();
    // A comma would start a new field of the row in the comma-separated run files.
    if (keyAscii == ',')
        text += ';';
    else if (keyAscii >= 32 && keyAscii <= 127)
        text += static_cast<char>(keyAscii);
    else if (keyAscii == 8 && !text.empty())
        text.pop_back();
    else
        return;
    log.setText(text);
}

}  // namespace vesk
