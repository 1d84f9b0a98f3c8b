// The program as main() builds it, on the real Qt platform and its event loop: how it ends.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/vesk.h"
#include "platform/fake/sample_cruise.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/view_hub.h"
#include "platform/qt/window_view.h"
#include "program_fixture.h"
#include "test_application.h"

namespace vesk {
namespace {

using ProgramTest = ProgramFixture;

TEST_F(ProgramTest, QuitYesEndsTheProgramAtOnce) {
    boxes.answer("Do You Want to Quit? Y/N", QMessageBox::Yes);
    QTimer::singleShot(0, [this] { button(v->frmVeskAquire, "Command3")->click(); });
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(RunProgram(5000), 0) << "the program went on after Quit, Yes";
    EXPECT_LT(elapsed.elapsed(), 2000);
    EXPECT_EQ(boxes.titles(), std::vector<std::string>{"Do You Want to Quit? Y/N"});
}

TEST_F(ProgramTest, QuitNoAndCancelGoOn) {
    boxes.answer("Do You Want to Quit? Y/N", QMessageBox::No);
    QTimer::singleShot(0, [this] { button(v->frmVeskAquire, "Command3")->click(); });
    EXPECT_EQ(RunProgram(1500), kStillRunning);
    boxes.answer("Do You Want to Quit? Y/N", QMessageBox::Cancel);
    QTimer::singleShot(0, [this] { button(v->frmVeskAquire, "Command3")->click(); });
    EXPECT_EQ(RunProgram(1500), kStillRunning);
    EXPECT_TRUE(top(v->frmVeskAquire)->isVisible());
    EXPECT_EQ(boxes.titles().size(), 2u);
    // A later Yes still ends it: nothing of the refused tries stays in the way.
    boxes.answer("Do You Want to Quit? Y/N", QMessageBox::Yes);
    QTimer::singleShot(0, [this] { button(v->frmVeskAquire, "Command3")->click(); });
    EXPECT_EQ(RunProgram(5000), 0);
}

// The window manager's close (the title bar, Alt+F4) reaches a window as a close event.
TEST_F(ProgramTest, TheAcquisitionWindowRefusesToCloseAndTheProgramGoesOn) {
    QTimer::singleShot(0, [this] {
        QCloseEvent close;
        QCoreApplication::sendEvent(top(v->frmVeskAquire), &close);
    });
    EXPECT_EQ(RunProgram(1500), kStillRunning);
    EXPECT_TRUE(top(v->frmVeskAquire)->isVisible());
    EXPECT_FALSE(top(v->frmVeskAquire)->windowFlags() & Qt::WindowCloseButtonHint);
}

TEST_F(ProgramTest, ClosingAnotherWindowUnloadsItAndTheProgramGoesOn) {
    v->frmEditCfg.show();
    hub->refresh();
    QTimer::singleShot(0, [this] {
        QCloseEvent close;
        QCoreApplication::sendEvent(top(v->frmEditCfg), &close);
    });
    EXPECT_EQ(RunProgram(1500), kStillRunning);
    EXPECT_FALSE(v->frmEditCfg.loaded);
    EXPECT_TRUE(top(v->frmVeskAquire)->isVisible());
}

TEST_F(ProgramTest, ClosingTheLastWindowOnScreenEndsTheProgram) {
    v->frmStaRun.show();
    v->frmVeskAquire.hide();
    hub->refresh();
    QTimer::singleShot(0, [this] {
        QCloseEvent close;
        QCoreApplication::sendEvent(top(v->frmStaRun), &close);
    });
    EXPECT_EQ(RunProgram(5000), 0);
}

// The air temperature's OK at SAVE+PRINT saves the run, says goodbye and ends the program.
TEST_F(ProgramTest, TheEndOfTheSaveEndsTheProgram) {
    v->state.whatsNext = "SUB2";
    v->frmVeskAquire.Command1.caption = "SAVE+PRINT";
    hub->refresh();
    boxes.answer("Click OK to Exit - Be sure the function knob is on STDBY.", QMessageBox::Ok);
    QTimer::singleShot(0, [this] { button(v->frmVeskAquire, "Command1")->click(); });
    QTimer::singleShot(200, [this] {
        auto* temperature = qobject_cast<QLineEdit*>(hub->view(v->frmAirTemp)->widget("Text1"));
        ASSERT_NE(temperature, nullptr);
        ASSERT_TRUE(temperature->isVisible());
        temperature->setText(QStringLiteral("21.4"));
        emit temperature->textEdited(temperature->text());
        button(v->frmAirTemp, "Command1(0)")->click();
    });
    EXPECT_EQ(RunProgram(8000), 0) << "the program went on after the save";
    ASSERT_FALSE(boxes.titles().empty());
    EXPECT_EQ(boxes.titles().back(), "Quit Data Acquisition...");
}

// Only the window on screen has widgets after the start; the others are made as they open.
TEST_F(ProgramTest, TheStartMakesTheWidgetsOfTheShownWindowOnly) {
    for (const auto& view : hub->views())
        EXPECT_EQ(view->builtTopLevel() != nullptr, &view->window() == &v->frmVeskAquire)
            << view->window().name();
    v->frmComment.show();
    hub->refresh();
    ASSERT_NE(hub->view(v->frmComment)->builtTopLevel(), nullptr);
    EXPECT_TRUE(hub->view(v->frmComment)->builtTopLevel()->isVisible());
    EXPECT_EQ(hub->view(v->frmEditCfg)->builtTopLevel(), nullptr);
}

// Nothing happening, nothing wakes the program: the views are brought up to date after the
// events that change them, not on a beat.
TEST_F(ProgramTest, AnIdleProgramIsNotWokenUp) {
    RunProgram(200);  // the start settles
    boxes.stop();     // its own look every 20 ms would wake the loop
    auto* dispatcher = QAbstractEventDispatcher::instance();
    ASSERT_NE(dispatcher, nullptr);
    int wakes = 0;
    const auto counting =
        QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [&] { ++wakes; });
    EXPECT_EQ(RunProgram(2000), kStillRunning);
    QObject::disconnect(counting);
    // The end of the run itself and a text cursor's blink are all that may wake it (about
    // ten times); a beat of 50 ms would be forty more.
    EXPECT_LE(wakes, 20) << "woken " << wakes << " times in 2 s";
    RecordProperty("idle_wakes_in_2s", wakes);
}

// Saved with no printer in reach: the warning as ever, the pages kept as a PDF beside the
// report, and the analyst told where the files are.
TEST_F(ProgramTest, WithoutAPrinterTheReportIsKeptAsAPdfAndTheAnalystToldWhere) {
    if (!QPrinterInfo::defaultPrinter().isNull() || qEnvironmentVariableIsSet("VESK_PRINT_PDF"))
        GTEST_SKIP() << "a printer is in reach here";
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("C/Runs")));
    v->state.saltBasePath = "C:\\Runs\\";
    v->state.baseFileName = "C:\\Runs\\salt001";
    v->state.prnFile = "C:\\Runs\\salt001.prn";
    v->frmVeskAquire.Check2[0].checked = true;  // Print Hardcopy
    v->frmVeskAquire.Check2[1].checked = false;
    boxes.answer("Do you want save-print the data log? Y/N", QMessageBox::Yes);
    QTimer::singleShot(0, [this] {
        QKeyEvent f10(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
        QCoreApplication::sendEvent(top(v->frmVeskAquire), &f10);
    });
    EXPECT_EQ(RunProgram(1500), kStillRunning);
    EXPECT_EQ(boxes.prompts(),
              (std::vector<std::string>{
                  "Do you want save-print the data log? Y/N",
                  "Unable to access the printer...print the .prn file when connection is "
                  "repaired."}));
    const QString runs = root.filePath(QStringLiteral("C/Runs"));
    ASSERT_TRUE(QFile::exists(runs + "/salt001.prn"))
        << QDir(runs).entryList().join(' ').toStdString();
    QFile pdf(runs + "/salt001.pdf");
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << "no PDF beside the report";
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    EXPECT_GT(pdf.size(), 1000);
    auto* main = qobject_cast<QMainWindow*>(top(v->frmVeskAquire));
    ASSERT_NE(main, nullptr);
    const QString note = main->statusBar()->currentMessage();
    EXPECT_TRUE(note.contains(QDir::toNativeSeparators(runs))) << note.toStdString();
    EXPECT_TRUE(note.contains(QStringLiteral("salt001.prn"))) << note.toStdString();
    EXPECT_TRUE(note.contains(QStringLiteral("salt001.htm"))) << note.toStdString();
    EXPECT_TRUE(note.contains(QStringLiteral("salt001.pdf"))) << note.toStdString();
}

}  // namespace
}  // namespace vesk
