#include "dialogs/edit_cfg.h"

#include "core/config_file.h"
#include "core/lenient_number.h"
#include "core/vb_strings.h"
#include "core/vesk.h"

namespace vesk {

namespace {

// The new cruise stays in the editor's fields until Update/Save; Cancel drops it whole.
void SetUpNewCruise(Vesk& v, const std::string& cruise) {
    FrmEditCfg& editor = v.frmEditCfg;
    editor.field(4) = "001";
    const std::string old = editor.cruisePrefix, fresh = Left(Trim(cruise), 4);
    const std::string oldYear = Left(old, 2), newYear = Left(cruise, 2);
    for (int n = 5; n <= 7; ++n) {
        editor.field(n) = Replace(editor.field(n), old, fresh);
        if (Val(newYear) != Val(oldYear))
            editor.field(n) = Replace(editor.field(n), "20" + oldYear, "20" + newYear);
    }
    const std::string& local =
        editor.newLocalDataPath.empty() ? v.state.localDataPath : editor.newLocalDataPath;
    editor.newLocalDataPath = Replace(local, old, fresh);
}

void UpdateSave(Vesk& v) {
    RunState& s = v.state;
    FrmEditCfg& editor = v.frmEditCfg;
    s.savedWhatsNext = s.whatsNext;
    s.whatsNext = "EDITCFG";
    if (!WriteCfg(v)) {
        // The run must not stay parked on the editor's state when the write failed.
        s.whatsNext = s.savedWhatsNext;
        v.MsgBox("Unable to write C:\\Vesk\\vesk.cfg - your changes are not saved yet.",
                 Buttons::OK, "Configuration not saved", Icon::Exclamation);
        return;
    }
    // A folder that cannot be made now is only the local copy; the analyst sees it later.
    if (!editor.newLocalDataPath.empty() && !v.fs().folderExists(editor.newLocalDataPath))
        v.fs().createFolder(editor.newLocalDataPath);
    if (v.MsgBox("Reload form? This will reload your changes AND empty the form! Y/N",
                 Buttons::YesNo, "Reset Form/Run? No will save your changes for next time.",
                 Icon::Critical) == Answer::Yes) {
        v.frmVeskAquire.unload();
        v.frmVeskAquire.show();
    }
    // Unloaded, so that it shows the configuration as it then stands when opened again.
    v.frmEditCfg.unload();
}

}  // namespace

void FrmEditCfgLoad(Vesk& v) {
    FrmEditCfg& editor = v.frmEditCfg;
    editor.cfgloaded = false;
    for (int n = 1; n <= 25; ++n) editor.field(n) = Trim(v.state.cfgLines[n]);
    for (int n = 1; n <= 25; ++n) editor.loadedFields[n] = editor.field(n);
    editor.cruisePrefix = v.state.cruisePrefix;
    editor.cfgloaded = true;
}

void EditCfgFieldLostFocus(Vesk& v, int index) {
    FrmEditCfg& editor = v.frmEditCfg;
    const std::string cruise = editor.field(2);
    if (index != 2 || cruise.size() <= 3 || Left(cruise, 4) == editor.cruisePrefix ||
        !editor.cfgloaded)
        return;
    if (v.MsgBox("Cruise changed! Do you want to setup a new cruise? Y/N (Yes will change dir & "
                 "zero sampcnt)",
                 Buttons::YesNo, "Setup for a new cruise? Y/N") == Answer::Yes)
        SetUpNewCruise(v, cruise);
    editor.cruisePrefix = Left(cruise, 4);
}

void EditCfgCommand(Vesk& v, int index) {
    if (index == 0)
        UpdateSave(v);
    else if (index == 1)
        // Cancel loses every change: the fields load afresh from the configuration next time.
        v.frmEditCfg.unload();
}

}  // namespace vesk
