#pragma once

#include <QObject>
#include <memory>
#include <vector>

#include "platform/qt/watch_view.h"
#include "platform/qt/window_view.h"

namespace vesk {

struct Vesk;
class ReportKeeper;

// The views of all the program's windows. Whatever changed a model, refresh() brings every
// view up to date and shows or hides the windows as their models say.
class ViewHub {
public:
    explicit ViewHub(Vesk& v);
    ~ViewHub();
    ViewHub(const ViewHub&) = delete;
    ViewHub& operator=(const ViewHub&) = delete;

    void refresh();

    // Null for a window that is not one of the program's.
    WindowView* view(const Window& window) const;
    const std::vector<std::unique_ptr<WindowView>>& views() const { return views_; }
    // The run watch, made now if it has not been yet.
    WatchView* watch();

    // How long a note for the analyst stays on the status bar.
    static constexpr int kNoteMs = 120000;

private:
    void closeFromTitleBar(Window& window);
    void tell(const std::string& note);
    WindowView::Opener openerOf(const WindowView& opened) const;
    void watchAcquisition();
    void refreshWatch();

    Vesk& v_;
    std::vector<std::unique_ptr<WindowView>> views_;
    std::unique_ptr<WatchView> watch_;
    // The watch is made once the acquisition window has painted, so as not to delay it; the
    // acquisition window makes room for it when it first shows.
    std::unique_ptr<QObject> firstPaint_;
    bool painted_ = false;
    QObject context_;  // of the refresh before each wait
    bool refreshing_ = false;
    bool again_ = false;
    ReportKeeper* reports_ = nullptr;
};

}  // namespace vesk
