/*
 * Loads every window of the program with sample data on a fake platform and measures the real Qt
 * widgets: their place, size, captions, texts and a few behaviours. The fixture fills the
 * program's own objects, shows the windows and refreshes the hub, which carries values from the
 * program to the widgets; the tests then look widgets up by control name and compare geometry in
 * pixels. A test that changes a control afterwards must refresh again before it measures. The
 * results depend on the fonts and style of the application in use.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "core/data_log.h"
#include "core/vesk.h"
#include "platform/fake/fake_platform.h"
#include "platform/fake/sample_cruise.h"
#include "platform/qt/view_hub.h"
#include "platform/qt/window_view.h"
#include "test_application.h"

namespace vesk {
namespace {

// Takes the point in the widget's own coordinates and works out the global one. sendEvent delivers
// at once, so the handlers have run when this returns. The release names the left button as its
// cause but lists no button as still held.
void Click(QWidget* w, QPoint at) {
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
}

// Goes straight to the widget, so it needs no keyboard focus. A key that types a character must
// pass it in `text`; Backspace is sent without one.
void Key(QWidget* w, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &release);
}

// What a caption shows: "&Ok" is "Ok" with a mnemonic.
QString Shown(QString text) {
    // The doubled ampersand is parked as a control character first, or the next step would remove
    // it along with the mnemonic marks. "A && &B" becomes "A & B".
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// Every window as the analyst meets it: the grabs, the station, the configuration loaded.
class LayoutsTest : public ::testing::Test {
protected:
    // The order matters: the sample files are written before the program starts, the hub exists
    // before the start, and the data is in place before any window is shown, so whatever a form
    // takes up as it opens is there to be taken.
    void SetUp() override {
        EnsureApplication();
        ASSERT_TRUE(root_.isValid());
        platform_ = std::make_unique<FakePlatform>(root_.path().toStdString());
        ASSERT_TRUE(WriteSampleCruise(*platform_));
        v_ = std::make_unique<Vesk>(*platform_);
        hub_ = std::make_unique<ViewHub>(*v_);
        StartProgram(*v_);

        // Six ratios, 1.98871 to 1.98876, matching the grab count set below. The pick window's
        // test expects exactly these in its first six boxes and nothing in the other four.
        for (int i = 1; i <= 6; ++i)
            v_->frmVeskAquire.txtMean[i].text = "1.9887" + std::to_string(i);
        v_->state.grabCount = 6;
        FillStation();
        v_->frmComment.Text1.text = "Bottle 4 cap loose on arrival.";
        for (Window* w : v_->windows()) w->show();
        // The base file creation form hides the station run form as it loads.
        v_->frmStaRun.show();
        // These texts are set after the show calls, so nothing a form does in being shown can
        // replace them.
        v_->frmAirTemp.Text1.text = "21.4";
        v_->frmStaRun.Text2[1].text = "18-APR-2019 06:40";
        v_->frmStaRun.Text2[4].text = "19-APR-2019 09:15";
        // The refresh brings the widgets up to date with the values above; the event loop then
        // handles what is pending, so the layouts have settled before a test reads any geometry.
        hub_->refresh();
        QCoreApplication::processEvents();
    }

    // Takes things down in the reverse of the order they were built: the hub was made from the
    // program, and the program from the platform. The temporary directory is a member and goes
    // last, after this has run.
    void TearDown() override {
        hub_.reset();
        v_.reset();
        platform_.reset();
    }

    // Five samples of a station, the first of them run.
    void FillStation() {
        Grid& log = v_->frmVeskAquire.datalog;
        // Row 0 is left alone; the samples are on rows 1 to 5. Depths fall by 700 a row: 3500,
        // 2800, 2100, 1400 and 700. The add sample test looks for the last of them one row further
        // down.
        for (int r = 1; r <= 5; ++r) {
            log.setTextAt(r, colSta, "001");
            log.setTextAt(r, colSmp, "000" + std::to_string(r));
            log.setTextAt(r, colNis, "000" + std::to_string(r));
            log.setTextAt(r, colDpth, std::to_string(3500 - 700 * (r - 1)));
        }
        // Only row 1 has readings, and they agree with each other: 1.98877 is the mean of 1.98876
        // and 1.98878, and 34.68862 that of 34.68853 and 34.68871.
        log.setTextAt(1, colCond0, "1.98876");
        log.setTextAt(1, colCond1, "1.98878");
        log.setTextAt(1, colAvCond, "1.98877");
        log.setTextAt(1, colSal0, "34.68853");
        log.setTextAt(1, colSal1, "34.68871");
        log.setTextAt(1, colAveSal, "34.68862");
        // Row 2 is the first without readings, and row 5 the last that holds a sample of the
        // station.
        v_->state.dataRow = 2;
        v_->state.stationLastRow = 5;
    }

    WindowView& view(const Window& w) { return *hub_->view(w); }

    // A missing widget and one of another class both give null. The failure is recorded but the
    // test goes on, so a caller that cannot do without the widget should assert on the result.
    template <class W>
    W* get(const Window& window, const std::string& name) {
        auto* w = qobject_cast<W*>(view(window).widget(name));
        EXPECT_NE(w, nullptr) << window.name() << "." << name;
        return w;
    }

    // The control widgets of a window, without the status bar that the toolkit places.
    std::vector<QWidget*> placed(const Window& window) {
        std::vector<QWidget*> out;
        for (const ControlRef& ref : window.controls()) {
            QWidget* w = view(window).widget(ref.name);
            if (w && !w->inherits("QStatusBar")) out.push_back(w);
        }
        return out;
    }

    // A main window keeps its controls in its central widget, apart from the menu and status bar;
    // in the other windows the top level itself is the parent.
    QWidget* client(const Window& window) {
        QWidget* top = view(window).topLevel();
        auto* main = qobject_cast<QMainWindow*>(top);
        return main ? main->centralWidget() : top;
    }

    // A label beside its box: to its left, on the same line, close to it.
    void ExpectBeside(const Window& window, const std::string& label, const std::string& box) {
        QWidget *l = view(window).widget(label), *b = view(window).widget(box);
        ASSERT_TRUE(l && b) << label << " " << box;
        EXPECT_EQ(l->parentWidget(), b->parentWidget()) << label;
        // Geometry is relative to the parent, so the comparison means something only because both
        // share one. right() is the last pixel inside: a label at x 10, 50 wide, ends at 59, and
        // its box may start anywhere from 60 to 75.
        const QRect lg = l->geometry(), bg = b->geometry();
        EXPECT_LT(lg.right(), bg.left()) << label << " is not left of " << box;
        EXPECT_LE(bg.left() - lg.right(), 16) << label << " is far from " << box;
        EXPECT_LE(std::abs(lg.center().y() - bg.center().y()), 4) << label << " is off " << box;
    }

    // A label over its box: above it, close to it, starting where it starts.
    void ExpectOver(const Window& window, const std::string& label, const std::string& box) {
        QWidget *l = view(window).widget(label), *b = view(window).widget(box);
        ASSERT_TRUE(l && b) << label << " " << box;
        EXPECT_EQ(l->parentWidget(), b->parentWidget()) << label;
        // As above but downwards: bottom() is the last row inside, so a label ending at 29 allows
        // a box top from 30 to 41. The left edges must be equal to the pixel.
        const QRect lg = l->geometry(), bg = b->geometry();
        EXPECT_LT(lg.bottom(), bg.top()) << label << " is not over " << box;
        EXPECT_LE(bg.top() - lg.bottom(), 12) << label << " is far from " << box;
        EXPECT_EQ(lg.left(), bg.left()) << label;
    }

    // A caption on a button, an option, a label or a frame shows whole in its widget.
    static void ExpectCaptionFits(QWidget* w, const std::string& what) {
        const QFontMetrics fm = w->fontMetrics();
        const QStyle* style = w->style();
        // A push button is also a QAbstractButton, so it has to be tried first; the next branch is
        // then left with options and check boxes.
        if (auto* button = qobject_cast<QPushButton*>(w)) {
            // The style's button margin and frame are counted once for each side. The size hint is
            // not used for the width, as it may ask for more than a short caption needs.
            const int margins = 2 * (style->pixelMetric(QStyle::PM_ButtonMargin) +
                                     style->pixelMetric(QStyle::PM_DefaultFrameWidth));
            EXPECT_LE(fm.horizontalAdvance(Shown(button->text())) + margins, button->width())
                << what << " is cut";
            EXPECT_LE(fm.height(), button->height() - 4) << what << " is cut";
        } else if (auto* option = qobject_cast<QAbstractButton*>(w)) {
            // The hint covers the indicator as well as the caption, which the width of the text
            // alone would miss.
            EXPECT_GE(option->width(), option->sizeHint().width()) << what << " is cut";
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            // contentsRect leaves out the label's frame and margins, so this is the room the text
            // really has. It suits text on one line only; the test of all captions measures
            // wrapped labels by height.
            EXPECT_LE(fm.horizontalAdvance(label->text()), label->contentsRect().width())
                << what << " is cut";
        } else if (auto* frame = qobject_cast<QGroupBox*>(w)) {
            QFont bold = frame->font();
            EXPECT_LE(QFontMetrics(bold).horizontalAdvance(frame->title()) + 24, frame->width())
                << what << " is cut";
        } else {
            // A widget of some other class fails here, so a case that names the wrong control
            // cannot pass without a check.
            ADD_FAILURE() << what << ": no caption to check";
        }
    }

    // Members are destroyed from the last to the first, so even without TearDown each would go
    // before the ones it was built on.
    QTemporaryDir root_;
    std::unique_ptr<FakePlatform> platform_;
    std::unique_ptr<Vesk> v_;
    std::unique_ptr<ViewHub> hub_;
};

// Goes through the program's list of controls, not the widgets, so a control that was added
// without a widget is caught.
TEST_F(LayoutsTest, EveryControlHasAWidgetPlacedByTheWindowsLayout) {
    for (Window* window : v_->windows()) {
        SCOPED_TRACE(window->name());
        WindowView& vw = view(*window);
        ASSERT_TRUE(vw.topLevel()->isVisible());
        for (const ControlRef& ref : window->controls()) {
            // Timers have nothing to show, and menu items are actions instead of widgets, so
            // neither can take the geometry checks below.
            if (std::holds_alternative<Timer*>(ref.control)) continue;
            if (std::holds_alternative<MenuItem*>(ref.control)) {
                ASSERT_NE(vw.action(ref.name), nullptr) << ref.name;
                EXPECT_TRUE(vw.action(ref.name)->isVisible()) << ref.name;
                continue;
            }
            QWidget* w = vw.widget(ref.name);
            ASSERT_NE(w, nullptr) << ref.name;
            if (w->inherits("QStatusBar")) continue;
            // In the client area or a frame of the window, not in the form for the leftovers.
            QWidget* parent = w->parentWidget();
            // A parent that is neither the client area nor the widget of a named control means
            // that the layout gave this control no place. controlOf returns an empty name for such
            // a parent.
            EXPECT_TRUE(parent == client(*window) || !vw.controlOf(parent).empty())
                << ref.name << " has no place of its own";
            EXPECT_TRUE(parent->rect().contains(w->geometry())) << ref.name << " leaves its parent";
            EXPECT_GE(w->width(), 16) << ref.name;
            EXPECT_GE(w->height(), 16) << ref.name;
        }
    }
}

// Compares each pair once, since j starts after i.
TEST_F(LayoutsTest, NoTwoVisibleWidgetsOverlap) {
    for (Window* window : v_->windows()) {
        SCOPED_TRACE(window->name());
        const std::vector<QWidget*> widgets = placed(*window);
        for (size_t i = 0; i < widgets.size(); ++i)
            for (size_t j = i + 1; j < widgets.size(); ++j) {
                QWidget *a = widgets[i], *b = widgets[j];
                // Only siblings are compared: their geometries share one origin, and a control
                // inside a frame is meant to lie over that frame. Hidden widgets may share a place
                // with the one shown in their stead.
                if (a->parentWidget() != b->parentWidget() || a->isHidden() || b->isHidden())
                    continue;
                EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                    << a->objectName().toStdString() << " overlaps "
                    << b->objectName().toStdString();
            }
    }
}

// The START caption is the run state: "LOAD ", "READING " or "SAVE " and what is run next,
// or one of the states of its own. Every caption the program gives a control as it runs,
// gathered from the handlers, must show whole.
TEST_F(LayoutsTest, EveryCaptionTheProgramSetsAsItRunsFitsItsWidget) {
    const std::vector<std::string> whatsNext = {
        "SUB1",   "SUB",     "SUB2",     "PLIMO",   "PLIMO2", "IAPSO",  "IAPSO2",
        "SAMPLE", "STATION", "NEXT STA", "NEXTSTA", "NEWSTA", "EDITCFG"};
    // These 11 captions stand by themselves; the loop below adds three prefixes to each of the 13
    // names above, 39 more, which makes 50 for the one button.
    std::vector<std::string> start = {"&START",       "STDBY+FLUSH", "NEXT READ",  "NEXT STA",
                                      "LOAD STATION", "LOAD STA",    "SAVE+PRINT", "BATH_T",
                                      "EDIT MODE",    "Saving...",   "MANUAL"};
    for (const char* prefix : {"LOAD ", "READING ", "SAVE "})
        for (const std::string& next : whatsNext) start.push_back(prefix + next);
    struct Case {
        Window* window;
        std::string control;
        std::vector<std::string> captions;
    };
    FrmVeskAquire& aq = v_->frmVeskAquire;
    // The captions are applied in turn to the same widget, so the widget must have room for the
    // longest. Frame1 is given a long text of thirty W, a wide letter, in place of a real one.
    const std::vector<Case> cases = {
        {&aq, "Command1", start},
        {&aq, "Option1(0)", {"SUB2"}},
        {&aq, "Option1(1)", {"Plimo2"}},
        {&aq, "Option1(2)", {"IAPSO2"}},
        {&aq, "Option1(3)", {"Sample"}},
        {&aq, "Label2(0)", {"Comm Status", "Connected", "COM ERROR!"}},
        {&aq, "Label2(1)", {"Function", "READ", "STDBY", "ZERO"}},
        {&aq, "Frame1", {"Portasal " + std::string(30, 'W')}},
    };
    // Writes the caption to the program's control, not to the widget, so the text takes the same
    // way to the screen as when a handler sets it.
    const auto setCaption = [&](const Case& c, const std::string& caption) {
        for (const ControlRef& ref : c.window->controls()) {
            if (ref.name != c.control) continue;
            std::visit(
                [&](auto p) {
                    using T = decltype(p);
                    // The branches are chosen at compile time because the kinds differ in shape:
                    // buttons, labels and frames are pointers with a caption, while an option is a
                    // group and an index into it. Other kinds are left unchanged, so a case for
                    // one of those needs a branch here first.
                    if constexpr (std::is_same_v<T, Button*> || std::is_same_v<T, Label*> ||
                                  std::is_same_v<T, Frame*>)
                        p->caption = caption;
                    else if constexpr (std::is_same_v<T, OptionRef>)
                        p.group->options[static_cast<size_t>(p.index)].caption = caption;
                },
                ref.control);
        }
    };
    for (const Case& c : cases) {
        QWidget* w = view(*c.window).widget(c.control);
        ASSERT_NE(w, nullptr) << c.control;
        for (const std::string& caption : c.captions) {
            setCaption(c, caption);
            // Without the refresh the widget would still show the caption before this one, and
            // that is what would be measured.
            hub_->refresh();
            ExpectCaptionFits(w, c.control + " \"" + caption + "\"");
        }
    }
}

// Checks the captions as the windows stand after SetUp; the test before this one covers those that
// change during a run. The kinds are tried from the special to the general, push buttons before
// other buttons.
TEST_F(LayoutsTest, EveryCaptionFitsItsWidget) {
    for (Window* window : v_->windows()) {
        SCOPED_TRACE(window->name());
        for (QWidget* w : placed(*window)) {
            const std::string name = w->objectName().toStdString();
            const QFontMetrics fm = w->fontMetrics();
            if (auto* label = qobject_cast<QLabel*>(w)) {
                // An empty text would fit any width, so it is refused before the measuring.
                ASSERT_FALSE(label->text().isEmpty()) << name;
                // A wrapped label may be narrower than its text. What counts is whether the lines
                // it breaks into at its present width fit its height.
                if (label->wordWrap()) {
                    EXPECT_LE(label->heightForWidth(label->width()), label->height())
                        << name << " is cut";
                } else {
                    EXPECT_LE(fm.horizontalAdvance(label->text()), label->contentsRect().width())
                        << name << " is cut";
                    EXPECT_GE(label->width(), label->sizeHint().width()) << name << " is cut";
                }
                EXPECT_GE(label->height(), fm.height()) << name;
            } else if (auto* button = qobject_cast<QPushButton*>(w)) {
                ASSERT_FALSE(button->text().isEmpty()) << name;
                // The style's hint asks for 80 pixels at least, which a short caption needs not.
                const QStyle* style = button->style();
                const int margins = 2 * (style->pixelMetric(QStyle::PM_ButtonMargin) +
                                         style->pixelMetric(QStyle::PM_DefaultFrameWidth));
                EXPECT_LE(fm.horizontalAdvance(Shown(button->text())) + margins, button->width())
                    << name << " is cut";
                // Allows two pixels less than the style asks for: with a hint of 27, a height of
                // 25 still passes.
                EXPECT_GE(button->height() + 2, button->sizeHint().height()) << name;
            } else if (auto* option = qobject_cast<QAbstractButton*>(w)) {
                // An option or a check box: its indicator and its caption.
                ASSERT_FALSE(option->text().isEmpty()) << name;
                EXPECT_LE(fm.horizontalAdvance(Shown(option->text())), option->width())
                    << name << " is cut";
                EXPECT_GE(option->width(), option->sizeHint().width()) << name << " is cut";
                EXPECT_GE(option->height() + 2, option->sizeHint().height()) << name;
            } else if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)) {
                // Boxes have no caption; their height must hold a line of text and four pixels
                // more. Whether the width is enough for the value is the next test's matter.
                EXPECT_GE(w->height(), fm.height() + 4) << name;
            }
        }
    }
}

// Paths, dates and ratios show whole, without scrolling through the box.
TEST_F(LayoutsTest, TheValuesInTheBoxesShowWhole) {
    for (Window* window : v_->windows()) {
        SCOPED_TRACE(window->name());
        for (QWidget* w : placed(*window)) {
            auto* line = qobject_cast<QLineEdit*>(w);
            // Only line edits with a text in them count, so what this test covers depends on the
            // values SetUp put in.
            if (!line || line->isHidden() || line->text().isEmpty()) continue;
            const int frame =
                line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, line);
            // The frame is taken off on both sides, and four pixels more: with a frame of 2, a box
            // 100 wide has 92 for its text.
            EXPECT_LE(line->fontMetrics().horizontalAdvance(line->text()),
                      line->width() - 2 * frame - 4)
                << line->objectName().toStdString() << " cuts " << line->text().toStdString();
        }
    }
}

// The window manager writes the caption in the title bar, beside the window's icon and its
// buttons: the window is wide enough for all of it.
TEST_F(LayoutsTest, EveryWindowIsWideEnoughForItsTitle) {
    for (Window* window : v_->windows()) {
        QWidget* top = view(*window).topLevel();
        // The title bar belongs to the window manager and cannot be measured from here, so the
        // text is measured in the application's font made bold, with 120 pixels added for the
        // icon, buttons and margins.
        QFont bold = QApplication::font();
        bold.setBold(true);
        EXPECT_GE(top->width(), QFontMetrics(bold).horizontalAdvance(top->windowTitle()) + 120)
            << window->name() << " cuts its title \"" << top->windowTitle().toStdString() << "\"";
    }
}

TEST_F(LayoutsTest, EveryWindowFitsTheScreen) {
    for (Window* window : v_->windows()) {
        SCOPED_TRACE(window->name());
        // size() leaves out the frame the window manager adds, so the limits are for the window's
        // contents alone.
        const QSize size = view(*window).topLevel()->size();
        EXPECT_LE(size.width(), 1280);
        EXPECT_LE(size.height(), 860);
        EXPECT_GE(size.width(), 200);
    }
}

TEST_F(LayoutsTest, LabelsSitBesideOrOverTheirBoxes) {
    // Labels and boxes are paired by number, from 1 to 25. Number 11 is chosen from a list, so its
    // box is a combo box and has another name.
    for (int n = 1; n <= 25; ++n)
        ExpectBeside(v_->frmEditCfg, ControlName("Label1", n),
                     n == 11 ? "Combo1(11)" : ControlName("Text1", n));
    // The indices of this form start at 0, unlike those of the configuration form above.
    for (int i = 0; i < 8; ++i)
        ExpectBeside(v_->frmStaRun, ControlName("lblText2", i), ControlName("Text2", i));
    ExpectBeside(v_->frmStaRun, "lblAnalyst", "Combo1");
    ExpectOver(v_->frmPickCond, "Label2", "txtManualCR(0)");
    ExpectOver(v_->frmAirTemp, "Label1", "Text1");
}

TEST_F(LayoutsTest, ThePickWindowShowsTheSixGrabsInTwoRowsOfFive) {
    const Window& w = v_->frmPickCond;
    for (int i = 1; i <= 10; ++i) {
        auto* box = get<QLineEdit>(w, ControlName("txtMean", i));
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isReadOnly());
        // Boxes 1 to 6 show the grabs from SetUp, so box 3 reads 1.98873; boxes 7 to 10 must be
        // empty.
        EXPECT_EQ(box->text(), i <= 6 ? "1.9887" + QString::number(i) : QString()) << i;
        // Each box is compared with the first of its row: boxes 1 to 5 with box 1, and 6 to 10
        // with box 6. The checks after the loop then put the second row below the first and in
        // line with it.
        const QRect first = get<QLineEdit>(w, ControlName("txtMean", i <= 5 ? 1 : 6))->geometry();
        EXPECT_EQ(box->y(), first.y()) << i;
    }
    EXPECT_GT(get<QLineEdit>(w, "txtMean(6)")->y(), get<QLineEdit>(w, "txtMean(1)")->y());
    EXPECT_EQ(get<QLineEdit>(w, "txtMean(6)")->x(), get<QLineEdit>(w, "txtMean(1)")->x());
    // The instructions are above everything else, and they wrap.
    auto* label = get<QLabel>(w, "Label1");
    EXPECT_TRUE(label->wordWrap());
    // The label itself is among the placed widgets and has to be skipped, since it cannot be below
    // its own bottom edge.
    for (QWidget* other : placed(w)) {
        if (other == label) continue;
        EXPECT_GT(other->y(), label->geometry().bottom());
    }
}

TEST_F(LayoutsTest, TheStartupInstructionsShowWithoutScrolling) {
    auto* text = get<QPlainTextEdit>(v_->frmStartup, "Text1");
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->document()->blockCount(), 20);  // 19 lines and the one after the last
    EXPECT_TRUE(text->toPlainText().contains("\n        press REF(6) on the keypad"));
    // A scroll bar whose maximum is 0 has nowhere to go, which means that the whole text is in
    // view in that direction.
    EXPECT_EQ(text->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(text->horizontalScrollBar()->maximum(), 0);
    // Some monospaced fonts do not say so: their widths do.
    EXPECT_EQ(text->fontMetrics().horizontalAdvance(QLatin1Char('i')),
              text->fontMetrics().horizontalAdvance(QLatin1Char('M')));
    // Unwrapped, so the indented lines stay under their step.
    EXPECT_EQ(text->lineWrapMode(), QPlainTextEdit::NoWrap);
    auto* heading = get<QLabel>(v_->frmStartup, "Label2(1)");
    EXPECT_TRUE(heading->font().bold());
    EXPECT_TRUE(heading->alignment() & Qt::AlignHCenter);
    EXPECT_LT(heading->geometry().bottom(), text->y());
    EXPECT_GT(get<QPushButton>(v_->frmStartup, "cmdOK")->y(), text->geometry().bottom());
}

TEST_F(LayoutsTest, TheCalibrationDialogShowsItsWholeTextAndKeepsItsSize) {
    QWidget* top = view(v_->dlgCalibInfo).topLevel();
    auto* text = get<QPlainTextEdit>(v_->dlgCalibInfo, "Text1");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->toPlainText().startsWith("To calibrate the sub"));
    EXPECT_TRUE(text->toPlainText().endsWith("ready to run station samples."));
    EXPECT_EQ(text->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(text->horizontalScrollBar()->maximum(), 0);
    // This text wraps at the width of the box, unlike the startup instructions, so a narrower box
    // makes it taller and the vertical check above is the one that would fail first.
    EXPECT_EQ(text->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_TRUE(text->font().bold());
    // The size is a fraction of a point, so it is compared with a small tolerance instead of
    // exactly.
    EXPECT_NEAR(text->font().pointSizeF(), 9.75, 0.01);
    // Equal minimum and maximum sizes are what stops the user from resizing the dialog; the
    // missing minimize and maximize hints below go with that.
    EXPECT_EQ(top->minimumSize(), top->maximumSize());
    EXPECT_EQ(top->size(), top->minimumSize());
    EXPECT_FALSE(top->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(top->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(top->windowFlags() & Qt::WindowTitleHint);
    EXPECT_EQ(top->windowTitle(), "Calibrating Subs");
}

// In a dialog the Enter key presses the default button, so this decides what Enter does after a
// temperature is typed.
TEST_F(LayoutsTest, TheAirTemperatureUpdateIsTheDefaultButton) {
    EXPECT_TRUE(get<QPushButton>(v_->frmAirTemp, "Command1(1)")->isDefault());
    EXPECT_FALSE(get<QPushButton>(v_->frmAirTemp, "Command1(0)")->isDefault());
    EXPECT_EQ(get<QPushButton>(v_->frmAirTemp, "Command1(1)")->text(), "Update");
}

TEST_F(LayoutsTest, TheStationFormHasItsMenuAndStatusBar) {
    auto* main = qobject_cast<QMainWindow*>(view(v_->frmStaRun).topLevel());
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(view(v_->frmStaRun).action("cfg")->text(), "&Edit Vesk.cfg");
    EXPECT_EQ(view(v_->frmStaRun).action("mnuQuit")->text(), "Quit/Restart");
    // The same object is asked for, not just some status bar: QMainWindow::statusBar() creates an
    // empty one when none was set, so a check for null would prove nothing.
    EXPECT_EQ(main->statusBar(), view(v_->frmStaRun).widget("StatusBar1"));
    EXPECT_FALSE(main->statusBar()->isHidden());
}

TEST_F(LayoutsTest, TheAddSampleGridLooksLikeTheDataLog) {
    auto* copy = get<QTableView>(v_->frmAddSample, "addSample");
    auto* log = get<QTableView>(v_->frmVeskAquire, "datalog");
    ASSERT_TRUE(copy && log);
    QAbstractItemModel* m = copy->model();
    ASSERT_EQ(m->columnCount(), kDataLogCols);
    // The model has one row less than the grid because the grid's row 0 holds the headings. Model
    // row r is therefore grid row r + 1 throughout these tests.
    ASSERT_EQ(m->rowCount(), kDataLogRows - 1);
    int width = 0;
    for (int c = 0; c < kDataLogCols; ++c) {
        EXPECT_EQ(m->headerData(c, Qt::Horizontal).toString(), kDataLogHeaders[c]);
        // Widths are compared column by column, and their sum is kept to check that all of them
        // fit the view without scrolling.
        EXPECT_EQ(copy->columnWidth(c), log->columnWidth(c)) << c;
        width += copy->columnWidth(c);
    }
    EXPECT_EQ(copy->font(), log->font());
    EXPECT_TRUE(copy->verticalHeader()->isHidden());
    // Every column in sight at once, and the copy opens at its top.
    EXPECT_LE(width, copy->viewport()->width());
    EXPECT_EQ(copy->rowAt(0), 0);
    // The station moved down by one row: what was on row 5 is now on row 6.
    EXPECT_EQ(m->data(m->index(5, colDpth)).toString(), "700");
    // Model row 0 is grid row 1, the sample already run. It keeps its place while the depth of 700
    // has moved from grid row 5 to 6, so the new row opens between them.
    EXPECT_EQ(m->data(m->index(0, colCond0)).toString(), "1.98876");
}

// Five-decimal ratios and salinities fit the old widths: no cell shows "1.988...".
TEST_F(LayoutsTest, RatiosAndSalinitiesFitTheirCells) {
    auto* copy = get<QTableView>(v_->frmAddSample, "addSample");
    ASSERT_NE(copy, nullptr);
    QAbstractItemModel* m = copy->model();
    // Item views keep this margin, the style's focus margin and one pixel, on each side of a
    // cell's text; it is counted twice below.
    const int margin = copy->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, copy) + 1;
    for (int c : {colCond0, colCond1, colAvCond, colSal0, colSal1, colAveSal}) {
        const QModelIndex cell = m->index(0, c);
        const QString text = m->data(cell).toString();
        // An empty cell would pass the width check without showing anything about it. Model row 0
        // is the one with readings in all six columns.
        ASSERT_FALSE(text.isEmpty()) << c;
        // The cell as painted: the column less its grid line.
        EXPECT_LE(copy->fontMetrics().horizontalAdvance(text) + 2 * margin,
                  copy->visualRect(cell).width())
            << text.toStdString() << " is cut in column " << kDataLogHeaders[c];
    }
}

// Follows a click and some typing from the view into the form's own grid, then checks that a
// refresh shows the result.
TEST_F(LayoutsTest, ClicksAndKeysOnTheAddSampleGridGoThroughItsModel) {
    FrmAddSample& form = v_->frmAddSample;
    auto* copy = get<QTableView>(form, "addSample");
    ASSERT_NE(copy, nullptr);
    int clicks = 0;
    form.on(Event::Click, "addSample", [&](int) { ++clicks; });
    const QModelIndex cell = copy->model()->index(2, colDpth);  // grid row 3
    // Item views receive mouse events on their viewport, and visualRect gives its answer in the
    // viewport's coordinates, so both have to be used together.
    Click(copy->viewport(), copy->visualRect(cell).center());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(form.addSample.selectedRow(), 3);
    EXPECT_EQ(form.addSample.row(), 3);
    EXPECT_EQ(form.addSample.col(), colDpth);

    // Kept before typing, because the keys add to the text that is there. "5" and "0" are appended
    // and Backspace takes the "0" away, which leaves the old text and a "5".
    const std::string before = form.addSample.textAt(3, colDpth);
    Key(copy, Qt::Key_5, "5");
    Key(copy, Qt::Key_0, "0");
    Key(copy, Qt::Key_Backspace);
    EXPECT_EQ(form.addSample.textAt(3, colDpth), before + "5");
    // The form's grid has the new text already; the refresh comes before the same cell is read
    // back through the view's model.
    hub_->refresh();
    EXPECT_EQ(copy->model()->data(cell).toString(), L1(before + "5"));
    // An item view edits by placing a line edit over the cell in its viewport. Finding none shows
    // that the keys went to the grid without opening an editor.
    EXPECT_TRUE(copy->viewport()->findChildren<QLineEdit*>().isEmpty());
    // The data log itself changes only when the sample is inserted.
    EXPECT_NE(v_->frmVeskAquire.datalog.textAt(3, colDpth), before + "5");
}

}  // namespace
}  // namespace vesk
