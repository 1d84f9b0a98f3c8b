#pragma once

#include <string>
#include <vector>

#include "platform/date_time.h"

namespace vesk {

struct Vesk;

// Finds the salt base file of a processing number, shows the station run form and reads
// the file's header into it. Both arguments may change (look-ahead, file dialog).
void FindBaseFile(Vesk& v, std::string& procNumber, std::string& folder);

// Words of a text split at spaces into words[1], words[2], ...; wordIndex ends at the last.
void SplitWords(Vesk& v, const std::string& text, std::vector<std::string>& words);
// A sample line's words into baseData(row, 1..18); column ends at the last column used.
void SplitIntoBaseRow(Vesk& v, const std::string& line, int row, int& column);
void SplitFirstToken(const std::string& text, std::string& first, std::string& rest);
void TextBeforeDot(const std::string& text, std::string& result);
bool FolderExists(Vesk& v, const std::string& path);

// A processing number names files ("salt" + number, "H" + number + "02", ...): one that
// holds a separator, a drive's colon or ".." would lead them out of their folders.
bool ProcNumStaysInFolder(const std::string& number);
// Tells the analyst that such a number is not used.
void RefuseProcNum(Vesk& v, const std::string& number);

// A draw time as the base files and the forms write it: "DDMMMYY HHMM", "DD-MMM-YY HH:MM",
// "DD-MMM-YYYY HH:MM" or "YYYY MMM DD HH:MM"; false when it is none of them.
bool ParseDrawTime(const std::string& text, DateTime& out);

}  // namespace vesk
