#pragma once

#include <cstdint>

namespace vesk {

// A civil date and time to the millisecond; no time zone.
struct DateTime {
    int year = 2000;
    int month = 1;  // 1..12
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    friend bool operator==(const DateTime&, const DateTime&) = default;
};

// Milliseconds since 1970-01-01 00:00 in the proleptic Gregorian calendar.
int64_t ToMilliseconds(const DateTime& t);
DateTime FromMilliseconds(int64_t ms);

}  // namespace vesk
