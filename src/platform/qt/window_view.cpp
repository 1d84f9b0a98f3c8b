#include "platform/qt/window_view.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <type_traits>
#include <variant>

#include "platform/qt/grid_view.h"

namespace vesk {

namespace {

QString Latin1(const std::string& s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

std::string ToLatin1(const QString& s) {
    return s.toLatin1().toStdString();
}

QColor ToQColor(const Color& c) {
    return QColor(c.r, c.g, c.b);
}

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

void SetBold(QWidget* w, bool bold) {
    QFont f = w->font();
    if (f.bold() == bold) return;
    f.setBold(bold);
    w->setFont(f);
}

void SetBase(QWidget* w, const Color& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, ToQColor(c));
    w->setPalette(p);
}

// F2..F10 as the window's KeyDown knows them; 0 for any other key.
int FunctionKey(int qtKey) {
    if (qtKey >= Qt::Key_F2 && qtKey <= Qt::Key_F10) return KeyF2 + (qtKey - Qt::Key_F2);
    return 0;
}

// A round indicator filled with the shape's colour, kept in the palette's Base.
class Lamp : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return {18, 18}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal d = std::min(width(), height()) - 2;
        const QRectF circle((width() - d) / 2, (height() - d) / 2, d, d);
        p.setPen(QPen(palette().color(QPalette::WindowText), 1));
        p.setBrush(palette().color(QPalette::Base));
        p.drawEllipse(circle);
    }
};

// The area below the menu bar; it asks for the size the layout function gave it, or what its
// form needs when it has one.
class ClientArea : public QWidget {
public:
    using QWidget::QWidget;
    QSize hint{0, 0};
    QSize sizeHint() const override { return layout() ? QWidget::sizeHint() : hint; }
};

}  // namespace

// Keeps one control's widget equal to its model. `shown` holds what the widget shows, so a
// refresh compares plain data and touches the widget only where the model moved.
struct ControlBinding {
    virtual ~ControlBinding() = default;
    virtual void refresh() = 0;
};

namespace {

template <class M>
struct Shown {
    std::optional<M> value;
    bool changed = false;
    // True when the field differs from what is on screen (always, the first time).
    template <class T>
    bool differs(const M& now, T M::*field) {
        const bool d = !value || (*value).*field != now.*field;
        changed |= d;
        return d;
    }
    void settle(const M& now) {
        if (changed) value = now;
        changed = false;
    }
};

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
        if (shown.differs(m, &TextBox::back)) SetBase(w, m.back);
        if (shown.differs(m, &TextBox::tip)) w->setToolTip(Latin1(m.tip));
        if (shown.differs(m, &TextBox::locked)) w->setReadOnly(m.locked);
        if (shown.differs(m, &TextBox::enabled)) w->setEnabled(m.enabled);
        if (shown.differs(m, &TextBox::bold)) SetBold(w, m.bold);
        if (shown.differs(m, &TextBox::visible)) w->setVisible(m.visible);
        shown.settle(m);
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
        if (shown.differs(m, &TextBox::back)) SetBase(w, m.back);
        if (shown.differs(m, &TextBox::tip)) w->setToolTip(Latin1(m.tip));
        if (shown.differs(m, &TextBox::locked)) w->setReadOnly(m.locked);
        if (shown.differs(m, &TextBox::enabled)) w->setEnabled(m.enabled);
        if (shown.differs(m, &TextBox::bold)) SetBold(w, m.bold);
        if (shown.differs(m, &TextBox::visible)) w->setVisible(m.visible);
        shown.settle(m);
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

struct ButtonBinding : ControlBinding {
    ButtonBinding(WindowView& view, const std::string& name, Button& model, QPushButton* widget)
        : m(model), w(widget) {
        QObject::connect(w, &QPushButton::clicked, w, [&view, name] {
            view.raiseEvent([&view, name] { view.window().click(name); });
        });
    }

    void refresh() override {
        // The toolkit reads "&" as the mnemonic, as the caption means it.
        if (shown.differs(m, &Button::caption)) w->setText(Latin1(m.caption));
        if (shown.differs(m, &Button::tip)) w->setToolTip(Latin1(m.tip));
        if (shown.differs(m, &Button::enabled)) w->setEnabled(m.enabled);
        if (shown.differs(m, &Button::isDefault)) w->setDefault(m.isDefault);
        if (shown.differs(m, &Button::bold)) SetBold(w, m.bold);
        if (shown.differs(m, &Button::visible)) w->setVisible(m.visible);
        shown.settle(m);
    }

    Button& m;
    QPushButton* w;
    Shown<Button> shown;
};

struct CheckBinding : ControlBinding {
    CheckBinding(WindowView& view, const std::string& name, CheckBox& model, QCheckBox* widget)
        : m(model), w(widget) {
        // The model toggles itself; refresh puts the widget back in line with it.
        QObject::connect(w, &QCheckBox::clicked, w, [&view, name] {
            view.raiseEvent([&view, name] { view.window().click(name); });
        });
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
        QObject::connect(w, &QRadioButton::clicked, w, [&view, name] {
            view.raiseEvent([&view, name] { view.window().click(name); });
        });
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

struct ShapeBinding : ControlBinding {
    ShapeBinding(Shape& model, QWidget* widget) : m(model), w(widget) {}

    void refresh() override {
        if (shown.differs(m, &Shape::fill)) {
            SetBase(w, m.fill);
            w->update();
        }
        if (shown.differs(m, &Shape::tip)) w->setToolTip(Latin1(m.tip));
        if (shown.differs(m, &Shape::visible)) w->setVisible(m.visible);
        shown.settle(m);
    }

    Shape& m;
    QWidget* w;
    Shown<Shape> shown;
};

struct FrameBinding : ControlBinding {
    FrameBinding(Frame& model, QGroupBox* widget) : m(model), w(widget) {}

    void refresh() override {
        if (shown.differs(m, &Frame::caption)) w->setTitle(Latin1(m.caption));
        if (shown.differs(m, &Frame::visible)) w->setVisible(m.visible);
        shown.settle(m);
    }

    Frame& m;
    QGroupBox* w;
    Shown<Frame> shown;
};

struct TabBinding : ControlBinding {
    TabBinding(WindowView& view, const std::string& name, TabControl& model, QTabWidget* widget)
        : m(model), w(widget) {
        addPages();
        QObject::connect(w, &QTabWidget::currentChanged, w, [this, &view, name](int index) {
            if (view.applying() || index < 0 || index == m.tab) return;
            view.raiseEvent([this, &view, name, index] {
                m.tab = index;
                view.window().click(name);
            });
        });
    }

    void addPages() {
        while (w->count() < static_cast<int>(m.captions.size()))
            w->addTab(new QWidget, Latin1(m.captions[static_cast<size_t>(w->count())]));
    }

    void refresh() override {
        if (shown.differs(m, &TabControl::captions)) {
            const QSignalBlocker block(w);
            addPages();
            for (int i = 0; i < w->count() && i < static_cast<int>(m.captions.size()); ++i)
                w->setTabText(i, Latin1(m.captions[static_cast<size_t>(i)]));
        }
        if (w->currentIndex() != m.tab && m.tab >= 0 && m.tab < w->count()) {
            const QSignalBlocker block(w);
            w->setCurrentIndex(m.tab);
        }
        shown.settle(m);
    }

    TabControl& m;
    QTabWidget* w;
    Shown<TabControl> shown;
};

struct ComboBinding : ControlBinding {
    ComboBinding(WindowView& view, const std::string& name, ComboBox& model, QComboBox* widget)
        : m(model), w(widget) {
        w->setEditable(true);
        // The list is the model's: what the analyst types is not added to it.
        w->setInsertPolicy(QComboBox::NoInsert);
        QObject::connect(w->lineEdit(), &QLineEdit::textEdited, w, [this](const QString& s) {
            m.text = ToLatin1(s);
            if (shown.value) shown.value->text = m.text;
        });
        QObject::connect(w, &QComboBox::textActivated, w, [this, &view, name](const QString& s) {
            view.raiseEvent([this, &view, name, s] {
                m.text = ToLatin1(s);
                view.window().click(name);
            });
        });
    }

    void refresh() override {
        const bool items = shown.differs(m, &ComboBox::items);
        if (items) {
            const QSignalBlocker block(w);
            w->clear();
            for (const auto& item : m.items) w->addItem(Latin1(item));
        }
        if ((shown.differs(m, &ComboBox::text) || items) && w->currentText() != Latin1(m.text)) {
            const QSignalBlocker block(w);
            w->setEditText(Latin1(m.text));
        }
        if (shown.differs(m, &ComboBox::tip)) w->setToolTip(Latin1(m.tip));
        if (shown.differs(m, &ComboBox::enabled)) w->setEnabled(m.enabled);
        if (shown.differs(m, &ComboBox::visible)) w->setVisible(m.visible);
        shown.settle(m);
    }

    ComboBox& m;
    QComboBox* w;
    Shown<ComboBox> shown;
};

struct StatusBinding : ControlBinding {
    StatusBinding(StatusBar& model, QStatusBar* widget) : m(model), w(widget) {
        w->setSizeGripEnabled(false);
    }

    void refresh() override {
        if (panels.size() != m.panels.size()) {
            for (QLabel* panel : panels) {
                w->removeWidget(panel);
                delete panel;
            }
            panels.clear();
            shownPanels.clear();
            for (size_t i = 0; i < m.panels.size(); ++i) {
                auto* panel = new QLabel(w);
                panel->setTextFormat(Qt::PlainText);
                panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
                w->addWidget(panel);
                panels.push_back(panel);
            }
        }
        // Each panel is as wide as its text.
        for (size_t i = 0; i < m.panels.size(); ++i) {
            const StatusPanel& p = m.panels[i];
            const StatusPanel* was = i < shownPanels.size() ? &shownPanels[i] : nullptr;
            if (!was || was->text != p.text) panels[i]->setText(Latin1(p.text));
            if (!was || was->tip != p.tip) panels[i]->setToolTip(Latin1(p.tip));
            if (!was || was->text != p.text || was->tip != p.tip) {
                if (was)
                    shownPanels[i] = p;
                else
                    shownPanels.push_back(p);
            }
        }
        if (!shown || shownVisible != m.visible) w->setVisible(m.visible);
        shown = true;
        shownVisible = m.visible;
    }

    StatusBar& m;
    QStatusBar* w;
    std::vector<QLabel*> panels;
    std::vector<StatusPanel> shownPanels;
    bool shown = false;
    bool shownVisible = true;
};

struct MenuBinding : ControlBinding {
    MenuBinding(WindowView& view, const std::string& name, MenuItem& model, QAction* action)
        : m(model), a(action) {
        QObject::connect(a, &QAction::triggered, a, [&view, name] {
            view.raiseEvent([&view, name] { view.window().click(name); });
        });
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

struct GridBinding : ControlBinding {
    GridBinding(Grid& model, GridView* widget) : m(model), w(widget) {}

    void refresh() override {
        w->refresh();
        if (!shown || shownTip != m.tip) w->setToolTip(Latin1(m.tip));
        if (!shown || shownVisible != m.visible) w->setVisible(m.visible);
        shown = true;
        shownTip = m.tip;
        shownVisible = m.visible;
    }

    Grid& m;
    GridView* w;
    bool shown = false;
    std::string shownTip;
    bool shownVisible = true;
};

}  // namespace

WindowView::WindowView(Window& window, std::function<void()> afterEvent, const Layout& layout)
    : window_(window), afterEvent_(std::move(afterEvent)) {
    build();
    if (layout) layout(*this);
    buildFallback();
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { focusChanged(now); });
}

WindowView::~WindowView() {
    disconnect(qApp, nullptr, this, nullptr);
    // The widgets go first: nothing of theirs may reach a binding that is gone.
    delete top_;
    top_ = nullptr;
}

void WindowView::build() {
    bool mainWindow = false;
    for (const ControlRef& ref : window_.controls())
        mainWindow |= std::holds_alternative<StatusBar*>(ref.control) ||
                      std::holds_alternative<MenuItem*>(ref.control);
    auto* client = new ClientArea;
    client_ = client;
    QMainWindow* main = nullptr;
    if (mainWindow) {
        main = new QMainWindow;
        main->setCentralWidget(client_);
        // A global menu bar has no place for items without a menu under them.
        main->menuBar()->setNativeMenuBar(false);
        top_ = main;
    } else {
        top_ = client_;
    }
    top_->setObjectName(QString::fromStdString(window_.name()));
    // A window without a control box offers no way to close it but its own commands.
    if (!window_.controlBox)
        top_->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                             Qt::WindowMinMaxButtonsHint);

    for (const ControlRef& ref : window_.controls()) {
        const QString name = QString::fromStdString(ref.name);
        QWidget* made = nullptr;
        std::unique_ptr<ControlBinding> binding;
        std::visit(
            [&](auto ptr) {
                using T = decltype(ptr);
                if constexpr (std::is_same_v<T, TextBox*>) {
                    if (ptr->multiLine) {
                        auto* w = new QPlainTextEdit(client_);
                        made = w;
                        binding = std::make_unique<PlainBinding>(*ptr, w);
                    } else {
                        auto* w = new QLineEdit(client_);
                        // Opaque, so that a new reading repaints the box alone and not the
                        // frame under it.
                        w->setAutoFillBackground(true);
                        made = w;
                        binding = std::make_unique<LineBinding>(*ptr, w);
                    }
                } else if constexpr (std::is_same_v<T, Label*>) {
                    auto* w = new QLabel(client_);
                    made = w;
                    binding = std::make_unique<LabelBinding>(*ptr, w);
                } else if constexpr (std::is_same_v<T, Button*>) {
                    auto* w = new QPushButton(client_);
                    made = w;
                    binding = std::make_unique<ButtonBinding>(*this, ref.name, *ptr, w);
                } else if constexpr (std::is_same_v<T, CheckBox*>) {
                    auto* w = new QCheckBox(client_);
                    made = w;
                    binding = std::make_unique<CheckBinding>(*this, ref.name, *ptr, w);
                } else if constexpr (std::is_same_v<T, OptionRef>) {
                    auto* w = new QRadioButton(client_);
                    made = w;
                    radios_.insert(w);
                    binding = std::make_unique<RadioBinding>(
                        *this, ref.name, ptr.group->options[static_cast<size_t>(ptr.index)], w);
                } else if constexpr (std::is_same_v<T, Shape*>) {
                    auto* w = new Lamp(client_);
                    made = w;
                    binding = std::make_unique<ShapeBinding>(*ptr, w);
                } else if constexpr (std::is_same_v<T, Frame*>) {
                    auto* w = new QGroupBox(client_);
                    made = w;
                    binding = std::make_unique<FrameBinding>(*ptr, w);
                } else if constexpr (std::is_same_v<T, TabControl*>) {
                    auto* w = new QTabWidget(client_);
                    made = w;
                    binding = std::make_unique<TabBinding>(*this, ref.name, *ptr, w);
                } else if constexpr (std::is_same_v<T, ComboBox*>) {
                    auto* w = new QComboBox(client_);
                    made = w;
                    binding = std::make_unique<ComboBinding>(*this, ref.name, *ptr, w);
                } else if constexpr (std::is_same_v<T, StatusBar*>) {
                    QStatusBar* w = main->statusBar();
                    made = w;
                    placed_.insert(ref.name);
                    binding = std::make_unique<StatusBinding>(*ptr, w);
                } else if constexpr (std::is_same_v<T, MenuItem*>) {
                    // A menu-bar item of its own, with no menu under it.
                    QAction* a = main->menuBar()->addAction(Latin1(ptr->caption));
                    a->setObjectName(name);
                    objects_.insert(name, a);
                    binding = std::make_unique<MenuBinding>(*this, ref.name, *ptr, a);
                } else if constexpr (std::is_same_v<T, Grid*>) {
                    auto* w = new GridView(*this, ref.name, *ptr, client_);
                    made = w;
                    binding = std::make_unique<GridBinding>(*ptr, w);
                } else {
                    static_assert(std::is_same_v<T, Timer*>, "a control without a view");
                }
            },
            ref.control);
        if (made) {
            made->setObjectName(name);
            names_.insert(made, ref.name);
            objects_.insert(name, made);
        }
        if (binding) bindings_.push_back(std::move(binding));
    }
}

// Controls the layout left out go into a form below the others: a label beside the control
// it names (its neighbour in the window, of the same index), in columns of a few rows.
void WindowView::buildFallback() {
    const auto& refs = window_.controls();
    const auto unplaced = [this](const ControlRef& ref) -> QWidget* {
        return placed_.count(ref.name) ? nullptr : widget(ref.name);
    };
    struct Row {
        QWidget* label;
        QWidget* control;
    };
    std::vector<Row> rows;
    int top = 0, right = 0;
    for (size_t i = 0; i < refs.size(); ++i) {
        QWidget* w = unplaced(refs[i]);
        if (!w) {
            if (QWidget* p = widget(refs[i].name); p && p->parentWidget() == client_) {
                top = std::max(top, p->geometry().bottom() + 1);
                right = std::max(right, p->geometry().right() + 1);
            }
            continue;
        }
        const bool label = std::holds_alternative<Label*>(refs[i].control);
        if (i + 1 < refs.size()) {
            const ControlRef& next = refs[i + 1];
            QWidget* nw = unplaced(next);
            if (nw && label != std::holds_alternative<Label*>(next.control) &&
                refs[i].index == next.index) {
                rows.push_back(label ? Row{w, nw} : Row{nw, w});
                ++i;
                continue;
            }
        }
        rows.push_back({nullptr, w});
    }
    const QSize placedSize = clientSize_.isValid() ? clientSize_ : QSize(right, top);
    auto* client = static_cast<ClientArea*>(client_);
    client->hint = placedSize;
    if (!rows.empty()) {
        fallback_ = new QWidget(client_);
        auto* grid = new QGridLayout(fallback_);
        constexpr int kRowsPerColumn = 14;
        for (size_t r = 0; r < rows.size(); ++r) {
            // Room for a path or a date without scrolling through it.
            if (rows[r].control->inherits("QLineEdit") || rows[r].control->inherits("QComboBox"))
                rows[r].control->setMinimumWidth(200);
            const int row = static_cast<int>(r) % kRowsPerColumn;
            const int col = static_cast<int>(r) / kRowsPerColumn * 2;
            if (rows[r].label) {
                grid->addWidget(rows[r].label, row, col);
                grid->addWidget(rows[r].control, row, col + 1);
            } else {
                grid->addWidget(rows[r].control, row, col, 1, 2);
            }
        }
        if (placed_.empty()) {
            // The whole window is the form: the toolkit sizes it.
            auto* outer = new QVBoxLayout(client_);
            outer->setContentsMargins(0, 0, 0, 0);
            outer->addWidget(fallback_);
            fallback_ = nullptr;
        } else {
            fallbackTop_ = top > 0 ? top + 8 : 0;
        }
    }
    if (placedSize.isValid() && !placedSize.isEmpty()) client_->setMinimumSize(placedSize);
    top_->resize(top_->sizeHint());
}

// A form below placed controls can be sized only once the widgets hold their texts.
void WindowView::fitFallback() {
    if (!fallback_) return;
    fallback_->adjustSize();
    fallback_->move(0, fallbackTop_);
    const QRect g = fallback_->geometry();
    auto* client = static_cast<ClientArea*>(client_);
    client->hint = client->hint.expandedTo(QSize(g.right() + 1, g.bottom() + 1));
    client_->setMinimumSize(client->hint);
    top_->resize(top_->sizeHint().expandedTo(top_->size()));
}

QWidget* WindowView::widget(const std::string& control) const {
    return qobject_cast<QWidget*>(objects_.value(QString::fromStdString(control)));
}

QAction* WindowView::action(const std::string& control) const {
    return qobject_cast<QAction*>(objects_.value(QString::fromStdString(control)));
}

std::string WindowView::controlOf(const QWidget* w) const {
    for (; w; w = w->parentWidget()) {
        auto it = names_.constFind(w);
        if (it != names_.constEnd()) return *it;
        if (w == top_) break;
    }
    return {};
}

void WindowView::reparent(const std::string& control, QWidget* parent, const QRect& rect) {
    QWidget* w = widget(control);
    if (!w || !parent || w == parent) return;
    if (w->parentWidget() != parent) w->setParent(parent);
    w->setGeometry(rect);
    placed_.insert(control);
}

void WindowView::place(const std::string& control, const QRect& rect) {
    reparent(control, client_, rect);
}

void WindowView::place(const std::string& control, const std::string& frame, const QRect& rect) {
    reparent(control, qobject_cast<QGroupBox*>(widget(frame)), rect);
}

void WindowView::placeOnTab(const std::string& control, const std::string& tabs, int page,
                            const QRect& rect) {
    auto* w = qobject_cast<QTabWidget*>(widget(tabs));
    if (w) reparent(control, w->widget(page), rect);
}

void WindowView::setClientSize(const QSize& size) {
    clientSize_ = size;
}

void WindowView::refresh() {
    const bool hidden = top_->isHidden();
    // A window nobody sees need not follow its model until it is shown.
    if (!window_.visible && hidden) return;
    applying_ = true;
    if (!captionShown_ || shownCaption_ != window_.caption) {
        top_->setWindowTitle(Latin1(window_.caption));
        shownCaption_ = window_.caption;
        captionShown_ = true;
    }
    for (auto& b : bindings_) b->refresh();
    refreshFocus();
    applying_ = false;
    if (window_.visible && hidden) {
        if (!everShown_) {
            everShown_ = true;
            fitFallback();
            top_->resize(top_->sizeHint().expandedTo(top_->size()));
        }
        top_->show();
        top_->raise();
        top_->activateWindow();
    } else if (!window_.visible && !hidden) {
        top_->hide();
    }
}

void WindowView::refreshFocus() {
    if (window_.focus() == shownFocus_) return;
    shownFocus_ = window_.focus();
    QWidget* w = widget(shownFocus_);
    if (!w || controlOf(QApplication::focusWidget()) == shownFocus_) return;
    w->setFocus(Qt::OtherFocusReason);
}

void WindowView::raiseEvent(const std::function<void()>& event) {
    // What refresh writes into the widgets comes back as their signals: not the analyst's.
    if (applying_) return;
    event();
    if (afterEvent_) afterEvent_();
}

bool WindowView::inWindow(const QObject* o) const {
    const auto* w = qobject_cast<const QWidget*>(o);
    return w && w->window() == top_;
}

void WindowView::focusChanged(QWidget* now) {
    if (applying_ || !now || now->window() != top_) return;
    const std::string name = controlOf(now);
    if (name.empty() || name == window_.focus()) return;
    shownFocus_ = name;
    raiseEvent([this, name] { window_.setFocus(name); });
}

bool WindowView::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress: {
            // The window sees F2..F10 first, wherever the focus is; the control never does.
            const int code = FunctionKey(static_cast<QKeyEvent*>(event)->key());
            if (code == 0 || !inWindow(watched)) break;
            event->accept();
            if (event->type() == QEvent::KeyPress)
                raiseEvent([this, code] { window_.keyDown(code); });
            return true;
        }
        case QEvent::MouseButtonDblClick:
            // The toolkit delivered the first click already; this one is the double-click.
            if (radios_.count(watched) &&
                static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                const std::string name = names_.value(watched);
                raiseEvent([this, name] { window_.secondClick(name); });
                return true;
            }
            break;
        case QEvent::Close:
            if (watched == top_) {
                event->ignore();
                if (onCloseRequest) raiseEvent(onCloseRequest);
                return true;
            }
            break;
        default: break;
    }
    return false;
}

}  // namespace vesk
