/*
 * Clicks the panel's controls from code and checks what the panel does in answer. The first test
 * builds the panel on an empty control file and a small configuration file, clicks through a run,
 * and compares the whole control file with the expected lines, so the order of the clicks matters.
 * The second gives it a control path in a directory that does not exist and looks for the status
 * text instead.
 */
#include "front_panel.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <fstream>

#include "test_application.h"

namespace {

std::string Slurp(const QString& path) {
    std::ifstream in(path.toStdString());
    return std::string(std::istreambuf_iterator<char>(in), {});
}

template <typename W>
W* Child(QWidget& panel, const char* name) {
    W* w = panel.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// The panel speaks the simulator's control language, one line a click.
TEST(FrontPanelTest, ClicksBecomeSimulatorCommands) {
    vesk::EnsureApplication();
    QTemporaryDir dir;
    const QString control = dir.filePath(QStringLiteral("sim-control"));
    std::ofstream(control.toStdString()).close();
    {
        std::ofstream cfg(dir.filePath(QStringLiteral("vesk.cfg")).toStdString());
        for (int n = 1; n <= 25; ++n)
            cfg << (n == 14   ? "0.99990"
                    : n == 16 ? "0.99300"
                    : n == 18 ? "0.99970"
                              : "x")
                << "\r\n";
    }
    vesk::panel::FrontPanel panel(
        control, vesk::panel::ReadCellWaters(dir.filePath(QStringLiteral("vesk.cfg"))));
    panel.show();

    Child<QRadioButton>(panel, "READ")->click();
    Child<QPushButton>(panel, "Sub")->click();
    Child<QPushButton>(panel, "IAPSO")->click();
    // Read before the click, because the click moves the panel on to another value, as the check
    // after it expects.
    const double bottle = panel.nextBottle();
    Child<QPushButton>(panel, "Next bottle")->click();
    Child<QRadioButton>(panel, "STDBY")->click();
    EXPECT_EQ(Slurp(control), "knob READ\nload 0.99300\nload 0.99990\nload " +
                                  QString::number(bottle, 'f', 5).toStdString() + "\nknob STDBY\n");
    EXPECT_NE(panel.nextBottle(), bottle);
    EXPECT_TRUE(Child<QLabel>(panel, "cell")->text().contains(QStringLiteral("next bottle")));
    EXPECT_LT(Child<QProgressBar>(panel, "settled")->value(), 100);
}

// Without a simulator listening the panel says so and waits for nothing.
TEST(FrontPanelTest, NoSimulatorIsToldNotWaitedFor) {
    vesk::EnsureApplication();
    QTemporaryDir dir;
    vesk::panel::FrontPanel panel(dir.filePath(QStringLiteral("missing/sim-control")), {});
    Child<QRadioButton>(panel, "READ")->click();
    EXPECT_TRUE(Child<QLabel>(panel, "status")->text().contains(QStringLiteral("is it running")));
}

}  // namespace
