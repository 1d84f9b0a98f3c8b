#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/date_time.h"

namespace vesk {

// A repeating timer; it ticks every interval while enabled.
class TimerBackend {
public:
    virtual ~TimerBackend() = default;
    virtual void start(int intervalMs) = 0;
    virtual void stop() = 0;
};

class Clock {
public:
    virtual ~Clock() = default;

    virtual DateTime now() = 0;
    // Blocks; no handler of the system runs meanwhile.
    virtual void sleep(int ms) = 0;
    // Lets the events already pending run once (timer ticks, serial events, clicks).
    virtual void doEvents() = 0;
    virtual std::unique_ptr<TimerBackend> createTimer(std::function<void()> onTick) = 0;

    // The system's own calendar formats.
    virtual std::string longTime(const DateTime& t) = 0;
    virtual std::string shortDate(const DateTime& t) = 0;
    // Short date and long time, as a date shows when turned into text.
    virtual std::string generalDate(const DateTime& t) = 0;
};

}  // namespace vesk
