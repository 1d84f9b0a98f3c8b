#include "run/run_modes.h"

#include "core/lenient_number.h"
#include "core/picture_format.h"
#include "core/vesk.h"
#include "measure/reading_cycle.h"

namespace vesk {

namespace {

constexpr const char* kCrLf = "\r\n";

void FocusStart(Vesk& v) {
    v.frmVeskAquire.setFocus("Command1");
}

}  // namespace

void SetCriterionFromCfgLine(Vesk& v, int line) {
    v.frmVeskAquire.txtBlank[10].text =
        FormatSingle(static_cast<float>(Val(v.state.cfgLines[line])), "0.00000");
}

void RunModeClick(Vesk& v, int index) {
    FrmVeskAquire& aq = v.frmVeskAquire;
    RunState& s = v.state;
    std::string& caption = aq.Command1.caption;
    if (caption == "&START") {
        v.MsgBox("Click [Start] first, then select sample type.");
        return;
    }
    const OptionButton& mode = aq.Option1.options[static_cast<size_t>(index)];
    switch (index) {
        case 0:
            s.whatsNext = "SUB";
            caption = "LOAD SUB";
            aq.Text4[1].text = std::string("Load Sub, set FUNCTION to READ then") + kCrLf +
                               "hit <Spacebar> or click [Load Sub]";
            FocusStart(v);
            aq.Command1.tip = "Click to start reading the conductivity";
            if (Val(aq.txtSub[0].text) > 0) s.whatsNext = "SUB2";
            SetCriterionFromCfgLine(v, 20);
            ClearCrBoxes(v);
            break;
        case 1:
            s.whatsNext = "PLIMO";
            caption = "LOAD PLIMO";
            aq.Text4[1].text = std::string("Load Plimo, set FUNCTION to READ then") + kCrLf +
                               "hit <Spacebar> or click [Load Plimo]";
            aq.Command1.tip = "Click to start reading the Plimo substandard";
            if (Val(aq.txtPlimo[0].text) > 0) s.whatsNext = "PLIMO2";
            FocusStart(v);
            SetCriterionFromCfgLine(v, 20);
            break;
        case 2:
            s.whatsNext = "IAPSO";
            caption = "LOAD IAPSO";
            if (Val(aq.txtIAPSO[0].text) == 0 && s.runOpening && s.subCalMode)
                aq.Text4[1].text = std::string("To finish standardizing: set FUNCTION to READ") +
                                   kCrLf + "On the Vesk Keypad: press \"STD(9)\", then" + kCrLf +
                                   "\"<ENTER>\" 4 times, checking values, once stable" + kCrLf +
                                   "press \"COND(8)\", click [LOAD IAPSO] here to read.";
            else
                aq.Text4[1].text = std::string("Load IAPSO, set FUNCTION to READ") + kCrLf +
                                   "press <Spacebar> or click [Load IAPSO]";
            aq.Command1.tip = "Click to start reading the IAPSO standard";
            if (Val(aq.txtIAPSO[0].text) > 0) s.whatsNext = "IAPSO2";
            SetCriterionFromCfgLine(v, 20);
            break;
        case 3:
            if (mode.caption != "Sample" || !mode.value) break;
            s.whatsNext = "SAMPLE";
            caption = "LOAD SAMPLE";
            aq.Text4[1].text = std::string("Load Sample, set FUNCTION to READ") + kCrLf +
                               "press <Spacebar> or click [Load Sample]";
            if (!s.runOpening) FocusStart(v);
            aq.Command1.tip = "Click to start reading the sample";
            SetCriterionFromCfgLine(v, 21);
            s.grabCount = 0;
            aq.txtMean[1].text.clear();
            break;
        case 4:
            if (mode.caption != "Station" || !mode.value) break;
            if (s.whatsNext != "NEXT STA") {
                s.whatsNext = "STATION";
                caption = "LOAD STATION";
                aq.Text4[1].text = std::string("To Load Station Base File hit <Spacebar> ") +
                                   kCrLf + "or click [Load STATION]";
            } else {
                aq.Text4[1].text = std::string("To Load Station Base File hit <Spacebar> ") +
                                   kCrLf + "or click [NEXT STA]; Select SUB2 to END RUN";
            }
            aq.Command1.tip = "Click to load station basefile";
            FocusStart(v);
            SetCriterionFromCfgLine(v, 20);
            break;
        default: return;
    }
    s.knobAtRead = true;
}

void RunModeDblClick(Vesk& v, int index) {
    FrmVeskAquire& aq = v.frmVeskAquire;
    if (index == 4 && aq.Option1.options[4].caption == "Station") aq.Command1.caption = "NEXT STA";
}

}  // namespace vesk
