#pragma once

namespace vesk {

struct Vesk;

// The loaded station's samples into the data log, one pre-filled row each; false (and
// nothing filled) when they do not fit.
bool FillDataLog(Vesk& v);
// Chooses the processing number of the station after the current one and shows its base
// file; false, and the run's numbers as they were, when no base file was found or chosen.
bool NextStation(Vesk& v);

}  // namespace vesk
