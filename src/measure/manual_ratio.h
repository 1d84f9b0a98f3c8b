#pragma once

namespace vesk {

struct Vesk;

// Loads and shows the manual choice of the two ratios.
void ShowManualRatioWindow(Vesk& v);
void FrmPickCondLoad(Vesk& v);
void PickGrab(Vesk& v, int box);
void PickCondCommand(Vesk& v, int index);
// The reading timer found "MANUAL": the hand-picked pair is accepted.
void AcceptManualPair(Vesk& v);

}  // namespace vesk
