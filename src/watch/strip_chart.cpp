/*
 * Holds the recent points for the chart and judges whether the readings have settled. Both add
 * methods trim all three series, so old grabs leave even when only readings arrive.
 */
#include "watch/strip_chart.h"

#include <algorithm>

#include "watch/quality_limits.h"

namespace vesk {

void StripChart::addReading(int64_t ms, double value, double average) {
    readings_.push_back({ms, value});
    if (average > 0) averages_.push_back({ms, average});
    dropOlderThan(ms - limits::chartSpanMs);
    ++revision_;
}

void StripChart::addGrab(int64_t ms, double value, double criterion) {
    grabs_.push_back({ms, value});
    hasBand_ = true;
    // The band follows the latest grab: 1.50000 with criterion 0.00002 gives 1.49998 to 1.50002.
    bandLow_ = value - criterion;
    bandHigh_ = value + criterion;
    dropOlderThan(ms - limits::chartSpanMs);
    ++revision_;
}

void StripChart::dropOlderThan(int64_t ms) {
    for (auto* series : {&readings_, &averages_, &grabs_})
        while (!series->empty() &&
               (series->front().ms < ms || series->size() > limits::chartMaxPoints))
            series->pop_front();
}

SettlingState SettlingOf(const std::vector<float>& ring, int readCount, double criterion) {
    SettlingState s;
    s.criterion = criterion;
    // A ring not yet filled, or holding a value not above zero (NaN included), returns the default
    // state, with no spread worked out.
    if (ring.empty() || readCount < static_cast<int>(ring.size())) return s;
    if (std::any_of(ring.begin(), ring.end(), [](float r) { return !(r > 0); })) return s;
    const auto [low, high] = std::minmax_element(ring.begin(), ring.end());
    s.spread = static_cast<double>(*high) - static_cast<double>(*low);
    s.state = s.spread <= criterion ? Settling::Settled : Settling::Settling;
    return s;
}

}  // namespace vesk
