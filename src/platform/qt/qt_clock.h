#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/qt/handler_gate.h"

namespace vesk {

class QtClock : public Clock {
public:
    // A clock that keeps the windows alive through its sleeps paints them and answers the
    // window manager meanwhile; the handlers of the system must then reach the program
    // through its gate. Otherwise a sleep lets nothing at all run.
    explicit QtClock(bool keepWindowsAlive = false) : keepWindowsAlive_(keepWindowsAlive) {}

    DateTime now() override;
    // Blocks: no handler of the system runs, and the analyst's input waits.
    void sleep(int ms) override;
    void doEvents() override;
    std::unique_ptr<TimerBackend> createTimer(std::function<void()> onTick) override;

    // The system locale's formats; the long time shows no time zone.
    std::string longTime(const DateTime& t) override;
    std::string shortDate(const DateTime& t) override;
    std::string generalDate(const DateTime& t) override;

    // A Qt time format without its time-zone fields ('t' runs outside quotes) and the
    // blanks that set them apart.
    static QString WithoutTimeZone(const QString& format);

    HandlerGate& gate() { return gate_; }

private:
    bool keepWindowsAlive_;
    HandlerGate gate_;
};

}  // namespace vesk
