/*
 * Lays out 25 numbered label and field pairs in two columns, then puts two buttons under the right
 * one and sizes the window from the same constants.
 */
#include <QLabel>
#include <string>

#include "platform/qt/layouts.h"
#include "platform/qt/window_view.h"
#include "platform/window.h"

namespace vesk {

namespace {

constexpr int kLines = 25;
constexpr int kPerColumn = 13;
constexpr int kLabelWidth = 150, kFieldWidth = 240, kColumnWidth = kLabelWidth + 6 + kFieldWidth;
constexpr int kPitch = 30;

}  // namespace

// Configuration lines 1..13 on the left, 14..25 on the right, each label beside its field.
void LayOutFrmEditCfg(WindowView& view) {
    for (int n = 1; n <= kLines; ++n) {
        const int x = 8 + (n <= kPerColumn ? 0 : kColumnWidth + 24);
        const int y = 8 + (n - 1) % kPerColumn * kPitch;
        const std::string label = ControlName("Label1", n);
        if (auto* w = qobject_cast<QLabel*>(view.widget(label)))
            w->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        view.place(label, {x, y, kLabelWidth, 24});
        view.place(n == 11 ? ControlName("Combo1", 11) : ControlName("Text1", n),
                   {x + kLabelWidth + 6, y, kFieldWidth, 24});
    }
    // With these constants right is 824 and bottom is 406, which makes the client area 832 by 444.
    const int right = 8 + 2 * kColumnWidth + 24;
    const int bottom = 8 + kPerColumn * kPitch + 8;
    view.place("Command1(0)", {right - 226, bottom, 120, 30});
    view.place("Command1(1)", {right - 100, bottom, 100, 30});
    view.setClientSize({right + 8, bottom + 38});
}

}  // namespace vesk
