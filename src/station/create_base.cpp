#include "station/create_base.h"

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

void CreateFile(Vesk& v) {
    RunState& s = v.state;
    FrmCreateBase& form = v.frmCreateBase;
    auto field = [&](int i) -> std::string& { return form.Text1[static_cast<size_t>(i)].text; };
    if (Val(field(2)) > 100) {
        v.MsgBox("Max number of samples is 100!");
        form.setFocus("Text1(2)");
        return;
    }
    s.procNum = Trim(field(0));
    PadStr(s.procNum, 3, "L", "0");
    s.baseFileName = s.saltBasePath + "salt" + s.procNum;
    if (v.fs().exists(s.baseFileName) &&
        v.MsgBox("File " + s.baseFileName + " already present!  Overwrite?", Buttons::YesNo,
                 "File Found!  Overwrite?") == Answer::No)
        return;

    std::vector<std::string> lines;
    const std::string number = Trim(field(1)).empty() ? "999" : Trim(field(0));
    s.procNum = number;
    lines.push_back(number);
    if (field(5).empty() || field(6).empty()) {
        const DateTime now = v.clock().now();
        field(5) = FormatDate(now, "YYYY MMM DD");
        field(6) = FormatDate(now, "HH:MM:SS");
    }
    lines.push_back(Trim(field(5)) + " " + Trim(field(6)));
    s.saltCase = field(7).empty() ? "000" : Format(Val(field(7)), "000");
    lines.push_back(number + "  " + field(2) + " " + s.saltCase);

    const double niskin = RoundHalfEven(Val(field(3)));
    const double sample = RoundHalfEven(Val(field(4)));
    std::string refusal;
    if (!(niskin > 0))
        refusal = "Niskin field cannot be empty or non-numeric, fix and re-try!";
    else if (!(sample > 0))
        refusal = "Sample field cannot be empty or non-numeric, fix and re-try!";
    if (!refusal.empty()) {
        v.fs().writeLines(s.baseFileName, lines);
        v.MsgBox(refusal);
        return;
    }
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
    aq.txtStaInfo[1].text = "CALIB";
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
