#pragma once

#include <string>
#include <vector>

namespace vesk {

// Something about the run the analyst should look at; it never stops the run.
struct QualityWarning {
    std::string when;  // the program's general date
    int row = 0;       // the data-log cell it marks; row 0 marks none
    int col = 0;
    std::string text;
};

class QualityWarnings {
public:
    void add(QualityWarning w);
    void clear();
    const std::vector<QualityWarning>& all() const { return all_; }
    // Every warning on one cell, one per line, for its tooltip.
    std::string tipAt(int row, int col) const;
    bool marks(int row, int col) const { return !tipAt(row, col).empty(); }
    unsigned long revision() const { return revision_; }

private:
    std::vector<QualityWarning> all_;
    unsigned long revision_ = 0;
};

}  // namespace vesk
