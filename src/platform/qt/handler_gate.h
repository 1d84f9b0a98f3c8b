#pragma once

#include <QObject>
#include <deque>
#include <functional>

namespace vesk {

// While the program sleeps in a blocking wait, the window system goes on (the windows are
// painted, the window manager's pings answered) but none of the system's handlers may run:
// whatever would run one (a click, a tick, a serial event) is held here and runs, in the
// order it came, once the wait is over and the handler that waited has returned.
class HandlerGate {
public:
    HandlerGate() = default;
    HandlerGate(const HandlerGate&) = delete;
    HandlerGate& operator=(const HandlerGate&) = delete;

    bool waiting() const { return depth_ > 0; }
    // Runs `handler` now, or after the wait when one is going on.
    void run(std::function<void()> handler);

    // A blocking wait, for as long as it lives; waits may nest.
    class Wait {
    public:
        explicit Wait(HandlerGate& gate) : gate_(gate) { ++gate_.depth_; }
        ~Wait() { gate_.leave(); }
        Wait(const Wait&) = delete;
        Wait& operator=(const Wait&) = delete;

    private:
        HandlerGate& gate_;
    };

private:
    void leave();
    void release();

    int depth_ = 0;
    std::deque<std::function<void()>> held_;
    QObject context_;  // what the release is queued on; it goes with the gate
};

}  // namespace vesk
