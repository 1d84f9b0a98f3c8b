// What holds or frames other controls, and what only shows a state: frames, tab controls,
// the status bar and the filled shapes that serve as lamps.
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>
#include <algorithm>
#include <vector>

#include "platform/qt/control_binding.h"
#include "platform/qt/window_view.h"

namespace vesk {

namespace {

// A round indicator filled with the shape's colour, kept in the palette's Base.
class Lamp : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return {18, 18}; }

protected:
    // The circle is centred, with a diameter two pixels under the shorter side to leave room for
    // the outline: a 30 x 18 widget gives d = 16 at x = 7, y = 1.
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

struct ShapeBinding : ControlBinding {
    ShapeBinding(Shape& model, QWidget* widget) : m(model), w(widget) {}

    void refresh() override {
        // The lamp reads its colour from the palette while painting, so a new fill needs a repaint
        // to show.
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
        // The pages go in before the signal is connected, because adding the first page to an
        // empty tab widget makes it current and emits currentChanged, which would otherwise reach
        // the handler below.
        addPages();
        QObject::connect(w, &QTabWidget::currentChanged, w, [this, &view, name](int index) {
            // Passes over changes made while the view is applying the model, the index -1 of a
            // widget without pages, and a tab the model already has.
            if (view.applying() || index < 0 || index == m.tab) return;
            // The new tab is stored within the event, right before the click, so the handler reads
            // the tab just chosen.
            view.raiseEvent([this, &view, name, index] {
                m.tab = index;
                view.window().click(name);
            });
        });
    }

    // Only appends: the page count doubles as the index of the next caption, so with two pages and
    // three captions it adds captions[2]. Pages are not removed when the captions become fewer;
    // refresh() then leaves the titles of the surplus pages alone.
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
        // Compared with the widget itself rather than with the last shown state, so a page the
        // user turned to but the model did not take is turned back here. A model tab outside the
        // existing pages leaves the current page as it is.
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

// Keeps one label per model panel, with shownPanels holding, index for index, what each label last
// received.
struct StatusBinding : ControlBinding {
    StatusBinding(StatusBar& model, QStatusBar* widget) : m(model), w(widget) {
        w->setSizeGripEnabled(false);
    }

    void refresh() override {
        // A change in the number of panels rebuilds all the labels. removeWidget only takes a
        // label out of the bar, so it is deleted separately, and shownPanels is emptied so that
        // the loop below fills each new label.
        if (panels.size() != m.panels.size()) {
            for (QLabel* panel : panels) {
                w->removeWidget(panel);
                delete panel;
            }
            panels.clear();
            shownPanels.clear();
            for (size_t i = 0; i < m.panels.size(); ++i) {
                auto* panel = new QLabel(w);
                // Text that looks like markup is shown as written.
                panel->setTextFormat(Qt::PlainText);
                panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
                w->addWidget(panel);
                panels.push_back(panel);
            }
        }
        // Each panel is as wide as its text.
        for (size_t i = 0; i < m.panels.size(); ++i) {
            const StatusPanel& p = m.panels[i];
            // Null for a label not yet filled. After a rebuild from two panels to three, all three
            // start as null, and as the loop runs upwards each push_back lands at index i. The
            // vector grows only when this pointer is null, so the pointer is not left dangling.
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

}  // namespace

Bound BindShape(Shape& m, QWidget* parent) {
    auto* w = new Lamp(parent);
    return {w, std::make_unique<ShapeBinding>(m, w)};
}

Bound BindFrame(Frame& m, QWidget* parent) {
    auto* w = new QGroupBox(parent);
    return {w, std::make_unique<FrameBinding>(m, w)};
}

Bound BindTabs(WindowView& view, const std::string& name, TabControl& m, QWidget* parent) {
    auto* w = new QTabWidget(parent);
    return {w, std::make_unique<TabBinding>(view, name, m, w)};
}

Bound BindStatusBar(StatusBar& m, QMainWindow* main) {
    // QMainWindow makes its status bar on the first request and owns it, so nothing is created
    // here and no parent is needed.
    QStatusBar* w = main->statusBar();
    return {w, std::make_unique<StatusBinding>(m, w)};
}

}  // namespace vesk
