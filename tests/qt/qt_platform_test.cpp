/*
 * Tests the Qt side of the platform against real system facilities: a pseudo-terminal for the
 * serial port, temporary folders for files and printing, and a live event loop. The serial tests
 * share a fixture that plays the instrument on the terminal's master side and counts the events
 * the port raises, so a test can tell what came from the loop and what came from inside a call.
 * Dialog calls block in a loop of their own, so those tests start a polling timer first and act on
 * the modal window from within it. Environment variables that steer a part are set before that
 * part is built and removed again in the same test.
 */
#include "platform/qt/qt_platform.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "instrument/portasal_link.h"
#include "platform/platform_map.h"
#include "platform/qt/qt_clock.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_printer.h"
#include "platform/qt/qt_serial_port.h"
#include "test_application.h"

namespace vesk {
namespace {

namespace fs = std::filesystem;

// One application for the whole run, shared with the other test files; it is never
// destroyed, so no test outlives it.
// Runs the event loop until `done` holds; false when `ms` pass first.
bool ProcessUntil(const std::function<bool()>& done, int ms = 3000) {
    QTimer wake;  // so waiting for events never outlasts the deadline
    wake.start(5);
    QElapsedTimer elapsed;
    elapsed.start();
    // The condition is tested before the clock, so one that already holds gives true without
    // running an event, even with `ms` at 0. The clock is looked at only between batches of
    // events; a slow handler can therefore overrun the deadline.
    while (!done()) {
        if (elapsed.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// The condition can't become true, so the deadline is the one way out and the false result is the
// expected one.
void ProcessFor(int ms) {
    ProcessUntil([] { return false; }, ms);
}

// Adds the user and system time of the whole process, all threads included, since it started. A
// single value says little; callers subtract two of them. For example, 1 s and 500000 us count as
// 1.5.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Blocks the thread without running the event loop: the kernel goes on receiving bytes while Qt
// notices nothing. Use ProcessFor when events should be delivered meanwhile.
void SleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// A pseudo-terminal standing in for an instrument: the port opens its slave as COM7 through
// <root>/ports/COM7, the test talks on the master.
class PtyTest : public ::testing::Test {
protected:
    // A failed assertion here skips the test body but not TearDown, which must therefore cope with
    // members not yet set.
    void SetUp() override {
        EnsureApplication();
        ASSERT_TRUE(dir_.isValid());
        root_ = QFile::encodeName(dir_.path()).toStdString();
        char slaveName[256] = {};
        int slave = -1;
        // Both ends come back open, along with the slave's device name, which becomes the target
        // of the COM7 link below.
        ASSERT_EQ(openpty(&master_, &slave, slaveName, nullptr, nullptr), 0);
        ::close(slave);  // the port opens it again by name
        fs::create_directories(root_ + "/ports");
        fs::create_symlink(slaveName, root_ + "/ports/COM7");
        map_ = std::make_unique<PlatformMap>(root_);
        port_ = std::make_unique<QtSerialPort>(*map_);
        // Sorts events into two counters, with everything but Receive landing in `others_`.
        port_->setEventHandler([this](CommEvent e) {
            (e == CommEvent::Receive ? receives_ : others_)++;
            // Tests set `insideCall_` around a direct call on the port. An event that arrives
            // while it is set was raised synchronously by that call, not by the loop.
            if (insideCall_) raisedInsideCall_ = true;
        });
    }

    // The port goes first, so closing the master cannot reach it as a hang-up. The descriptor is
    // -1 when the test hung up itself or set-up stopped early.
    void TearDown() override {
        port_.reset();
        if (master_ >= 0) ::close(master_);
    }

    // The refusals gathered in `unapplied` are dropped: a pseudo-terminal can't take every
    // setting, and the open succeeds all the same. A failed assertion leaves this helper but not
    // the calling test.
    void openPortasal() {
        ASSERT_TRUE(port_->setPortNumber(7));
        std::string unapplied;
        ASSERT_TRUE(port_->open(PortasalSettings(), unapplied));
    }

    // A short write counts as a failure, so the tests can rely on the whole text being on its way.
    void writeMaster(const std::string& bytes) {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // What the port sent, up to `count` bytes or until the deadline.
    std::string readMaster(size_t count, int ms = 2000) {
        // No event loop runs in here, so the bytes arrive only if the port's write() has already
        // handed them to the system. A single read takes up to 256 bytes and may bring more than
        // `count`; an exact comparison by the caller then shows the surplus.
        std::string got;
        QElapsedTimer elapsed;
        elapsed.start();
        while (got.size() < count && elapsed.elapsed() < ms) {
            pollfd p{master_, POLLIN, 0};
            // Waits in slices of 20 ms so that the overall deadline is looked at often. A
            // time-out, an error or a hang-up without data just leads to the next round.
            if (::poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN)) continue;
            char buffer[256];
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n > 0) got.append(buffer, static_cast<size_t>(n));
        }
        return got;
    }

    // Reads until `count` bytes came, running the event loop meanwhile.
    std::string readPort(size_t count) {
        // Pieces are joined across calls, since a reply may come in several parts. On a time-out
        // the part that did come is returned, and the caller's comparison shows what is missing.
        std::string got;
        ProcessUntil([&] {
            got += port_->readAll();
            return got.size() >= count;
        });
        return got;
    }

    // Members are destroyed in reverse order, so the port goes before the map it was built on, and
    // the folder holding the links goes last.
    QTemporaryDir dir_;
    std::string root_;
    // -1 means there is nothing to close. A test that closes the master sets this back, or
    // TearDown would close the same number twice, by then perhaps belonging to another file.
    int master_ = -1;
    std::unique_ptr<PlatformMap> map_;
    std::unique_ptr<QtSerialPort> port_;
    int receives_ = 0;
    int others_ = 0;
    bool insideCall_ = false;
    bool raisedInsideCall_ = false;
};

TEST_F(PtyTest, OpensThroughTheMapWithPortasalSettingsAndNamesWhatThePtyRefused) {
    EXPECT_EQ(port_->portNumber(), 1);
    ASSERT_TRUE(port_->setPortNumber(7));
    std::string unapplied;
    ASSERT_TRUE(port_->open(PortasalSettings(), unapplied));
    EXPECT_TRUE(port_->isOpen());
    EXPECT_EQ(port_->portNumber(), 7);
    // The kernel keeps a pseudo-terminal at 8N1 and gives it no modem lines; each refusal
    // must show, which it would not had the settings gone in before the open.
    EXPECT_NE(unapplied.find("data bits 7: "), std::string::npos) << unapplied;
    EXPECT_NE(unapplied.find("parity even: "), std::string::npos) << unapplied;
    EXPECT_NE(unapplied.find("dtr on: "), std::string::npos) << unapplied;
    EXPECT_NE(unapplied.find("rts on: "), std::string::npos) << unapplied;
    // The baud rate is a setting the pseudo-terminal does accept, so it must not be listed among
    // the refusals.
    EXPECT_EQ(unapplied.find("baud"), std::string::npos) << unapplied;
    // Walks the "name: reason" items joined by "; ". With "dtr on: x; rts on: y" the first item
    // ends at 9 and the next starts at 11; no further separator is found, so `min` puts the end at
    // 20 and the start moves to 22, past the size. An empty list would still run one round and
    // fail on its empty item.
    for (size_t start = 0; start <= unapplied.size();) {
        const size_t end = std::min(unapplied.find("; ", start), unapplied.size());
        const std::string item = unapplied.substr(start, end - start);
        const size_t colon = item.find(": ");
        // Both halves must have text: a colon at 0 means no name, and "a: " fails because 1 + 2 is
        // not below its size of 3.
        EXPECT_TRUE(colon != std::string::npos && colon > 0 && colon + 2 < item.size()) << item;
        start = end + 2;
    }
    RecordProperty("unapplied", unapplied);

    // An open port refuses a second open and a change of number, and keeps the number it has.
    // Closing it lifts the refusal.
    std::string again;
    EXPECT_FALSE(port_->open(PortasalSettings(), again));
    EXPECT_FALSE(port_->setPortNumber(3));
    EXPECT_EQ(port_->portNumber(), 7);
    port_->close();
    EXPECT_FALSE(port_->isOpen());
    EXPECT_TRUE(port_->setPortNumber(3));
}

// A refused number leaves the earlier one in place, here the 1 a new port starts with.
TEST_F(PtyTest, PortNumbersBelowOneAreRefused) {
    EXPECT_FALSE(port_->setPortNumber(0));
    EXPECT_FALSE(port_->setPortNumber(-2));
    EXPECT_EQ(port_->portNumber(), 1);
}

TEST_F(PtyTest, BytesWrittenArriveAtTheInstrumentExactly) {
    openPortasal();
    ASSERT_TRUE(port_->write("M?\r"));
    EXPECT_EQ(readMaster(3), "M?\r");
    // Control bytes, XOFF (0x13) and XON (0x11) among them, have to go out as plain data. The
    // explicit length states that four bytes are meant.
    ASSERT_TRUE(port_->write(std::string("\x13\x11 \x7f", 4)));
    EXPECT_EQ(readMaster(4), std::string("\x13\x11 \x7f", 4));
}

TEST_F(PtyTest, ReadAllTakesWhatTheSystemHoldsWithoutTheEventLoop) {
    openPortasal();
    writeMaster("1.99962\r\n");
    // Gives the bytes time to reach the kernel's buffer. As no events run, Qt has not fetched
    // them, and readAll() has to do so itself.
    SleepMs(100);
    insideCall_ = true;
    const std::string got = port_->readAll();
    insideCall_ = false;
    EXPECT_EQ(got, "1.99962\r\n");
    EXPECT_EQ(port_->readAll(), "");
    // Nothing is left to receive, so no event follows, and none was raised from inside.
    ProcessFor(100);
    EXPECT_FALSE(raisedInsideCall_);
    EXPECT_EQ(receives_, 0);
}

TEST_F(PtyTest, ArrivingBytesRaiseReceiveFromTheEventLoop) {
    openPortasal();
    writeMaster("R 24.003\r");
    ASSERT_TRUE(ProcessUntil([&] { return receives_ > 0; }));
    EXPECT_EQ(others_, 0);
    // Receive tells that something came, not that the reply is complete, so the nine bytes are
    // gathered until they are all there.
    EXPECT_EQ(readPort(9), "R 24.003\r");
    EXPECT_FALSE(raisedInsideCall_);
}

TEST_F(PtyTest, DiscardInputDropsWhatQtAndTheSystemHold) {
    openPortasal();
    writeMaster("stale reply\r");
    ASSERT_TRUE(ProcessUntil([&] { return receives_ > 0; }));  // now in Qt's buffer
    writeMaster("older\r");
    SleepMs(100);  // and this in the system's
    port_->discardInput();
    // Written after the discard, so it must survive: discarding concerns what is held at that
    // moment, not what comes later.
    writeMaster("fresh\r");
    SleepMs(100);
    EXPECT_EQ(port_->readAll(), "fresh\r");
}

TEST_F(PtyTest, ClosedPortNeitherReadsNorWritesNorRaises) {
    openPortasal();
    writeMaster("late\r");
    // Lets the bytes reach the system first, so that closing happens with input waiting and a late
    // notification would show up in the counters.
    SleepMs(50);
    port_->close();
    EXPECT_FALSE(port_->isOpen());
    EXPECT_EQ(port_->readAll(), "");
    EXPECT_FALSE(port_->write("M?\r"));
    ProcessFor(150);
    EXPECT_EQ(receives_, 0);
    EXPECT_EQ(others_, 0);
}

TEST_F(PtyTest, HangUpClosesThePortAndRaisesOtherOnce) {
    openPortasal();
    ::close(master_);
    master_ = -1;
    ASSERT_TRUE(ProcessUntil([&] { return others_ > 0; }));
    EXPECT_FALSE(port_->isOpen());

    // The counts and the CPU time are taken after the loss was reported, so the 200 ms below
    // measure only what the port does once it has hung up. A loop spinning at full speed would use
    // close to 0.2 s in that time; the limit is half of that.
    const int before = receives_ + others_;
    const double cpuBefore = CpuSeconds();
    ProcessFor(200);
    const double cpu = CpuSeconds() - cpuBefore;
    RecordProperty("events_after_hang_up", receives_ + others_ - before);
    RecordProperty("cpu_us_in_200ms", static_cast<int>(cpu * 1e6));
    EXPECT_EQ(others_, 1);
    EXPECT_EQ(receives_, 0);
    // Left open, the port reports the loss without end and the loop spins at full speed.
    EXPECT_LT(cpu, 0.1);
    EXPECT_EQ(port_->readAll(), "");
    EXPECT_FALSE(port_->write("M?\r"));
}

TEST_F(PtyTest, HangUpSeenInsideReadAllStillClosesAndRaisesFromTheLoop) {
    openPortasal();
    ::close(master_);
    master_ = -1;
    // The loop has not run since the master closed, so readAll() is the first to meet the loss.
    insideCall_ = true;
    EXPECT_EQ(port_->readAll(), "");
    insideCall_ = false;
    EXPECT_FALSE(port_->isOpen());  // closed as the call returned
    EXPECT_EQ(others_, 0);          // but reported only from the loop
    ASSERT_TRUE(ProcessUntil([&] { return others_ > 0; }));
    EXPECT_FALSE(port_->isOpen());
    EXPECT_FALSE(raisedInsideCall_);
    ProcessFor(100);
    // The loss was noticed inside the call and reported later from the loop; together that must
    // still make one event.
    EXPECT_EQ(others_, 1);
}

TEST_F(PtyTest, OpenFailsForADeviceThatDoesNotExist) {
    // The link exists but its target does not, so the number resolves and the failure comes from
    // opening the device.
    fs::create_symlink("/dev/pts/vesk-no-such-device", root_ + "/ports/COM9");
    const PlatformMap map(root_);
    QtSerialPort port(map);
    ASSERT_TRUE(port.setPortNumber(9));
    std::string unapplied;
    EXPECT_FALSE(port.open(PortasalSettings(), unapplied));
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(port.readAll(), "");
}

TEST(QtClockTest, TimerTicksUntilStopped) {
    EnsureApplication();
    QtClock clock;
    int ticks = 0;
    auto timer = clock.createTimer([&] { ++ticks; });
    timer->start(20);
    EXPECT_TRUE(ProcessUntil([&] { return ticks >= 3; }, 2000));
    timer->stop();
    const int stopped = ticks;
    // Long enough for about five more ticks at 20 ms, so a timer that had not stopped would be
    // caught. The same timer must then start again with another interval.
    ProcessFor(100);
    EXPECT_EQ(ticks, stopped);
    timer->start(10);
    EXPECT_TRUE(ProcessUntil([&] { return ticks > stopped; }, 2000));
}

TEST(QtClockTest, SleepBlocksWithoutRunningEvents) {
    EnsureApplication();
    QtClock clock;
    bool ran = false;
    // Due at once, but only the event loop can run it. If it is still waiting after the sleep, the
    // sleep ran no events.
    QTimer::singleShot(0, [&] { ran = true; });
    QElapsedTimer elapsed;
    elapsed.start();
    clock.sleep(200);
    // A few milliseconds of slack for the granularity of the clocks; the upper limit is wide so
    // that a busy machine doesn't fail the test.
    EXPECT_GE(elapsed.elapsed(), 195);
    EXPECT_LT(elapsed.elapsed(), 1000);
    EXPECT_FALSE(ran);
    ProcessUntil([&] { return ran; }, 1000);
    EXPECT_TRUE(ran);
}

TEST(QtClockTest, DoEventsRunsWhatIsPending) {
    EnsureApplication();
    QtClock clock;
    bool ran = false;
    // The queued connection matters: from this same thread a direct one would run the lambda on
    // the spot, and doEvents() would have nothing to prove.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { ran = true; }, Qt::QueuedConnection);
    clock.doEvents();
    EXPECT_TRUE(ran);
}

TEST(QtClockTest, NowIsTheLocalTime) {
    QtClock clock;
    const DateTime before = clock.now();
    const QDateTime local = QDateTime::currentDateTime();
    const DateTime after = clock.now();
    EXPECT_EQ(before.year, local.date().year());
    EXPECT_LE(ToMilliseconds(before), ToMilliseconds(after));
    // The clock gives local wall time, which differs from the time since the epoch by the offset
    // from UTC. Two hours east, the fields run 7200 * 1000 ms ahead; taking both away must leave
    // at most one second.
    EXPECT_LE(std::abs(ToMilliseconds(after) - local.toMSecsSinceEpoch() -
                       local.offsetFromUtc() * 1000LL),
              1000);
}

TEST(QtClockTest, FormatsShowTheHourAndNoTimeZone) {
    EnsureApplication();
    QtClock clock;
    const DateTime t{2024, 11, 28, 23, 47, 5, 0};
    const std::string time = clock.longTime(t);
    const std::string date = clock.shortDate(t);
    ASSERT_FALSE(time.empty());
    ASSERT_FALSE(date.empty());
    // The hour may show as 23 or as 11, depending on whether the locale uses a 24-hour or a
    // 12-hour clock.
    EXPECT_TRUE(time.find("23") != std::string::npos || time.find("11") != std::string::npos)
        << time;
    EXPECT_NE(time.find("47"), std::string::npos) << time;
    EXPECT_NE(date.find("28"), std::string::npos) << date;
    EXPECT_EQ(clock.generalDate(t), date + " " + time);
    const QString zone = QDateTime::currentDateTime().timeZoneAbbreviation();
    // Searching for an empty abbreviation would match at position 0 and fail the check, so it is
    // skipped where Qt has none to give.
    if (!zone.isEmpty() && !zone.at(0).isDigit()) {
        EXPECT_EQ(time.find(zone.toStdString()), std::string::npos) << time;
    }
}

// A zone field at the end takes the blank before it along, one at the start the blank after it. A
// run such as "tttt" goes as one field.
TEST(QtClockTest, TimeZoneFieldsAndTheirBlanksGo) {
    EXPECT_EQ(QtClock::WithoutTimeZone("HH:mm:ss t"), "HH:mm:ss");
    EXPECT_EQ(QtClock::WithoutTimeZone("h:mm:ss AP t"), "h:mm:ss AP");
    EXPECT_EQ(QtClock::WithoutTimeZone("t HH:mm:ss"), "HH:mm:ss");
    EXPECT_EQ(QtClock::WithoutTimeZone("HH:mm:ss tttt"), "HH:mm:ss");
    // With blanks on both sides one of them stays, so the neighbours don't run together.
    EXPECT_EQ(QtClock::WithoutTimeZone("AP h:mm:ss  t  'Uhr'"), "AP h:mm:ss 'Uhr'");
    // Quoted text is literal, 't' included.
    EXPECT_EQ(QtClock::WithoutTimeZone("H 'h' mm 'et' ss t"), "H 'h' mm 'et' ss");
    EXPECT_EQ(QtClock::WithoutTimeZone("HH:mm:ss"), "HH:mm:ss");
    // Brackets that would be left empty go with the field. The next case uses the narrow no-break
    // space, which counts as a blank as well.
    EXPECT_EQ(QtClock::WithoutTimeZone("H:mm:ss (t)"), "H:mm:ss");
    EXPECT_EQ(QtClock::WithoutTimeZone("h:mm:ss\u202fAP\u202ft"), "h:mm:ss\u202fAP");
}

TEST(QtPrinterTest, EndJobWritesTheLinesIntoThePdfPageByPage) {
    EnsureApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string pdf = QFile::encodeName(dir.filePath("job.pdf")).toStdString();
    // Sends the job to a file in place of a printer. It is set before the printer is built and
    // removed at the end, so that later tests don't inherit it.
    ASSERT_EQ(setenv("VESK_PRINT_PDF", pdf.c_str(), 1), 0);
    QtPrinter printer;
    EXPECT_TRUE(printer.reachable());
    printer.setFont("COURIER NEW", 10);

    printer.endJob();  // nothing to print
    EXPECT_FALSE(fs::exists(pdf));

    for (int i = 0; i < 150; ++i) printer.printLine("Sample " + std::to_string(i) + "  1.99962");
    printer.endJob();
    ASSERT_TRUE(fs::exists(pdf));
    std::ifstream in(pdf, std::ios::binary);
    // The extra brackets around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // test of the prefix.
    EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
    // 150 lines at 10 points do not fit one page.
    size_t pages = 0;
    // The page tree's "/Type /Pages" begins with the same text as a page's own entry, so the
    // twelfth character decides whether a match counts.
    for (size_t at = bytes.find("/Type /Page"); at != std::string::npos;
         at = bytes.find("/Type /Page", at + 1)) {
        if (bytes.compare(at, 12, "/Type /Pages") != 0) ++pages;
    }
    EXPECT_GE(pages, 2u);
    EXPECT_LE(pages, 4u);

    // The job took the lines with it.
    fs::remove(pdf);
    // Nothing was printed since the last job, so a file appearing now would mean that the old
    // lines had been kept.
    printer.endJob();
    EXPECT_FALSE(fs::exists(pdf));
    unsetenv("VESK_PRINT_PDF");
}

TEST(QtDialogsTest, FiltersBecomeQtNameFilters) {
    EXPECT_EQ(QtDialogs::NameFilters("CSV Files (*.csv)|*.csv"), QStringList{"CSV Files (*.csv)"});
    EXPECT_EQ(QtDialogs::NameFilters("Salt Files (Salt*)|Salt*"),
              QStringList{"Salt Files (Salt*)"});
    EXPECT_EQ(QtDialogs::NameFilters("salt???"), QStringList{"salt???"});
    EXPECT_EQ(QtDialogs::NameFilters("Text|*.txt;*.log|All Files (*.*)|*.*"),
              (QStringList{"Text (*.txt *.log)", "All Files (*.*)"}));
    EXPECT_TRUE(QtDialogs::NameFilters("").isEmpty());
}

// Acts on the modal box once it shows, and answers what the box showed.
struct BoxSeen {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// msgBox() returns only when the box closes, so the timer has to run before the call. It fires
// inside the box's own loop every 10 ms until the active modal widget is a message box, then acts
// on it once.
Answer RunBox(QtDialogs& dialogs, const std::string& prompt, Buttons buttons,
              const std::string& title, Icon icon, const std::function<void(QMessageBox*)>& act,
              BoxSeen* seen = nullptr) {
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        // Stopped before acting, so that no further tick can act on the same box again. The texts
        // are copied first too, as the box may be gone after `act`.
        poll.stop();
        if (seen != nullptr) *seen = {box->windowTitle(), box->text(), box->icon()};
        act(box);
    });
    poll.start(10);
    return dialogs.msgBox(prompt, buttons, title, icon);
}

// Delivers the key straight to the box, so the result doesn't depend on the window system giving
// it the focus.
void PressEscape(QMessageBox* box) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &press);
}

TEST(QtDialogsTest, EscapeAnswersCancelThenNoThenOK) {
    EnsureApplication();
    const PlatformMap map(QDir::tempPath().toStdString());
    QtDialogs dialogs(map);
    // With one button Escape answers that button. Where there is a Cancel it wins, even over a No;
    // No is the answer only where Cancel is absent.
    EXPECT_EQ(RunBox(dialogs, "p", Buttons::OK, "", Icon::None, PressEscape), Answer::OK);
    EXPECT_EQ(RunBox(dialogs, "p", Buttons::OKCancel, "", Icon::None, PressEscape), Answer::Cancel);
    EXPECT_EQ(RunBox(dialogs, "p", Buttons::YesNo, "", Icon::None, PressEscape), Answer::No);
    EXPECT_EQ(RunBox(dialogs, "p", Buttons::YesNoCancel, "", Icon::None, PressEscape),
              Answer::Cancel);
    EXPECT_EQ(RunBox(dialogs, "p", Buttons::RetryCancel, "", Icon::None, PressEscape),
              Answer::Cancel);
}

TEST(QtDialogsTest, BoxShowsPromptTitleAndIconAndAnswersTheButtonPressed) {
    EnsureApplication();
    const PlatformMap map(QDir::tempPath().toStdString());
    QtDialogs dialogs(map);
    // Makes an action for RunBox. The button is captured by value because the action outlives this
    // call.
    auto press = [](QMessageBox::StandardButton which) {
        return [which](QMessageBox* box) { box->button(which)->click(); };
    };
    BoxSeen seen;
    // Covers two conversions as well: without a title the box shows "Vesk", and the CR LF pair of
    // the prompt becomes one line feed.
    EXPECT_EQ(RunBox(dialogs, "Bottle 12\r\nStandard water?", Buttons::YesNoCancel, "",
                     Icon::Question, press(QMessageBox::Yes), &seen),
              Answer::Yes);
    EXPECT_EQ(seen.title, "Vesk");
    EXPECT_EQ(seen.text, "Bottle 12\nStandard water?");
    EXPECT_EQ(seen.icon, QMessageBox::Question);

    // The prompt is a single-byte string: 0xE9 has to appear as the Latin-1 character, not as
    // broken UTF-8.
    EXPECT_EQ(RunBox(dialogs, "Salinit\xe9", Buttons::RetryCancel, "Portasal", Icon::Exclamation,
                     press(QMessageBox::Retry), &seen),
              Answer::Retry);
    EXPECT_EQ(seen.title, "Portasal");
    EXPECT_EQ(seen.text, QString::fromLatin1("Salinit\xe9"));
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    EXPECT_EQ(RunBox(dialogs, "p", Buttons::YesNo, "", Icon::Critical, press(QMessageBox::No)),
              Answer::No);
}

TEST(QtDialogsTest, OpenFileShowsNamesOfEitherCaseInTheMappedFolder) {
    EnsureApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string root = QFile::encodeName(dir.path()).toStdString();
    fs::create_directories(root + "/Q/MERID/SALT");
    for (const char* name : {"SALT003", "Salt004", "salt05", "notes.txt"}) {
        std::ofstream(root + "/Q/MERID/SALT/" + name) << "x";
    }
    const PlatformMap map(root);
    QtDialogs dialogs(map);

    QStringList shown;
    QString folder;
    QTimer poll;
    QElapsedTimer waited;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        // Counts from the first tick that sees the dialog. Names are read after at least 300 ms
        // with rows present; after 3000 ms the test goes on with whatever is there, so an empty
        // list fails and doesn't hang.
        if (!waited.isValid()) waited.start();
        auto* model = dialog->findChild<QFileSystemModel*>();
        ASSERT_NE(model, nullptr);
        folder = dialog->directory().absolutePath();
        const QModelIndex parent = model->index(folder);
        // The model fills in from a thread of its own; give it a moment once names show.
        if ((model->rowCount(parent) == 0 || waited.elapsed() < 300) && waited.elapsed() < 3000) {
            return;
        }
        poll.stop();
        for (int row = 0; row < model->rowCount(parent); ++row) {
            shown << model->index(row, 0, parent).data().toString();
        }
        // As the analyst types it: selectFile() leaves a focused name field alone.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QStringLiteral("SALT003"));
        static_cast<QDialog*>(dialog)->accept();  // QFileDialog hides it
    });
    poll.start(10);
    // The folder is given in lower case with backslashes, and must be found as Q/MERID/SALT below
    // the root.
    const std::optional<std::string> chosen = dialogs.openFile("salt???", "q:\\merid\\salt\\");
    shown.sort();
    EXPECT_EQ(folder, QFile::decodeName(QByteArray::fromStdString(root + "/Q/MERID/SALT")));
    EXPECT_EQ(shown, (QStringList{"SALT003", "Salt004"}));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, root + "/Q/MERID/SALT/SALT003");
}

TEST(QtDialogsTest, CancelledOpenFileGivesNothing) {
    EnsureApplication();
    const PlatformMap map(QDir::tempPath().toStdString());
    QtDialogs dialogs(map);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        poll.stop();
        dialog->reject();
    });
    poll.start(10);
    EXPECT_FALSE(dialogs.openFile("CSV Files (*.csv)|*.csv", "").has_value());
}

TEST(QtPlatformTest, HandsOutItsPartsAndQuitsOnceTheHandlerReturns) {
    EnsureApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("C")));
    // The platform takes its root while it is being built, so the variable can be removed right
    // afterwards. The folder C below that root plays the drive C:.
    ASSERT_EQ(setenv("VESK_ROOT", QFile::encodeName(dir.path()).constData(), 1), 0);
    QtPlatform platform;
    unsetenv("VESK_ROOT");
    EXPECT_EQ(platform.map().root(), QFile::encodeName(dir.path()).toStdString());
    EXPECT_TRUE(platform.fileSystem().writeLines("C:\\x.txt", {"a"}));
    EXPECT_TRUE(fs::exists(platform.map().root() + "/C/x.txt"));
    auto port = platform.createSerialPort();
    ASSERT_NE(port, nullptr);
    EXPECT_FALSE(port->isOpen());
    const Version v = platform.version();
    EXPECT_GE(v.major + v.minor + v.revision, 1);

    // The quit is queued: the handler that asked runs to its end, then the loop ends.
    EXPECT_FALSE(platform.ended());
    bool handlerFinished = false;
    bool finishedBeforeQuit = false;
    // A zero timer fires only once exec() runs, so endProgram() is called from a handler inside
    // the loop, as in the real program.
    QTimer::singleShot(0, [&] {
        platform.endProgram();
        EXPECT_TRUE(platform.ended());
        handlerFinished = true;
    });
    // Copies the flag at the moment the application is about to quit. Had the quit cut in before
    // the handler's last line, the copy would be false.
    const auto quitWatch =
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                         [&] { finishedBeforeQuit = handlerFinished; });
    QTimer guard;  // destroyed with the test, so it cannot end a later loop
    guard.setSingleShot(true);
    // A quit that never comes ends the loop with code 2 after three seconds, which fails the
    // comparison with 0 and doesn't hang the run.
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(2); });
    guard.start(3000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    // The watch refers to variables of this test, while the application lives on and could signal
    // again, so it must go before they do.
    QObject::disconnect(quitWatch);
    EXPECT_TRUE(finishedBeforeQuit);
    EXPECT_TRUE(platform.ended());
}

}  // namespace
}  // namespace vesk
