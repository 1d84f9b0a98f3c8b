#pragma once

#include <cstddef>
#include <cstdint>

namespace vesk::limits {

// Every threshold the run watch uses, in one place (docs/run-watch.md explains them).

// Bath temperatures the Portasal is normally run at.
inline constexpr double bathLowC = 17.5;
inline constexpr double bathHighC = 33.5;
// A standard whose begin and end ratios differ by more than this drifted.
inline constexpr double standardDrift = 0.00010;
// Bottle minus CTD salinity beyond this, either way.
inline constexpr double bottleMinusCtd = 0.010;
// A sample that needed this many grabs or more did not agree at once.
inline constexpr int grabsForThirdRead = 3;
// Standards are run at least this often.
inline constexpr double hoursBetweenStandards = 12.0;

// The strip chart shows this much of the past.
inline constexpr int64_t chartSpanMs = 3 * 60 * 1000;
// More points than the span ever holds at one reading a tick (1.5 s); a flood of replies
// cannot make the chart slow.
inline constexpr size_t chartMaxPoints = 240;
// The serial transcript reaches the disk at least this often.
inline constexpr int64_t transcriptFlushMs = 1000;

}  // namespace vesk::limits
