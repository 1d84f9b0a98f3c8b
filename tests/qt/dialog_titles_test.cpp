// Titles show whole in the window manager's title bar: each window and message box is wide
// enough for its title, its icon and the bar's buttons.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <string>
#include <vector>

#include "platform/platform_map.h"
#include "platform/qt/qt_dialogs.h"
#include "test_application.h"

namespace vesk {
namespace {

// What a title bar needs beside its text: the window's icon and three buttons, and margins.
constexpr int kTitleBarExtras = 120;

int TitleWidth(const QString& title) {
    QFont bold = QApplication::font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(title) + kTitleBarExtras;
}

// Every title the program gives a message box, as its handlers write them; those that end
// in a name are written with a long one.
const std::vector<std::string> kTitles = {
    "Accept IAPSO Readings?",
    "Accept SUB Readings?",
    "Air Temperature below 10?",
    "Base File Not Found!",
    "Can't find salt file Q:\\MERID\\SALTS\\Salt123",
    "Configuration not saved",
    "Continue Run?",
    "Do You Want to Quit? Y/N",
    "Enter a Comment?",
    "File Found!  Overwrite?",
    "Fix file or network problem then click OK; cancel to continue without saving",
    "Manually save the current run.",
    "Manually select or enter cond ratios.",
    "No bath temperature",
    "Quit Data Acquisition...",
    "Reload Station?",
    "Reload aborted or completed run?",
    "Reset Form/Run? No will save your changes for next time.",
    "Restart?",
    "Run Different Station?",
    "Run Next Sta?",
    "Run Plimo?",
    "Run Station Samples?",
    "Ruvod Sta 123",
    "Setup for a new cruise? Y/N",
    "Station Changed",
    "Switch Rows?",
    "Switch to Edit Mode.",
    "Switch to Station Mode?",
    "Turn on Air Temp Meter or enter air T manually",
    "",  // the program's own title
};

TEST(DialogTitlesTest, EveryMessageBoxIsWideEnoughForItsTitle) {
    EnsureApplication();
    const PlatformMap map(QDir::tempPath().toStdString());
    QtDialogs dialogs(map);
    for (const std::string& title : kTitles) {
        int width = 0;
        QString shown;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            width = box->width();
            shown = box->windowTitle();
            box->escapeButton()->click();
        });
        poll.start(5);
        dialogs.msgBox("Y/N", Buttons::YesNo, title, Icon::None);
        EXPECT_GE(width, TitleWidth(shown)) << "the title is cut: " << shown.toStdString();
    }
}

}  // namespace
}  // namespace vesk
