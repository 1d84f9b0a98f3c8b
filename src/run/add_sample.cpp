/*
 * Makes room for one more sample in a station that is being run. The load step builds a shifted
 * copy of the data log in the form's grid, the analyst edits it there, and the insert button
 * writes the copy back over the log and raises the station's counts. The log stays untouched until
 * then, so Cancel only has to unload the form.
 */
#include "run/add_sample.h"

#include "core/data_log.h"
#include "core/lenient_number.h"
#include "core/picture_format.h"
#include "core/vesk.h"

namespace vesk {

void FrmAddSampleLoad(Vesk& v) {
    Grid& copy = v.frmAddSample.addSample;
    const Grid& log = v.frmVeskAquire.datalog;
    const RunState& s = v.state;
    ShapeAsDataLog(copy);
    for (int r = 1; r <= s.dataRow; ++r)
        for (int c = 0; c < kDataLogCols; ++c) copy.setTextAt(r, c, log.textAt(r, c));
    // Columns 0 to 2 keep their rows while the others move down by one, and the old last row goes
    // below itself whole. With dataRow 2 and stationLastRow 4, row 5 takes all of log row 4, and
    // row 4 takes column 0 of log row 3 and its columns 1 and 2 plus one.
    for (int r = s.dataRow; r <= s.stationLastRow; ++r) {
        for (int c = 0; c <= 2; ++c) copy.setTextAt(r, c, log.textAt(r, c));
        for (int c = 0; c < kDataLogCols; ++c) copy.setTextAt(r + 1, c, log.textAt(r, c));
        if (r == s.stationLastRow) {
            copy.setTextAt(r, 0, log.textAt(r - 1, 0));
            copy.setTextAt(r, 1, Format(Val(log.textAt(r - 1, 1)) + 1, "0000"));
            copy.setTextAt(r, 2, Format(Val(log.textAt(r - 1, 2)) + 1, "0000"));
        }
    }
}

void AddSampleCommand(Vesk& v, int index) {
    FrmAddSample& form = v.frmAddSample;
    RunState& s = v.state;
    if (index == 0) {
        Grid& log = v.frmVeskAquire.datalog;
        // The station's rows move down by one: the last of them must still fit in the log.
        if (s.stationLastRow + 1 >= log.rows()) {
            v.MsgBox("The data log has no row left below the station (row " +
                     std::to_string(log.rows() - 1) +
                     " is its last); the sample cannot be inserted. Save the run and continue "
                     "it as a new one.");
            return;
        }
        for (int r = 1; r <= s.stationLastRow + 1; ++r)
            for (int c = 0; c < kDataLogCols; ++c) log.setTextAt(r, c, form.addSample.textAt(r, c));
        v.MsgBox("Row inserted, continue run.");
        // dataRow is left alone, so the next accepted reading goes into dataRow + 1, the row just
        // opened.
        s.baseSampleCount = static_cast<int16_t>(s.baseSampleCount + 1);
        s.stationLastRow = static_cast<int16_t>(s.stationLastRow + 1);
    }
    form.unload();
}

}  // namespace vesk
