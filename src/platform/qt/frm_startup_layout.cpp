#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <algorithm>

#include "platform/qt/layouts.h"
#include "platform/qt/window_view.h"

namespace vesk {

namespace {

// The instructions line up their continuation lines with spaces, and their longest line is
// 80 characters: a fixed font, unwrapped, with room for every line.
constexpr int kColumns = 84;
constexpr int kLines = 21;

}  // namespace

void LayOutFrmStartup(WindowView& view) {
    int width = 640, height = 340;
    if (auto* text = qobject_cast<QPlainTextEdit*>(view.widget("Text1"))) {
        text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        text->setLineWrapMode(QPlainTextEdit::NoWrap);
        const QFontMetrics fm(text->font());
        width = std::max(width, fm.horizontalAdvance(QString(kColumns, QLatin1Char('M'))) + 16);
        height = fm.lineSpacing() * kLines + 16;
    }
    if (auto* label = qobject_cast<QLabel*>(view.widget("Label2(1)"))) {
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
    }
    view.place("Label2(1)", {8, 8, width, 40});
    view.place("Text1", {8, 56, width, height});
    view.place("cmdOK", {8 + (width - 90) / 2, 64 + height, 90, 30});
    view.setClientSize({width + 16, height + 102});
}

}  // namespace vesk
