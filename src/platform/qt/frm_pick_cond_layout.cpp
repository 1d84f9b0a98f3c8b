/*
 * Arranges wrapped instructions, ten numbered boxes in two rows of five, a labelled pair of boxes
 * and a row of three buttons.
 */
#include <QLabel>

#include "platform/qt/layouts.h"
#include "platform/qt/window_view.h"
#include "platform/window.h"

namespace vesk {

namespace {

constexpr int kRow = 24;
constexpr int kLabel = 18;
constexpr int kButton = 30;

}  // namespace

void LayOutFrmPickCond(WindowView& view) {
    // The instructions run over two lines at this width.
    if (auto* label = qobject_cast<QLabel*>(view.widget("Label1"))) label->setWordWrap(true);
    view.place("Label1", {8, 8, 474, 40});
    // Numbering starts at 1, hence i - 1: box 6 opens the second row at x = 8, y = 86, and box 10
    // ends at 392 + 90 = 482, level with the label's right edge.
    for (int i = 1; i <= 10; ++i)
        view.place(ControlName("txtMean", i),
                   {8 + (i - 1) % 5 * 96, 56 + (i - 1) / 5 * 30, 90, kRow});

    view.place("Label2", {8, 124, 200, kLabel});
    view.place("txtManualCR(0)", {8, 144, 90, kRow});
    view.place("txtManualCR(1)", {104, 144, 90, kRow});

    view.place("Command1(0)", {8, 184, 90, kButton});
    view.place("Command1(1)", {104, 184, 130, kButton});
    view.place("Command1(2)", {298, 184, 184, kButton});
    view.setClientSize({490, 222});
}

}  // namespace vesk
