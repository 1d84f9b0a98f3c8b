// The program's windows on a desktop with a window manager: where they open, which is in
// front, and that a window in a blocking wait still answers the window manager.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "instrument/portasal_link.h"
#include "program_fixture.h"
#include "x_display.h"

namespace vesk {
namespace {

std::string Text(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
           "x" + std::to_string(r.height());
}

class DesktopTest : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        ASSERT_TRUE(x.ok()) << "no display";
        ASSERT_TRUE(framed(v->frmVeskAquire)) << "the acquisition window never showed";
    }

    // Shown, managed by the window manager and active.
    bool framed(const Window& w) {
        QWidget* t = top(w);
        return RunUntil(
            [&] {
                return t->isVisible() && t->frameGeometry() != t->geometry() &&
                       x.active() == static_cast<uint32_t>(t->winId());
            },
            3000);
    }

    QRect screen() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

    // Wholly on screen, centred on `opener` as far as the screen lets it, and in front of it.
    void ExpectPlaced(const Window& w, const Window& opener) {
        SCOPED_TRACE(w.name());
        QWidget* t = top(w);
        const QRect frame = t->frameGeometry();
        EXPECT_TRUE(screen().contains(frame))
            << Text(frame) << " is not wholly on " << Text(screen());
        const QRect on = top(opener)->frameGeometry();
        QRect centred(QPoint(), frame.size());
        centred.moveCenter(on.center());
        centred.moveLeft(
            std::clamp(centred.left(), screen().left(),
                       std::max(screen().left(), screen().right() - frame.width() + 1)));
        centred.moveTop(
            std::clamp(centred.top(), screen().top(),
                       std::max(screen().top(), screen().bottom() - frame.height() + 1)));
        EXPECT_LE((frame.topLeft() - centred.topLeft()).manhattanLength(), 4)
            << Text(frame) << " is not centred on " << opener.name() << " at " << Text(on);
        const std::vector<uint32_t> order = x.stacking();
        const auto at = [&](QWidget* widget) {
            return std::find(order.begin(), order.end(), static_cast<uint32_t>(widget->winId())) -
                   order.begin();
        };
        if (top(opener)->isVisible()) {
            EXPECT_GT(at(t), at(top(opener))) << "behind " << opener.name();
        }
        EXPECT_EQ(x.active(), static_cast<uint32_t>(t->winId()));
    }

    XDisplay x;
};

TEST_F(DesktopTest, TheAcquisitionWindowOpensWhollyOnScreenInItsMiddle) {
    QWidget* t = top(v->frmVeskAquire);
    RunUntil(
        [&] { return (t->frameGeometry().center() - screen().center()).manhattanLength() <= 4; },
        2000);
    const QRect frame = t->frameGeometry();
    EXPECT_TRUE(screen().contains(frame)) << Text(frame) << " on " << Text(screen());
    if (frame.width() > screen().width() || frame.height() > screen().height()) return;
    // Where neither side of the screen has room for the run watch but the screen holds both,
    // the two are in the middle together.
    const int side = (screen().width() - frame.width()) / 2, watch = WatchView::kWidth + 2;
    if (side < watch && frame.width() + watch <= screen().width()) {
        ASSERT_TRUE(RunUntil([&] { return hub->watch()->isVisible(); }, 3000));
        const QRect pair = frame.united(hub->watch()->frameGeometry());
        EXPECT_LE(std::abs(pair.center().x() - screen().center().x()), 4)
            << Text(pair) << " on " << Text(screen());
        return;
    }
    EXPECT_LE((frame.center() - screen().center()).manhattanLength(), 4)
        << Text(frame) << " on " << Text(screen());
}

// Each window as the program opens it from the acquisition window, then closes it.
TEST_F(DesktopTest, EveryWindowOpensOnScreenCentredOnItsOpenerAndInFront) {
    for (Window* w : v->windows()) {
        if (w == &v->frmVeskAquire) continue;
        w->show();
        hub->refresh();
        ASSERT_TRUE(framed(*w)) << w->name() << " never became the active window";
        ExpectPlaced(*w, v->frmVeskAquire);
        w->unload();
        hub->refresh();
        ASSERT_TRUE(framed(v->frmVeskAquire)) << "after " << w->name();
    }
}

// The station run form takes the acquisition window's place for a new station; the
// acquisition window comes back where it was.
TEST_F(DesktopTest, TheAcquisitionWindowComesBackWhereItWas) {
    const QRect before = top(v->frmVeskAquire)->frameGeometry();
    v->frmStaRun.show();
    v->frmVeskAquire.hide();
    hub->refresh();
    ASSERT_TRUE(framed(v->frmStaRun));
    ExpectPlaced(v->frmStaRun, v->frmVeskAquire);
    v->frmStaRun.hide();
    v->frmVeskAquire.show();
    hub->refresh();
    ASSERT_TRUE(framed(v->frmVeskAquire));
    EXPECT_EQ(Text(top(v->frmVeskAquire)->frameGeometry()), Text(before));
}

// A window opened by another window than the acquisition window opens on that one.
TEST_F(DesktopTest, AWindowOpensOnTheWindowThatOpenedIt) {
    v->frmStaRun.show();
    hub->refresh();
    ASSERT_TRUE(framed(v->frmStaRun));
    // The station run form moved aside, as the analyst may drag it.
    top(v->frmStaRun)->move(screen().topLeft() + QPoint(10, 10));
    ASSERT_TRUE(RunUntil([&] { return top(v->frmStaRun)->pos().x() < 40; }, 2000));
    v->frmEditCfg.show();
    hub->refresh();
    ASSERT_TRUE(framed(v->frmEditCfg));
    ExpectPlaced(v->frmEditCfg, v->frmStaRun);
}

// The run watch sits beside the acquisition window where the screen has room for both; where
// it has not, it opens behind it, for the analyst to bring forward: it never covers the window
// the run is worked in.
TEST_F(DesktopTest, TheRunWatchNeverCoversTheAcquisitionWindow) {
    QWidget* main = top(v->frmVeskAquire);
    ASSERT_TRUE(RunUntil([&] { return hub->watch()->isVisible(); }, 3000));
    QWidget* watch = hub->watch();
    ASSERT_TRUE(RunUntil([&] { return watch->frameGeometry() != watch->geometry(); }, 3000));
    QCoreApplication::processEvents();
    const QRect ours = main->frameGeometry(), its = watch->frameGeometry();
    EXPECT_TRUE(screen().contains(ours)) << Text(ours) << " on " << Text(screen());
    EXPECT_EQ(x.active(), static_cast<uint32_t>(main->winId()));
    if (ours.width() + its.width() <= screen().width()) {
        EXPECT_FALSE(ours.intersects(its)) << Text(its) << " covers " << Text(ours);
        EXPECT_TRUE(screen().contains(its)) << Text(its) << " on " << Text(screen());
        return;
    }
    const std::vector<uint32_t> order = x.stacking();
    const auto at = [&](QWidget* w) {
        return std::find(order.begin(), order.end(), static_cast<uint32_t>(w->winId())) -
               order.begin();
    };
    ASSERT_LT(at(watch), static_cast<long>(order.size())) << "the watch is not managed";
    EXPECT_LT(at(watch), at(main)) << "the watch at " << Text(its) << " covers " << Text(ours);
    // Clicking the acquisition window keeps it in front.
    main->activateWindow();
    main->raise();
    ASSERT_TRUE(RunUntil([&] { return x.active() == static_cast<uint32_t>(main->winId()); }, 2000));
    const std::vector<uint32_t> after = x.stacking();
    EXPECT_LT(std::find(after.begin(), after.end(), static_cast<uint32_t>(watch->winId())),
              std::find(after.begin(), after.end(), static_cast<uint32_t>(main->winId())));
}

// Does what a window manager does to learn that a window is alive: sends it _NET_WM_PING
// every `every` ms and notes how long each answer takes, on a connection of its own.
class Pinger {
public:
    Pinger(uint32_t window, int every) : window_(window), every_(every) {
        thread_ = std::thread([this] { run(); });
    }
    ~Pinger() { stop(); }

    void stop() {
        done_ = true;
        if (thread_.joinable()) thread_.join();
    }

    std::vector<double> answers;   // ms from ping to answer
    double longestUnanswered = 0;  // ms, of a ping still without answer at the end
    int sent = 0;

private:
    void run() {
        XDisplay x;
        xcb_connection_t* c = x.connection();
        // Toolkits answer to the root window for those that watch its structure.
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, x.root(), XCB_CW_EVENT_MASK, &mask);
        const xcb_atom_t protocols = x.atom("WM_PROTOCOLS"), ping = x.atom("_NET_WM_PING");
        using Clock = std::chrono::steady_clock;
        std::vector<Clock::time_point> sentAt;
        std::vector<bool> answered;
        auto next = Clock::now();
        while (!done_) {
            if (Clock::now() >= next) {
                xcb_client_message_event_t e{};
                e.response_type = XCB_CLIENT_MESSAGE;
                e.format = 32;
                e.window = window_;
                e.type = protocols;
                e.data.data32[0] = ping;
                e.data.data32[1] = static_cast<uint32_t>(sentAt.size() + 1);  // its timestamp
                e.data.data32[2] = window_;
                xcb_send_event(c, 0, window_, XCB_EVENT_MASK_NO_EVENT,
                               reinterpret_cast<const char*>(&e));
                xcb_flush(c);
                sentAt.push_back(Clock::now());
                answered.push_back(false);
                next += std::chrono::milliseconds(every_);
            }
            while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
                if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                    const auto* m = reinterpret_cast<xcb_client_message_event_t*>(event);
                    const uint32_t n = m->data.data32[1];
                    if (m->type == protocols && m->data.data32[0] == ping &&
                        m->data.data32[2] == window_ && n >= 1 && n <= sentAt.size() &&
                        !answered[n - 1]) {
                        answered[n - 1] = true;
                        answers.push_back(
                            std::chrono::duration<double, std::milli>(Clock::now() - sentAt[n - 1])
                                .count());
                    }
                }
                free(event);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        for (size_t i = 0; i < sentAt.size(); ++i)
            if (!answered[i])
                longestUnanswered = std::max(
                    longestUnanswered,
                    std::chrono::duration<double, std::milli>(Clock::now() - sentAt[i]).count());
        sent = static_cast<int>(sentAt.size());
    }

    uint32_t window_;
    int every_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// The longest the program blocks: a bath temperature that does not come, ten tries of a
// second each before the analyst is asked. The window answers the window manager all along.
TEST_F(DesktopTest, TheWindowAnswersTheWindowManagerThroughTheLongestWait) {
    QWidget* t = top(v->frmVeskAquire);
    bool done = false;
    qint64 waited = 0;
    QTimer::singleShot(0, [&] {
        QElapsedTimer elapsed;
        elapsed.start();
        std::string temperature;
        v->frmVeskAquire.Command1.caption = "BATH_T";
        ReadBathTemperature(*v, temperature);  // Cancel, the escape button, at the question
        waited = elapsed.elapsed();
        done = true;
    });
    Pinger pinger(static_cast<uint32_t>(t->winId()), 250);
    ASSERT_TRUE(RunUntil([&] { return done; }, 30000));
    pinger.stop();
    ASSERT_EQ(boxes.titles(), std::vector<std::string>{"No bath temperature"});
    EXPECT_GE(waited, 9900);
    ASSERT_GE(pinger.sent, 30);
    const double longest = pinger.answers.empty()
                               ? 0
                               : *std::max_element(pinger.answers.begin(), pinger.answers.end());
    std::cout << "pings during a " << waited << " ms wait: " << pinger.sent << " sent, "
              << pinger.answers.size() << " answered, longest answer " << longest << " ms\n";
    // The last pings may still be on their way when the wait ends; none may be old.
    EXPECT_GE(pinger.answers.size() + 2, static_cast<size_t>(pinger.sent));
    EXPECT_LT(pinger.longestUnanswered, 500) << "a ping went without answer";
    EXPECT_LT(longest, 500);
}

// The program itself, as the analyst starts it: Alt+F4 on its window does nothing, its Quit
// button and Yes end it.
TEST(RealProgramTest, QuitsFromItsQuitButtonAndNotFromAltF4) {
    XDisplay x;
    ASSERT_TRUE(x.ok());
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(WriteSampleCruise(root.path().toStdString()));
    QProcess vesk;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VESK_ROOT"), root.path());
    vesk.setProcessEnvironment(env);
    vesk.start(QStringLiteral(VESK_BINARY), {});
    ASSERT_TRUE(vesk.waitForStarted(5000));
    const auto pid = static_cast<uint32_t>(vesk.processId());

    const auto xdotool = [](const QStringList& args) {
        return QProcess::execute(QStringLiteral("xdotool"), args);
    };
    const auto xdotoolSays = [](const QStringList& args) {
        QProcess asked;
        asked.start(QStringLiteral("xdotool"), args);
        asked.waitForFinished(5000);
        return asked.readAllStandardOutput().trimmed();
    };
    // A window of the program once it is on screen, found by its title (the run watch opens
    // beside the acquisition window, and a loaded machine may take a while to show either).
    const auto shown = [&](const QString& title) -> uint32_t {
        for (int i = 0; i < 200; ++i) {
            const uint32_t found = xdotoolSays({"search", "--all", "--onlyvisible", "--pid",
                                                QString::number(pid), "--name", "^" + title})
                                       .split('\n')
                                       .first()
                                       .toUInt();
            if (found != 0) return found;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return 0;
    };
    const uint32_t window = shown(QStringLiteral("VESK:"));
    ASSERT_NE(window, 0u) << "no window of the program";
    // A key goes where the keyboard is: the window is made active, then the keys wait until
    // the program has taken the focus (a loaded machine may take a while; the window is made
    // active again now and then, should another have taken it meanwhile).
    const auto focusOn = [&](uint32_t w) {
        for (int i = 0; i < 400; ++i) {
            if (i % 20 == 0 && xdotool({"windowactivate", QString::number(w)}) != 0) return false;
            if (x.inputFocus() == w) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    };
    const auto keyboardOn = [&] {
        return "the keyboard stayed on \"" +
               xdotoolSays({"getwindowname", QString::number(x.inputFocus())}).toStdString() + "\"";
    };
    ASSERT_TRUE(focusOn(window)) << keyboardOn();

    ASSERT_EQ(xdotool({"key", "alt+F4"}), 0);
    EXPECT_FALSE(vesk.waitForFinished(1500)) << "Alt+F4 ended the program";

    ASSERT_TRUE(focusOn(window)) << keyboardOn();
    ASSERT_EQ(xdotool({"key", "alt+q"}), 0);
    const uint32_t question = shown(QStringLiteral("Do You Want to Quit"));
    ASSERT_NE(question, 0u) << "Quit asked nothing";
    ASSERT_TRUE(focusOn(question)) << keyboardOn();
    ASSERT_EQ(xdotool({"key", "Return"}), 0);  // Yes, the box's default
    EXPECT_TRUE(vesk.waitForFinished(5000)) << "Quit, Yes left the program running";
    EXPECT_EQ(vesk.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(vesk.exitCode(), 0);
    if (vesk.state() != QProcess::NotRunning) {
        vesk.kill();
        vesk.waitForFinished(2000);
    }
}

}  // namespace
}  // namespace vesk
