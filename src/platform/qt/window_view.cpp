#include "platform/qt/window_view.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <type_traits>
#include <variant>

#include "platform/qt/control_binding.h"

namespace vesk {

namespace {

// F2..F10 as the window's KeyDown knows them; 0 for any other key.
int FunctionKey(int qtKey) {
    if (qtKey >= Qt::Key_F2 && qtKey <= Qt::Key_F10) return KeyF2 + (qtKey - Qt::Key_F2);
    return 0;
}

// The area below the menu bar; it asks for the size the layout function gave it, or what its
// form needs when it has one.
class ClientArea : public QWidget {
public:
    using QWidget::QWidget;
    QSize hint{0, 0};
    QSize sizeHint() const override { return layout() ? QWidget::sizeHint() : hint; }
};

}  // namespace

WindowView::WindowView(Window& window, std::function<void()> afterEvent, Layout layout)
    : window_(window), afterEvent_(std::move(afterEvent)), layout_(std::move(layout)) {}

// The widgets are made when the window first shows (or someone asks for them): most of the
// program's windows are never shown in a run, and the start need not wait for them.
void WindowView::ensureBuilt() {
    if (top_) return;
    build();
    if (layout_) layout_(*this);
    buildFallback();
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { focusChanged(now); });
}

QWidget* WindowView::topLevel() {
    ensureBuilt();
    return top_;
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
        Bound bound;
        std::visit(
            [&](auto ptr) {
                using T = decltype(ptr);
                if constexpr (std::is_same_v<T, TextBox*>) {
                    bound = BindTextBox(*ptr, client_);
                } else if constexpr (std::is_same_v<T, Label*>) {
                    bound = BindLabel(*ptr, client_);
                } else if constexpr (std::is_same_v<T, Button*>) {
                    bound = BindButton(*this, ref.name, *ptr, client_);
                } else if constexpr (std::is_same_v<T, CheckBox*>) {
                    bound = BindCheckBox(*this, ref.name, *ptr, client_);
                } else if constexpr (std::is_same_v<T, OptionRef>) {
                    bound = BindOption(*this, ref.name,
                                       ptr.group->options[static_cast<size_t>(ptr.index)], client_);
                    radios_.insert(bound.widget);
                } else if constexpr (std::is_same_v<T, Shape*>) {
                    bound = BindShape(*ptr, client_);
                } else if constexpr (std::is_same_v<T, Frame*>) {
                    bound = BindFrame(*ptr, client_);
                } else if constexpr (std::is_same_v<T, TabControl*>) {
                    bound = BindTabs(*this, ref.name, *ptr, client_);
                } else if constexpr (std::is_same_v<T, ComboBox*>) {
                    bound = BindCombo(*this, ref.name, *ptr, client_);
                } else if constexpr (std::is_same_v<T, StatusBar*>) {
                    bound = BindStatusBar(*ptr, main);
                    placed_.insert(ref.name);
                } else if constexpr (std::is_same_v<T, MenuItem*>) {
                    BoundAction item = BindMenuItem(*this, ref.name, *ptr, main);
                    item.action->setObjectName(name);
                    objects_.insert(name, item.action);
                    bound.binding = std::move(item.binding);
                } else if constexpr (std::is_same_v<T, Grid*>) {
                    bound = BindGrid(*this, ref.name, *ptr, client_);
                } else {
                    static_assert(std::is_same_v<T, Timer*>, "a control without a view");
                }
            },
            ref.control);
        if (bound.widget) {
            bound.widget->setObjectName(name);
            names_.insert(bound.widget, ref.name);
            objects_.insert(name, bound.widget);
        }
        if (bound.binding) bindings_.push_back(std::move(bound.binding));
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

QWidget* WindowView::widget(const std::string& control) {
    ensureBuilt();
    return qobject_cast<QWidget*>(objects_.value(QString::fromStdString(control)));
}

QAction* WindowView::action(const std::string& control) {
    ensureBuilt();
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
    // A window nobody sees need not follow its model until it is shown.
    if (!window_.visible && (!top_ || top_->isHidden())) return;
    ensureBuilt();
    const bool hidden = top_->isHidden();
    applying_ = true;
    if (!captionShown_ || shownCaption_ != window_.caption) {
        top_->setWindowTitle(Latin1(window_.caption));
        shownCaption_ = window_.caption;
        captionShown_ = true;
    }
    for (auto& b : bindings_) b->refresh();
    refreshFocus();
    applying_ = false;
    settlePlace();
    if (window_.visible && hidden) {
        if (!everShown_) {
            everShown_ = true;
            fitFallback();
            top_->resize(top_->sizeHint().expandedTo(top_->size()));
        }
        placeOnOpener();
        top_->show();
        top_->raise();
        top_->activateWindow();
    } else if (!window_.visible && !hidden) {
        // Hidden, a window comes back where it was; unloaded, it opens afresh.
        keptFrame_ = window_.loaded ? top_->frameGeometry() : QRect();
        keptMargins_ = Margins(top_);
        top_->hide();
    }
}

QRect WindowView::lastFrame() const {
    if (!top_) return {};
    return top_->isVisible() ? top_->frameGeometry() : keptFrame_;
}

QMargins WindowView::Margins(const QWidget* top) {
    const QRect frame = top->frameGeometry(), inner = top->geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

// A window opens wholly on screen, centred on the window that opened it, and in front of
// it: the toolkit would leave the place to the window manager, which may put it anywhere.
void WindowView::placeOnOpener() {
    if (keptFrame_.isValid()) {
        top_->move(keptFrame_.topLeft());
        return;
    }
    const Opener from = opener ? opener(*this) : Opener{};
    QScreen* screen = from.widget ? from.widget->screen() : top_->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    centre_ = from.frame.isValid() ? from.frame.center() : screen->availableGeometry().center();
    // The frame the window manager adds is not known before the window is mapped; it is the
    // opener's, as every window here has the same decorations, or it is put right once known.
    moveFrameTo(from.margins);
    unsure_ = from.margins.isNull();
    // Transient for its opener, a window stays in front of it.
    if (from.widget && from.widget->isVisible()) {
        top_->winId();
        if (QWindow* handle = top_->windowHandle())
            handle->setTransientParent(from.widget->windowHandle());
    }
}

// The frame, of these margins, centred on centre_ and wholly on its screen.
void WindowView::moveFrameTo(const QMargins& margins) {
    QScreen* screen = QGuiApplication::screenAt(centre_);
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    QRect frame(QPoint(), top_->size().grownBy(margins));
    frame.moveCenter(centre_);
    frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width())));
    frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height())));
    top_->move(frame.topLeft());
}

// Once the window manager has framed a window placed without knowing the frame.
void WindowView::settlePlace() {
    if (!unsure_ || !top_->isVisible()) return;
    const QRect frame = top_->frameGeometry(), inner = top_->geometry();
    if (frame == inner) return;
    unsure_ = false;
    moveFrameTo(Margins(top_));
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
    if (gate && gate->waiting()) {
        gate->run([view = QPointer<WindowView>(this), event] {
            if (view) view->raiseEvent(event);
        });
        return;
    }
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
