#include "dialogs/edit_cfg.h"

#include "core/vb_strings.h"
#include "core/vesk.h"

namespace vesk {

void FrmEditCfgLoad(Vesk& v) {
    FrmEditCfg& editor = v.frmEditCfg;
    editor.cfgloaded = false;
    for (int n = 1; n <= 25; ++n) editor.field(n) = Trim(v.state.cfgLines[n]);
    editor.cfgloaded = true;
}

}  // namespace vesk
