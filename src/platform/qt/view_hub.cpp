#include "platform/qt/view_hub.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QScreen>
#include <QStatusBar>
#include <functional>
#include <map>
#include <utility>

#include "core/vesk.h"
#include "platform/qt/grid_view.h"
#include "platform/qt/layouts.h"
#include "platform/qt/qt_clock.h"
#include "platform/qt/qt_platform.h"
#include "watch/serial_transcript.h"

namespace vesk {

namespace {

// Tells of the first paint of the window it watches, once.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(std::function<void()> painted) : painted_(std::move(painted)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && painted_) {
            watched->removeEventFilter(this);
            std::exchange(painted_, nullptr)();
        }
        return false;
    }

private:
    std::function<void()> painted_;
};

}  // namespace

ViewHub::ViewHub(Vesk& v) : v_(v) {
    const std::map<const Window*, WindowView::Layout> layouts = {
        {&v.frmVeskAquire, LayOutFrmVeskAquire}, {&v.frmPickCond, LayOutFrmPickCond},
        {&v.frmStartup, LayOutFrmStartup},       {&v.frmComment, LayOutFrmComment},
        {&v.frmAddSample, LayOutFrmAddSample},   {&v.dlgCalibInfo, LayOutDlgCalibInfo},
        {&v.frmAirTemp, LayOutFrmAirTemp},       {&v.frmEditCfg, LayOutFrmEditCfg},
        {&v.frmStaRun, LayOutFrmStaRun},         {&v.frmCreateBase, LayOutFrmCreateBase},
    };
    // On the real clock, the analyst's events wait out the program's sleeps.
    auto* clock = dynamic_cast<QtClock*>(&v.platform.clock());
    // A window without a layout of its own is a plain form.
    for (Window* window : v.windows()) {
        const auto found = layouts.find(window);
        const WindowView::Layout layout = found != layouts.end() ? found->second : nullptr;
        auto view = std::make_unique<WindowView>(
            *window, [this] { refresh(); }, layout);
        view->onCloseRequest = [this, window] { closeFromTitleBar(*window); };
        view->opener = [this](const WindowView& opened) { return openerOf(opened); };
        if (clock) view->gate = &clock->gate();
        views_.push_back(std::move(view));
    }

    // The program's platform may wear the serial transcript over the Qt one.
    Platform* platform = &v.platform;
    if (auto* transcribing = dynamic_cast<TranscribingPlatform*>(platform))
        platform = &transcribing->inner();
    if (auto* qt = dynamic_cast<QtPlatform*>(platform)) {
        reports_ = &qt->reports();
        reports_->onReport = [this](const std::string& note) { tell(note); };
    }

    // Right after the events of a pass have run, before the program waits for more: timer
    // ticks and serial data change the models without any view knowing, and so may a
    // handler that lets events run while it waits. Nothing happening, nothing is refreshed.
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &context_,
                         [this] { refresh(); });
}

ViewHub::~ViewHub() {
    if (reports_) reports_->onReport = nullptr;
}

// Where the report's files went, on the acquisition window's status bar, over the keys'
// panels for a while.
void ViewHub::tell(const std::string& note) {
    WindowView* acquisition = view(v_.frmVeskAquire);
    auto* main = acquisition ? qobject_cast<QMainWindow*>(acquisition->topLevel()) : nullptr;
    if (main) main->statusBar()->showMessage(QString::fromLatin1(note.c_str()), kNoteMs);
}

void ViewHub::refresh() {
    // An event raised while the views are being written (a focus that moved as a window
    // appeared) asks for one more pass instead of a nested one.
    if (refreshing_) {
        again_ = true;
        return;
    }
    refreshing_ = true;
    watchAcquisition();
    // A few passes at most: views that kept asking would otherwise never let the program go.
    for (int pass = 0; pass < 3; ++pass) {
        again_ = false;
        for (auto& view : views_) view->refresh();
        refreshWatch();
        if (!again_) break;
    }
    refreshing_ = false;
}

// The acquisition window is made when it first shows, after the start has set its tab.
void ViewHub::watchAcquisition() {
    if (firstPaint_) return;
    WindowView& acquisition = *view(v_.frmVeskAquire);
    if (!acquisition.builtTopLevel() && !v_.frmVeskAquire.visible) return;
    WatchView::MarkDataLog(v_, qobject_cast<GridView*>(acquisition.widget("datalog")));
    firstPaint_ = std::make_unique<FirstPaint>([this] { painted_ = true; });
    acquisition.topLevel()->installEventFilter(firstPaint_.get());
}

WatchView* ViewHub::watch() {
    if (!watch_) {
        watchAcquisition();
        watch_ = std::make_unique<WatchView>(v_, view(v_.frmVeskAquire)->topLevel());
        watch_->refresh();
    }
    return watch_.get();
}

void ViewHub::refreshWatch() {
    if (watch_) {
        watch_->refresh();
        return;
    }
    QWidget* acquisition = view(v_.frmVeskAquire)->builtTopLevel();
    if (!acquisition || !acquisition->isVisible() || !v_.watch.enabled) return;
    if (painted_) watch();
}

// The active window of the program opened the new one; else the one on screen, or the one
// that was last, for a window that takes another's place.
WindowView::Opener ViewHub::openerOf(const WindowView& opened) const {
    QWidget* active = QApplication::activeWindow();
    const WindowView* from = nullptr;
    for (const auto& view : views_) {
        if (view.get() == &opened || !view->onScreen()) continue;
        if (view->builtTopLevel() == active) from = view.get();
        if (!from) from = view.get();
    }
    if (from) return {from->lastFrame(), from->lastMargins(), from->builtTopLevel()};
    for (const auto& view : views_)
        if (view.get() != &opened && view->lastFrame().isValid())
            return {view->lastFrame(), view->lastMargins(), nullptr};
    // The first window of all leaves room for the run watch where the screen needs it.
    const QWidget* top = opened.builtTopLevel();
    if (&opened.window() == &v_.frmVeskAquire && v_.watch.enabled && top && top->screen())
        return {WatchView::AreaForPair(top->screen()->availableGeometry(), top->width(),
                                       WatchView::kWidth),
                {},
                nullptr};
    return {};
}

WindowView* ViewHub::view(const Window& window) const {
    for (const auto& view : views_)
        if (&view->window() == &window) return view.get();
    return nullptr;
}

// As the title bar's close does to a form: the window is unloaded, and the program ends with
// the last window that was showing.
void ViewHub::closeFromTitleBar(Window& window) {
    if (!window.controlBox) return;
    window.unload();
    for (const auto& view : views_)
        if (view->window().visible) return;
    v_.platform.endProgram();
}

}  // namespace vesk
