/*
 * Sets a 9.75-point Arial font and wrapping on the text box, stacks two buttons to its right and
 * locks the top-level window at 590 by 300.
 */
#include <QFont>
#include <QPlainTextEdit>
#include <QWidget>

#include "platform/qt/layouts.h"
#include "platform/qt/window_view.h"

namespace vesk {

namespace {

constexpr int kWidth = 590, kHeight = 300;

}  // namespace

void LayOutDlgCalibInfo(WindowView& view) {
    if (auto* text = qobject_cast<QPlainTextEdit*>(view.widget("Text1"))) {
        QFont f(QStringLiteral("Arial"));
        f.setStyleHint(QFont::SansSerif);
        f.setPointSizeF(9.75);
        text->setFont(f);
        text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    }
    view.place("Text1", {8, 8, 478, kHeight - 16});
    view.place("OKButton", {494, 8, 88, 30});
    view.place("CancelButton", {494, 44, 88, 30});
    view.setClientSize({kWidth, kHeight});
    // A dialog of one size, closed by its buttons or its title bar.
    QWidget* top = view.topLevel();
    // This replaces the window's whole set of flags; CustomizeWindowHint turns off the default
    // title bar hints, so only the title and close button named here are asked for.
    top->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint);
    top->setFixedSize(kWidth, kHeight);
}

}  // namespace vesk
