#pragma once

namespace vesk {

struct Vesk;

// The START command: its caption is the run state, and a press moves the run on.
void StartClick(Vesk& v);
// A press while the caption reads "SAVE " and the sample type: the average becomes a grab.
void TakeGrab(Vesk& v);
// The opening steps a run and a calibration share.
void OpenRun(Vesk& v);

}  // namespace vesk
