#include "platform/qt/program_style.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <functional>
#include <utility>

namespace vesk {

namespace {

// An icon read from its files only when it is first drawn or asked about.
class DeferredIcon : public QIconEngine {
public:
    explicit DeferredIcon(std::function<QIcon()> make) : make_(std::move(make)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new DeferredIcon(*this); }

private:
    const QIcon& icon() {
        if (!made_) {
            icon_ = make_();
            made_ = true;
        }
        return icon_;
    }

    std::function<QIcon()> make_;
    QIcon icon_;
    bool made_ = false;
};

class ProgramStyle : public QProxyStyle {
public:
    ProgramStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget) const override {
        // Every menu bar asks for the arrow of its overflow button when it is made; reading
        // it from its image files loads every image plugin, at start-up, for a button that
        // shows only when the window is narrower than its menus.
        if (which == SP_ToolBarHorizontalExtensionButton)
            return QIcon(new DeferredIcon([base = QPointer<QStyle>(baseStyle()), which] {
                return base ? base->standardIcon(which) : QIcon();
            }));
        return QProxyStyle::standardIcon(which, option, widget);
    }
};

}  // namespace

void UseProgramStyle() {
    QApplication::setStyle(new ProgramStyle);
}

}  // namespace vesk
