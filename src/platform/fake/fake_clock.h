#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/clock.h"

namespace vesk {

// Virtual time: nothing happens until the script advances it. Events run in time order;
// sleeps move the time on without running any.
class FakeClock : public Clock {
public:
    explicit FakeClock(DateTime start);

    DateTime now() override;
    void sleep(int ms) override;
    void doEvents() override;
    std::unique_ptr<TimerBackend> createTimer(std::function<void()> onTick) override;
    std::string longTime(const DateTime& t) override;
    std::string shortDate(const DateTime& t) override;
    std::string generalDate(const DateTime& t) override;

    int64_t nowMs() const { return nowMs_; }
    void setNow(DateTime t) { nowMs_ = ToMilliseconds(t); }
    // Runs everything due up to `at` (or up to where sleeping handlers moved the time),
    // then stands there.
    void runUntil(int64_t at);
    void post(int64_t at, std::function<void()> event);
    // Guards the scripts against a program that never lets time stand still.
    int64_t eventsRun() const { return eventsRun_; }

private:
    struct Pending {
        int64_t at;
        uint64_t seq;
        std::function<void()> event;
    };
    bool popDue(int64_t limit, uint64_t seqLimit, Pending& out);

    int64_t nowMs_;
    uint64_t nextSeq_ = 0;
    int64_t eventsRun_ = 0;
    std::vector<Pending> queue_;
};

class FakeTimerBackend : public TimerBackend {
public:
    FakeTimerBackend(FakeClock& clock, std::function<void()> onTick);
    ~FakeTimerBackend() override;
    void start(int intervalMs) override;
    void stop() override;

    bool running() const { return running_; }
    int64_t nextDue() const { return nextDue_; }

private:
    void schedule();

    FakeClock& clock_;
    std::function<void()> onTick_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool running_ = false;
    int intervalMs_ = 0;
    int64_t nextDue_ = 0;
    uint64_t generation_ = 0;
};

}  // namespace vesk
