#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "watch/quality_warnings.h"
#include "watch/strip_chart.h"

namespace vesk {

struct Vesk;

// Watches the measurement as it goes and keeps what the analyst sees beside the run: the
// strip chart and the quality warnings. It only reads the run; it never changes it, asks
// or blocks.
class RunWatch {
public:
    // Off, the run goes exactly as it does on; the shipped scenarios show it.
    bool enabled = true;

    // A conductivity reading stored in the ring.
    void reading(Vesk& v, float value);
    // A grab copied into its box.
    void grab(Vesk& v);
    // A row written by an acceptance, while the run still names what was accepted.
    void accepted(Vesk& v, int row);
    // After the run's report files were written.
    void saved(Vesk& v);

    const StripChart& chart() const { return chart_; }
    const QualityWarnings& warnings() const { return warnings_; }
    const std::string& warningsFile() const { return warningsFile_; }
    // The last file the watch could not write, said in its own window only: the run's own
    // messages stay as they are.
    const std::string& trouble() const { return trouble_; }

private:
    void warn(Vesk& v, int row, int col, const std::string& text);
    bool isStandardRow(const Vesk& v, int row) const;
    void checkStandard(Vesk& v, int row);
    void checkSample(Vesk& v, int row);
    void checkBracketsAfter(Vesk& v);

    StripChart chart_;
    QualityWarnings warnings_;
    std::set<int> standardRows_;
    int64_t lastStandardMs_ = -1;
    std::string warningsFile_;
    std::string trouble_;
};

// The local data folder, or C:\vesk\ when it does not exist.
std::string LocalDataFolder(Vesk& v);
// "Portasal" or "thermometer" for the COM numbers the configuration gives them.
std::string DeviceOnPort(const Vesk& v, int port);

}  // namespace vesk
