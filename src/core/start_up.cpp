/*
 * Puts the run state and the acquisition window into their starting condition. ReadCfg has to come
 * before the steps that take the caption, processing number, station boxes and options from
 * cfgLines.
 */
#include "core/start_up.h"

#include "core/config_file.h"
#include "core/data_log.h"
#include "core/lenient_number.h"
#include "core/picture_format.h"
#include "core/vb_strings.h"
#include "core/vesk.h"

namespace vesk {

void FrmVeskAquireLoad(Vesk& v) {
    RunState& s = v.state;
    FrmVeskAquire& aq = v.frmVeskAquire;

    s.subCalMode = false;
    s.grabCount = 0;
    s.ranIapso = false;
    s.ranPlimo = false;
    s.savingImportedRun = false;
    s.editRow = 0;
    s.editSampleIndex = 0;
    s.whatsNext = "SUB1";
    s.stationPromptPending = true;
    s.baseSampleCount = 1;

    aq.SSTab1.tab = 1;
    ReadCfg(v);
    aq.Frame1.caption = "Portasal " + Trim(Left(s.cfgLines[12], 30));
    SetUpDataLog(v);

    s.procNum = Trim(s.cfgLines[4]);
    aq.txtStaInfo[0].text = s.procNum;

    aq.Text4[1].back = colors::cyan;
    aq.Text4[1].locked = true;
    aq.Text4[1].text.clear();
    aq.Text4[0].tabIndex = 0;
    aq.Text4[0].text.clear();

    // Val reads an entry that doesn't start with a number as 0, so the box then shows "0.00000".
    aq.txtBlank[10].text = FormatSingle(static_cast<float>(Val(s.cfgLines[20])), "0.00000");

    aq.txtStaInfo[3].text = s.cfgLines[16];
    aq.txtStaInfo[4].text = s.cfgLines[18];
    aq.txtStaInfo[5].text = s.cfgLines[14];

    // "NO" anywhere in the entry, in either case, clears the box; other text leaves its state
    // alone.
    if (Contains(UCase(s.cfgLines[25]), "NO")) aq.Check2[0].checked = false;

    aq.Text4[1].text = "Click [Start] to begin.";
    aq.Text4[1].tip =
        "On Vesk: press STD(9),check Cond No, Batch No,[ENTER],when stable press COND(8); on PC "
        "click [READ SUB]";

    const Version version = v.platform.version();
    // Each part is padded to at least two digits and joined without a separator, so 1.2.3 shows as
    // "v010203".
    aq.caption = std::string(FrmVeskAquire::designCaption) + " v" + Format(version.major, "00") +
                 Format(version.minor, "00") + Format(version.revision, "00");
}

}  // namespace vesk
