#include "station/create_base.h"

#include <algorithm>
#include <cctype>

#include "core/date_format.h"
#include "core/lenient_number.h"
#include "core/pad_str.h"
#include "core/picture_format.h"
#include "core/vb_strings.h"
#include "core/vesk.h"
#include "platform/window.h"
#include "station/station_loading.h"

namespace vesk {

namespace {

bool AllDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Every field is checked before the file is touched, so a refusal leaves no file behind.
// The refusal names the field and puts the focus into it.
bool FieldsAreUsable(Vesk& v) {
    FrmCreateBase& form = v.frmCreateBase;
    auto refuse = [&](const std::string& message, int field) {
        v.MsgBox(message);
        form.setFocus(ControlName("Text1", field));
        return false;
    };
    auto field = [&](int i) { return Trim(form.Text1[static_cast<size_t>(i)].text); };
    if (Val(field(2)) > 100) return refuse("Max number of samples is 100!", 2);
    // The number names the file: digits only, so it cannot lead out of the salt folder.
    if (!AllDigits(field(0)) || field(0).size() > 3)
        return refuse("ProcNum field must be a number of up to three digits, fix and re-try!", 0);
    if (!AllDigits(field(2)))
        return refuse(
            "Total Number of Samples field cannot be empty or non-numeric, fix and re-try!", 2);
    if (!(RoundHalfEven(Val(field(3))) > 0))
        return refuse("Niskin field cannot be empty or non-numeric, fix and re-try!", 3);
    if (!(RoundHalfEven(Val(field(4))) > 0))
        return refuse("Sample field cannot be empty or non-numeric, fix and re-try!", 4);
    return true;
}

void CreateFile(Vesk& v) {
    RunState& s = v.state;
    FrmCreateBase& form = v.frmCreateBase;
    auto field = [&](int i) -> std::string& { return form.Text1[static_cast<size_t>(i)].text; };
    if (!FieldsAreUsable(v)) return;
    s.procNum = Trim(field(0));
    PadStr(s.procNum, 3, "L", "0");
    s.baseFileName = s.saltBasePath + "salt" + s.procNum;
    if (v.fs().exists(s.baseFileName) &&
        v.MsgBox("File " + s.baseFileName + " already present!  Overwrite?", Buttons::YesNo,
                 "File Found!  Overwrite?") == Answer::No)
        return;

    // Line 1 is the cast's line and station; without one the file stands for a standards
    // run, numbered 999.
    const std::string lineSta = Trim(field(1));
    const std::string number = lineSta.empty() ? "999" : Trim(field(0));
    s.procNum = number;
    std::vector<std::string> lines{lineSta.empty() ? number : lineSta};
    if (field(5).empty() || field(6).empty()) {
        const DateTime now = v.clock().now();
        field(5) = FormatDate(now, "YYYY MMM DD");
        field(6) = FormatDate(now, "HH:MM:SS");
    }
    lines.push_back(Trim(field(5)) + " " + Trim(field(6)));
    s.saltCase = field(7).empty() ? "000" : Format(Val(field(7)), "000");
    lines.push_back(number + "  " + Trim(field(2)) + " " + s.saltCase);

    const double niskin = RoundHalfEven(Val(field(3)));
    const double sample = RoundHalfEven(Val(field(4)));
    const double count = RoundHalfEven(Val(field(2)));
    for (double n = 0; n < count; ++n)
        lines.push_back(Format(niskin + n, "000") + "  " + Format(sample + n, "000") +
                        "  999   16.00  33.333");
    // A file that could not be written is not loaded: the form stays for another try.
    if (!v.fs().writeLines(s.baseFileName, lines)) return;

    LoadStation(v, s.baseFileName);
    FrmVeskAquire& aq = v.frmVeskAquire;
    aq.show();
    aq.txtStaInfo[0].text = s.procNum;
    if (lineSta.empty()) aq.txtStaInfo[1].text = "CALIB";
    v.frmCreateBase.unload();
}

}  // namespace

void FrmCreateBaseLoad(Vesk& v) {
    v.frmStaRun.hide();
}

void CreateBaseKeyPress(Vesk& v, int index, int& keyAscii) {
    if (keyAscii != KeyReturn) return;
    keyAscii = 0;
    v.frmCreateBase.setFocus(index < 7 ? ControlName("Text1", index + 1)
                                       : ControlName("cmdCreateBase", 0));
}

void CreateBaseCommand(Vesk& v, int index) {
    if (index == 0) CreateFile(v);
    if (index == 2) v.platform.endProgram();
}

}  // namespace vesk
