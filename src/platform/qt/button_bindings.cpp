// Command buttons, check boxes, option buttons and menu items: what the analyst clicks.
#include <QAction>
#include <QCheckBox>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>

#include "platform/qt/control_binding.h"
#include "platform/qt/window_view.h"

namespace vesk {

namespace {

// What a caption shows: "&Ok" is "Ok" with a mnemonic, "&&" a plain "&".
QString ShownText(QString text) {
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// A click on the control `name` of the view's window, as an event of the analyst.
void ClickOn(WindowView& view, const std::string& name) {
    view.raiseEvent([&view, name] { view.window().click(name); });
}

struct ButtonBinding : ControlBinding {
    ButtonBinding(WindowView& view, const std::string& name, Button& model, QPushButton* widget)
        : m(model), w(widget) {
        QObject::connect(w, &QPushButton::clicked, w, [&view, name] { ClickOn(view, name); });
    }

    void refresh() override {
        // The layout's font is the one a caption gets when it fits.
        if (designed <= 0) designed = w->font().pointSizeF();
        // The toolkit reads "&" as the mnemonic, as the caption means it.
        const bool caption = shown.differs(m, &Button::caption);
        if (caption) w->setText(Latin1(m.caption));
        if (shown.differs(m, &Button::tip)) w->setToolTip(Latin1(m.tip));
        if (shown.differs(m, &Button::enabled)) w->setEnabled(m.enabled);
        if (shown.differs(m, &Button::isDefault)) w->setDefault(m.isDefault);
        const bool bold = shown.differs(m, &Button::bold);
        if (bold) SetBold(w, m.bold);
        if (caption || bold) fit();
        if (shown.differs(m, &Button::visible)) w->setVisible(m.visible);
        shown.settle(m);
    }

    // A caption longer than its button, as the run state on START can be, is written smaller
    // rather than cut.
    void fit() {
        const QStyle* style = w->style();
        const int room = w->width() - 2 * (style->pixelMetric(QStyle::PM_ButtonMargin) +
                                           style->pixelMetric(QStyle::PM_DefaultFrameWidth));
        const QString text = ShownText(w->text());
        QFont f = w->font();
        f.setPointSizeF(designed);
        while (f.pointSizeF() > kSmallest && QFontMetrics(f).horizontalAdvance(text) > room)
            f.setPointSizeF(f.pointSizeF() - 0.5);
        if (f != w->font()) w->setFont(f);
    }

    static constexpr qreal kSmallest = 7;

    Button& m;
    QPushButton* w;
    Shown<Button> shown;
    qreal designed = 0;
};

struct CheckBinding : ControlBinding {
    CheckBinding(WindowView& view, const std::string& name, CheckBox& model, QCheckBox* widget)
        : m(model), w(widget) {
        // The model toggles itself; refresh puts the widget back in line with it.
        QObject::connect(w, &QCheckBox::clicked, w, [&view, name] { ClickOn(view, name); });
    }

    void refresh() override {
        if (shown.differs(m, &CheckBox::caption)) w->setText(Latin1(m.caption));
        if (shown.differs(m, &CheckBox::tip)) w->setToolTip(Latin1(m.tip));
        if (shown.differs(m, &CheckBox::enabled)) w->setEnabled(m.enabled);
        if (shown.differs(m, &CheckBox::visible)) w->setVisible(m.visible);
        // The toolkit toggles the widget on its own, so it is the widget that is compared.
        if (w->isChecked() != m.checked) {
            const QSignalBlocker block(w);
            w->setChecked(m.checked);
        }
        shown.settle(m);
    }

    CheckBox& m;
    QCheckBox* w;
    Shown<CheckBox> shown;
};

struct RadioBinding : ControlBinding {
    RadioBinding(WindowView& view, const std::string& name, OptionButton& model,
                 QRadioButton* widget)
        : m(model), w(widget) {
        w->setAutoExclusive(false);
        QObject::connect(w, &QRadioButton::clicked, w, [&view, name] { ClickOn(view, name); });
    }

    void refresh() override {
        if (shown.differs(m, &OptionButton::caption)) w->setText(Latin1(m.caption));
        if (shown.differs(m, &OptionButton::tip)) w->setToolTip(Latin1(m.tip));
        if (shown.differs(m, &OptionButton::enabled)) w->setEnabled(m.enabled);
        if (shown.differs(m, &OptionButton::visible)) w->setVisible(m.visible);
        if (w->isChecked() != m.value) {
            const QSignalBlocker block(w);
            w->setChecked(m.value);
        }
        shown.settle(m);
    }

    OptionButton& m;
    QRadioButton* w;
    Shown<OptionButton> shown;
};

struct MenuBinding : ControlBinding {
    MenuBinding(WindowView& view, const std::string& name, MenuItem& model, QAction* action)
        : m(model), a(action) {
        QObject::connect(a, &QAction::triggered, a, [&view, name] { ClickOn(view, name); });
    }

    void refresh() override {
        if (shown.differs(m, &MenuItem::caption)) a->setText(Latin1(m.caption));
        if (shown.differs(m, &MenuItem::enabled)) a->setEnabled(m.enabled);
        if (shown.differs(m, &MenuItem::visible)) a->setVisible(m.visible);
        shown.settle(m);
    }

    MenuItem& m;
    QAction* a;
    Shown<MenuItem> shown;
};

}  // namespace

Bound BindButton(WindowView& view, const std::string& name, Button& m, QWidget* parent) {
    auto* w = new QPushButton(parent);
    return {w, std::make_unique<ButtonBinding>(view, name, m, w)};
}

Bound BindCheckBox(WindowView& view, const std::string& name, CheckBox& m, QWidget* parent) {
    auto* w = new QCheckBox(parent);
    return {w, std::make_unique<CheckBinding>(view, name, m, w)};
}

Bound BindOption(WindowView& view, const std::string& name, OptionButton& m, QWidget* parent) {
    auto* w = new QRadioButton(parent);
    return {w, std::make_unique<RadioBinding>(view, name, m, w)};
}

BoundAction BindMenuItem(WindowView& view, const std::string& name, MenuItem& m,
                         QMainWindow* main) {
    QAction* a = main->menuBar()->addAction(Latin1(m.caption));
    return {a, std::make_unique<MenuBinding>(view, name, m, a)};
}

}  // namespace vesk
