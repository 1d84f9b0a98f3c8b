#include "platform/qt/qt_clock.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QEventLoop>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QTime>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <utility>

namespace vesk {

namespace {

// VESK_CLOCK_SPEED=N (2 to 100) makes the timers tick and the blocking waits pass N times
// sooner, so that a whole day against the simulator fits a test run. Read once.
int ClockSpeed() {
    static const int speed = [] {
        const char* text = std::getenv("VESK_CLOCK_SPEED");
        const int n = text != nullptr ? std::atoi(text) : 1;
        return n >= 2 && n <= 100 ? n : 1;
    }();
    return speed;
}

int AtClockSpeed(int ms) {
    return ms > 0 ? std::max(1, ms / ClockSpeed()) : ms;
}

class QtTimerBackend : public TimerBackend {
public:
    QtTimerBackend(std::function<void()> onTick, HandlerGate& gate)
        : onTick_(std::move(onTick)), gate_(gate) {
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { tick(); });
    }

    // A tick that falls in a wait is held; the ticks of one wait make one, as they did
    // when the old runtime slept.
    void tick() {
        if (!gate_.waiting()) {
            if (onTick_) onTick_();
            return;
        }
        if (tickHeld_) return;
        tickHeld_ = true;
        gate_.run([this, alive = std::weak_ptr(alive_)] {
            if (alive.expired()) return;
            tickHeld_ = false;
            if (timer_.isActive() && onTick_) onTick_();
        });
    }

    void start(int intervalMs) override { timer_.start(AtClockSpeed(std::max(0, intervalMs))); }
    void stop() override { timer_.stop(); }

private:
    std::function<void()> onTick_;
    HandlerGate& gate_;
    QTimer timer_;
    bool tickHeld_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// A zone mark between `before` and `after`, with the blanks around it as the locales write
// them, the no-break ones included.
QRegularExpression AroundZone(const char* before, const char* after) {
    const QString blanks = QStringLiteral("[\\s\\x{00a0}\\x{202f}]*");
    return QRegularExpression(QLatin1String(before) + blanks + QStringLiteral("\\x{ffff}") +
                              blanks + QLatin1String(after));
}

std::string ToSystemText(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// Formatting the date and the time apart keeps a time that a daylight-saving change skips
// from moving.
QString TimeText(const DateTime& t) {
    const QLocale locale = QLocale::system();
    const QString format = QtClock::WithoutTimeZone(locale.timeFormat(QLocale::LongFormat));
    return locale.toString(QTime(t.hour, t.minute, t.second, t.millisecond), format);
}

QString DateText(const DateTime& t) {
    const QLocale locale = QLocale::system();
    return locale.toString(QDate(t.year, t.month, t.day), locale.dateFormat(QLocale::ShortFormat));
}

}  // namespace

DateTime QtClock::now() {
    const QDateTime current = QDateTime::currentDateTime();
    const QDate d = current.date();
    const QTime t = current.time();
    return DateTime{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec()};
}

void QtClock::sleep(int ms) {
    ms = AtClockSpeed(ms);
    if (ms <= 0) return;
    QAbstractEventDispatcher* dispatcher =
        QCoreApplication::instance() ? QAbstractEventDispatcher::instance() : nullptr;
    if (!keepWindowsAlive_ || dispatcher == nullptr) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return;
    }
    // The window system's own events only: paints, exposures, the window manager's pings.
    // Input waits in the toolkit's queue, timers and serial data where they are, and
    // anything else that would reach a handler of the system is held at the gate.
    const HandlerGate::Wait wait(gate_);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::thread waker([deadline, dispatcher] {
        std::this_thread::sleep_until(deadline);
        dispatcher->wakeUp();
    });
    constexpr QEventLoop::ProcessEventsFlags kWindowSystemOnly =
        QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers |
        QEventLoop::X11ExcludeTimers | QEventLoop::WaitForMoreEvents;
    while (std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(kWindowSystemOnly);
    waker.join();
}

void QtClock::doEvents() {
    QCoreApplication::processEvents();
}

std::unique_ptr<TimerBackend> QtClock::createTimer(std::function<void()> onTick) {
    return std::make_unique<QtTimerBackend>(std::move(onTick), gate_);
}

std::string QtClock::longTime(const DateTime& t) {
    return ToSystemText(TimeText(t));
}

std::string QtClock::shortDate(const DateTime& t) {
    return ToSystemText(DateText(t));
}

std::string QtClock::generalDate(const DateTime& t) {
    return ToSystemText(DateText(t) + u' ' + TimeText(t));
}

QString QtClock::WithoutTimeZone(const QString& format) {
    constexpr QChar kZone = u'\uffff';  // marks where a zone field stood
    QString marked;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'\'') {
            quoted = !quoted;
        } else if (!quoted && c == u't') {
            while (i + 1 < format.size() && format[i + 1] == u't') ++i;
            marked += kZone;
            continue;
        }
        marked += c;
    }
    // "H:mm:ss (t)" must not leave "()" behind.
    static const QRegularExpression bracketed = AroundZone("[(\\[]", "[)\\]]");
    marked.replace(bracketed, QString(kZone));
    // One blank still separates what stood on both sides of the zone.
    static const QRegularExpression zone = AroundZone("", "");
    return marked.split(zone, Qt::SkipEmptyParts).join(u' ');
}

}  // namespace vesk
