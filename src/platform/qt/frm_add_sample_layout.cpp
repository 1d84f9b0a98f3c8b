#include <QLabel>

#include "platform/qt/layouts.h"
#include "platform/qt/window_view.h"

namespace vesk {

// The grid is as wide as the data log's columns (811 pixels) with its scroll bar.
void LayOutFrmAddSample(WindowView& view) {
    if (auto* label = qobject_cast<QLabel*>(view.widget("Label1")))
        label->setAlignment(Qt::AlignCenter);
    view.place("Label1", {8, 8, 840, 20});
    view.place("addSample", {8, 34, 840, 360});
    view.place("Command1(0)", {632, 404, 120, 30});
    view.place("Command1(1)", {758, 404, 90, 30});
    view.setClientSize({856, 442});
}

}  // namespace vesk
