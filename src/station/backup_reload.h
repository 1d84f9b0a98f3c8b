#pragma once

#include <cstdint>
#include <string>

namespace vesk {

struct Vesk;

// A backup CSV chosen to import (Import Run, F6): the station its name numbers is loaded
// when its base file exists, then the backup is reloaded.
void ImportBackup(Vesk& v, const std::string& chosen);
// An insurance backup CSV back into the data log, then the continue-run question.
void ReloadBackupCsv(Vesk& v, const std::string& path);
// Pre-fills the rows of the station's samples after the first lastSample ones and makes
// the next of them the one to load; false (nothing filled) when they do not fit.
bool FillRemainingSamples(Vesk& v, int16_t lastSample);

}  // namespace vesk
