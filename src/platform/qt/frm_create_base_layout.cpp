#include "platform/qt/layouts.h"
#include "platform/qt/window_view.h"

namespace vesk {

void LayOutFrmCreateBase(WindowView& view) {
    // Eight fields, each under the other with its label to the left.
    for (int i = 0; i < 8; ++i) {
        const int y = 12 + i * 32;
        view.place("Label1(" + std::to_string(i) + ")", {12, y + 3, 190, 20});
        view.place("Text1(" + std::to_string(i) + ")", {208, y, 220, 26});
    }
    view.place("cmdCreateBase(0)", {12, 276, 130, 30});
    view.place("cmdCreateBase(2)", {298, 276, 130, 30});
    view.setClientSize({440, 318});
}

}  // namespace vesk
