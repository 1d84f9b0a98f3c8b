/*
 * Stacks a centred label, a text box, a second label, two options side by side and two buttons.
 */
#include <QLabel>

#include "platform/qt/layouts.h"
#include "platform/qt/window_view.h"

namespace vesk {

void LayOutFrmComment(WindowView& view) {
    if (auto* label = qobject_cast<QLabel*>(view.widget("Label1")))
        label->setAlignment(Qt::AlignCenter);
    view.place("Label1", {8, 8, 384, 20});
    view.place("Text1", {8, 34, 384, 96});
    view.place("Label2", {8, 134, 384, 18});
    view.place("Option1(0)", {8, 158, 150, 22});
    view.place("Option1(1)", {170, 158, 150, 22});
    // The buttons end at 302 + 90 = 392, flush with the text box, leaving an 8-pixel margin.
    view.place("Command1(0)", {206, 192, 90, 30});
    view.place("Command1(1)", {302, 192, 90, 30});
    view.setClientSize({400, 230});
}

}  // namespace vesk
