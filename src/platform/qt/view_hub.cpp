#include "platform/qt/view_hub.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>
#include <map>

#include "core/vesk.h"
#include "platform/qt/grid_view.h"
#include "platform/qt/layouts.h"
#include "platform/qt/qt_clock.h"
#include "platform/qt/qt_platform.h"
#include "watch/serial_transcript.h"

namespace vesk {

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

    WindowView& acquisition = *view(v.frmVeskAquire);
    watch_ = std::make_unique<WatchView>(v, acquisition.topLevel(),
                                         qobject_cast<GridView*>(acquisition.widget("datalog")));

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
    // A few passes at most: views that kept asking would otherwise never let the program go.
    for (int pass = 0; pass < 3; ++pass) {
        again_ = false;
        for (auto& view : views_) view->refresh();
        if (watch_) watch_->refresh();
        if (!again_) break;
    }
    refreshing_ = false;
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
