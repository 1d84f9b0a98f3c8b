#pragma once

#include <cstdint>
#include <deque>
#include <vector>

namespace vesk {

struct ChartPoint {
    int64_t ms = 0;  // when, on the program's clock
    double value = 0;
};

enum class Settling { Unknown, Settling, Settled };

// The conductivity readings of the last few minutes, their running average and the grabs,
// with a band of the agreement criterion around the last grab.
class StripChart {
public:
    void addReading(int64_t ms, double value, double average);
    void addGrab(int64_t ms, double value, double criterion);

    const std::deque<ChartPoint>& readings() const { return readings_; }
    const std::deque<ChartPoint>& averages() const { return averages_; }
    const std::deque<ChartPoint>& grabs() const { return grabs_; }
    bool hasBand() const { return hasBand_; }
    double bandLow() const { return bandLow_; }
    double bandHigh() const { return bandHigh_; }
    // Raised by every change, so a view redraws only when something moved.
    unsigned long revision() const { return revision_; }

private:
    void dropOlderThan(int64_t ms);

    std::deque<ChartPoint> readings_, averages_, grabs_;
    bool hasBand_ = false;
    double bandLow_ = 0, bandHigh_ = 0;
    unsigned long revision_ = 0;
};

// Largest minus smallest of the ring once it holds avgCount positive readings.
struct SettlingState {
    Settling state = Settling::Unknown;
    double spread = 0;
    double criterion = 0;
};
SettlingState SettlingOf(const std::vector<float>& ring, int readCount, double criterion);

}  // namespace vesk
