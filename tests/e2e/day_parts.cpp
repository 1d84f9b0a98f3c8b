#include "day_parts.h"

#include <QMessageBox>
#include <functional>
#include <string>
#include <vector>

#include "analyst.h"
#include "core/data_log.h"
#include "core/vesk.h"
#include "platform/color.h"

namespace vesk::e2e {

namespace {

constexpr const char* kAcceptSubTitle = "Accept SUB Readings?";
constexpr const char* kAcceptSub =
    "Do you want to accept these SUB readings? Y to accept, N to start over";

std::string Row(const Analyst& a, int row) {
    const Grid& log = a.v.frmVeskAquire.datalog;
    std::string text = log.textAt(row, 0);
    for (int c = 1; c < kDataLogCols; ++c) text += "," + log.textAt(row, c);
    return text;
}

std::string Cell(const Analyst& a, int row, int col) {
    return a.v.frmVeskAquire.datalog.textAt(row, col);
}

int DataRow(const Analyst& a) {
    return a.v.state.dataRow;
}

Color Lamp(const Analyst& a) {
    return a.v.frmVeskAquire.Shape1[1].fill;
}

// The FUNCTION lamp shows the knob as the Portasal last reported it: red at STDBY, green at
// READ. Waiting for its change makes sure that what the program reads next is the water
// now in the cell, not a late answer about the water before.
void WaitLamp(Analyst& a, Color c, const char* what) {
    a.waitFor([&] { return Lamp(a) == c; }, 15000, std::string("the FUNCTION lamp ") + what);
}

void WaitKnobAtRead(Analyst& a) {
    WaitLamp(a, colors::green, "to turn green");
}

// A bottle or a standard: what START shows while it is read, the ratio of the water in the
// cell for each grab, and whether the agreeing pair asks to accept a Sub.
struct Bottle {
    std::string reading;
    std::vector<std::string> grabs;
    bool askSub = false;
};

void ReadUntilSave(Analyst& a, const std::string& reading) {
    WaitKnobAtRead(a);
    a.pressStart();
    a.waitForStart("READING " + reading);
    a.waitForStart("SAVE " + reading);
}

// One bottle from its LOAD caption to its acceptance: the cell is filled with the first
// grab's water, the knob goes to READ, and every grab after the first is read after a flush
// with the next water. `whileReading` runs as the last grab is being read.
void RunBottle(Analyst& a, const Bottle& b, const std::function<void()>& whileReading = {}) {
    const int before = DataRow(a);
    if (Lamp(a) != colors::red) {
        a.sim("knob STDBY");
        WaitLamp(a, colors::red, "to turn red");
    }
    a.sim("ratio " + b.grabs.front());
    a.sim("knob READ");
    if (b.grabs.size() == 1 && whileReading) whileReading();
    ReadUntilSave(a, b.reading);
    for (size_t i = 1; i < b.grabs.size(); ++i) {
        a.pressStart();
        a.waitForStart("STDBY+FLUSH");
        a.check(DataRow(a) == before,
                b.reading + ": grab " + std::to_string(i) + " alone was accepted");
        // The flush: the next water, then the knob back to READ.
        a.sim("ratio " + b.grabs[i]);
        a.sim("knob STDBY");
        a.waitForStart("NEXT READ");
        a.sim("knob READ");
        if (i + 1 == b.grabs.size() && whileReading) whileReading();
        ReadUntilSave(a, b.reading);
    }
    if (b.askSub) a.expectBox(kAcceptSubTitle, kAcceptSub, QMessageBox::Yes);
    a.pressStart();
    a.waitAnswered();
    a.waitFor([&] { return DataRow(a) == before + 1 && a.start() != "BATH_T"; }, 15000,
              b.reading + " to be accepted into row " + std::to_string(before + 1));
}

// After a sample's acceptance: the next bottle's water in the cell, the knob to STDBY.
void NextBottle(Analyst& a, const std::string& ratio, const std::string& expectStart) {
    a.waitForStart("STDBY+FLUSH");
    if (!ratio.empty()) a.sim("ratio " + ratio);
    a.sim("knob STDBY");
    a.waitForStart(expectStart);
}

void StationRunForm(Analyst& a, const std::string& procNum, const std::string& airTemp) {
    Vesk& v = a.v;
    a.waitShown(v.frmStaRun);
    a.check(!a.shown(v.frmVeskAquire), "the acquisition window steps back for the station form");
    a.check(a.shownText(v.frmStaRun, "Text2(0)") == procNum,
            "the station form offers " + procNum + ", not " + a.shownText(v.frmStaRun, "Text2(0)"));
    a.type(v.frmStaRun, "Text2(6)", airTemp);
    a.click(v.frmStaRun, "cmdOK");
    a.waitShown(v.frmStaRun, false);
    a.waitShown(v.frmVeskAquire);
    a.waitForStart("LOAD SAMPLE");
}

void NextStation(Analyst& a) {
    a.expectBox("Run Next Sta?",
                "Run another station? Yes to continue or No to switch to SUB/IAPSO/PLIMO",
                QMessageBox::Yes);
}

// Station 003's twelve bottles: the third needs a third grab, the fifth gets a comment
// while it is read, the eighth was never drawn and is skipped, and a replicate of the
// eleventh is inserted before the twelfth.
void Station003(Analyst& a) {
    Vesk& v = a.v;
    const Bottle s = {"SAMPLE", {}};
    auto bottle = [&](std::vector<std::string> grabs) {
        Bottle b = s;
        b.grabs = std::move(grabs);
        return b;
    };
    RunBottle(a, bottle({"0.96812", "0.96813"}));
    NextBottle(a, "0.97105", "LOAD SAMPLE");
    RunBottle(a, bottle({"0.97105", "0.97107"}));
    NextBottle(a, "0.97630", "LOAD SAMPLE");
    // The first two grabs disagree by 0.00011: a third one is read.
    RunBottle(a, bottle({"0.97630", "0.97641", "0.97632"}));
    a.check(Cell(a, 4, colCf) == "3", "sample 3 took three grabs: cf " + Cell(a, 4, colCf));
    NextBottle(a, "0.98104", "LOAD SAMPLE");
    RunBottle(a, bottle({"0.98104", "0.98104"}));
    NextBottle(a, "0.98421", "LOAD SAMPLE");
    // Sample 5: the bottle had leaked; the analyst notes it in its row while it is read.
    RunBottle(a, bottle({"0.98421", "0.98423"}), [&] {
        a.clickCell(v.frmVeskAquire, "datalog", 6, colDrwCom);
        a.expectBox("Enter a Comment?", "Do you want enter a comment? Y/N", QMessageBox::Yes);
        a.key(Qt::Key_F9);
        a.waitAnswered();
        a.waitShown(v.frmComment);
        a.type(v.frmComment, "Text1", "bottle leaked, cap loose");
        a.click(v.frmComment, "Option1(0)");
        a.click(v.frmComment, "Command1(0)");
        a.waitShown(v.frmComment, false);
    });
    NextBottle(a, "0.98655", "LOAD SAMPLE");
    RunBottle(a, bottle({"0.98655", "0.98656"}));
    NextBottle(a, "0.98780", "LOAD SAMPLE");
    RunBottle(a, bottle({"0.98780", "0.98782"}));
    NextBottle(a, "", "LOAD SAMPLE");

    // Sample 8's Niskin did not close: Skip.
    a.click(v.frmVeskAquire, "Command5");
    a.waitForStart("LOAD SAMPLE");
    a.check(Row(a, 9) ==
                "003,0008,0017,200,12.00,-99.000,-99.000,-99.000,-99.000,-99.000,"
                "-99.000,34.545,,045,,,,,8",
            "the skipped sample's row: " + Row(a, 9));
    RunBottle(a, bottle({"0.98902", "0.98903"}));
    a.check(Cell(a, 10, colSmp) == "0009", "sample 9 went into row 10");
    NextBottle(a, "0.98951", "LOAD SAMPLE");
    RunBottle(a, bottle({"0.98951", "0.98950"}));
    NextBottle(a, "0.98977", "LOAD SAMPLE");
    RunBottle(a, bottle({"0.98977", "0.98979"}));
    NextBottle(a, "0.98978", "LOAD SAMPLE");

    // A replicate of sample 11 (Niskin 14) was drawn: Insert, before the twelfth bottle.
    a.click(v.frmVeskAquire, "Command4");
    a.waitShown(v.frmAddSample);
    const Grid& form = v.frmAddSample.addSample;
    a.check(form.textAt(13, colSmp) == "0012" && form.textAt(13, colNis) == "0015" &&
                form.textAt(13, colDpth) == "750",
            "the row prepared for the new sample: " + form.textAt(13, colSmp) + "," +
                form.textAt(13, colNis) + "," + form.textAt(13, colDpth));
    a.typeIntoCell(v.frmAddSample, "addSample", 13, colSmp, "0013", 4);
    a.typeIntoCell(v.frmAddSample, "addSample", 13, colNis, "0014", 4);
    a.expectBox("Vesk", "Row inserted, continue run.", QMessageBox::Ok);
    a.click(v.frmAddSample, "Command1(0)");
    a.waitAnswered();
    a.waitShown(v.frmAddSample, false);
    a.check(Cell(a, 14, colSmp) == "0012" && Cell(a, 14, colNis) == "0013",
            "sample 12 moved down to row 14: " + Row(a, 14));
    RunBottle(a, bottle({"0.98978", "0.98978"}));
    NextBottle(a, "0.98990", "LOAD SAMPLE");
    RunBottle(a, bottle({"0.98990", "0.98991"}));
    NextBottle(a, "", "NEXT STA");
}

void Standards(Analyst& a) {
    Vesk& v = a.v;
    a.click(v.frmVeskAquire, "Option1(2)");
    a.waitForStart("LOAD IAPSO");
    RunBottle(a, {"IAPSO", {"0.99985", "0.99986"}});
    a.waitForStart("LOAD PLIMO");
    RunBottle(a, {"PLIMO", {"0.99979", "0.99977"}});
    NextBottle(a, "", "NEXT STA");
}

// From station 504's third sample accepted to the end: the fourth, the closing Sub, the air
// temperature from the thermometer, SAVE+PRINT and the end of the program.
void EndOfRun(Analyst& a) {
    Vesk& v = a.v;
    NextBottle(a, "0.98995", "LOAD SAMPLE");
    RunBottle(a, {"SAMPLE", {"0.98995", "0.98995"}});
    NextBottle(a, "0.99316", "NEXT STA");

    // The closing Sub: the begin Sub is the run's, so this one is SUB2.
    a.click(v.frmVeskAquire, "Option1(0)");
    a.waitForStart("LOAD SUB");
    RunBottle(a, {"SUB2", {"0.99316", "0.99317"}, true});
    a.waitForStart("SAVE+PRINT");

    a.sim("air 22.37");
    a.pressStart();
    a.waitShown(v.frmAirTemp);
    // A meter slow to answer leaves the run's start temperature in the box: Update again.
    for (int tries = 0; a.shownText(v.frmAirTemp, "Text1") != "22.3"; ++tries) {
        if (tries == 3) Stop("the thermometer's 22.3 never reached the air temperature window");
        a.click(v.frmAirTemp, "Command1(1)");
        a.idle(500);
    }
    a.sim("knob STDBY");
    a.expectBox("Quit Data Acquisition...",
                "Click OK to Exit - Be sure the function knob is on STDBY.", QMessageBox::Ok);
    a.click(v.frmAirTemp, "Command1(0)");
    a.waitAnswered(60000);
}

}  // namespace

void FirstPart(Analyst& a, bool killed) {
    Vesk& v = a.v;
    a.waitForStart("START", 10000);
    a.sim("knob STDBY");
    a.sim("bath 24.002");
    a.sim("ratio 0.99314");

    // START: the instructions, then the opening Sub against its nominal ratio.
    a.pressStart();
    a.waitShown(v.frmStartup);
    a.click(v.frmStartup, "cmdOK");
    a.waitShown(v.frmStartup, false);
    a.waitForStart("LOAD SUB1");
    RunBottle(a, {"SUB1", {"0.99314"}, true});
    a.check(Row(a, 1).rfind("003,0000,SUBS,0000,24.002,0.99313,0.99314,", 0) == 0,
            "the opening Sub's row: " + Row(a, 1));
    NextBottle(a, "0.96812", "LOAD STATION");

    a.expectBox("Run Station Samples?",
                "Load Station Base File? Y/N (No to run IAPSO or Plimo; cancel for samples)",
                QMessageBox::Yes);
    a.pressStart();
    a.waitAnswered();
    a.waitForStart("LOAD SAMPLE");
    Station003(a);
    Standards(a);
    Say("station 003 and the standards done");

    // Station 004, three bottles.
    NextStation(a);
    a.pressStart();
    a.waitAnswered();
    StationRunForm(a, "004", "22.4");
    const Bottle s004[] = {{"SAMPLE", {"0.97010", "0.97012"}},
                           {"SAMPLE", {"0.98505", "0.98506"}},
                           {"SAMPLE", {"0.98860", "0.98862"}}};
    for (size_t i = 0; i < 3; ++i) {
        RunBottle(a, s004[i]);
        NextBottle(a, i < 2 ? s004[i + 1].grabs.front() : "", i < 2 ? "LOAD SAMPLE" : "NEXT STA");
    }
    Say("station 004 done");

    // Its continuation 504 has a base file and an earlier raw data file: it is offered.
    NextStation(a);
    a.expectBox("Ruvod Sta 504 Found, Run Next?", "Run Ruvod Sta504? Y/N", QMessageBox::Yes);
    a.pressStart();
    a.waitAnswered();
    StationRunForm(a, "504", "22.5");
    RunBottle(a, {"SAMPLE", {"0.98960", "0.98961"}});
    NextBottle(a, "0.98981", "LOAD SAMPLE");
    RunBottle(a, {"SAMPLE", {"0.98981", "0.98983"}});
    NextBottle(a, "0.98990", "LOAD SAMPLE");

    // Sample 3: the first grab, and the second is being read when the program is killed.
    const int before = DataRow(a);
    a.sim("knob READ");
    ReadUntilSave(a, "SAMPLE");
    a.pressStart();
    a.waitForStart("STDBY+FLUSH");
    a.sim("ratio 0.98992");
    a.sim("knob STDBY");
    a.waitForStart("NEXT READ");
    a.sim("knob READ");
    WaitKnobAtRead(a);
    a.pressStart();
    a.waitForStart("READING SAMPLE");
    if (!killed) {
        // The same day without the kill, to compare its files with the killed one's.
        a.waitForStart("SAVE SAMPLE");
        a.pressStart();
        a.waitFor([&] { return DataRow(a) == before + 1 && a.start() != "BATH_T"; }, 15000,
                  "sample 3 to be accepted");
        EndOfRun(a);
        return;
    }
    Say(kKillPoint);
    a.idle(60000);
    Stop("the program was not killed");
}

void SecondPart(Analyst& a, const Bench& bench) {
    Vesk& v = a.v;
    a.waitForStart("START", 10000);
    // The cell is flushed while the program starts again.
    a.sim("knob STDBY");

    // F6 before START, and the insurance backup beside the station's base file.
    a.expectBox("Reload aborted or completed run?", "Do you want to import a backup csv? Y/N",
                QMessageBox::Yes);
    a.expectFileDialog(bench.host("Q/MERID/2019/1904/SALT"),
                       bench.host("Q/MERID/2019/1904/SALT/Salt504.csv"));
    a.expectBox("Continue Run?",
                "Do you want to continue the run? Y/N (Yes continues with next sample, No loads "
                "next sta, cancel Saves+Prints",
                QMessageBox::Yes);
    a.key(Qt::Key_F6);
    a.waitAnswered();
    a.waitForStart("LOAD SAMPLE");
    // The run comes back as it was: from the opening Sub, with its begin, to the last
    // accepted row, 504's second sample in row 21.
    a.check(Row(a, 1).rfind("003,0000,SUBS,0000,24.002,0.99313,0.99314,", 0) == 0,
            "the reloaded run starts with the opening Sub: " + Row(a, 1));
    a.check(a.shownText(v.frmVeskAquire, "txtSub(0)") == "0.99314",
            "the begin Sub is back: \"" + a.shownText(v.frmVeskAquire, "txtSub(0)") + "\"");
    a.check(DataRow(a) == 21,
            "the reloaded run's last row is 21, not " + std::to_string(DataRow(a)));
    const int next = DataRow(a) + 1;
    a.check(Cell(a, next, colSta) == "504" && Cell(a, next, colSmp) == "0003",
            "the run goes on with station 504's third sample, row " + std::to_string(next) + ": " +
                Row(a, next));

    RunBottle(a, {"SAMPLE", {"0.98990", "0.98992"}});
    EndOfRun(a);
}

void ThirdPart(Analyst& a) {
    a.waitForStart("START", 10000);
    a.expectBox("Do You Want to Quit? Y/N", "Do You Want to Quit? Y/N", QMessageBox::Yes);
    a.click(a.v.frmVeskAquire, "Command3");
    a.waitAnswered();
}

}  // namespace vesk::e2e
