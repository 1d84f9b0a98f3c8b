#pragma once

namespace vesk {

struct Vesk;

// Click of a run mode (0 Sub, 1 Plimo, 2 IAPSO, 3 Sample, 4 Station), also from code.
void RunModeClick(Vesk& v, int index);
// Double-click of a run mode: the Station mode asks for the next station.
void RunModeDblClick(Vesk& v, int index);
// The agreement criterion from configuration line 20 (standards) or 21 (samples).
void SetCriterionFromCfgLine(Vesk& v, int line);

}  // namespace vesk
