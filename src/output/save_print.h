#pragma once

#include <string>

namespace vesk {

struct Vesk;

inline constexpr const char* kReportTitle =
    "     P O R T A S A L              T G U - C O R V A N E";

// The end of a run: report (.prn, printed, .htm), raw data file, database rows and the
// configuration advanced to the next processing number. False when the analyst gave up
// at the save-failure prompt; the acquisition window then stays open.
bool SaveAndPrintRun(Vesk& v);

}  // namespace vesk
