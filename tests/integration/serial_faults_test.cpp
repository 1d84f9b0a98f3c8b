// The Qt program as main() builds it, against portasal-sim on real pseudo-terminals, in real
// time, while the serial line misbehaves: the cable pulled and put back in each state of a
// sample, garbage, replies split at every byte, an instrument that falls silent. The program
// must not crash or spin (it may use at most 1 % of a core while the fault lasts), the window
// must say what the link is, and the run must go on once the instrument is back.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "core/data_log.h"
#include "core/vesk.h"
#include "platform/color.h"
#include "platform/fake/sample_cruise.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/view_hub.h"
#include "platform/qt/window_view.h"
#include "sim_session.h"

namespace vesk {
namespace {

// What the status box says while the instrument is away.
constexpr const char* kAwayStatus = "The Portasal does not answer";
// A fault may use this much of one core at most.
constexpr double kMostCpuPercent = 1.0;
// How long the CPU is watched in each fault.
constexpr int kCpuWatchMs = 3000;
// A tick is 1.5 s; a change the next tick brings is seen within this.
constexpr int kTicksMs = 6000;

double CpuSeconds() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(use.ru_utime) + seconds(use.ru_stime);
}

// The program left alone for `ms`, as exec() would run it: the share of one core it used.
double CpuPercentOver(int ms) {
    const double before = CpuSeconds();
    const auto started = std::chrono::steady_clock::now();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return 100.0 * (CpuSeconds() - before) / elapsed;
}

// The program, its windows and the simulator, on a sample cruise of its own.
class Session {
public:
    bool open(std::string& error) {
        StartLikeTheProgram();
        if (!dir_.isValid()) {
            error = "no temporary folder";
            return false;
        }
        root_ = dir_.path();
        if (!WriteSampleCruise(root_.toStdString())) {
            error = "the sample cruise could not be written";
            return false;
        }
        if (!sim.start(root_, error)) return false;
        for (const char* command : {"ratio 0.99314", "bath 24.001", "knob STDBY"})
            if (!simOk(command)) {
                error = std::string("simulator refused ") + command;
                return false;
            }
        // The map is read when the platform is made.
        qputenv("VESK_ROOT", QFile::encodeName(root_));
        platform = std::make_unique<QtPlatform>();
        v = std::make_unique<Vesk>(*platform);
        hub = std::make_unique<ViewHub>(*v);
        StartProgram(*v);
        hub->refresh();
        acquisition = hub->view(v->frmVeskAquire);
        start = qobject_cast<QPushButton*>(acquisition->widget("Command1"));
        if (start == nullptr || !RunUntil([&] { return start->isVisible(); }, 5000)) {
            error = "the acquisition window did not show";
            return false;
        }
        boxes = std::make_unique<BoxAnswerer>();
        return true;
    }

    ~Session() {
        boxes.reset();
        hub.reset();
        v.reset();
        platform.reset();
        sim.stop();
        qunsetenv("VESK_ROOT");
    }

    bool simOk(const std::string& command) { return sim.command(command).rfind("ok", 0) == 0; }

    const std::string& caption() const { return v->frmVeskAquire.Command1.caption; }

    std::string label(const std::string& name) const {
        auto* w = qobject_cast<QLabel*>(acquisition->widget(name));
        return w != nullptr ? Std(w->text()) : "(no " + name + ")";
    }
    Color lamp(const std::string& name) const {
        QWidget* w = acquisition->widget(name);
        if (w == nullptr) return colors::black;
        const QColor c = w->palette().color(QPalette::Base);
        return Color{static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
                     static_cast<uint8_t>(c.blue())};
    }
    std::string status() const {
        auto* w = qobject_cast<QPlainTextEdit*>(acquisition->widget("Text4(1)"));
        return w != nullptr ? Std(w->toPlainText()) : "(no status box)";
    }
    std::string box(const std::string& name) const {
        auto* w = qobject_cast<QLineEdit*>(acquisition->widget(name));
        return w != nullptr ? Std(w->text()) : "(no " + name + ")";
    }

    // The window shows what the model holds, and the link as `caption` says.
    bool showsLink(const std::string& commCaption) const {
        const bool up = commCaption == "Connected";
        const FrmVeskAquire& aq = v->frmVeskAquire;
        const bool shown = label("Label2(0)") == commCaption &&
                           lamp("Shape1(0)") == (up ? colors::green : colors::red);
        const bool model = aq.Label2[0].caption == commCaption &&
                           aq.Shape1[0].fill == (up ? colors::green : colors::red);
        const bool knob =
            up || (label("Label2(1)") == "Function" && lamp("Shape1(1)") == colors::lightGrey &&
                   status().find(kAwayStatus) != std::string::npos);
        return shown && model && knob;
    }

    // The knob as the last report put it, the same on the window; the caption too when the
    // report had its line end.
    bool showsKnob(bool read, bool withCaption) const {
        const FrmVeskAquire& aq = v->frmVeskAquire;
        const Color fill = read ? colors::green : colors::red;
        return v->state.knobAtRead == read && aq.Shape1[1].fill == fill &&
               lamp("Shape1(1)") == fill && label("Label2(1)") == aq.Label2[1].caption &&
               (!withCaption || aq.Label2[1].caption == (read ? "READ" : "STDBY"));
    }

    std::string linkSeen() const {
        return "comm " + label("Label2(0)") + " / " + v->frmVeskAquire.Label2[0].caption +
               ", knob " + label("Label2(1)") + ", status \"" + status() + "\", caption " +
               caption();
    }

    void press() { start->click(); }

    // From "&START" to "LOAD SUB1" with the knob reported at READ and the ratio query armed.
    bool openRun() {
        press();
        WindowView* startup = hub->view(v->frmStartup);
        auto* ok = qobject_cast<QPushButton*>(startup->widget("cmdOK"));
        if (ok == nullptr || !RunUntil([&] { return ok->isVisible(); }, 5000)) return false;
        ok->click();
        if (!RunUntil([&] { return caption() == "LOAD SUB1" && !ok->isVisible(); }, 5000))
            return false;
        return showsLink("Connected");
    }

    bool knobAt(const char* position, const char* caption) {
        return simOk(std::string("knob ") + position) &&
               RunUntil([&] { return v->frmVeskAquire.Label2[1].caption == caption; }, kTicksMs);
    }

    // `count` more readings counted after this call.
    bool readings(int count, int ms) {
        const int from = v->state.readCount;
        return RunUntil([&] { return v->state.readCount >= from + count; }, ms);
    }

    // Pulled, then put back, in the state the run is in: the window says so each time, the
    // program stays idle meanwhile, and `resumed` holds once it is back.
    void pullAndPutBack(const std::string& state, const std::function<bool()>& resumed) {
        ASSERT_TRUE(simOk("unplug")) << state;
        EXPECT_TRUE(RunUntil([&] { return showsLink("Disconnected"); }, kTicksMs))
            << state << ": " << linkSeen();
        const std::string before = caption();
        const double cpu = CpuPercentOver(kCpuWatchMs);
        record("unplugged in " + state, cpu);
        EXPECT_TRUE(showsLink("Disconnected")) << state << ": " << linkSeen();
        EXPECT_EQ(caption(), before) << state;
        ASSERT_TRUE(simOk("plug")) << state;
        EXPECT_TRUE(RunUntil([&] { return showsLink("Connected"); }, kTicksMs))
            << state << ": " << linkSeen();
        EXPECT_EQ(status().find(kAwayStatus), std::string::npos) << state << ": " << status();
        EXPECT_TRUE(resumed()) << state << " did not go on: " << linkSeen();
    }

    void record(const std::string& what, double cpu) {
        std::cout << "cpu " << what << ": " << cpu << " % of a core over " << kCpuWatchMs
                  << " ms\n";
        ::testing::Test::RecordProperty("cpu " + what, std::to_string(cpu));
        EXPECT_LE(cpu, kMostCpuPercent) << what;
    }

    Simulator sim;
    std::unique_ptr<QtPlatform> platform;
    std::unique_ptr<Vesk> v;
    std::unique_ptr<ViewHub> hub;
    std::unique_ptr<BoxAnswerer> boxes;
    WindowView* acquisition = nullptr;
    QPushButton* start = nullptr;

private:
    QTemporaryDir dir_;
    QString root_;
};

TEST(SerialFaultsTest, CablePulledWhileTheSubIsLoadedReadGrabbedAndAccepted) {
    Session s;
    std::string error;
    ASSERT_TRUE(s.open(error)) << error;
    ASSERT_TRUE(s.openRun()) << s.linkSeen();

    // Loading: the knob queries find the instrument again.
    s.pullAndPutBack("LOAD SUB1", [&] { return s.knobAt("READ", "READ"); });
    EXPECT_TRUE(RunUntil([&] { return s.v->frmVeskAquire.Text4[0].text == "R?"; }, kTicksMs));

    // Reading: the ratio queries go on from where they were.
    s.press();
    ASSERT_TRUE(RunUntil([&] { return s.caption() == "READING SUB1"; }, 2000)) << s.caption();
    ASSERT_TRUE(s.readings(2, kTicksMs));
    s.pullAndPutBack("READING SUB1", [&] { return s.readings(2, kTicksMs); });
    ASSERT_TRUE(RunUntil([&] { return s.caption() == "SAVE SUB1"; }, 15000)) << s.caption();

    // Grab due: the readings go on, and what is typed into the average is not taken.
    s.pullAndPutBack("SAVE SUB1", [&] { return s.readings(1, kTicksMs); });
    auto* average = qobject_cast<QLineEdit*>(s.acquisition->widget("txtReading"));
    ASSERT_NE(average, nullptr);
    EXPECT_TRUE(average->isReadOnly());
    for (const char* name : {"txtMean(1)", "txtMean(2)", "txtCR(0)", "txtCR(3)", "txtSub(0)",
                             "txtStats(1)", "txtRead(0)", "txtBlank(9)"}) {
        auto* w = qobject_cast<QLineEdit*>(s.acquisition->widget(name));
        ASSERT_NE(w, nullptr) << name;
        EXPECT_TRUE(w->isReadOnly()) << name << " can be typed in";
    }
    average->setFocus();
    for (const char c : std::string("hello")) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A + (c - 'a'), Qt::NoModifier, QString(QChar(c)));
        QApplication::sendEvent(average, &key);
    }
    EXPECT_EQ(s.v->frmVeskAquire.txtReading.text, "0.99314");
    EXPECT_EQ(Std(average->text()), "0.99314");

    // Accepted with the cable out: the bath temperature cannot be asked for; after its tries
    // the analyst puts the cable back and retries, and the sample gets its temperature.
    ASSERT_TRUE(s.simOk("unplug"));
    ASSERT_TRUE(RunUntil([&] { return s.showsLink("Disconnected"); }, kTicksMs)) << s.linkSeen();
    bool retried = false;
    s.boxes->choose = [&](QMessageBox& box, const BoxSeen& seen) -> QAbstractButton* {
        if (seen.title != "No bath temperature") return nullptr;
        // While the question is up, the window says the instrument is away.
        EXPECT_TRUE(s.showsLink("Disconnected")) << s.linkSeen();
        retried = s.simOk("plug");
        return box.button(QMessageBox::Retry);
    };
    s.press();
    ASSERT_TRUE(RunUntil([&] { return s.caption() == "STDBY+FLUSH"; }, 30000)) << s.caption();
    EXPECT_TRUE(retried);
    EXPECT_EQ(s.v->state.bathTemp, "24.001");
    EXPECT_EQ(s.v->frmVeskAquire.datalog.textAt(1, colTemp), "24.001");
    EXPECT_EQ(s.v->frmVeskAquire.datalog.textAt(1, colNis), "SUBS");
    EXPECT_FALSE(s.v->frmVeskAquire.datalog.textAt(1, colSal0).empty());
    EXPECT_TRUE(RunUntil([&] { return s.showsLink("Connected"); }, kTicksMs)) << s.linkSeen();
}

TEST(SerialFaultsTest, CablePulledWhileASampleIsFlushedLoadedAndReadAgain) {
    Session s;
    std::string error;
    ASSERT_TRUE(s.open(error)) << error;
    ASSERT_TRUE(s.openRun()) << s.linkSeen();
    ASSERT_TRUE(s.knobAt("READ", "READ"));
    s.press();
    ASSERT_TRUE(RunUntil([&] { return s.caption() == "SAVE SUB1"; }, 20000)) << s.caption();
    s.press();
    ASSERT_TRUE(RunUntil([&] { return s.caption() == "STDBY+FLUSH"; }, 15000)) << s.caption();

    // Flushing, the knob still at READ: the reports go on once it is back, and STDBY moves on.
    // (The reports are seen again when the knob lamp, blank while the link was down, reads
    // READ once more.)
    s.pullAndPutBack("STDBY+FLUSH", [&] {
        return RunUntil([&] { return s.v->frmVeskAquire.Label2[1].caption == "READ"; }, kTicksMs);
    });
    ASSERT_TRUE(s.simOk("knob STDBY"));
    ASSERT_TRUE(RunUntil([&] { return s.caption() == "LOAD STATION"; }, kTicksMs)) << s.caption();

    // The station to be loaded, then a loose sample to be loaded.
    s.pullAndPutBack("LOAD STATION", [&] { return s.knobAt("READ", "READ"); });
    // "Run Station Samples?": Cancel runs loose samples.
    s.press();
    ASSERT_TRUE(RunUntil([&] { return s.caption() == "LOAD SAMPLE"; }, 5000)) << s.caption();
    ASSERT_TRUE(s.knobAt("STDBY", "STDBY"));
    s.pullAndPutBack("LOAD SAMPLE", [&] { return s.knobAt("READ", "READ"); });

    // The sample's first grab, then its second read after the flush.
    ASSERT_TRUE(s.simOk("ratio 0.99120"));
    s.press();
    ASSERT_TRUE(RunUntil([&] { return s.caption() == "SAVE SAMPLE"; }, 20000)) << s.caption();
    s.press();
    ASSERT_EQ(s.caption(), "STDBY+FLUSH");
    ASSERT_TRUE(s.simOk("knob STDBY"));
    ASSERT_TRUE(RunUntil([&] { return s.caption() == "NEXT READ"; }, kTicksMs)) << s.caption();
    s.pullAndPutBack("NEXT READ", [&] { return s.knobAt("READ", "READ"); });
    s.press();
    ASSERT_TRUE(RunUntil([&] { return s.caption() == "READING SAMPLE"; }, 2000)) << s.caption();
    ASSERT_TRUE(RunUntil([&] { return s.caption() == "SAVE SAMPLE"; }, 20000)) << s.caption();
    s.press();
    ASSERT_TRUE(RunUntil([&] { return s.v->state.dataRow == 2; }, 5000));
    const Grid& log = s.v->frmVeskAquire.datalog;
    EXPECT_EQ(log.textAt(2, colCond0), "0.99120");
    EXPECT_EQ(log.textAt(2, colCond1), "0.99120");
    EXPECT_EQ(log.textAt(2, colTemp), "24.001");
    EXPECT_EQ(log.textAt(2, colCf), "2");
}

TEST(SerialFaultsTest, GarbageSplitRepliesAndASilentInstrument) {
    Session s;
    std::string error;
    ASSERT_TRUE(s.open(error)) << error;
    ASSERT_TRUE(s.openRun()) << s.linkSeen();

    // Garbage, control characters and bytes above 127 among them: shown as it came, judged as
    // nothing; the instrument does answer, so the link is up.
    ASSERT_TRUE(s.simOk("knob READ"));
    bool watched = false;
    for (const char* garbage :
         {"garbage \\x00\\x01\\xff,\\x1b[2J\\r\\n", "garbage 9.99999\\r\\n", "garbage ,,,,",
          "garbage 0123456789abcdefghijklmnopqrstuvwxyz0123456789"}) {
        ASSERT_TRUE(s.simOk(garbage)) << garbage;
        const std::string text = s.v->frmVeskAquire.Text1.text;
        EXPECT_TRUE(RunUntil([&] { return s.v->frmVeskAquire.Text1.text != text; }, kTicksMs))
            << garbage;
        if (!watched) s.record("with garbage", CpuPercentOver(kCpuWatchMs));
        watched = true;
        EXPECT_TRUE(s.showsLink("Connected")) << garbage << ": " << s.linkSeen();
        EXPECT_EQ(s.caption(), "LOAD SUB1") << garbage;
        EXPECT_FALSE(s.v->state.knobAtRead) << garbage;
        EXPECT_EQ(s.v->frmVeskAquire.Text4[0].text, "M?\r") << garbage;
    }
    ASSERT_TRUE(s.simOk("answers"));

    // Knob reports split at every byte: each is seen whole, except that one cut right after
    // its code reads as a report without a line end (the knob and its lamp, not the caption).
    const std::string knobReply = "1,1\r\n";
    for (size_t at = 1; at < knobReply.size(); ++at) {
        ASSERT_TRUE(s.simOk("split " + std::to_string(at) + " 300"));
        for (const bool read : {false, true}) {
            ASSERT_TRUE(s.simOk(read ? "knob READ" : "knob STDBY"));
            const bool caption = read || at != 3;
            EXPECT_TRUE(RunUntil([&] { return s.showsKnob(read, caption); }, kTicksMs))
                << "split at " << at << ", knob " << (read ? "READ: " : "STDBY: ") << s.linkSeen();
        }
    }
    EXPECT_TRUE(RunUntil([&] { return s.v->frmVeskAquire.Text4[0].text == "R?"; }, kTicksMs));

    // Ratios split at every byte: each still counts as a reading, shown as the Portasal sent
    // it. The second piece comes after the tick's half-second wait.
    s.press();
    ASSERT_TRUE(RunUntil([&] { return s.caption() == "READING SUB1"; }, 2000)) << s.caption();
    const std::string ratioReply = "0.99314\r\n";
    for (size_t at = 1; at < ratioReply.size(); ++at) {
        ASSERT_TRUE(s.simOk("split " + std::to_string(at) + " 700"));
        EXPECT_TRUE(s.readings(2, 3 * 1500 + 1000)) << "split at " << at << ": " << s.linkSeen();
        EXPECT_EQ(s.v->frmVeskAquire.txtStats[1].text, "0.99314\r") << "split at " << at;
        if (at == 4) s.record("with replies split", CpuPercentOver(kCpuWatchMs));
    }
    ASSERT_TRUE(s.simOk("split off"));
    EXPECT_EQ(s.v->frmVeskAquire.txtReading.text, "0.99314");

    // Silent: after a few queries without an answer the window says so; it comes back with
    // the answers, and the readings go on.
    ASSERT_TRUE(s.simOk("silent"));
    EXPECT_TRUE(RunUntil([&] { return s.showsLink("No reply"); }, 5 * 1500 + 2000)) << s.linkSeen();
    const int counted = s.v->state.readCount;
    s.record("with the instrument silent", CpuPercentOver(kCpuWatchMs));
    EXPECT_TRUE(s.showsLink("No reply")) << s.linkSeen();
    EXPECT_EQ(s.v->state.readCount, counted);
    ASSERT_TRUE(s.simOk("answers"));
    EXPECT_TRUE(RunUntil([&] { return s.showsLink("Connected"); }, kTicksMs)) << s.linkSeen();
    EXPECT_TRUE(s.readings(2, kTicksMs));
    EXPECT_EQ(s.status().find(kAwayStatus), std::string::npos) << s.status();
    EXPECT_TRUE(s.caption() == "SAVE SUB1" || s.caption() == "READING SUB1") << s.caption();
}

}  // namespace
}  // namespace vesk
