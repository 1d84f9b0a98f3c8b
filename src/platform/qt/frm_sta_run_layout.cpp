#include <QLabel>
#include <string>

#include "platform/qt/layouts.h"
#include "platform/qt/window_view.h"
#include "platform/window.h"

namespace vesk {

namespace {

constexpr int kRow = 24;
constexpr int kLabel = 18;
constexpr int kPitch = 30;

void Field(WindowView& v, int index, int x, int y, int width) {
    v.place(ControlName("lblText2", index), {x, y + 3, 72, kLabel});
    v.place(ControlName("Text2", index), {x + 76, y, width, kRow});
}

}  // namespace

// The station on the left, the run on the right, then the sample source, the instructions
// and the commands.
void LayOutFrmStaRun(WindowView& view) {
    for (int i = 0; i < 4; ++i) Field(view, i, 8, 8 + i * kPitch, 160);
    // The meter's reading goes into the air temperature, beside its button.
    for (int i = 4; i < 8; ++i) Field(view, i, 262, 8 + (i - 4) * kPitch, i == 6 ? 116 : 160);
    view.place("Command2", {458, 7 + 2 * kPitch, 40, kRow + 2});
    view.place("lblAnalyst", {8, 8 + 4 * kPitch + 3, 72, kLabel});
    view.place("Combo1", {84, 8 + 4 * kPitch, 160, kRow});

    const int options = 8 + 5 * kPitch + 6;
    view.place("Option1(0)", {8, options, 140, 22});
    view.place("Option1(1)", {156, options, 150, 22});
    view.place("Option1(2)", {314, options, 184, 22});

    view.place("Text1", {8, options + 32, 490, 120});
    const int buttons = options + 162;
    view.place("cmdCal", {8, buttons, 100, 30});
    view.place("Command1", {114, buttons, 100, 30});
    view.place("cmdOK", {408, buttons, 90, 30});
    view.setClientSize({506, buttons + 38});
}

}  // namespace vesk
