#include <QFont>
#include <QWidget>
#include <string>
#include <variant>

#include "platform/qt/layouts.h"
#include "platform/qt/window_view.h"
#include "platform/window.h"

namespace vesk {

namespace {

constexpr int kRow = 24;  // height of a one-line box
constexpr int kLabel = 18;

bool DesignedBold(WindowView& view, const std::string& control) {
    const ControlRef* ref = view.window().find(control);
    if (!ref) return false;
    if (auto* const* box = std::get_if<TextBox*>(&ref->control)) return (*box)->bold;
    if (auto* const* button = std::get_if<Button*>(&ref->control)) return (*button)->bold;
    return false;
}

// In the control's designed weight too: a box lays out its text again at every change of
// font, and each new font is one more to load before the window first shows.
void Enlarge(WindowView& view, const std::string& control, int points) {
    if (QWidget* w = view.widget(control)) {
        QFont f = w->font();
        f.setPointSize(points);
        f.setBold(DesignedBold(view, control));
        w->setFont(f);
    }
}

// The Portasal's readings, the buttons under them and the run mode.
void LayOutPortasal(WindowView& v) {
    v.place("Frame1", {8, 4, 490, 252});
    v.place("lblReading", "Frame1", {12, 22, 220, kLabel});
    v.place("txtReading", "Frame1", {12, 42, 220, 48});
    Enlarge(v, "txtReading", 20);
    v.place("lblStats(1)", "Frame1", {246, 22, 110, kLabel});
    v.place("txtStats(1)", "Frame1", {246, 42, 110, kRow});
    v.place("lblStats(0)", "Frame1", {366, 22, 110, kLabel});
    v.place("txtStats(0)", "Frame1", {366, 42, 110, kRow});
    // Station:sample, the two ratios, their average.
    const char* const ratios[] = {"txtCR(2)", "txtCR(0)", "txtCR(1)", "txtCR(3)"};
    for (int i = 0; i < 4; ++i) v.place(ratios[i], "Frame1", {12 + i * 118, 100, 110, kRow});
    v.place("lblCR1CR2", "Frame1", {12, 135, 70, kLabel});
    v.place("txtBlank(9)", "Frame1", {84, 132, 156, kRow});
    v.place("lblStats(2)", "Frame1", {248, 135, 60, kLabel});
    v.place("txtStats(2)", "Frame1", {310, 132, 166, kRow});
    v.place("Text4(1)", "Frame1", {12, 164, 464, 78});

    const char* const buttons[] = {"Command2", "Command4", "Command3", "Command5"};
    for (int i = 0; i < 4; ++i) v.place(buttons[i], {8 + i * 84, 272, 80, 30});
    v.place("Command1", {350, 264, 148, 46});
    Enlarge(v, "Command1", 14);

    v.place("Frame4", {8, 318, 490, 54});
    for (int i = 0; i < 5; ++i)
        v.place(ControlName("Option1", i), "Frame4", {12 + i * 94, 24, 90, 22});
}

void LayOutRunInfo(WindowView& v) {
    v.placeOnTab("Frame2", "SSTab1", 0, {4, 4, 470, 326});
    // Proc# to IAPSO on the left, the sample's own fields and the analyst on the right.
    for (int i = 0; i < 11; ++i) {
        const int x = i < 6 ? 10 : 240, y = 24 + (i < 6 ? i : i - 6) * 30;
        v.place(ControlName("lblStaInfo", i), "Frame2", {x, y + 3, 70, kLabel});
        v.place(ControlName("txtStaInfo", i), "Frame2", {x + 74, y, i < 6 ? 140 : 146, kRow});
    }
    v.place("lblInitials", "Frame2", {240, 177, 70, kLabel});
    v.place("Combo1", "Frame2", {314, 174, 146, kRow});
    v.place("Check2(0)", "Frame2", {10, 214, 220, 22});
    v.place("Check2(1)", "Frame2", {10, 242, 220, 22});
    v.place("Check1(1)", "Frame2", {10, 270, 220, 22});
}

void LayOutCondRatios(WindowView& v) {
    // Up to fifteen ratios, five to a row; the first row shows before any reading.
    for (int i = 1; i <= 15; ++i)
        v.placeOnTab(ControlName("txtMean", i), "SSTab1", 1,
                     {8 + (i - 1) % 5 * 92, 8 + (i - 1) / 5 * 28, 86, kRow});

    // The standards at the beginning and end of the run, and their drift.
    const char* const columns[] = {"lblBegin", "lblEnd", "lblDrift"};
    for (int j = 0; j < 3; ++j)
        v.placeOnTab(columns[j], "SSTab1", 1, {64 + j * 96, 100, 90, kLabel});
    const char* const rowLabels[] = {"lblSub", "lblPlimo", "lblIAPSO"};
    const char* const rowBoxes[] = {"txtSub", "txtPlimo", "txtIAPSO"};
    for (int i = 0; i < 3; ++i) {
        const int y = 120 + i * 28;
        v.placeOnTab(rowLabels[i], "SSTab1", 1, {8, y + 3, 52, kLabel});
        for (int j = 0; j < 3; ++j)
            v.placeOnTab(ControlName(rowBoxes[i], j), "SSTab1", 1, {64 + j * 96, y, 90, kRow});
    }
    v.placeOnTab("lblAgreeCrit", "SSTab1", 1, {356, 100, 116, kLabel});
    v.placeOnTab("txtBlank(10)", "SSTab1", 1, {356, 120, 116, kRow});
    v.placeOnTab("lblAirT", "SSTab1", 1, {356, 151, 116, kLabel});
    v.placeOnTab("txtAirT", "SSTab1", 1, {356, 171, 116, kRow});

    for (int i = 0; i < 2; ++i) {
        v.placeOnTab(ControlName("Shape1", i), "SSTab1", 1, {8 + i * 160, 214, 18, 18});
        v.placeOnTab(ControlName("Label2", i), "SSTab1", 1, {32 + i * 160, 214, 120, kLabel});
    }
    v.placeOnTab("Command8", "SSTab1", 1, {8, 246, 150, 30});
}

void LayOutRawReadings(WindowView& v) {
    for (int i = 0; i < 10; ++i)
        v.placeOnTab(ControlName("txtRead", i), "SSTab1", 2,
                     {8 + i % 5 * 92, 8 + i / 5 * 28, 86, kRow});
    v.placeOnTab("lblQuery", "SSTab1", 2, {8, 72, 300, kLabel});
    v.placeOnTab("Text4(0)", "SSTab1", 2, {8, 92, 462, kRow});
    v.placeOnTab("lblResponse", "SSTab1", 2, {8, 126, 300, kLabel});
    v.placeOnTab("Text1", "SSTab1", 2, {8, 146, 462, 180});
}

}  // namespace

void LayOutFrmVeskAquire(WindowView& view) {
    LayOutPortasal(view);
    view.place("SSTab1", {506, 4, 486, 368});
    LayOutRunInfo(view);
    LayOutCondRatios(view);
    LayOutRawReadings(view);
    view.place("datalog", {8, 380, 984, 288});
    view.setClientSize({1000, 676});
}

}  // namespace vesk
