/*
 * Places a label over its text box, with two buttons stacked to the right, in a small client area.
 */
#include "platform/qt/layouts.h"
#include "platform/qt/window_view.h"

namespace vesk {

void LayOutFrmAirTemp(WindowView& view) {
    view.place("Label1", {12, 10, 180, 18});
    view.place("Text1", {12, 30, 180, 24});
    view.place("Command1(1)", {204, 28, 86, 28});
    view.place("Command1(0)", {204, 62, 86, 28});
    view.setClientSize({302, 100});
}

}  // namespace vesk
