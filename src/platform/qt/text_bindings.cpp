// Text boxes, one line or several, and labels.
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>

#include "platform/qt/control_binding.h"

namespace vesk {

void SetBold(QWidget* w, bool bold) {
    QFont f = w->font();
    if (f.bold() == bold) return;
    f.setBold(bold);
    w->setFont(f);
}

void SetBase(QWidget* w, const Color& c) {
    const QColor colour = ToQColor(c);
    QPalette p = w->palette();
    // A palette of its own costs a box a pass through its children, at start-up every box.
    const auto same = [&](QPalette::ColorGroup group) {
        return p.color(group, QPalette::Base) == colour;
    };
    if (same(QPalette::Active) && same(QPalette::Inactive) && same(QPalette::Disabled)) return;
    p.setColor(QPalette::Base, colour);
    w->setPalette(p);
}

namespace {

// Multi-line boxes hold CR LF; the editor wants LF.
QString ToEditor(const std::string& s) {
    QString text = Latin1(s);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

std::string FromEditor(const QString& s) {
    QString text = s;
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return ToLatin1(text);
}

// All of a box but its text, for either kind of editor.
template <class Editor>
void RefreshBoxLook(const TextBox& m, Editor* w, Shown<TextBox>& shown) {
    if (shown.differs(m, &TextBox::back)) SetBase(w, m.back);
    if (shown.differs(m, &TextBox::tip)) w->setToolTip(Latin1(m.tip));
    if (shown.differs(m, &TextBox::locked)) w->setReadOnly(m.locked);
    if (shown.differs(m, &TextBox::enabled)) w->setEnabled(m.enabled);
    if (shown.differs(m, &TextBox::bold)) SetBold(w, m.bold);
    if (shown.differs(m, &TextBox::visible)) w->setVisible(m.visible);
    shown.settle(m);
}

struct LineBinding : ControlBinding {
    LineBinding(TextBox& model, QLineEdit* widget) : m(model), w(widget) {
        QObject::connect(w, &QLineEdit::textEdited, w, [this](const QString& s) { typed(s); });
    }

    void typed(const QString& s) {
        m.text = ToLatin1(s);
        if (shown.value) shown.value->text = m.text;
        // Characters outside Latin-1 cannot be kept: show what the model holds.
        if (Latin1(m.text) != s) {
            const int cursor = w->cursorPosition();
            w->setText(Latin1(m.text));
            w->setCursorPosition(cursor);
        }
    }

    void refresh() override {
        // A box the analyst is typing in already shows the model's text: leave it alone.
        if (shown.differs(m, &TextBox::text) && w->text() != Latin1(m.text))
            w->setText(Latin1(m.text));
        RefreshBoxLook(m, w, shown);
    }

    TextBox& m;
    QLineEdit* w;
    Shown<TextBox> shown;
};

struct PlainBinding : ControlBinding {
    PlainBinding(TextBox& model, QPlainTextEdit* widget) : m(model), w(widget) {
        QObject::connect(w, &QPlainTextEdit::textChanged, w, [this] {
            if (setting) return;
            m.text = FromEditor(w->toPlainText());
            if (shown.value) shown.value->text = m.text;
        });
    }

    void refresh() override {
        if (shown.differs(m, &TextBox::text)) {
            const QString text = ToEditor(m.text);
            if (w->toPlainText() != text) {
                setting = true;
                w->setPlainText(text);
                setting = false;
            }
        }
        RefreshBoxLook(m, w, shown);
    }

    TextBox& m;
    QPlainTextEdit* w;
    Shown<TextBox> shown;
    bool setting = false;
};

struct LabelBinding : ControlBinding {
    LabelBinding(Label& model, QLabel* widget) : m(model), w(widget) {
        w->setTextFormat(Qt::PlainText);
    }

    void refresh() override {
        if (shown.differs(m, &Label::caption)) w->setText(Latin1(m.caption));
        if (shown.differs(m, &Label::tip)) w->setToolTip(Latin1(m.tip));
        if (shown.differs(m, &Label::bold)) SetBold(w, m.bold);
        if (shown.differs(m, &Label::visible)) w->setVisible(m.visible);
        shown.settle(m);
    }

    Label& m;
    QLabel* w;
    Shown<Label> shown;
};

}  // namespace

Bound BindTextBox(TextBox& m, QWidget* parent) {
    if (m.multiLine) {
        auto* w = new QPlainTextEdit(parent);
        return {w, std::make_unique<PlainBinding>(m, w)};
    }
    auto* w = new QLineEdit(parent);
    // Opaque, so that a new reading repaints the box alone and not the frame under it.
    w->setAutoFillBackground(true);
    return {w, std::make_unique<LineBinding>(m, w)};
}

Bound BindLabel(Label& m, QWidget* parent) {
    auto* w = new QLabel(parent);
    return {w, std::make_unique<LabelBinding>(m, w)};
}

}  // namespace vesk
