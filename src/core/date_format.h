#pragma once

#include <string>

#include "platform/date_time.h"

namespace vesk {

// The system's fixed date and time patterns: "YYYY MMM DD HH:MM", "DD-MMM-YYYY HH:MM",
// "YYYY MMM DD", "HH:MM:SS" (MMM the English month, as "Apr"; MM after HH the minutes).
std::string FormatDate(const DateTime& t, const std::string& pattern);

}  // namespace vesk
