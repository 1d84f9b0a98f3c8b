#include "core/vesk.h"

#include "core/data_log.h"
#include "core/start_up.h"
#include "dialogs/edit_cfg.h"

namespace vesk {

Vesk::Vesk(Platform& p) : platform(p) {
    auto& aq = frmVeskAquire;
    aq.MSComm1 = platform.createSerialPort();
    aq.MSComm2 = platform.createSerialPort();
    aq.Timer1.attach(platform.clock());
    aq.onLoad = [this] { FrmVeskAquireLoad(*this); };
    aq.on(Event::DblClick, "datalog", [this](int) { SwitchToSelectedRow(*this); });
    aq.onKeyPress("datalog", [this](int, int& key) { TypeIntoDataLog(*this, key); });

    frmEditCfg.onLoad = [this] { FrmEditCfgLoad(*this); };
}

void StartProgram(Vesk& v) { v.frmVeskAquire.show(); }

}  // namespace vesk
