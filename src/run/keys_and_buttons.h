#pragma once

namespace vesk {

struct Vesk;

// A key the acquisition window sees before its controls: F2 to F10.
void AcquisitionKeyDown(Vesk& v, int keyCode);
void SkipClick(Vesk& v);
void InsertClick(Vesk& v);
void RestartSampleClick(Vesk& v);
void QuitClick(Vesk& v);
void EditCfgMenuClick(Vesk& v);
// LostFocus of a station-information box; only the Proc# box acts.
void StaInfoLostFocus(Vesk& v, int index);

}  // namespace vesk
