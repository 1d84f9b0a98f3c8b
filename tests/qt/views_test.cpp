/*
 * Checks that the program's windows and their Qt widgets stay in step in both directions. The
 * fixture sets up a fake platform with a sample cruise, the Vesk model on that platform and a
 * ViewHub over the model; each is built on the one before, so tear-down runs in reverse. Tests
 * either change the model and call refresh() to see the result on screen, or send mouse and key
 * events to a widget and read the model straight after. Further tests cover the layout, the focus
 * order, pages made on first use, closing windows and the cost of a refresh.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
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
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "core/data_log.h"
#include "core/vesk.h"
#include "platform/fake/fake_platform.h"
#include "platform/fake/sample_cruise.h"
#include "platform/qt/grid_view.h"
#include "platform/qt/view_hub.h"
#include "platform/qt/window_view.h"
#include "test_application.h"

// Failures show the text, not the bytes. Found by argument lookup, so it lives beside QString.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace vesk {
namespace {

// The tests of the Qt platform share this executable and may have made the application.
void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    // `held` is the state of the buttons after the event: the left one for a press, none for a
    // release. The position is passed both in the widget's coordinates and on the screen.
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

void Click(QWidget* w, QPoint at) {
    Mouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton);
    Mouse(w, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// What the window system delivers for a double-click: a click, then a second press that is
// the double-click, then its release.
void DoubleClick(QWidget* w, QPoint at) {
    // The first press and release make an ordinary click, which is why a test of a double-click
    // expects one Click before the DblClick.
    Click(w, at);
    Mouse(w, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    Mouse(w, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// Sends press and release straight to `w`, whichever widget has the focus. An edit box inserts
// `text`, not the key code, so printable keys need both arguments.
void Key(QWidget* w, int key, const QString& text = {},
         Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(w, &release);
}

// Notes the keys that reach a widget's own handling.
class KeySpy : public QObject {
public:
    std::vector<int> keys;

protected:
    // Returning false lets the event go on, so the widget behaves as it would without the spy.
    // Filters on the application run before those on a widget; a key taken there is not noted
    // here.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress)
            keys.push_back(static_cast<QKeyEvent*>(event)->key());
        return false;
    }
};

class ViewsTest : public ::testing::Test {
protected:
    // The hub is made before the program starts, and the refresh after it brings the start-up
    // state to the widgets. Pending events are run last, so that tests begin with showing and
    // layout done.
    void SetUp() override {
        EnsureApplication();
        ASSERT_NE(qobject_cast<QApplication*>(QCoreApplication::instance()), nullptr);
        ASSERT_TRUE(root_.isValid());
        platform_ = std::make_unique<FakePlatform>(root_.path().toStdString());
        ASSERT_TRUE(WriteSampleCruise(*platform_));
        v_ = std::make_unique<Vesk>(*platform_);
        hub_ = std::make_unique<ViewHub>(*v_);
        StartProgram(*v_);
        hub_->refresh();
        view_ = hub_->view(v_->frmVeskAquire);
        ASSERT_NE(view_, nullptr);
        QCoreApplication::processEvents();
    }

    // Undoes SetUp from the top down: the views refer to the model, and the model to the platform.
    void TearDown() override {
        hub_.reset();
        v_.reset();
        platform_.reset();
    }

    FrmVeskAquire& aq() { return v_->frmVeskAquire; }

    template <class W>
    W* get(const std::string& name) {
        // Asking the view for a control may also create the page it belongs to, so a test that
        // wants to know whether a widget exists yet has to use findChild() instead. A missing
        // widget or one of another class is reported by name, yet null is still returned to the
        // caller.
        auto* w = qobject_cast<W*>(view_->widget(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Near the indicator, where a click selects the button whatever its width.
    static QPoint Indicator(QWidget* w) { return {6, w->height() / 2}; }

    // Declared first and so destroyed last: the fake platform works in this folder.
    QTemporaryDir root_;
    std::unique_ptr<FakePlatform> platform_;
    std::unique_ptr<Vesk> v_;
    std::unique_ptr<ViewHub> hub_;
    WindowView* view_ = nullptr;
};

TEST_F(ViewsTest, EveryControlHasAWidgetOfItsKindNamedAfterIt) {
    QWidget* top = view_->topLevel();
    ASSERT_TRUE(top->isVisible());
    for (const ControlRef& ref : aq().controls()) {
        const QString name = QString::fromStdString(ref.name);
        // A page not shown yet makes its controls when one of them is asked for.
        view_->widget(ref.name);
        QObject* found = top->findChild<QObject*>(name);
        // A timer has nothing to show, so no object may carry its name.
        if (std::holds_alternative<Timer*>(ref.control)) {
            EXPECT_EQ(found, nullptr) << ref.name;
            continue;
        }
        ASSERT_NE(found, nullptr) << ref.name;
        // The type of the control is picked at compile time and gives the Qt class its widget must
        // have. A kind of control with no branch here gives "none", which no class inherits, so
        // the test fails until one is added.
        const char* expected = std::visit(
            [](auto p) -> const char* {
                using T = decltype(p);
                if constexpr (std::is_same_v<T, TextBox*>)
                    return p->multiLine ? "QPlainTextEdit" : "QLineEdit";
                else if constexpr (std::is_same_v<T, Label*>)
                    return "QLabel";
                else if constexpr (std::is_same_v<T, Button*>)
                    return "QPushButton";
                else if constexpr (std::is_same_v<T, CheckBox*>)
                    return "QCheckBox";
                else if constexpr (std::is_same_v<T, OptionRef>)
                    return "QRadioButton";
                else if constexpr (std::is_same_v<T, Shape*>)
                    return "QWidget";
                else if constexpr (std::is_same_v<T, Frame*>)
                    return "QGroupBox";
                else if constexpr (std::is_same_v<T, TabControl*>)
                    return "QTabWidget";
                else if constexpr (std::is_same_v<T, ComboBox*>)
                    return "QComboBox";
                else if constexpr (std::is_same_v<T, StatusBar*>)
                    return "QStatusBar";
                else if constexpr (std::is_same_v<T, MenuItem*>)
                    return "QAction";
                else if constexpr (std::is_same_v<T, Grid*>)
                    return "QTableView";
                else
                    return "none";
            },
            ref.control);
        // A subclass of the expected class passes too. A menu item is an action and not a widget,
        // so the cast below gives null and controlOf() has to answer with an empty name.
        EXPECT_TRUE(found->inherits(expected))
            << ref.name << " is a " << found->metaObject()->className();
        EXPECT_EQ(view_->controlOf(qobject_cast<QWidget*>(found)),
                  qobject_cast<QWidget*>(found) ? ref.name : "");
    }
}

TEST_F(ViewsTest, WidgetsShowTheModelAfterStartUp) {
    EXPECT_EQ(view_->topLevel()->windowTitle(), L1(aq().caption));
    auto* start = get<QPushButton>("Command1");
    EXPECT_EQ(start->text(), "&START");
    EXPECT_TRUE(start->font().bold());
    EXPECT_EQ(start->toolTip(), L1(aq().Command1.tip));
    EXPECT_FALSE(get<QPushButton>("Command2")->font().bold());
    EXPECT_EQ(get<QLineEdit>("txtBlank(10)")->text(), "0.00003");
    EXPECT_EQ(get<QLineEdit>("txtStaInfo(0)")->text(), "001");
    EXPECT_EQ(get<QGroupBox>("Frame1")->title(), "Portasal 68-123");  // the serial number

    auto* status = get<QPlainTextEdit>("Text4(1)");
    EXPECT_EQ(status->toPlainText(), "Click [Start] to begin.");
    EXPECT_TRUE(status->isReadOnly());
    EXPECT_EQ(status->palette().color(QPalette::Base), QColor(0, 255, 255));
    EXPECT_EQ(get<QLineEdit>("Text4(0)")->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_FALSE(get<QLineEdit>("Text4(0)")->isReadOnly());

    EXPECT_EQ(get<QWidget>("Shape1(0)")->palette().color(QPalette::Base), QColor(255, 0, 0));
    // The check boxes take their first state from the configuration of the sample cruise, not from
    // a fixed default.
    EXPECT_FALSE(get<QCheckBox>("Check2(0)")->isChecked());  // the cfg says No
    EXPECT_TRUE(get<QCheckBox>("Check2(1)")->isChecked());
    EXPECT_TRUE(get<QRadioButton>("Option1(0)")->isChecked());
    EXPECT_FALSE(get<QRadioButton>("Option1(1)")->isChecked());
    EXPECT_EQ(get<QTabWidget>("SSTab1")->currentIndex(), 1);
    EXPECT_EQ(get<QTabWidget>("SSTab1")->tabText(2), "Raw Readings");
    // isHidden() tells whether the box itself was hidden. isVisible() would also be false for a
    // box whose tab page is not in front, and so could not tell these two apart.
    EXPECT_FALSE(get<QWidget>("txtMean(5)")->isHidden());
    EXPECT_TRUE(get<QWidget>("txtMean(6)")->isHidden());
    EXPECT_EQ(get<QLineEdit>("txtMean(1)")->text(), "CR 1");

    auto* bar = get<QStatusBar>("StatusBar1");
    // Direct children only, so a label nested in another widget of the bar would not upset the
    // count of nine panels.
    const auto panels = bar->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(panels.size(), 9);
    EXPECT_EQ(panels[0]->text(), "F2: CR Select ");
    EXPECT_EQ(panels[8]->text(), "F10: Save+Print ");
    EXPECT_EQ(panels[4]->toolTip(), "Load insurance/backup csv and continue run");
    for (QLabel* panel : panels) EXPECT_GE(panel->width(), panel->sizeHint().width());
    ASSERT_NE(view_->action("mnuEditCFG"), nullptr);
    EXPECT_EQ(view_->action("mnuEditCFG")->text(), "&Edit Vesk.cfg");
}

TEST_F(ViewsTest, DataLogShowsTheFixedRowAsHeaderAndTheBodyWithItsColours) {
    auto* table = get<QTableView>("datalog");
    QAbstractItemModel* m = table->model();
    // The grid's fixed row 0 is shown as the header and is not part of this model, so grid row r
    // is model row r - 1.
    ASSERT_EQ(m->rowCount(), 124);
    ASSERT_EQ(m->columnCount(), 19);
    QFont bold = table->horizontalHeader()->font();
    bold.setBold(true);
    for (int c = 0; c < 19; ++c) {
        EXPECT_EQ(m->headerData(c, Qt::Horizontal).toString(), kDataLogHeaders[c]);
        // Sized in the font it is painted in: the log's own, in bold.
        EXPECT_EQ(m->headerData(c, Qt::Horizontal, Qt::FontRole).value<QFont>(), bold);
        // Fifteen units of the width table make one pixel: a width of 600 gives 40. The remainder
        // of the division is dropped.
        EXPECT_EQ(table->columnWidth(c), kDataLogWidths[c] / 15);
    }
    // Every header has room for its bold text in the old grid's widths.
    const int margins = 2 * table->horizontalHeader()->style()->pixelMetric(
                                QStyle::PM_HeaderMargin, nullptr, table->horizontalHeader());
    for (int c = 0; c < 19; ++c)
        EXPECT_LE(QFontMetrics(bold).horizontalAdvance(kDataLogHeaders[c]) + margins,
                  table->columnWidth(c))
            << kDataLogHeaders[c] << " is cut";
    EXPECT_TRUE(table->verticalHeader()->isHidden());
    EXPECT_FALSE(table->horizontalHeader()->isHidden());
    EXPECT_EQ(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Reads the colour the model would hand to the painter, so nothing has to be painted for this
    // test.
    const auto back = [m](int row, int col) {
        return m->data(m->index(row, col), Qt::BackgroundRole).value<QBrush>().color();
    };
    const QColor grey(224, 224, 224), white(255, 255, 255);
    // Grid rows 1..100 are grey but for the two conductivity columns; the rest is white.
    EXPECT_EQ(back(0, 0), grey);
    EXPECT_EQ(back(0, 4), grey);
    EXPECT_EQ(back(0, 5), white);
    EXPECT_EQ(back(0, 6), white);
    EXPECT_EQ(back(0, 7), grey);
    // Model row 99 is grid row 100, the last grey one; row 100 below is the first white one.
    // Together they pin the edge of the grey block.
    EXPECT_EQ(back(99, 18), grey);
    EXPECT_EQ(back(100, 0), white);
    EXPECT_EQ(back(123, 18), white);
    EXPECT_FALSE(m->data(m->index(0, 0), Qt::FontRole).value<QFont>().bold());
}

TEST_F(ViewsTest, ModelChangesReachTheWidgetsAtTheNextRefresh) {
    aq().txtStaInfo[1].text = "68-124";
    // The CR LF pair has to become a single line break, so the box ends up with two blocks and not
    // three.
    aq().Text4[1].text = "Load sample\r\nthen press READ";
    aq().Text4[1].back = colors::yellow;
    aq().txtMean[6].visible = true;
    aq().Command2.enabled = false;
    aq().Shape1[1].fill = colors::green;
    // Cell (1, 0) of the grid is the first row below the header, and so index (0, 0) of the
    // table's model.
    aq().datalog.setTextAt(1, 0, "12");
    hub_->refresh();
    EXPECT_EQ(get<QLineEdit>("txtStaInfo(1)")->text(), "68-124");
    auto* status = get<QPlainTextEdit>("Text4(1)");
    EXPECT_EQ(status->toPlainText(), "Load sample\nthen press READ");
    EXPECT_EQ(status->document()->blockCount(), 2);
    EXPECT_EQ(status->palette().color(QPalette::Base), QColor(255, 255, 0));
    EXPECT_FALSE(get<QWidget>("txtMean(6)")->isHidden());
    EXPECT_FALSE(get<QPushButton>("Command2")->isEnabled());
    EXPECT_EQ(get<QWidget>("Shape1(1)")->palette().color(QPalette::Base), QColor(0, 255, 0));
    QAbstractItemModel* m = get<QTableView>("datalog")->model();
    EXPECT_EQ(m->data(m->index(0, 0)).toString(), "12");
}

TEST_F(ViewsTest, ClickingAnOptionRaisesClickAndTheModelDecidesTheSelection) {
    std::vector<std::string> events;
    // The handlers get the index within the control array, so one log shows which button was hit
    // and by which event.
    aq().on(Event::Click, "Option1",
            [&](int i) { events.push_back("click " + std::to_string(i)); });
    aq().on(Event::DblClick, "Option1",
            [&](int i) { events.push_back("dbl " + std::to_string(i)); });
    auto* sub = get<QRadioButton>("Option1(0)");
    auto* plimo = get<QRadioButton>("Option1(1)");
    auto* iapso = get<QRadioButton>("Option1(2)");

    // A click on the indicator works whatever the width of the caption. The event is delivered
    // within the call, so the log and the model can be read at once.
    Click(plimo, Indicator(plimo));
    EXPECT_EQ(events, std::vector<std::string>{"click 1"});
    EXPECT_EQ(aq().Option1.selected(), 1);
    EXPECT_TRUE(plimo->isChecked());
    EXPECT_FALSE(sub->isChecked());

    // Clicking the selected one again keeps it selected, though the toolkit would clear it.
    Click(plimo, Indicator(plimo));
    EXPECT_TRUE(plimo->isChecked());
    EXPECT_EQ(events.size(), 2u);

    // A handler that refuses the new mode: the widgets follow the model, not the click.
    aq().on(Event::Click, "Option1", [&](int) { aq().Option1.preset(0); });
    // The handler sets the model back to 0, so the click must leave button 2 unchecked and 0
    // checked, although the toolkit itself would have checked the one clicked.
    Click(iapso, Indicator(iapso));
    EXPECT_FALSE(iapso->isChecked());
    EXPECT_TRUE(sub->isChecked());
    EXPECT_FALSE(plimo->isChecked());

    events.clear();
    // Registering again replaces the earlier Click procedure; if both stayed, "click 4" would be
    // logged twice. The DblClick procedure set at the start of the test is still in place.
    aq().on(Event::Click, "Option1",
            [&](int i) { events.push_back("click " + std::to_string(i)); });
    auto* station = get<QRadioButton>("Option1(4)");
    DoubleClick(station, Indicator(station));
    // The first press and release give the click, the second press gives the double-click, and its
    // release adds nothing.
    EXPECT_EQ(events, (std::vector<std::string>{"click 4", "dbl 4"}));
    EXPECT_TRUE(station->isChecked());
}

TEST_F(ViewsTest, CheckBoxClickTogglesTheModelAndTheWidgetFollowsIt) {
    auto* csv = get<QCheckBox>("Check2(1)");
    // The box starts checked, so the first click clears it in the model and on screen.
    Click(csv, Indicator(csv));
    EXPECT_FALSE(aq().Check2[1].checked);
    EXPECT_FALSE(csv->isChecked());
    int clicks = 0;
    aq().on(Event::Click, "Check2", [&](int i) {
        ++clicks;
        // The second click sets the model to checked before this procedure runs; the procedure
        // clears it again. The widget must end up showing the model's false, not its own toggled
        // state.
        aq().Check2[static_cast<size_t>(i)].checked = false;
    });
    Click(csv, Indicator(csv));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(csv->isChecked());
}

TEST_F(ViewsTest, ButtonsAndTheMenuRaiseClick) {
    std::vector<std::string> clicked;
    aq().on(Event::Click, "Command5", [&](int) { clicked.push_back("Command5"); });
    aq().on(Event::Click, "mnuEditCFG", [&](int) { clicked.push_back("mnuEditCFG"); });
    auto* skip = get<QPushButton>("Command5");
    Click(skip, skip->rect().center());
    view_->action("mnuEditCFG")->trigger();
    // A disabled widget ignores the mouse, so the click after the refresh must add nothing:
    // "Command5" appears once in the list.
    aq().Command5.enabled = false;
    hub_->refresh();
    Click(skip, skip->rect().center());
    EXPECT_EQ(clicked, (std::vector<std::string>{"Command5", "mnuEditCFG"}));
}

TEST_F(ViewsTest, TheCurrentTabFollowsTheModelBothWays) {
    auto* tabs = get<QTabWidget>("SSTab1");
    int clicks = 0;
    aq().on(Event::Click, "SSTab1", [&](int) { ++clicks; });
    tabs->setCurrentIndex(2);  // as the tab bar does when a tab is clicked
    EXPECT_EQ(aq().SSTab1.tab, 2);
    EXPECT_EQ(clicks, 1);
    aq().SSTab1.tab = 0;
    // The refresh moves the tab widget, which signals a change just as a click on a tab does. The
    // view has to tell the two apart, and the count of clicks shows that it does.
    hub_->refresh();
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(clicks, 1);  // a change the model made is no click
}

TEST_F(ViewsTest, TypingUpdatesTheModelAtOnceAndRefreshLeavesTheBoxAlone) {
    auto* line = get<QLineEdit>("txtStaInfo(1)");
    aq().txtStaInfo[1].text = "6823";
    hub_->refresh();
    // With the cursor at 2 in "6823" the dash goes between the digits, giving "68-23" and the
    // cursor at 3. Backspace then takes the dash out again.
    line->setCursorPosition(2);
    Key(line, Qt::Key_Minus, "-");
    EXPECT_EQ(aq().txtStaInfo[1].text, "68-23");  // no refresh in between
    hub_->refresh();
    EXPECT_EQ(line->text(), "68-23");
    EXPECT_EQ(line->cursorPosition(), 3);  // a setText would have moved it to the end
    Key(line, Qt::Key_Backspace);
    EXPECT_EQ(aq().txtStaInfo[1].text, "6823");

    // Latin-1 survives the trip; the model keeps single bytes.
    line->clear();
    Key(line, Qt::Key_Eacute, QString(QChar(0xE9)));
    EXPECT_EQ(aq().txtStaInfo[1].text, "\xE9");

    auto* initials = get<QComboBox>("Combo1");
    initials->setFocus();
    // An editable combo box types into a line edit of its own, so the key is sent there and not to
    // the box.
    Key(initials->lineEdit(), Qt::Key_J, "J");
    EXPECT_EQ(aq().Combo1.text, "J");
}

TEST_F(ViewsTest, KeysOnTheDataLogChangeTheCellOnlyThroughTheModel) {
    auto* table = get<QTableView>("datalog");
    Grid& log = aq().datalog;
    // Grid row 3 lies below the fixed row, so the table's current index is (2, 2). Columns need no
    // such shift.
    ASSERT_TRUE(log.setRow(3));
    ASSERT_TRUE(log.setCol(2));
    hub_->refresh();
    EXPECT_EQ(table->currentIndex(), table->model()->index(2, 2));

    // The cell goes through "4", "42", "4" and "47": a digit is appended and Backspace takes the
    // last character.
    Key(table, Qt::Key_4, "4");
    Key(table, Qt::Key_2, "2");
    Key(table, Qt::Key_Backspace);
    Key(table, Qt::Key_7, "7");
    EXPECT_EQ(log.textAt(3, 2), "47");
    EXPECT_EQ(table->model()->data(table->model()->index(2, 2)).toString(), "47");
    // No editor may have opened over the cell; the keys go to the model, and the table merely
    // shows the result.
    EXPECT_TRUE(table->viewport()->findChildren<QLineEdit*>().isEmpty());

    // With a procedure that ignores the key, nothing on screen changes.
    std::vector<int> seen;
    // This procedure takes the place of the program's own one, which put the characters into the
    // cell. It notes the keys and writes nothing, so the text stays "47". Backspace arrives as
    // KeyBack.
    aq().onKeyPress("datalog", [&](int, int& key) { seen.push_back(key); });
    Key(table, Qt::Key_A, "a");
    Key(table, Qt::Key_Backspace);
    EXPECT_EQ(seen, (std::vector<int>{'a', KeyBack}));
    EXPECT_EQ(log.textAt(3, 2), "47");
    EXPECT_EQ(table->model()->data(table->model()->index(2, 2)).toString(), "47");
}

TEST_F(ViewsTest, TheLogOpensAtItsTopAndThenFollowsTheCurrentCell) {
    auto* table = get<QTableView>("datalog");
    QCoreApplication::processEvents();
    ASSERT_EQ(aq().datalog.row(), 100);  // where laying out the log left the current cell
    // The row at the top edge of the viewport is the first one, although the current cell is far
    // below: starting up must not scroll the log down to it.
    EXPECT_EQ(table->rowAt(0), 0);
    ASSERT_TRUE(aq().datalog.setRow(60));
    hub_->refresh();
    QCoreApplication::processEvents();
    // Grid row 60 is row 59 of the table. Once the model moves its current cell, the view has to
    // scroll until that cell lies wholly in sight.
    const QModelIndex cell = table->model()->index(59, aq().datalog.col());
    EXPECT_EQ(table->currentIndex(), cell);
    EXPECT_TRUE(table->viewport()->rect().contains(table->visualRect(cell)));
}

TEST_F(ViewsTest, ArrowKeysAndClicksMoveTheModelsCurrentCell) {
    auto* table = get<QTableView>("datalog");
    Grid& log = aq().datalog;
    ASSERT_TRUE(log.setRow(3));
    ASSERT_TRUE(log.setCol(2));
    hub_->refresh();
    // Down and Right go from cell (3, 2) to (4, 3) in the grid. The table moves its own current
    // cell, and the model must follow.
    Key(table, Qt::Key_Down);
    Key(table, Qt::Key_Right);
    EXPECT_EQ(log.row(), 4);
    EXPECT_EQ(log.col(), 3);

    QCoreApplication::processEvents();
    const QModelIndex cell = table->model()->index(5, 1);  // grid row 6
    // The cell must be in sight before it is clicked, since the click goes to its centre within
    // the viewport. An item view takes its mouse events there, not on the table itself.
    table->scrollTo(cell);
    int dbl = 0;
    aq().on(Event::DblClick, "datalog", [&](int) { ++dbl; });
    Click(table->viewport(), table->visualRect(cell).center());
    EXPECT_EQ(log.selectedRow(), 6);
    EXPECT_EQ(log.row(), 6);
    EXPECT_EQ(log.col(), 1);
    EXPECT_EQ(dbl, 0);
    // The count was still 0 after the single click. The double-click begins with a click too, but
    // may raise DblClick just once.
    DoubleClick(table->viewport(), table->visualRect(cell).center());
    EXPECT_EQ(dbl, 1);
}

TEST_F(ViewsTest, FunctionKeysReachKeyDownBeforeTheFocusedControl) {
    std::vector<int> codes;
    aq().onKeyDown = [&](int code) { codes.push_back(code); };
    auto* line = get<QLineEdit>("Text4(0)");
    KeySpy spy;
    line->installEventFilter(&spy);
    Key(line, Qt::Key_F5);
    Key(line, Qt::Key_F10);
    Key(line, Qt::Key_F2);
    Key(line, Qt::Key_X, "x");
    EXPECT_EQ(codes, (std::vector<int>{KeyF5, KeyF10, KeyF2}));
    // The function keys were taken before they got to the box, so the spy saw just the X, which
    // was typed as usual.
    EXPECT_EQ(spy.keys, std::vector<int>{Qt::Key_X});
    EXPECT_EQ(aq().Text4[0].text, "x");

    // Not F1 nor F11: they are the toolkit's.
    Key(line, Qt::Key_F1);
    Key(line, Qt::Key_F11);
    EXPECT_EQ(codes.size(), 3u);
    // Nor Alt+F4, the desktop's close: it is no F4 (Run Plimo).
    Key(line, Qt::Key_F4, {}, Qt::AltModifier);
    EXPECT_EQ(codes.size(), 3u);

    // The data log's keys are the window's too.
    auto* table = get<QTableView>("datalog");
    Key(table, Qt::Key_F7);
    EXPECT_EQ(codes.back(), KeyF7);
    // F7 went to the window alone; the current cell of the log stays empty.
    EXPECT_EQ(aq().datalog.text(), "");
}

// A box's KeyPress procedure sees each key typed into it before the box: the base file
// form goes on to its next box on Return; a procedure may also take a key or change it.
TEST_F(ViewsTest, TheKeysTypedIntoABoxReachItsKeyPressProcedureFirst) {
    FrmCreateBase& form = v_->frmCreateBase;
    // The form has to be shown and the hub refreshed before its view is used.
    form.show();
    hub_->refresh();
    WindowView* view = hub_->view(form);
    ASSERT_NE(view, nullptr);
    auto* first = qobject_cast<QLineEdit*>(view->widget("Text1(0)"));
    auto* second = qobject_cast<QLineEdit*>(view->widget("Text1(1)"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    Key(first, Qt::Key_7, "7");
    EXPECT_EQ(form.Text1[0].text, "7");
    // The Return is used up by the move to the next box and leaves no character in the text.
    Key(first, Qt::Key_Return);
    EXPECT_EQ(form.focus(), "Text1(1)");
    EXPECT_EQ(form.Text1[0].text, "7");

    // Replaces the form's own procedure. The key is passed by reference: setting it to 0 takes it,
    // any other value is typed in place of the original. For 'a' that is 97 - 32 = 65, an 'A'.
    form.onKeyPress("Text1", [](int, int& key) {
        if (key == '#') key = 0;
        if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
    });
    Key(second, Qt::Key_A, "a");
    EXPECT_EQ(form.Text1[1].text, "A");
    Key(second, Qt::Key_NumberSign, "#");
    Key(second, Qt::Key_1, "1");
    // The '#' left no trace, and the '1' passed through unchanged. Widget and model must agree on
    // the altered text, not on the keys as they were struck.
    EXPECT_EQ(second->text(), "A1");
    EXPECT_EQ(form.Text1[1].text, "A1");
}

TEST_F(ViewsTest, FocusMovesRaiseLostFocusOfTheControlLeft) {
    QWidget* top = view_->topLevel();
    QApplication::setActiveWindow(top);
    QCoreApplication::processEvents();
    // Focus events come only to an active window. Where the platform doesn't activate one, the
    // test is skipped, not failed.
    if (QApplication::activeWindow() != top) GTEST_SKIP() << "no window activation here";
    std::vector<int> left;
    aq().on(Event::LostFocus, "txtStaInfo", [&](int i) { left.push_back(i); });
    // The boxes are on page 0, which has to be in front, as a widget out of sight can't take the
    // focus.
    aq().SSTab1.tab = 0;
    hub_->refresh();
    get<QLineEdit>("txtStaInfo(1)")->setFocus();
    EXPECT_EQ(aq().focus(), "txtStaInfo(1)");
    get<QLineEdit>("txtStaInfo(2)")->setFocus();
    EXPECT_EQ(aq().focus(), "txtStaInfo(2)");
    // Going into box 1 raises nothing for this array; leaving it for box 2 reports index 1, the
    // control left and not the one entered.
    EXPECT_EQ(left, std::vector<int>{1});

    // The model moving the focus moves it on screen.
    aq().setFocus("txtStaInfo(4)");
    // The model asked for this move, yet box 2 still loses the focus and must report it like any
    // other.
    hub_->refresh();
    EXPECT_EQ(QApplication::focusWidget(), get<QLineEdit>("txtStaInfo(4)"));
    EXPECT_EQ(left, (std::vector<int>{1, 2}));
}

// Nothing cut, nothing on top of anything else: every control lies inside its parent, clear
// of its visible neighbours, with room for its text.
TEST_F(ViewsTest, TheAcquisitionLayoutHasNoOverlapsAndRoomForEveryCaption) {
    auto* main = qobject_cast<QMainWindow*>(view_->topLevel());
    ASSERT_NE(main, nullptr);
    QWidget* central = main->centralWidget();
    std::vector<QWidget*> placed;
    for (const ControlRef& ref : aq().controls()) {
        QWidget* w = view_->widget(ref.name);
        // Timers and menu items have no widget to place, and the status bar is laid out by the
        // main window itself.
        if (!w || w->inherits("QStatusBar")) continue;
        placed.push_back(w);
        // In the client area, a frame or a tab page: none is left to the plain form.
        QWidget* parent = w->parentWidget();
        EXPECT_TRUE(parent == central || !view_->controlOf(parent).empty())
            << ref.name << " has no place of its own";
        // A widget's geometry is in its parent's coordinates, so it is compared with the parent's
        // own rectangle, which starts at (0, 0).
        const QRect inside = parent->rect();
        EXPECT_TRUE(inside.contains(w->geometry())) << ref.name << " leaves its parent";
        const bool captioned = w->inherits("QLabel") || w->inherits("QAbstractButton");
        if (captioned) {
            EXPECT_GE(w->width(), w->sizeHint().width()) << ref.name << " is cut";
            // A caption may be up to two pixels lower than its size hint; its width gets no such
            // allowance.
            EXPECT_GE(w->height() + 2, w->sizeHint().height()) << ref.name << " is cut";
        }
        if (w->inherits("QLineEdit") || w->inherits("QComboBox")) {
            // Four pixels on top of the height of the font, so the frame of the box doesn't cut
            // the letters.
            EXPECT_GE(w->height(), w->fontMetrics().height() + 4) << ref.name;
        }
    }
    for (size_t i = 0; i < placed.size(); ++i)
        for (size_t j = i + 1; j < placed.size(); ++j) {
            QWidget *a = placed[i], *b = placed[j];
            // Positions can be compared only under the same parent. Hidden controls are passed
            // over, since they may share a place with a visible one.
            if (a->parentWidget() != b->parentWidget() || a->isHidden() || b->isHidden()) continue;
            EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                << a->objectName().toStdString() << " overlaps " << b->objectName().toStdString();
        }
    const QSize size = view_->topLevel()->size();
    EXPECT_GE(size.width(), 1000);
    EXPECT_LE(size.width(), 1040);
    EXPECT_GE(size.height(), 690);
    EXPECT_LE(size.height(), 760);
}

// The controls in the order the Tab key moves the focus through them, each once.
std::vector<std::string> FocusOrder(WindowView& view) {
    std::vector<std::string> order;
    QWidget* top = view.topLevel();
    // The focus chain is a ring, so the walk starts after the window and ends on coming back to
    // it.
    for (QWidget* w = top->nextInFocusChain(); w && w != top; w = w->nextInFocusChain()) {
        // Widgets that take the focus by a click but not by the Tab key are left out.
        if (!(w->focusPolicy() & Qt::TabFocus)) continue;
        const std::string name = view.controlOf(w);
        // Several widgets can belong to one control, such as a combo box and its line edit, so a
        // name already listed is not added again.
        if (!name.empty() && std::find(order.begin(), order.end(), name) == order.end())
            order.push_back(name);
    }
    return order;
}

TEST_F(ViewsTest, APageFirstShownLaterHasTheModelsValuesItsEventsAndItsPlaceInTheFocusOrder) {
    QWidget* top = view_->topLevel();
    ASSERT_EQ(aq().SSTab1.tab, 1);
    // The pages not shown are not made at the start.
    EXPECT_EQ(top->findChild<QLineEdit*>(QStringLiteral("txtRead(3)")), nullptr);
    // Looked up with findChild() and not through the view, because asking the view for the control
    // would create its page and spoil the check.
    EXPECT_EQ(top->findChild<QLineEdit*>(QStringLiteral("txtStaInfo(2)")), nullptr);
    // These go into the model while the widgets don't exist yet. The refresh has nothing to update
    // for them, so the values must be picked up when the page is made.
    aq().txtRead[3].text = "0.99987";
    aq().txtRead[4].visible = false;
    aq().txtStaInfo[2].text = "0042";
    hub_->refresh();

    // The analyst picks the raw readings' page.
    auto* tabs = get<QTabWidget>("SSTab1");
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(2);
    EXPECT_EQ(aq().SSTab1.tab, 2);
    auto* read = top->findChild<QLineEdit*>(QStringLiteral("txtRead(3)"));
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->isVisible());
    EXPECT_EQ(read->text(), "0.99987");
    // The box sits directly on the page; no extra container lies between them.
    EXPECT_EQ(read->parentWidget(), tabs->widget(2));
    EXPECT_FALSE(get<QLineEdit>("txtRead(4)")->isVisible());
    EXPECT_TRUE(get<QPlainTextEdit>("Text1")->isVisible());

    // The program turns to the run's page, whose boxes sit in a frame.
    aq().SSTab1.tab = 0;
    hub_->refresh();
    auto* sample = top->findChild<QLineEdit*>(QStringLiteral("txtStaInfo(2)"));
    ASSERT_NE(sample, nullptr);
    EXPECT_TRUE(sample->isVisible());
    EXPECT_EQ(sample->text(), "0042");
    EXPECT_EQ(sample->parentWidget(), get<QGroupBox>("Frame2"));
    // End puts the cursor behind the last digit, so the 7 is appended and "0042" becomes "00427".
    // That the model has it shows that a box made late is connected like the others.
    Key(sample, Qt::Key_End);
    Key(sample, Qt::Key_7, QStringLiteral("7"));
    EXPECT_EQ(aq().txtStaInfo[2].text, "00427");

    // However late they were made, the controls take the focus in the window's order.
    std::vector<std::string> expected;
    const std::vector<std::string> order = FocusOrder(*view_);
    // Takes the order of the model's controls but keeps only the names found in the chain, so the
    // comparison is about the sequence and not about which controls accept the Tab key.
    for (const ControlRef& ref : aq().controls())
        if (std::find(order.begin(), order.end(), ref.name) != order.end())
            expected.push_back(ref.name);
    EXPECT_EQ(order, expected);
    // A control missing from the chain would be missing from both lists and go unnoticed above, so
    // a late one is looked for by name.
    EXPECT_NE(std::find(order.begin(), order.end(), "txtStaInfo(2)"), order.end());
}

TEST_F(ViewsTest, EveryWindowOfTheProgramHasAViewWithEveryControl) {
    ASSERT_EQ(hub_->views().size(), v_->windows().size());
    for (Window* window : v_->windows()) {
        WindowView* view = hub_->view(*window);
        ASSERT_NE(view, nullptr) << window->name();
        EXPECT_EQ(view->topLevel()->objectName().toStdString(), window->name());
        // A view exists for windows that aren't shown too; its visibility has to match the model's
        // flag from the start.
        EXPECT_EQ(view->topLevel()->isVisible(), window->visible) << window->name();
        for (const ControlRef& ref : window->controls()) {
            if (std::holds_alternative<Timer*>(ref.control)) continue;
            // Menu items are found as actions and everything else as widgets, so either one will
            // do.
            EXPECT_TRUE(view->widget(ref.name) || view->action(ref.name))
                << window->name() << "." << ref.name;
        }
    }
}

TEST_F(ViewsTest, TheHubShowsAndHidesWindowsAsTheirModelsSay) {
    WindowView* editor = hub_->view(v_->frmEditCfg);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->topLevel()->isVisible());
    v_->frmEditCfg.show();
    hub_->refresh();
    EXPECT_TRUE(editor->topLevel()->isVisible());
    EXPECT_EQ(editor->topLevel()->windowTitle(), "Edit EXPED or Vesk.cfg");
    // A window without its own layout still has every control.
    for (const ControlRef& ref : v_->frmEditCfg.controls())
        EXPECT_NE(editor->widget(ref.name), nullptr) << ref.name;
    EXPECT_EQ(qobject_cast<QLineEdit*>(editor->widget("Text1(3)"))->text(), "RV Example");

    // Closed from its title bar, it is unloaded; the program goes on with the other window.
    QCloseEvent close;
    // Sending the event runs the window's close handling but not the hiding that close() would do
    // itself. That the window disappears is therefore the work of the view and the model.
    QCoreApplication::sendEvent(editor->topLevel(), &close);
    EXPECT_FALSE(v_->frmEditCfg.loaded);
    EXPECT_FALSE(editor->topLevel()->isVisible());
    EXPECT_FALSE(platform_->ended);
    EXPECT_TRUE(view_->topLevel()->isVisible());

    // The acquisition window has no control box: its title bar cannot end a run.
    QCloseEvent closeLast;
    QCoreApplication::sendEvent(view_->topLevel(), &closeLast);
    // The same event on the main window must change nothing: the model stays visible and the
    // program doesn't end.
    EXPECT_FALSE(platform_->ended);
    EXPECT_TRUE(v_->frmVeskAquire.visible);
    EXPECT_FALSE(view_->topLevel()->windowFlags() & Qt::WindowCloseButtonHint);
}

// How long the views take to catch up with one changed box: they run after every event.
TEST_F(ViewsTest, RefreshAfterOneChangedBoxTakesWellUnderAMillisecond) {
    // The thread's own CPU time, so that a loaded machine taking the core away meanwhile does
    // not count as the refresh's cost.
    const auto cpuMicros = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
    };
    // One sample for each refresh, since an average would hide a few slow ones.
    std::vector<double> micros;
    for (int i = 0; i < 1000; ++i) {
        // The text alternates so that each refresh finds one real change. The last round has i =
        // 999, which is odd, so the box ends at "0.99984".
        aq().txtReading.text = i % 2 ? "0.99984" : "0.99985";  // in sight on every tab
        const double start = cpuMicros();
        hub_->refresh();
        micros.push_back(cpuMicros() - start);
        // Outside the measured stretch, so the cost of painting isn't counted as part of the
        // refresh.
        if (i % 100 == 0) QCoreApplication::processEvents();  // let the repaints happen
    }
    EXPECT_EQ(get<QLineEdit>("txtReading")->text(), "0.99984");
    std::sort(micros.begin(), micros.end());
    // Of the 1000 sorted samples, number 500 stands in the middle and only nine lie above number
    // 990. Sorting first is what gives these positions their meaning.
    const double median = micros[500], p99 = micros[990];
    std::cout << "ViewHub::refresh with one changed box: median " << median << " us, p99 " << p99
              << " us\n";
    RecordProperty("refresh_median_us", std::to_string(median));
    RecordProperty("refresh_p99_us", std::to_string(p99));
    // The limits are in microseconds: a quarter of a millisecond for the usual refresh, and one
    // millisecond for the slow end.
    EXPECT_LT(median, 250.0);
    EXPECT_LT(p99, 1000.0);
}

}  // namespace
}  // namespace vesk
