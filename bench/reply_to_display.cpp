// vesk-bench-reply [N]: how long a conductivity reply takes from the Portasal's line to the
// acquisition window's displays, in the Qt program as main() builds it, offscreen.
//
// The bench holds the master side of a pty and links <root>/ports/COM1 to its slave, so the
// program's port is a real device. The program sits in a reading (the reading timer off, so
// only the bench's replies arrive); each reply is timed from just after write() returns to
// the moment the raw-read box (txtStats(1)) and the ring slot it lands in (txtRead(n)) have
// both been given its text, and apart from that until the window has repainted.
//
// Two rounds of N replies: written by the program's own thread just before it runs its loop,
// then by another thread while the loop sleeps in poll(), as the instrument's answers come.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <semaphore>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/vesk.h"
#include "instrument/portasal_link.h"
#include "measure/reading_cycle.h"
#include "platform/fake/sample_cruise.h"
#include "platform/qt/program_style.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/view_hub.h"
#include "platform/qt/window_view.h"

namespace {

using Clock = std::chrono::steady_clock;
using TimePoint = Clock::time_point;

constexpr int kGuardMs = 1000;

double Micros(TimePoint from, TimePoint to) {
    return std::chrono::duration<double, std::micro>(to - from).count();
}

// Nearest-rank percentile of sorted values.
double Percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0;
    size_t rank = static_cast<size_t>(p / 100.0 * static_cast<double>(sorted.size()) + 0.999999);
    rank = std::clamp<size_t>(rank, 1, sorted.size());
    return sorted[rank - 1];
}

void Report(const char* what, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::printf("%-38s min %7.1f  median %7.1f  p90 %7.1f  p99 %7.1f  max %8.1f\n", what,
                Percentile(values, 0), Percentile(values, 50), Percentile(values, 90),
                Percentile(values, 99), values.empty() ? 0.0 : values.back());
}

// The moments one reply passes on its way; unset ones stay at the epoch.
struct Probe {
    TimePoint written, socket, handlerIn, handlerOut, refreshIn, raw, ring, shown, painted;
    bool byBlockRefresh = false;
};

struct Figures {
    std::vector<double> total, toSocket, socketToHandler, handler, handlerToRefresh, refresh;
    std::vector<double> paint, toPainted;
    int lost = 0, unpainted = 0, byBlock = 0;

    void add(const Probe& p) {
        if (p.shown == TimePoint{}) {
            ++lost;
            return;
        }
        total.push_back(Micros(p.written, p.shown));
        if (p.socket != TimePoint{}) toSocket.push_back(Micros(p.written, p.socket));
        if (p.socket != TimePoint{} && p.handlerIn != TimePoint{})
            socketToHandler.push_back(Micros(p.socket, p.handlerIn));
        if (p.handlerIn != TimePoint{} && p.handlerOut != TimePoint{})
            handler.push_back(Micros(p.handlerIn, p.handlerOut));
        if (p.byBlockRefresh) {
            ++byBlock;
            handlerToRefresh.push_back(Micros(p.handlerOut, p.refreshIn));
            refresh.push_back(Micros(p.refreshIn, p.shown));
        }
        if (p.painted != TimePoint{}) {
            paint.push_back(Micros(p.shown, p.painted));
            toPainted.push_back(Micros(p.written, p.painted));
        } else {
            ++unpainted;
        }
    }

    bool met() const {
        std::vector<double> sorted = total;
        std::sort(sorted.begin(), sorted.end());
        return lost == 0 && !sorted.empty() && Percentile(sorted, 99) < 1000;
    }

    void print(const char* title) const {
        std::printf("\n%s\n", title);
        Report("write -> both boxes hold the reply", total);
        Report("  write -> socket notifier", toSocket);
        Report("  notifier -> handler entered", socketToHandler);
        Report("  handler (PortasalOnComm)", handler);
        Report("  handler left -> refresh begun", handlerToRefresh);
        Report("  refresh begun -> boxes written", refresh);
        Report("then the window's repaint", paint);
        Report("write -> repaint done", toPainted);
        std::printf(
            "written by the aboutToBlock refresh: %d of %zu; not written within %d ms: %d; not "
            "repainted: %d; p99 under 1 ms: %s\n",
            byBlock, total.size(), kGuardMs, lost, unpainted, met() ? "yes" : "no");
    }
};

// Sees every event the application delivers: the socket notifier's activation (the first
// sign in Qt that bytes arrived) and the window's repaint after the boxes changed, which it
// runs itself so as to know when it ended.
class Spy : public QObject {
public:
    Spy(Probe& probe, const bool& armed, const QWidget* window, std::function<void()> onPainted)
        : probe_(probe), armed_(armed), window_(window), onPainted_(std::move(onPainted)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!armed_) return false;
        if (event->type() == QEvent::SockAct && probe_.socket == TimePoint{}) {
            probe_.socket = Clock::now();
        } else if (event->type() == QEvent::UpdateRequest && watched == window_ &&
                   probe_.shown != TimePoint{} && probe_.painted == TimePoint{}) {
            watched->event(event);
            probe_.painted = Clock::now();
            onPainted_();
            return true;
        }
        return false;
    }

private:
    Probe& probe_;
    const bool& armed_;
    const QWidget* window_;
    std::function<void()> onPainted_;
};

void MakeRaw(int fd) {
    termios raw{};
    tcgetattr(fd, &raw);
    cfmakeraw(&raw);
    tcsetattr(fd, TCSANOW, &raw);
}

// A write from another thread: the moments just before it and just after it returned.
struct WriteTimes {
    std::atomic<int64_t> before{0}, after{0};

    void clear() { before = after = 0; }
    void wait() const {
        while (after == 0) std::this_thread::yield();
    }
    // Just after the write returned, unless the writer lost the processor before it could
    // read the clock and `seen` already happened: then just before the write.
    TimePoint at(TimePoint seen) const {
        const TimePoint a{Clock::duration(after.load())}, b{Clock::duration(before.load())};
        return seen != TimePoint{} && a > seen ? b : a;
    }
};

int64_t Ticks() {
    return Clock::now().time_since_epoch().count();
}

// The same bytes through a pty of their own to a thread blocked in poll(), without Qt: what
// the kernel's transfer and the wake-up cost on this machine at this moment.
std::vector<double> PtyAlone(int count) {
    std::vector<double> times;
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return times;
    MakeRaw(slave);
    WriteTimes written;
    std::binary_semaphore go(0);
    std::thread writer([&] {
        const char reply[] = "0.99313\r\n";
        for (int i = 0; i < count; ++i) {
            go.acquire();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            written.before = Ticks();
            if (write(master, reply, sizeof reply - 1) != static_cast<ssize_t>(sizeof reply - 1))
                return;
            written.after = Ticks();
        }
    });
    char buffer[64];
    for (int i = 0; i < count; ++i) {
        written.clear();
        go.release();
        pollfd fd{slave, POLLIN, 0};
        if (poll(&fd, 1, kGuardMs) != 1) break;
        const TimePoint woke = Clock::now();
        written.wait();
        times.push_back(Micros(written.at(woke), woke));
        if (read(slave, buffer, sizeof buffer) <= 0) break;
    }
    for (size_t i = times.size(); i < static_cast<size_t>(count); ++i) go.release();
    writer.join();
    close(master);
    close(slave);
    return times;
}

bool WriteRoot(const QString& root) {
    return QDir(root).mkpath(QStringLiteral("ports")) &&
           vesk::WriteSampleCruise(root.toStdString());
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vesk::UseProgramStyle();
    QApplication::setQuitOnLastWindowClosed(false);

    QTemporaryDir dir;
    if (!dir.isValid() || !WriteRoot(dir.path())) {
        std::fprintf(stderr, "vesk-bench-reply: cannot prepare a root in %s\n",
                     qPrintable(QDir::tempPath()));
        return 1;
    }
    const QString root = dir.path();

    // Measured first, before the program's windows and timers exist.
    const std::vector<double> ptyAlone = PtyAlone(count);

    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        std::perror("vesk-bench-reply: openpty");
        return 1;
    }
    // Raw from the start, so nothing the bench writes comes back as an echo.
    MakeRaw(slave);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    const QByteArray link = QFile::encodeName(root + QStringLiteral("/ports/COM1"));
    if (symlink(ptsname(master), link.constData()) != 0) {
        std::perror("vesk-bench-reply: symlink");
        return 1;
    }

    qputenv("VESK_ROOT", QFile::encodeName(root));
    vesk::QtPlatform platform;
    vesk::Vesk v(platform);

    Probe probe;
    bool armed = false;
    bool inBlockRefresh = false;
    TimePoint lastBlockRefresh;
    // Slots run in the order they were connected: this one just before the hub's refresh on
    // aboutToBlock, the one after the hub just after it.
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [&] {
        inBlockRefresh = true;
        lastBlockRefresh = Clock::now();
    });
    vesk::ViewHub hub(v);
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                     [&] { inBlockRefresh = false; });

    vesk::StartProgram(v);
    if (platform.ended()) {
        std::fprintf(stderr, "vesk-bench-reply: the program ended at start-up\n");
        return 1;
    }
    hub.refresh();

    // A reading in progress, as after "READING SAMPLE" was clicked.
    vesk::OpenPortasalPort(v);
    if (!v.state.portConnected || !v.frmVeskAquire.MSComm1->isOpen()) {
        std::fprintf(stderr, "vesk-bench-reply: COM1 (%s) did not open\n", ptsname(master));
        return 1;
    }
    vesk::SizeReadings(v);
    v.state.whatsNext = "SAMPLE";
    v.frmVeskAquire.Command1.caption = "READING SAMPLE";
    v.frmVeskAquire.Timer1.setEnabled(false);
    // The program's own handler, timed around.
    v.frmVeskAquire.MSComm1->setEventHandler([&](vesk::CommEvent e) {
        if (armed) probe.handlerIn = Clock::now();
        vesk::PortasalOnComm(v, e);
        if (armed) probe.handlerOut = Clock::now();
    });

    vesk::WindowView* view = hub.view(v.frmVeskAquire);
    QEventLoop* waiting = nullptr;
    Spy spy(probe, armed, view->topLevel(), [&] {
        if (waiting != nullptr) waiting->quit();
    });
    app.installEventFilter(&spy);

    auto* rawBox = qobject_cast<QLineEdit*>(view->widget("txtStats(1)"));
    std::array<QLineEdit*, 5> ring{};
    for (size_t i = 0; i < ring.size(); ++i) {
        ring[i] = qobject_cast<QLineEdit*>(view->widget("txtRead(" + std::to_string(i) + ")"));
        if (ring[i] == nullptr) break;
    }
    if (rawBox == nullptr || ring.back() == nullptr || v.state.avgCount != 5) {
        std::fprintf(stderr, "vesk-bench-reply: the displays are not as expected\n");
        return 1;
    }

    QString expected;
    size_t slot = 0;
    auto seen = [&](TimePoint& at, const QString& text) {
        if (!armed || at != TimePoint{} || !text.startsWith(expected)) return;
        at = Clock::now();
        if (probe.raw == TimePoint{} || probe.ring == TimePoint{}) return;
        probe.shown = std::max(probe.raw, probe.ring);
        probe.refreshIn = lastBlockRefresh;
        probe.byBlockRefresh = inBlockRefresh;
    };
    QObject::connect(rawBox, &QLineEdit::textChanged,
                     [&](const QString& text) { seen(probe.raw, text); });
    for (size_t i = 0; i < ring.size(); ++i)
        QObject::connect(ring[i], &QLineEdit::textChanged, [&, i](const QString& text) {
            if (i == slot) seen(probe.ring, text);
        });

    // The windows come up before the first reply.
    {
        QEventLoop settle;
        QTimer::singleShot(200, &settle, &QEventLoop::quit);
        settle.exec();
    }

    // The cost of one refresh of every view when nothing changed: what each loop pass pays.
    std::vector<double> idleRefresh;
    for (int i = 0; i < 500; ++i) {
        const TimePoint a = Clock::now();
        hub.refresh();
        idleRefresh.push_back(Micros(a, Clock::now()));
    }

    // The cost of the refresh that follows one new reading: its boxes and the run watch's
    // chart together (the reading is handed over directly; the pty is not in this figure).
    std::vector<double> readingRefresh;
    for (int i = 0; i < 1000; ++i) {
        vesk::AddReading(v, "0.9931" + std::to_string(i % 10) + "\r\n");
        const TimePoint a = Clock::now();
        hub.refresh();
        readingRefresh.push_back(Micros(a, Clock::now()));
    }
    vesk::ResetForNextRead(v);

    // One reply: `send` writes it and says when its write returned. The loop runs until the
    // window has painted what changed, so that no paint is left for the next reply to wait
    // behind.
    int sent = 0;
    auto one = [&](const std::function<TimePoint(const std::string&)>& send) {
        const std::string digits = "0.9931" + std::to_string(sent++ % 10);
        expected = QString::fromLatin1(digits.c_str());
        slot = static_cast<size_t>(v.state.readSlot);
        probe = Probe{};
        armed = true;
        QEventLoop loop;
        waiting = &loop;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        guard.start(kGuardMs);
        const TimePoint written = send(digits + "\r\n");
        loop.exec();
        waiting = nullptr;
        armed = false;
        if (probe.written == TimePoint{}) probe.written = written;
        char drain[256];
        while (read(master, drain, sizeof drain) > 0) {
        }
    };
    auto writeNow = [&](const std::string& reply) {
        if (write(master, reply.data(), reply.size()) != static_cast<ssize_t>(reply.size())) {
            std::perror("vesk-bench-reply: write");
            std::exit(1);
        }
        return Clock::now();
    };

    Figures ownThread;
    for (int i = 0; i < count; ++i) {
        one(writeNow);
        ownThread.add(probe);
    }

    // The other thread writes once the loop has had time to go to sleep.
    std::binary_semaphore go(0), done(0);
    std::string pending;
    WriteTimes written;
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (;;) {
            go.acquire();
            if (stop) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            written.before = Ticks();
            writeNow(pending);
            written.after = Ticks();
            done.release();
        }
    });
    Figures otherThread;
    for (int i = 0; i < count; ++i) {
        one([&](const std::string& reply) {
            pending = reply;
            written.clear();
            go.release();
            return TimePoint{};
        });
        done.acquire();
        probe.written = written.at(probe.socket);
        otherThread.add(probe);
    }
    stop = true;
    go.release();
    writer.join();

    std::printf(
        "vesk-bench-reply: %d replies \"0.9931d\\r\\n\" per round on a pty, offscreen; "
        "microseconds\n",
        count);
    std::printf(
        "inside the figure: the kernel's pty transfer, the dispatcher waking on the socket\n"
        "notifier, QSerialPort reading and signalling readyRead, the port's queued receive\n"
        "event (one more loop pass, with its aboutToBlock refresh), PortasalOnComm (its two\n"
        "DoEvents, AddReading), then the views' refresh on the next aboutToBlock writing\n"
        "both boxes; the repaint that follows is given apart\n");
    ownThread.print("written by the program's thread just before its loop runs:");
    otherThread.print("written by another thread while the loop sleeps in poll():");
    std::printf("\n");
    Report("one idle refresh of every view", idleRefresh);
    Report("one refresh after a new reading, boxes and the watch's chart", readingRefresh);
    Report("the pty alone (another thread -> poll)", ptyAlone);

    v.frmVeskAquire.MSComm1->close();
    unlink(link.constData());
    close(master);
    close(slave);
    return 0;
}
