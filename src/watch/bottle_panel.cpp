/*
 * Works out, from the run state and the form's text boxes, what the operator is measuring at this
 * moment. Nothing is stored between calls: each call builds a fresh panel, and fields that do not
 * apply keep their defaults.
 */
#include "watch/bottle_panel.h"

#include <cmath>

#include "core/data_log.h"
#include "core/lenient_number.h"
#include "core/picture_format.h"
#include "core/vesk.h"

namespace vesk {

BottlePanel CurrentBottle(const Vesk& v) {
    const RunState& s = v.state;
    const FrmVeskAquire& aq = v.frmVeskAquire;
    const Grid& log = aq.datalog;
    BottlePanel p;
    p.station = s.staNum;
    p.kind = s.whatsNext;
    const int next = s.dataRow + 1;
    if (next >= 1 && next < log.rows()) p.row = next;
    if (p.row > 0 && s.whatsNext == "SAMPLE" && p.row <= s.stationLastRow) {
        p.sample = log.textAt(p.row, colSmp);
        p.niskin = log.textAt(p.row, colNis);
    }
    p.grab = s.grabCount + 1;

    const int newest = std::min<int>(s.grabCount, 15);
    // The newest two boxes, older first: grabCount 3 reads boxes 2 and 3, 1 reads box 1, and 0
    // skips the loop.
    for (int i = std::max(1, newest - 1); i <= newest; ++i)
        if (!aq.txtMean[static_cast<size_t>(i)].text.empty())
            p.lastGrabs.push_back(aq.txtMean[static_cast<size_t>(i)].text);
    p.criterion = aq.txtBlank[10].text;
    if (p.lastGrabs.size() == 2) {
        const double d = std::fabs(Val(p.lastGrabs[1]) - Val(p.lastGrabs[0]));
        p.difference = Format(d, "0.00000");
        // Compares the unrounded difference, not the five-decimal text shown.
        p.agree = d <= Val(p.criterion);
    }

    if (s.whatsNext == "SAMPLE")
        for (int r = p.row + 1; r <= s.stationLastRow && r < log.rows(); ++r)
            if (!log.textAt(r, colSmp).empty() && log.textAt(r, colAvCond).empty())
                p.toRun.push_back(log.textAt(r, colSmp) + "/" + log.textAt(r, colNis));
    return p;
}

}  // namespace vesk
