/*
 * Keeps warnings in the order they arrive. Adding or clearing raises the revision, so a viewer can
 * detect a change by comparing numbers.
 */
#include "watch/quality_warnings.h"

namespace vesk {

void QualityWarnings::add(QualityWarning w) {
    all_.push_back(std::move(w));
    ++revision_;
}

void QualityWarnings::clear() {
    all_.clear();
    ++revision_;
}

std::string QualityWarnings::tipAt(int row, int col) const {
    std::string tip;
    for (const QualityWarning& w : all_) {
        if (w.row != row || w.col != col || row == 0) continue;
        if (!tip.empty()) tip += "\n";
        tip += w.text;
    }
    return tip;
}

}  // namespace vesk
