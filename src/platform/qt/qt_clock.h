#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "platform/clock.h"

namespace vesk {

class QtClock : public Clock {
public:
    DateTime now() override;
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
};

}  // namespace vesk
