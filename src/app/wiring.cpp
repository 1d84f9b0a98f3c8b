// The wiring: every window's events to the handlers of the subsystems. It sits at the top,
// beside main(), so that the subsystems below it need not know one another's handlers.
#include "core/data_log.h"
#include "core/start_up.h"
#include "core/vesk.h"
#include "dialogs/edit_cfg.h"
#include "dialogs/small_dialogs.h"
#include "instrument/air_temp_window.h"
#include "instrument/portasal_link.h"
#include "measure/manual_ratio.h"
#include "measure/reading_cycle.h"
#include "run/add_sample.h"
#include "run/calibration.h"
#include "run/keys_and_buttons.h"
#include "run/run_modes.h"
#include "run/start_command.h"
#include "station/create_base.h"
#include "station/sta_run.h"

namespace vesk {

// The lambdas hold `this`, so the object has to stay at one address once it is built. Each name
// must match one the window registered its control under, and the int is the index within a
// control array; handlers of single controls drop it.
Vesk::Vesk(Platform& p) : platform(p) {
    auto& aq = frmVeskAquire;
    // Both ports have to exist before a handler is set on MSComm1 below. The window's own
    // constructor ran before this body, so it saw them null.
    aq.MSComm1 = platform.createSerialPort();
    aq.MSComm2 = platform.createSerialPort();
    aq.Timer1.attach(platform.clock());
    aq.onLoad = [this] { FrmVeskAquireLoad(*this); };
    aq.on(Event::DblClick, "datalog", [this](int) { SwitchToSelectedRow(*this); });
    // TypeIntoDataLog takes the key by value, so the caller's key comes back unchanged although it
    // is passed by reference.
    aq.onKeyPress("datalog", [this](int, int& key) { TypeIntoDataLog(*this, key); });
    aq.Timer1.onTick = [this] { Timer1Tick(*this); };
    // MSComm1 alone gets a receive handler here; MSComm2 is created without one.
    aq.MSComm1->setEventHandler([this](CommEvent e) { PortasalOnComm(*this, e); });
    // The index is the button's place in the group: 0 Sub, 1 Plimo, 2 IAPSO, 3 Sample, 4 Station.
    // Click and double-click go to separate handlers with the same numbering.
    aq.on(Event::Click, "Option1", [this](int i) { RunModeClick(*this, i); });
    aq.on(Event::DblClick, "Option1", [this](int i) { RunModeDblClick(*this, i); });
    aq.on(Event::Click, "Command1", [this](int) { StartClick(*this); });
    aq.on(Event::Click, "Command2", [this](int) { CalibClick(*this); });
    aq.on(Event::Click, "Command3", [this](int) { QuitClick(*this); });
    aq.on(Event::Click, "Command4", [this](int) { InsertClick(*this); });
    aq.on(Event::Click, "Command5", [this](int) { SkipClick(*this); });
    aq.on(Event::Click, "Command8", [this](int) { RestartSampleClick(*this); });
    aq.on(Event::Click, "mnuEditCFG", [this](int) { EditCfgMenuClick(*this); });
    // Leaving the "Air T" box, for example, arrives as index 2, its place in the labels that
    // design() sets.
    aq.on(Event::LostFocus, "txtStaInfo", [this](int i) { StaInfoLostFocus(*this, i); });
    // Belongs to the window as a whole, not to one control, and gets the key code by value.
    aq.onKeyDown = [this](int key) { AcquisitionKeyDown(*this, key); };

    frmEditCfg.onLoad = [this] { FrmEditCfgLoad(*this); };
    frmEditCfg.on(Event::LostFocus, "Text1", [this](int i) { EditCfgFieldLostFocus(*this, i); });
    // Names count per window: here Command1 is an array whose index tells the buttons apart, while
    // in the acquisition window it is the single START button.
    frmEditCfg.on(Event::Click, "Command1", [this](int i) { EditCfgCommand(*this, i); });

    frmPickCond.onLoad = [this] { FrmPickCondLoad(*this); };
    frmPickCond.on(Event::DblClick, "txtMean", [this](int i) { PickGrab(*this, i); });
    frmPickCond.on(Event::Click, "Command1", [this](int i) { PickCondCommand(*this, i); });

    frmStartup.onLoad = [this] { FrmStartupLoad(*this); };
    frmStartup.on(Event::Click, "cmdOK", [this](int) { StartupOk(*this); });
    frmComment.on(Event::Click, "Command1", [this](int i) { CommentCommand(*this, i); });

    // Emptied at each load, so that a temperature typed earlier is not still standing there to be
    // taken again.
    frmAirTemp.onLoad = [this] { frmAirTemp.Text1.text.clear(); };
    frmAirTemp.on(Event::Click, "Command1", [this](int i) { AirTempCommand(*this, i); });

    dlgCalibInfo.onLoad = [this] { DlgCalibInfoLoad(*this); };
    dlgCalibInfo.on(Event::Click, "OKButton", [this](int) { CalibInfoOk(*this); });
    dlgCalibInfo.on(Event::Click, "CancelButton", [this](int) { CalibInfoCancel(*this); });

    frmAddSample.onLoad = [this] { FrmAddSampleLoad(*this); };
    frmAddSample.on(Event::Click, "Command1", [this](int i) { AddSampleCommand(*this, i); });
    // Calls TypeIntoCell directly on this window's own grid, so the data log's typing rules hold
    // here too, such as a comma turning into a semicolon.
    frmAddSample.onKeyPress("addSample",
                            [this](int, int& key) { TypeIntoCell(frmAddSample.addSample, key); });

    frmStaRun.onLoad = [this] { FrmStaRunLoad(*this); };
    frmStaRun.on(Event::Click, "cmdOK", [this](int) { StaRunOk(*this); });
    frmStaRun.on(Event::LostFocus, "Text2", [this](int i) { StaRunFieldLostFocus(*this, i); });
    frmStaRun.on(Event::Click, "Option1", [this](int i) { StaRunOptionClick(*this, i); });
    frmStaRun.on(Event::Click, "Command1", [this](int) { ImportRunClick(*this); });
    frmStaRun.on(Event::Click, "Command2", [this](int) { AirTempUpClick(*this); });
    frmStaRun.on(Event::Click, "cmdCal", [this](int) { StaRunCalibrateClick(*this); });
    frmStaRun.on(Event::Click, "cfg", [this](int) { StaRunEditCfgClick(*this); });
    // The station window has a quit handler of its own, apart from QuitClick on the acquisition
    // window.
    frmStaRun.on(Event::Click, "mnuQuit", [this](int) { StaRunQuitClick(*this); });
    frmStaRun.onKeyDown = [this](int key) { StaRunKeyDown(*this, key); };

    frmCreateBase.onLoad = [this] { FrmCreateBaseLoad(*this); };
    frmCreateBase.on(Event::Click, "cmdCreateBase", [this](int i) { CreateBaseCommand(*this, i); });
    // Text1 is an array here, so the handler needs the box's index as well as the key.
    frmCreateBase.onKeyPress("Text1",
                             [this](int i, int& key) { CreateBaseKeyPress(*this, i, key); });
}

}  // namespace vesk
