#pragma once

#include <string>
#include <vector>

#include "platform/date_time.h"

namespace vesk {

struct Vesk;

// Reads a whole salt base file into baseData and names the run's files after it.
void LoadStation(Vesk& v, std::string& path);
// Tells the analyst which sample lines of a base file (its lines as read) lie beyond what
// a station holds; nothing when none do.
void TellSampleLinesLeftOut(Vesk& v, const std::string& path,
                            const std::vector<std::string>& lines);
// Fills RunTime and HrsAclim of the station run form; the hours as "#0.00".
std::string ElapsedTime(Vesk& v, const DateTime& drawTime);
// The acquisition window back at rest when no station could be loaded.
void StationNotLoaded(Vesk& v);
// Line 2 of a base file as the data keeps it: "YYYY MMM DD HH:MM".
std::string DrawLineAsStored(const std::string& line2);
// The draw time of the loaded station into the form, and its acclimation hours.
void ShowStoredDrawTime(Vesk& v);
// Remembers the Line.Sta and draw date of station `procNum` from its base file's first two
// lines, unless they are known already or the file cannot be read.
void RememberStationLabel(Vesk& v, const std::string& procNum);

}  // namespace vesk
