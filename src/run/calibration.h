#pragma once

namespace vesk {

struct Vesk;

// The Calib button: a run of standards with processing number 999, IAPSO first.
void CalibClick(Vesk& v);
void DlgCalibInfoLoad(Vesk& v);
void CalibInfoOk(Vesk& v);
void CalibInfoCancel(Vesk& v);

}  // namespace vesk
