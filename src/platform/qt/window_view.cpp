#include "platform/qt/window_view.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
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

// F2..F10 as the window's KeyDown knows them; 0 for any other key. With Alt they are the
// desktop's (Alt+F4 closes a window), not the window's.
int FunctionKey(const QKeyEvent& key) {
    const int qtKey = key.key();
    if (key.modifiers() & Qt::AltModifier) return 0;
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
    // Only a window with pages needs the first pass, where no widget exists yet.
    const auto& refs = window_.controls();
    if (layout_ && std::any_of(refs.begin(), refs.end(), [](const ControlRef& ref) {
            return std::holds_alternative<TabControl*>(ref.control);
        })) {
        finding_ = true;
        layout_(*this);
        finding_ = false;
    }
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

    for (const ControlRef& ref : window_.controls())
        if (!later_.count(ref.name)) make(ref, client_);
}

QWidget* WindowView::make(const ControlRef& ref, QWidget* parent) {
    auto* main = qobject_cast<QMainWindow*>(top_);
    const QString name = QString::fromStdString(ref.name);
    Bound bound;
    std::visit(
        [&](auto ptr) {
            using T = decltype(ptr);
            if constexpr (std::is_same_v<T, TextBox*>) {
                bound = BindTextBox(*ptr, parent);
            } else if constexpr (std::is_same_v<T, Label*>) {
                bound = BindLabel(*ptr, parent);
            } else if constexpr (std::is_same_v<T, Button*>) {
                bound = BindButton(*this, ref.name, *ptr, parent);
            } else if constexpr (std::is_same_v<T, CheckBox*>) {
                bound = BindCheckBox(*this, ref.name, *ptr, parent);
            } else if constexpr (std::is_same_v<T, OptionRef>) {
                bound = BindOption(*this, ref.name,
                                   ptr.group->options[static_cast<size_t>(ptr.index)], parent);
                radios_.insert(bound.widget);
            } else if constexpr (std::is_same_v<T, Shape*>) {
                bound = BindShape(*ptr, parent);
            } else if constexpr (std::is_same_v<T, Frame*>) {
                bound = BindFrame(*ptr, parent);
            } else if constexpr (std::is_same_v<T, TabControl*>) {
                bound = BindTabs(*this, ref.name, *ptr, parent);
            } else if constexpr (std::is_same_v<T, ComboBox*>) {
                bound = BindCombo(*this, ref.name, *ptr, parent);
            } else if constexpr (std::is_same_v<T, StatusBar*>) {
                bound = BindStatusBar(*ptr, main);
                placed_.insert(ref.name);
            } else if constexpr (std::is_same_v<T, MenuItem*>) {
                BoundAction item = BindMenuItem(*this, ref.name, *ptr, main);
                item.action->setObjectName(name);
                objects_.insert(name, item.action);
                bound.binding = std::move(item.binding);
            } else if constexpr (std::is_same_v<T, Grid*>) {
                bound = BindGrid(*this, ref.name, *ptr, parent);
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
    return bound.widget;
}

// A page's controls, placed as the layout said, in the tab order and with the model's values
// before the page is painted.
void WindowView::buildPage(const QObject* key) {
    const auto found = pages_.find(key);
    if (found == pages_.end()) return;
    const Page page = std::move(found->second);
    pages_.erase(found);
    const size_t first = bindings_.size();
    const auto& refs = window_.controls();
    for (const Deferred& d : page.controls) {
        const auto at = std::find_if(refs.begin(), refs.end(),
                                     [&](const ControlRef& ref) { return ref.name == d.control; });
        QWidget* parent = page.widget;
        if (!d.frame.empty()) parent = qobject_cast<QGroupBox*>(objects_.value(Latin1(d.frame)));
        QWidget* w = at != refs.end() && parent ? make(*at, parent) : nullptr;
        if (!w) continue;
        w->setGeometry(d.rect);
        // As its parent's own show would have shown it; its binding may hide it again.
        if (parent->isVisible()) w->show();
        // The focus moves through the controls in the window's order, whenever they are made.
        if (!(w->focusPolicy() & Qt::TabFocus)) continue;
        for (auto before = std::make_reverse_iterator(at); before != refs.rend(); ++before) {
            auto* previous = qobject_cast<QWidget*>(objects_.value(Latin1(before->name)));
            if (previous && previous->focusPolicy() & Qt::TabFocus) {
                QWidget::setTabOrder(focusAnchor(previous), w);
                break;
            }
        }
    }
    const bool wasApplying = applying_;
    applying_ = true;
    for (size_t i = first; i < bindings_.size(); ++i) bindings_[i]->refresh();
    applying_ = wasApplying;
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
            // A control on a page made later is not in the client area.
            auto* p = qobject_cast<QWidget*>(objects_.value(Latin1(refs[i].name)));
            if (p && p->parentWidget() == client_) {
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
    if (finding_) return nullptr;
    ensureBuilt();
    if (Page* page = later_.count(control) ? pageOf(control) : nullptr) buildPage(page->widget);
    return qobject_cast<QWidget*>(objects_.value(QString::fromStdString(control)));
}

// The last of a control's own parts (a tab bar, say) in the focus chain, before the next
// control's: what the control that follows it goes after.
QWidget* WindowView::focusAnchor(QWidget* control) const {
    const std::string name = controlOf(control);
    QWidget* anchor = control;
    for (QWidget* next = control->nextInFocusChain(); next != top_ && control->isAncestorOf(next);
         next = next->nextInFocusChain()) {
        if (controlOf(next) != name) break;
        if (next->focusPolicy() & Qt::TabFocus) anchor = next;
    }
    return anchor;
}

bool WindowView::made(const std::string& control) const {
    return objects_.contains(QString::fromStdString(control));
}

// The page made later that holds a control not made yet; null when none does.
WindowView::Page* WindowView::pageOf(const std::string& control) {
    for (auto& [key, page] : pages_)
        for (const Deferred& d : page.controls)
            if (d.control == control) return &page;
    return nullptr;
}

QAction* WindowView::action(const std::string& control) {
    if (finding_) return nullptr;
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
    // A frame on a page made later takes its controls along.
    if (finding_) {
        if (later_.count(frame)) later_.insert(control);
        return;
    }
    if (later_.count(control) && !made(control))
        if (Page* page = pageOf(frame)) {
            page->controls.push_back({control, frame, rect});
            placed_.insert(control);
            return;
        }
    reparent(control, qobject_cast<QGroupBox*>(widget(frame)), rect);
}

void WindowView::placeOnTab(const std::string& control, const std::string& tabs, int page,
                            const QRect& rect) {
    if (finding_) {
        const ControlRef* ref = window_.find(tabs);
        auto* const* model = ref ? std::get_if<TabControl*>(&ref->control) : nullptr;
        if (model && page != (*model)->tab) later_.insert(control);
        return;
    }
    auto* w = qobject_cast<QTabWidget*>(widget(tabs));
    if (!w || !w->widget(page)) return;
    if (later_.count(control) && !made(control)) {
        Page& p = pages_.try_emplace(w->widget(page), Page{w->widget(page), {}}).first->second;
        p.controls.push_back({control, {}, rect});
        placed_.insert(control);
        return;
    }
    reparent(control, w->widget(page), rect);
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
    // By index: a page that shows now adds its controls' bindings.
    for (size_t i = 0; i < bindings_.size(); ++i) bindings_[i]->refresh();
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

// A character typed into a text box goes to its KeyPress procedure first, which may take it
// (Return moving on to the next box, say) or give the box another. True when the box is not
// to have the key as typed.
bool WindowView::typedIntoBox(QObject* watched, QKeyEvent* event) {
    auto* box = qobject_cast<QWidget*>(watched);
    if (!box || !(box->inherits("QLineEdit") || box->inherits("QPlainTextEdit"))) return false;
    const std::string name = controlOf(box);
    const ControlRef* ref = window_.find(name);
    if (!ref || !std::holds_alternative<TextBox*>(ref->control)) return false;
    int ascii = 0;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        ascii = KeyReturn;
    } else if (event->key() == Qt::Key_Backspace) {
        ascii = KeyBack;
    } else if (event->text().size() == 1) {
        const char16_t ch = event->text().at(0).unicode();
        if (ch >= 32 && ch < 127) ascii = ch;
    }
    // A key that waits for the program to wake runs its procedure then; the box has it now.
    if (ascii == 0 || applying_ || (gate && gate->waiting())) return false;
    int taken = ascii;
    const QPointer<QWidget> kept(box);
    raiseEvent([&] { taken = window_.keyPress(name, ascii); });
    if (taken == ascii) return false;
    if (taken != 0 && kept) {
        if (auto* line = qobject_cast<QLineEdit*>(box)) line->insert(QString(QChar(taken)));
        if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
            plain->insertPlainText(QString(QChar(taken)));
    }
    return true;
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
            const int code = FunctionKey(*static_cast<QKeyEvent*>(event));
            if (!inWindow(watched)) break;
            if (code == 0) {
                if (event->type() == QEvent::KeyPress)
                    return typedIntoBox(watched, static_cast<QKeyEvent*>(event));
                break;
            }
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
        case QEvent::Show:
            if (!pages_.empty()) buildPage(watched);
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
