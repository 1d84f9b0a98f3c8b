/*
 * Fills the start-up instructions and handles the buttons of the start-up and comment windows.
 * Both hand control back to the acquisition window: StartupOk shows it with the first loading step
 * on its button, and CommentCommand writes the comment into its data log and makes sure its timer
 * runs again. Everything they share passes through the Vesk object, mainly its windows and run
 * state.
 */
#include "dialogs/small_dialogs.h"

#include "core/vb_strings.h"
#include "core/vesk.h"
#include "measure/reading_cycle.h"

namespace vesk {

namespace {

const char* const kInstructions[] = {
    "Step 1: Check Bath Temperature by pressing TEMP(4) on the keypad",
    "        press the up-arrow twice to check both sensors 'TH1' & 'TH2', ",
    "        then down-arrow twice to return to ave degC reading 'TEMP'.",
    "",
    "Step 2: Load SUB/IAPSO - Load SUB if running samples; IAPSO if calibrating Sub,",
    "        flush the cell several times while performing Steps 3 & 4.",
    "",
    "Step 3: Reference - with the function knob on STDBY",
    "        press REF(6) on the keypad, wait till both + and - readings agree",
    "        within +-1 then press COND(8)(or any key)",
    "",
    "Step 4: Zero - set function knob to ZERO; press COND(8) on the keypad",
    "        once stable, press the ZERO(5) key, check zeroing, if good then",
    "        press COND(8), set function knob to STDBY",
    "",
    "Step 5: Once the cell is flushed thoroughly, click [OK] to continue then",
    "        follow the instructions in the blue box, using the Portasal keypad",
    "        to Standardize. Values will not display until you press [Load Sub1].",
    "",
};

// The run files are comma-separated lines without quoting: a comment stays on one line and
// its commas become semicolons, so the data log shows what the files keep and a reload
// gives back.
std::string OneLineComment(const std::string& text) {
    // For example, "Cell 3, flushed", a blank line and "bad cap " give "Cell 3; flushed; bad cap".
    std::string comment, line;
    auto endLine = [&] {
        const std::string kept = Trim(line);
        // Blank lines add nothing, which also covers CR LF: the CR ends the line and the LF then
        // ends an empty one.
        if (!kept.empty()) comment += (comment.empty() ? "" : "; ") + kept;
        line.clear();
    };
    for (char c : text) {
        if (c == '\r' || c == '\n')
            endLine();
        else
            line += c == ',' ? ';' : c;
    }
    // The last line usually has no line end of its own and would be lost without this call.
    endLine();
    return comment;
}

}  // namespace

void FrmStartupLoad(Vesk& v) {
    std::string text;
    for (const char* line : kInstructions) text += std::string(line) + "\r\n";
    v.frmStartup.Text1.text = text;
}

void StartupOk(Vesk& v) {
    FrmVeskAquire& aq = v.frmVeskAquire;
    v.frmStartup.hide();
    aq.show();
    if (v.state.runOpening)
        aq.Text4[1].text =
            std::string("To finish standardizing: set FUNCTION to READ\r\n") +
            "On the Vesk Keypad: press \"STD(9)\", then\r\n" +
            "\"<ENTER>\" 4 times, checking values, once stable\r\n" +
            (v.state.subCalMode ? "press \"COND(8)\", click [LOAD IAPSO] here to read."
                                : "press \"COND(8)\", click [LOAD SUB1] here to read.");
    SizeReadings(v);
    // The caption is also state: ParsePortasalReply compares it, and one beginning with "LOAD"
    // lets it put "R?" in the query box while the knob is at READ.
    aq.Command1.caption = "LOAD " + v.state.whatsNext;
    aq.setFocus("Command1");
}

void CommentCommand(Vesk& v, int index) {
    FrmComment& w = v.frmComment;
    FrmVeskAquire& aq = v.frmVeskAquire;
    if (index == 0) {
        Grid& log = aq.datalog;
        const int column = w.Option1.selected() == 0 ? 16 : 17;
        // Only the column is chosen here; the text goes to whichever row the log is on.
        log.setCol(column);
        log.setText(OneLineComment(w.Text1.text));
        // Only OK empties the box; Cancel leaves the typed text in it.
        w.Text1.text.clear();
    }
    // Runs for Cancel as well as OK, so acquisition does not stay paused after either button.
    if (!aq.Timer1.enabled()) aq.Timer1.setEnabled(true);
    w.hide();
}

}  // namespace vesk
