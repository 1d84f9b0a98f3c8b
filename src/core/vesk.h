#pragma once

#include <string>
#include <vector>

#include "core/frm_vesk_aquire.h"
#include "core/run_state.h"
#include "dialogs/frm_edit_cfg.h"
#include "dialogs/frm_startup.h"
#include "instrument/frm_air_temp.h"
#include "measure/frm_pick_cond.h"
#include "platform/platform.h"
#include "run/dlg_calib_info.h"
#include "run/frm_add_sample.h"
#include "station/frm_create_base.h"
#include "station/frm_sta_run.h"
#include "watch/run_watch.h"

namespace vesk {

// The program: its run-wide state and its windows, on one platform.
struct Vesk {
    explicit Vesk(Platform& platform);
    Vesk(const Vesk&) = delete;
    Vesk& operator=(const Vesk&) = delete;

    Platform& platform;
    RunState state;
    FrmVeskAquire frmVeskAquire;
    FrmEditCfg frmEditCfg;
    FrmStaRun frmStaRun;
    FrmPickCond frmPickCond;
    FrmStartup frmStartup;
    FrmComment frmComment;
    FrmAirTemp frmAirTemp;
    FrmAddSample frmAddSample;
    DlgCalibInfo dlgCalibInfo;
    FrmCreateBase frmCreateBase;
    RunWatch watch;

    // Every window, for the views and the scripts.
    std::vector<Window*> windows();

    FileSystem& fs() { return platform.fileSystem(); }
    Clock& clock() { return platform.clock(); }
    Answer MsgBox(const std::string& prompt, Buttons buttons = Buttons::OK,
                  const std::string& title = "", Icon icon = Icon::None) {
        return platform.dialogs().msgBox(prompt, buttons, title, icon);
    }
};

// The program starts by showing the acquisition window.
void StartProgram(Vesk& v);

}  // namespace vesk
