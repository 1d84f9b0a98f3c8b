#pragma once

#include <cstdint>
#include <string>

namespace vesk {

struct Vesk;

// The loaded station's samples into the data log, one pre-filled row each; false (and
// nothing filled) when they do not fit.
bool FillDataLog(Vesk& v);
// Chooses the processing number of the station after the current one.
void NextStation(Vesk& v);
// An insurance backup CSV back into the data log, then the continue-run question.
void ReloadBackupCsv(Vesk& v, const std::string& path);
// Pre-fills the rows of the station's samples after the first lastSample ones.
void FillRemainingSamples(Vesk& v, int16_t lastSample);

}  // namespace vesk
