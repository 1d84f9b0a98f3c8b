/*
 * Turns the choice of a run mode into the state that the START button works from: whatsNext, the
 * caption of Command1, the prompt, the tip and the agreement criterion. A standard has to pass
 * StandardMayRunNow before any of these change, so a refusal leaves the run as it was. The caption
 * keeps the plain name of a standard, while whatsNext gains a "2" once the opening reading of that
 * standard exists. Clicks and selections made by other code come through the same path.
 */
#include "run/run_modes.h"

#include "core/lenient_number.h"
#include "core/picture_format.h"
#include "core/vb_strings.h"
#include "core/vesk.h"
#include "measure/grabs.h"
#include "measure/reading_cycle.h"

namespace vesk {

namespace {

constexpr const char* kCrLf = "\r\n";

// A focused button is pressed by the space bar, which is what the prompts in Text4[1] tell the
// analyst to use.
void FocusStart(Vesk& v) {
    v.frmVeskAquire.setFocus("Command1");
}

int GrabsTaken(Vesk& v) {
    int taken = 0;
    // Filled boxes are counted rather than grabCount taken as it is, because OpenRun sets the
    // count to 1 with a text that may be empty. A count of 3 with box 2 empty gives 2.
    for (int i = 1; i <= v.state.grabCount && i <= 15; ++i)
        if (!v.frmVeskAquire.txtMean[i].text.empty()) ++taken;
    return taken;
}

// The run mode that names what is being run.
int ModeOf(const std::string& whatsNext) {
    if (whatsNext == "SAMPLE") return 3;
    if (whatsNext == "STATION" || whatsNext == "NEXT STA") return 4;
    // The prefix lets "PLIMO2" and "IAPSO2" share the mode of their opening readings. Whatever
    // matches nothing here, "SUB" and "SUB2" included, is mode 0.
    if (Left(whatsNext, 5) == "PLIMO") return 1;
    if (Left(whatsNext, 5) == "IAPSO") return 2;
    return 0;
}

// A standard chosen in the middle of a sample would take over its grabs (the Sub is
// compared with them) or, as the closing Sub, end the run with samples still to run: the
// analyst says whether that is meant. A calibration runs only standards, and an acceptance
// that selects the next standard itself ("BATH_T") has nobody to ask.
bool StandardMayRunNow(Vesk& v, int index) {
    FrmVeskAquire& aq = v.frmVeskAquire;
    RunState& s = v.state;
    if (s.subCalMode || aq.Command1.caption == "BATH_T") return true;
    // The grab boxes also serve the standards, so their content counts as a sample's only while a
    // sample is being read.
    const int grabs = s.whatsNext == "SAMPLE" ? GrabsTaken(v) : 0;
    // A value in txtSub[0] is the opening Sub, which makes the next Sub the closing one.
    const bool closing = index == 0 && Val(aq.txtSub[0].text) > 0;
    int toRun = 0;
    // dataRow is the last row filled. With dataRow 10 and stationLastRow 12, rows 11 and 12 are
    // examined, and those holding no sample are not counted.
    if (closing)
        for (int r = s.dataRow + 1; r <= s.stationLastRow; ++r)
            if (HoldsSample(aq.datalog, r)) ++toRun;
    if (grabs == 0 && toRun == 0) return true;
    const std::string name = index == 0   ? (closing ? "closing Sub" : "Sub")
                             : index == 1 ? "Plimo"
                                          : "IAPSO";
    std::string prompt;
    if (grabs > 0)
        prompt = "The sample being read (row " + std::to_string(s.dataRow + 1) + ") has " +
                 std::to_string(grabs) + (grabs == 1 ? " grab" : " grabs") +
                 " taken; they are cleared. ";
    if (toRun > 0)
        prompt += "Station " + s.staNum + " has " + std::to_string(toRun) +
                  (toRun == 1 ? " sample" : " samples") +
                  " still to run, and the closing Sub ends the run. ";
    else if (closing)
        prompt += "The closing Sub ends the run. ";
    else
        prompt += "The sample is read again after the " + name + ". ";
    prompt += "Run the " + name + " now? Y/N";
    if (v.MsgBox(prompt, Buttons::YesNo, "Run a standard now?") != Answer::Yes) {
        // The click has already moved the option button. whatsNext still names the old mode,
        // because RunModeClick writes it only after this check, so the button can be put back from
        // it.
        aq.Option1.preset(ModeOf(s.whatsNext));
        return false;
    }
    if (grabs > 0) {
        // The standard uses the same boxes, so the sample's grabs have to go before it starts.
        s.grabCount = 0;
        ClearReadingDisplays(v);
        ResetForNextRead(v);
    }
    return true;
}

}  // namespace

void SetCriterionFromCfgLine(Vesk& v, int line) {
    // The criterion is held as text with five decimals, so finer digits in the configuration line
    // are lost here: 0.000024 becomes 0.00002.
    v.frmVeskAquire.txtBlank[10].text =
        FormatSingle(static_cast<float>(Val(v.state.cfgLines[line])), "0.00000");
}

void RunModeClick(Vesk& v, int index) {
    FrmVeskAquire& aq = v.frmVeskAquire;
    RunState& s = v.state;
    // This is a reference, so each assignment to it below changes the button at once.
    std::string& caption = aq.Command1.caption;
    if (caption == "&START") {
        v.MsgBox("Click [Start] first, then select sample type.");
        return;
    }
    // Only the standards, 0 to 2, can take over a sample's grabs or end the run; Sample and
    // Station need no such question.
    if (index <= 2 && !StandardMayRunNow(v, index)) return;
    // index must already name an existing option here, before the switch sorts out the cases.
    const OptionButton& mode = aq.Option1.options[static_cast<size_t>(index)];
    switch (index) {
        case 0:
            s.whatsNext = "SUB";
            caption = "LOAD SUB";
            aq.Text4[1].text = std::string("Load Sub, set FUNCTION to READ then") + kCrLf +
                               "hit <Spacebar> or click [Load Sub]";
            FocusStart(v);
            aq.Command1.tip = "Click to start reading the conductivity";
            // The closing Sub is told apart only in whatsNext; the caption remains "LOAD SUB".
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
            // The longer prompt is for the first IAPSO of a calibration, when the instrument
            // itself still has to be standardized. CalibClick sets runOpening and subCalMode
            // before it selects this mode.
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
            // This break leaves only the switch, so knobAtRead is still set below.
            if (mode.caption != "Sample" || !mode.value) break;
            s.whatsNext = "SAMPLE";
            caption = "LOAD SAMPLE";
            aq.Text4[1].text = std::string("Load Sample, set FUNCTION to READ") + kCrLf +
                               "press <Spacebar> or click [Load Sample]";
            if (!s.runOpening) FocusStart(v);
            aq.Command1.tip = "Click to start reading the sample";
            SetCriterionFromCfgLine(v, 21);
            // A count of 0 makes TakeGrab begin again at box 1, so a sample is not paired with
            // what was read before it.
            s.grabCount = 0;
            aq.txtMean[1].text.clear();
            break;
        case 4:
            if (mode.caption != "Station" || !mode.value) break;
            // RunNextStation sets "NEXT STA" before it selects this mode, and both whatsNext and
            // the caption have to survive the selection.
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
    // A double-click raises Click first, so RunModeClick has already run; only its caption is
    // replaced here.
    if (index == 4 && aq.Option1.options[4].caption == "Station") aq.Command1.caption = "NEXT STA";
}

}  // namespace vesk
