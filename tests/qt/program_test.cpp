// The program as main() builds it, on the real Qt platform and its event loop: how it ends.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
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

}  // namespace
}  // namespace vesk
