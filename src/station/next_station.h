#pragma once

namespace vesk {

struct Vesk;

// The loaded station's samples into the data log, one pre-filled row each; false (and
// nothing filled) when they do not fit.
bool FillDataLog(Vesk& v);
// Chooses the processing number of the station after the current one.
void NextStation(Vesk& v);

}  // namespace vesk
