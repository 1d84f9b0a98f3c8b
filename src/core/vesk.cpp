/*
 * Hands out pointers to windows the Vesk holds as members, so they are valid only while it lives.
 */
#include "core/vesk.h"

namespace vesk {

std::vector<Window*> Vesk::windows() {
    return {&frmVeskAquire, &frmEditCfg, &frmStaRun,    &frmPickCond,  &frmStartup,
            &frmComment,    &frmAirTemp, &frmAddSample, &dlgCalibInfo, &frmCreateBase};
}

void StartProgram(Vesk& v) {
    v.frmVeskAquire.show();
}

}  // namespace vesk
