#pragma once

#include <QHash>
#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/qt/handler_gate.h"
#include "platform/window.h"

class QAction;
class QKeyEvent;
class QGridLayout;

namespace vesk {

struct ControlBinding;
struct ControlRef;

// The widgets of one Window. The model is the truth: refresh() copies it into the widgets,
// touching only what changed, and what the analyst does becomes the window's events.
class WindowView : public QObject {
    Q_OBJECT

public:
    // Places the controls; whatever it leaves out goes into a plain grid below the rest.
    using Layout = std::function<void(WindowView&)>;

    // `afterEvent` runs after every event this view raises, so that all views catch up.
    WindowView(Window& window, std::function<void()> afterEvent, Layout layout = {});
    ~WindowView() override;
    WindowView(const WindowView&) = delete;
    WindowView& operator=(const WindowView&) = delete;

    Window& window() const { return window_; }
    // A QMainWindow when the window has a status bar or menu items, a plain widget otherwise.
    // Each of these makes the widgets first, when the window has not shown yet.
    QWidget* topLevel();
    // Null for controls without a widget (menu items, timers) and unknown names.
    QWidget* widget(const std::string& control);
    QAction* action(const std::string& control);
    // The window's widget if it has been made, else null.
    QWidget* builtTopLevel() const { return top_; }
    bool onScreen() const { return top_ && top_->isVisible(); }
    // The control a widget belongs to, looking through its parents; "" when none.
    std::string controlOf(const QWidget* w) const;

    // For layout functions. Rectangles are relative to the parent: the client area (below
    // the menu bar), a frame, or a page of a tab control.
    void place(const std::string& control, const QRect& rect);
    void place(const std::string& control, const std::string& frame, const QRect& rect);
    void placeOnTab(const std::string& control, const std::string& tabs, int page,
                    const QRect& rect);
    void setClientSize(const QSize& size);

    // Copies the model into the widgets, and shows or hides the window.
    void refresh();

    // Runs an event of the analyst, then lets every view catch up.
    void raiseEvent(const std::function<void()>& event);
    // True while refresh() is writing into the widgets: their signals are not the analyst's.
    bool applying() const { return applying_; }

    // A close from the title bar; the window stays as it is when none is set.
    std::function<void()> onCloseRequest;

    // The window that opens another: its frame on screen (or the last it had), the margins
    // of that frame, and its widget while it is on screen.
    struct Opener {
        QRect frame;
        QMargins margins;
        QWidget* widget = nullptr;
    };
    // Where the analyst's events wait while the program sleeps; none, they run at once.
    HandlerGate* gate = nullptr;

    // Asked when the window opens; without one, it opens in the middle of the screen.
    std::function<Opener(const WindowView&)> opener;
    // Where the window last showed its frame while loaded, for its next opener.
    QRect lastFrame() const;
    QMargins lastMargins() const { return onScreen() ? Margins(top_) : keptMargins_; }
    // What the window manager's frame adds around a window.
    static QMargins Margins(const QWidget* top);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ensureBuilt();
    void build();
    QWidget* make(const ControlRef& ref, QWidget* parent);
    void buildPage(const QObject* page);
    bool made(const std::string& control) const;
    QWidget* focusAnchor(QWidget* control) const;
    struct Page;
    Page* pageOf(const std::string& control);
    void buildFallback();
    void fitFallback();
    void reparent(const std::string& control, QWidget* parent, const QRect& rect);
    bool inWindow(const QObject* o) const;
    bool typedIntoBox(QObject* watched, QKeyEvent* event);
    void focusChanged(QWidget* now);
    void refreshFocus();
    void placeOnOpener();
    void moveFrameTo(const QMargins& margins);
    void settlePlace();

    Window& window_;
    std::function<void()> afterEvent_;
    Layout layout_;
    QWidget* top_ = nullptr;
    QWidget* client_ = nullptr;
    std::vector<std::unique_ptr<ControlBinding>> bindings_;
    QHash<const QObject*, std::string> names_;  // widget -> control
    QHash<QString, QObject*> objects_;          // control -> widget or action
    std::set<const QObject*> radios_;
    std::set<std::string> placed_;
    QSize clientSize_;
    std::string shownFocus_;
    std::string shownCaption_;
    bool captionShown_ = false;
    bool applying_ = false;
    bool everShown_ = false;
    QRect keptFrame_;  // where a hidden window comes back
    QMargins keptMargins_;
    QPoint centre_;                // where the window opened
    bool unsure_ = false;          // placed before its frame was known
    QWidget* fallback_ = nullptr;  // a form below placed controls, sized when first shown
    int fallbackTop_ = 0;
    // The controls of a tab page not shown first are made when it first shows: a first pass
    // of the layout finds them, and the second keeps their places for later.
    bool finding_ = false;
    std::set<std::string> later_;
    struct Deferred {
        std::string control;
        std::string frame;  // on the page itself when empty
        QRect rect;
    };
    struct Page {
        QWidget* widget;
        std::vector<Deferred> controls;
    };
    std::map<const QObject*, Page> pages_;
};

}  // namespace vesk
