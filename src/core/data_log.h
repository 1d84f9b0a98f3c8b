#pragma once

namespace vesk {

struct Vesk;
class Grid;

inline constexpr int kDataLogRows = 125;
inline constexpr int kDataLogCols = 19;

enum DataLogColumn : int {
    colSta,
    colSmp,
    colNis,
    colDpth,
    colTemp,
    colCond0,
    colCond1,
    colAvCond,
    colSal0,
    colSal1,
    colAveSal,
    colCTDSal,
    colBtlCTD,
    colBox,
    colRnTime,
    colCf,
    colDrwCom,
    colRunCom,
    colCnt,
};

extern const char* const kDataLogHeaders[kDataLogCols];
extern const int kDataLogWidths[kDataLogCols];

// Shapes and labels the data log.
void SetUpDataLog(Vesk& v);
// The data log's shape on any grid: 125 rows, 19 columns, bold headers, grey columns.
void ShapeAsDataLog(Grid& grid);
// A key typed into a grid's current cell: 32 to 127 are added, Backspace takes one off.
void TypeIntoCell(Grid& grid, int keyAscii);
// Double-click on the data log: resume the run at the selected row.
void SwitchToSelectedRow(Vesk& v);
// A key typed while the data log has the focus edits the current cell.
void TypeIntoDataLog(Vesk& v, int keyAscii);

}  // namespace vesk
