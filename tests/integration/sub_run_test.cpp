// The Qt program as main() builds it, against portasal-sim on real pseudo-terminals, in real
// time: the opening Sub of a run is read, accepted and logged, and the bytes on the wire are
// what the Portasal expects.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QByteArray>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "core/data_log.h"
#include "core/picture_format.h"
#include "core/vesk.h"
#include "platform/color.h"
#include "platform/fake/sample_cruise.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/view_hub.h"
#include "platform/qt/window_view.h"
#include "sim_session.h"

namespace vesk {
namespace {

// PSS-78 in double precision, written out apart from the program's own.
double Pss78(double r, double t) {
    static const double a[6] = {0.0080, -0.1692, 25.3851, 14.0941, -7.0261, 2.7081};
    static const double b[6] = {0.0005, -0.0056, -0.0066, -0.0375, 0.0636, -0.0144};
    double sa = 0, sb = 0;
    for (int i = 0; i < 6; ++i) {
        const double term = std::pow(r, i / 2.0);
        sa += a[i] * term;
        sb += b[i] * term;
    }
    const double dt = t - 15;
    return sa + dt / (1 + 0.0162 * dt) * sb;
}

TEST(SubRunTest, OpeningSubIsReadAcceptedAndLoggedOverThePty) {
    StartLikeTheProgram();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    // The Portasal on COM 1, five readings to an average, station 001's base file.
    ASSERT_TRUE(WriteSampleCruise(root.toStdString()));

    Simulator sim;
    std::string error;
    ASSERT_TRUE(sim.start(root, error)) << error;
    for (const char* command : {"ratio 0.99314", "bath 24.001", "knob STDBY"})
        ASSERT_EQ(sim.command(command).rfind("ok", 0), 0u) << command;

    // The map is read when the platform is made.
    qputenv("VESK_ROOT", QFile::encodeName(root));
    QtPlatform platform;
    Vesk v(platform);
    ViewHub hub(v);
    StartProgram(v);
    ASSERT_FALSE(platform.ended());
    hub.refresh();

    WindowView* acquisition = hub.view(v.frmVeskAquire);
    WindowView* startup = hub.view(v.frmStartup);
    ASSERT_NE(acquisition, nullptr);
    ASSERT_NE(startup, nullptr);
    auto* start = qobject_cast<QPushButton*>(acquisition->widget("Command1"));
    auto* ok = qobject_cast<QPushButton*>(startup->widget("cmdOK"));
    auto* commLabel = qobject_cast<QLabel*>(acquisition->widget("Label2(0)"));
    auto* rawRead = qobject_cast<QLineEdit*>(acquisition->widget("txtStats(1)"));
    auto* beginSub = qobject_cast<QLineEdit*>(acquisition->widget("txtSub(0)"));
    ASSERT_NE(start, nullptr);
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(commLabel, nullptr);
    ASSERT_NE(rawRead, nullptr);
    ASSERT_NE(beginSub, nullptr);
    ASSERT_TRUE(RunUntil([&] { return start->isVisible(); }, 5000));
    EXPECT_EQ(Shown(start), "START");
    EXPECT_EQ(v.frmVeskAquire.Command1.caption, "&START");

    BoxAnswerer boxes;
    const std::string& caption = v.frmVeskAquire.Command1.caption;

    // START: the instructions and the port. The pty refuses parity and data bits, and the
    // run still counts as connected.
    start->click();
    // The station's base file is there: the opening asks nothing.
    const size_t openingBoxes = boxes.seen.size();
    EXPECT_EQ(openingBoxes, 0u);
    ASSERT_TRUE(RunUntil([&] { return ok->isVisible(); }, 5000));
    EXPECT_TRUE(v.state.portConnected);
    EXPECT_EQ(v.frmVeskAquire.Shape1[0].fill, colors::green);
    EXPECT_EQ(v.frmVeskAquire.Label2[0].caption, "Connected");
    EXPECT_TRUE(RunUntil([&] { return commLabel->text() == QStringLiteral("Connected"); }, 2000));
    EXPECT_TRUE(v.frmVeskAquire.Timer1.enabled());

    ok->click();
    ASSERT_TRUE(RunUntil([&] { return !ok->isVisible() && Shown(start) == "LOAD SUB1"; }, 5000))
        << Shown(start);
    EXPECT_EQ(caption, "LOAD SUB1");

    // The knob to READ: its report on the next tick arms the ratio query.
    ASSERT_EQ(sim.command("knob READ").rfind("ok", 0), 0u);
    ASSERT_TRUE(RunUntil(
        [&] {
            return v.frmVeskAquire.Text4[0].text == "R?" &&
                   v.frmVeskAquire.Label2[1].caption == "READ";
        },
        6000))
        << "query box: " << v.frmVeskAquire.Text4[0].text;
    EXPECT_EQ(v.frmVeskAquire.Shape1[1].fill, colors::green);

    start->click();
    ASSERT_TRUE(RunUntil([&] { return Shown(start) == "READING SUB1"; }, 2000)) << Shown(start);
    EXPECT_EQ(caption, "READING SUB1");

    // Five readings, then the tick after them offers the grab.
    ASSERT_TRUE(RunUntil([&] { return Shown(start) == "SAVE SUB1"; }, 20000)) << Shown(start);
    EXPECT_EQ(caption, "SAVE SUB1");
    EXPECT_GE(v.state.readCount, 5);
    EXPECT_EQ(v.frmVeskAquire.txtReading.text, "0.99314");
    EXPECT_EQ(Std(rawRead->text()).rfind("0.99314", 0), 0u) << Std(rawRead->text());
    for (int i = 0; i < 5; ++i) {
        auto* box =
            qobject_cast<QLineEdit*>(acquisition->widget("txtRead(" + std::to_string(i) + ")"));
        ASSERT_NE(box, nullptr) << i;
        EXPECT_EQ(Std(box->text()), "0.99314") << "txtRead(" << i << ")";
    }

    // The grab agrees with the nominal Sub: the question, Yes, the bath, row 1.
    start->click();
    ASSERT_TRUE(RunUntil([&] { return Shown(start) == "STDBY+FLUSH"; }, 15000)) << Shown(start);
    EXPECT_EQ(caption, "STDBY+FLUSH");
    // After the opening, the acceptance question is the only window that showed.
    ASSERT_EQ(boxes.seen.size(), openingBoxes + 1);
    EXPECT_EQ(boxes.seen.back().kind, "QMessageBox");
    EXPECT_EQ(boxes.seen.back().title, kAcceptTitle);
    EXPECT_EQ(boxes.seen.back().text, kAcceptPrompt);
    EXPECT_EQ(v.state.dataRow, 1);

    const Grid& log = v.frmVeskAquire.datalog;
    EXPECT_EQ(log.textAt(1, colSta), "001");
    EXPECT_EQ(log.textAt(1, colSmp), "0000");
    EXPECT_EQ(log.textAt(1, colNis), "SUBS");
    EXPECT_EQ(log.textAt(1, colDpth), "0000");
    EXPECT_EQ(log.textAt(1, colTemp), "24.001");
    EXPECT_EQ(log.textAt(1, colCond0), "0.99313");  // the nominal ratio, grab 1
    EXPECT_EQ(log.textAt(1, colCond1), "0.99314");  // what the Portasal read, grab 2
    const std::string average = FormatSingle((0.99313f + 0.99314f) / 2.0f, "0.00000");
    EXPECT_EQ(log.textAt(1, colAvCond), average);
    EXPECT_EQ(log.textAt(1, colCf), "2");

    // Five decimals each, within single precision of PSS-78, and as far apart as PSS-78 puts
    // the two ratios.
    for (int col : {colSal0, colSal1, colAveSal}) {
        const std::string& cell = log.textAt(1, col);
        ASSERT_EQ(cell.size(), 8u) << cell;
        EXPECT_EQ(cell.rfind("34.7", 0), 0u) << cell;
    }
    const double sal0 = std::stod(log.textAt(1, colSal0));
    const double sal1 = std::stod(log.textAt(1, colSal1));
    const double aveSal = std::stod(log.textAt(1, colAveSal));
    EXPECT_NEAR(sal0, Pss78(0.99313, 24.001), 2e-5);
    EXPECT_NEAR(sal1, Pss78(0.99314, 24.001), 2e-5);
    EXPECT_NEAR(sal1 - sal0, Pss78(0.99314, 24.001) - Pss78(0.99313, 24.001), 2e-5);
    EXPECT_GT(sal1, sal0);
    EXPECT_NEAR(aveSal, (sal0 + sal1) / 2, 1.5e-5);

    EXPECT_EQ(v.frmVeskAquire.txtSub[0].text, average);
    EXPECT_TRUE(RunUntil([&] { return Std(beginSub->text()) == average; }, 2000))
        << Std(beginSub->text());

    // The insurance copy on disk holds the row as the data log has it.
    std::string row = log.textAt(1, 0);
    for (int c = 1; c < kDataLogCols; ++c) row += "," + log.textAt(1, c);
    QFile csv(root + QStringLiteral("/C/VESK/1904/1904_Salt001.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << Std(csv.fileName());
    const QByteArray content = csv.readAll();
    EXPECT_EQ(content.toStdString(), row + "\r\n");
    EXPECT_EQ(row.rfind("001,0000,SUBS,0000,24.001,0.99313,0.99314,", 0), 0u) << row;

    // The bath's answer is in the log once the simulator has sent it.
    EXPECT_TRUE(RunUntil([&] { return sim.log().contains("COM1 > 24.001"); }, 3000));
    sim.stop();
    // Kept in the test report (--gtest_output=xml) for whoever reads the run afterwards.
    ::testing::Test::RecordProperty("sim_log", sim.log().toStdString());

    const std::vector<std::string> sent = LoggedChunks(sim.log(), "COM1 < ");
    ASSERT_FALSE(sent.empty()) << sim.log().toStdString();
    EXPECT_EQ(sent.front().substr(0, 3), "M?\r") << sent.front();

    // Queries only, each ended by its CR (an extra CR is the program's own habit).
    const std::string wire = Wire(sim.log(), "COM1 < ");
    std::vector<std::string> queries;
    size_t at = 0;
    bool stray = false;
    while (at < wire.size()) {
        const std::string query = wire.substr(at, 2);
        if ((query != "M?" && query != "R?" && query != "T?") || at + 2 >= wire.size() ||
            wire[at + 2] != '\r') {
            stray = true;
            break;
        }
        queries.push_back(query);
        at += 2;
        while (at < wire.size() && wire[at] == '\r') ++at;
    }
    EXPECT_FALSE(stray) << "at byte " << at << " of: " << sim.log().toStdString();
    ASSERT_FALSE(queries.empty());
    EXPECT_EQ(queries.front(), "M?");

    size_t firstR = queries.size(), lastR = 0, firstT = queries.size(), rCount = 0;
    for (size_t i = 0; i < queries.size(); ++i) {
        if (queries[i] == "R?") {
            firstR = std::min(firstR, i);
            lastR = i;
            ++rCount;
        } else if (queries[i] == "T?") {
            firstT = std::min(firstT, i);
        }
    }
    EXPECT_GE(rCount, 5u);
    ASSERT_LT(firstT, queries.size()) << "no T? on the wire";
    EXPECT_LT(firstR, firstT);
    EXPECT_LT(lastR, firstT) << "a ratio query after the bath temperature";
    // The Portasal answered the ratio queries with the water in its cell.
    EXPECT_GE(sim.log().count("COM1 > 0.99314\\r\\n"), 5);

    // The thermometer was never spoken to.
    EXPECT_EQ(Wire(sim.log(), "COM3 < "), "");

    qunsetenv("VESK_ROOT");
}

}  // namespace
}  // namespace vesk
