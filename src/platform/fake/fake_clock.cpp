/*
 * Keeps a virtual time in milliseconds and a queue of callbacks that run only from doEvents or
 * runUntil. Timers have no queue of their own: a started timer keeps one live entry on the clock,
 * and that entry posts its successor when it runs. What falls due during a sleep waits for the
 * next of those two calls.
 */
#include "platform/fake/fake_clock.h"

#include <algorithm>
#include <cstdio>

namespace vesk {

FakeClock::FakeClock(DateTime start) : nowMs_(ToMilliseconds(start)) {}

DateTime FakeClock::now() {
    return FromMilliseconds(nowMs_);
}

void FakeClock::sleep(int ms) {
    nowMs_ += ms;
}

void FakeClock::post(int64_t at, std::function<void()> event) {
    queue_.push_back({at, nextSeq_++, std::move(event)});
}

// The queue is unsorted, so this scans it for the earliest time; equal times go by sequence
// number, which is posting order. The entry is moved out and erased before it runs, so an event
// may post new ones freely.
bool FakeClock::popDue(int64_t limit, uint64_t seqLimit, Pending& out) {
    auto best = queue_.end();
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
        if (it->at > limit || it->seq >= seqLimit) continue;
        if (best == queue_.end() || it->at < best->at ||
            (it->at == best->at && it->seq < best->seq))
            best = it;
    }
    if (best == queue_.end()) return false;
    out = std::move(*best);
    queue_.erase(best);
    return true;
}

void FakeClock::doEvents() {
    // Only what was pending when the program asked; later events wait their turn.
    const uint64_t seqLimit = nextSeq_;
    Pending p;
    while (popDue(nowMs_, seqLimit, p)) {
        ++eventsRun_;
        p.event();
    }
}

void FakeClock::runUntil(int64_t at) {
    Pending p;
    // A handler that sleeps moves the time on; what fell due meanwhile runs next.
    while (popDue(std::max(at, nowMs_), UINT64_MAX, p)) {
        // An overdue event must not turn the time back.
        nowMs_ = std::max(nowMs_, p.at);
        ++eventsRun_;
        p.event();
    }
    nowMs_ = std::max(nowMs_, at);
}

std::unique_ptr<TimerBackend> FakeClock::createTimer(std::function<void()> onTick) {
    return std::make_unique<FakeTimerBackend>(*this, std::move(onTick));
}

namespace {

void Hms12(const DateTime& t, char* out, size_t size) {
    // Hour 0 becomes 12 AM and hour 13 becomes 1 PM.
    const int h12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
    std::snprintf(out, size, "%d:%02d:%02d %s", h12, t.minute, t.second, t.hour < 12 ? "AM" : "PM");
}

}  // namespace

// The calendar formats of an English (United States) system.
std::string FakeClock::longTime(const DateTime& t) {
    char text[32];
    Hms12(t, text, sizeof text);
    return text;
}

std::string FakeClock::shortDate(const DateTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d/%d", t.month, t.day, t.year);
    return text;
}

std::string FakeClock::generalDate(const DateTime& t) {
    return shortDate(t) + " " + longTime(t);
}

FakeTimerBackend::FakeTimerBackend(FakeClock& clock, std::function<void()> onTick)
    : clock_(clock), onTick_(std::move(onTick)) {}

FakeTimerBackend::~FakeTimerBackend() {
    *alive_ = false;
}

void FakeTimerBackend::start(int intervalMs) {
    running_ = true;
    intervalMs_ = intervalMs;
    nextDue_ = clock_.nowMs() + intervalMs;
    ++generation_;
    schedule();
}

void FakeTimerBackend::stop() {
    running_ = false;
    ++generation_;
}

// The entry remembers the generation it was posted under. A stop or restart raises the count, so
// entries still queued do nothing when they come up. The expiry test comes first because the timer
// itself may be gone by then.
void FakeTimerBackend::schedule() {
    const uint64_t generation = generation_;
    std::weak_ptr<bool> alive = alive_;
    clock_.post(nextDue_, [this, generation, alive] {
        if (alive.expired() || !running_ || generation != generation_) return;
        // Like the toolkit's timer, a late tick does not queue the ones it missed.
        nextDue_ += intervalMs_;
        while (nextDue_ <= clock_.nowMs()) nextDue_ += intervalMs_;
        // Posted before the tick runs, so a handler that calls stop() or start() also cancels this
        // new entry.
        schedule();
        onTick_();
    });
}

}  // namespace vesk
