// The real program as main() builds it (Qt, offscreen), driven through its widgets against
// portasal-sim, for the kill tests. vesk-kill starts it, kills it and starts it again.
//
//   vesk-kill-child run SIM     a run: the opening Sub, the station's samples, the closing
//                               Sub, Save+Print
//   vesk-kill-child reload SIM  F6 on the backup of station 001, then the data log
//
// VESK_ROOT names the drives. What the analyst has seen accepted goes to standard output,
// each record in one write, so a kill never leaves half of one:
//   PENDING what              a press that may accept follows
//   ACCEPTED what / DATA line / CON line / END
//                             accepted: the lines its backup files must now end with
//   SAVING, SAVED             around Save+Print
//   ROW n cells, RELOADED n   the data log after a reload
//   FAIL why                  the run could not go on (exit status 3)

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/data_log.h"
#include "core/lenient_number.h"
#include "core/vesk.h"
#include "platform/qt/program_style.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/view_hub.h"
#include "platform/qt/window_view.h"
#include "test_application.h"

namespace vesk {
namespace {

// The water of station 001's two samples, in the order of its base file.
const char* const kSampleRatios[] = {"0.99120", "0.98562"};
constexpr const char* kSubRatio = "0.99313";
constexpr const char* kBackup = "C:\\MERID\\2019\\1904\\SALT\\salt001.csv";

void Say(const std::string& record) {
    std::fwrite(record.data(), 1, record.size(), stdout);
    std::fflush(stdout);
}

[[noreturn]] void Fail(const std::string& why) {
    Say("FAIL " + why + "\n");
    std::_Exit(3);
}

// portasal-sim on pipes, without the shim: it is the instrument, not the program.
class Simulator {
public:
    explicit Simulator(const QString& path) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("LD_PRELOAD"));
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(path,
                       {QStringLiteral("--root"), qEnvironmentVariable("VESK_ROOT"),
                        QStringLiteral("--noise"), QStringLiteral("0"), QStringLiteral("--quiet")});
        if (!process_.waitForStarted(5000)) Fail("portasal-sim did not start");
        std::string line;
        while (line != "ready")
            if (!next(line)) Fail("portasal-sim never said ready");
    }
    ~Simulator() {
        process_.write("quit\n");
        process_.waitForFinished(3000);
    }
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    void command(const std::string& line) {
        process_.write(QByteArray::fromStdString(line + "\n"));
        std::string answer;
        if (!next(answer) || answer.rfind("ok", 0) != 0) Fail("sim " + line + ": " + answer);
    }

private:
    bool next(std::string& line) {
        if (!RunUntil([this] { return process_.canReadLine(); }, 10000)) return false;
        line = process_.readLine().trimmed().toStdString();
        return true;
    }
    QProcess process_;
};

// Answers the program's modal windows: the questions of a run as an analyst answers them,
// the backup in a file dialog, and the way out of anything else.
class BoxAnswerer {
public:
    BoxAnswerer() {
        QObject::connect(&poll_, &QTimer::timeout, [this] { look(); });
        poll_.start(20);
    }
    std::string backupHost;  // what a file dialog chooses

private:
    void look() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            // The dialog lists its folder in the background; it takes the name once it has.
            if (backupHost.empty() || !QFile::exists(QString::fromStdString(backupHost))) {
                files->reject();
                return;
            }
            const QString path = QString::fromStdString(backupHost);
            files->setDirectory(QFileInfo(path).absolutePath());
            if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(path);
            static_cast<QDialog*>(files)->accept();  // QFileDialog keeps its accept protected
            return;
        }
        if (modal == nullptr || modal == answered_) return;
        answered_ = modal;
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr) {
            if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
            return;
        }
        const std::string title = box->windowTitle().toStdString();
        QMessageBox::StandardButton answer = QMessageBox::NoButton;
        if (title == "Accept SUB Readings?" || title == "Run Station Samples?" ||
            title == "Reload aborted or completed run?")
            answer = QMessageBox::Yes;
        else if (title == "Continue Run?")
            answer = QMessageBox::No;
        else if (title == "Quit Data Acquisition...")
            answer = QMessageBox::Ok;
        QAbstractButton* press = answer != QMessageBox::NoButton ? box->button(answer) : nullptr;
        if (press == nullptr) {
            Say("BOX " + title + "|" + box->text().toStdString() + "\n");
            press = box->escapeButton();
        }
        if (press != nullptr)
            press->click();
        else
            box->reject();
    }

    QTimer poll_;
    QPointer<QWidget> answered_;
};

class Analyst {
public:
    Analyst(Vesk& v, ViewHub& hub, Simulator* sim) : v_(v), hub_(hub), sim_(sim) {}

    QWidget* widget(const Window& window, const std::string& control) {
        WindowView* view = hub_.view(window);
        QWidget* w = view != nullptr ? view->widget(control) : nullptr;
        if (w == nullptr) Fail("no widget " + control);
        return w;
    }
    void click(const Window& window, const std::string& control) {
        auto* button = qobject_cast<QAbstractButton*>(widget(window, control));
        if (button == nullptr) Fail(control + " is no button");
        if (!RunUntil([&] { return button->isVisible() && button->isEnabled(); }, 10000))
            Fail(control + " never showed");
        button->click();
    }
    void start() { click(v_.frmVeskAquire, "Command1"); }
    void waitCaption(const std::string& caption, int ms = 30000) {
        if (!RunUntil([&] { return v_.frmVeskAquire.Command1.caption == caption; }, ms))
            Fail("waited for " + caption + ", the caption is " + v_.frmVeskAquire.Command1.caption);
    }
    void sim(const std::string& line) { sim_->command(line); }
    // The knob at READ, and the program has seen it.
    void knobRead() {
        sim("knob READ");
        if (!RunUntil([&] { return v_.frmVeskAquire.Label2[1].caption == "READ"; }, 10000))
            Fail("the knob report never came");
    }
    void knobStdby() { sim("knob STDBY"); }

    // One reading of the water in the cell, up to its grab; true when the grab accepted it.
    bool grab(const std::string& reading, const std::string& saving, const std::string& what) {
        const std::string readingCaption = "READING " + saving.substr(5);
        if (!RunUntil([&] { return v_.frmVeskAquire.Command1.caption == readingCaption; }, 100))
            start();
        waitCaption(saving);
        if (!RunUntil([&] { return v_.frmVeskAquire.txtReading.text == reading; }, 10000))
            Fail("the reading never became " + reading);
        return press(what);
    }

    // A press on SAVE: reports PENDING, then the lines of what it accepted, if anything.
    bool press(const std::string& what) {
        FrmVeskAquire& aq = v_.frmVeskAquire;
        RunState& s = v_.state;
        const int rowBefore = s.dataRow;
        // The reads line: the grabs so far and the one this press takes.
        std::vector<std::string> grabs;
        for (int i = 1; i <= 15; ++i) grabs.push_back(aq.txtMean[i].text);
        if (s.grabCount >= 0 && s.grabCount < 15)
            grabs[static_cast<size_t>(s.grabCount)] = aq.txtReading.text;
        std::string reads = s.procNum + ",CondReads," + grabs[0];
        for (size_t i = 1; i < grabs.size(); ++i)
            if (Val(grabs[i]) > 0) reads += "," + grabs[i];
        const bool confirmedStandard = s.whatsNext.find("SUB") != std::string::npos;
        const std::string info = RunInfoLine();
        const bool infoWritten = confirmedStandard && !s.runOpening;

        Say("PENDING " + what + "\n");
        start();
        if (s.dataRow == rowBefore) return false;
        std::string record = "ACCEPTED " + what + "\n";
        if (infoWritten) record += "DATA " + info + "\n";
        const Grid& log = aq.datalog;
        std::string line = log.textAt(s.dataRow, 0);
        for (int c = 1; c < kDataLogCols; ++c) line += "," + log.textAt(s.dataRow, c);
        record += "DATA " + line + "\nCON " + reads + "\nEND\n";
        Say(record);
        return true;
    }

    // The station and standards boxes as a run-information line.
    std::string RunInfoLine() const {
        const FrmVeskAquire& aq = v_.frmVeskAquire;
        std::string line = aq.txtStaInfo[0].text + ",";
        for (int i = 1; i <= 7; ++i) line += "," + aq.txtStaInfo[i].text;
        line += "," + aq.Combo1.text;
        for (int k = 0; k < 3; ++k)
            line += "," + aq.txtSub[k].text + "," + aq.txtPlimo[k].text + "," + aq.txtIAPSO[k].text;
        return line;
    }

    void type(const Window& window, const std::string& control, const std::string& text) {
        QWidget* box = widget(window, control);
        box->setFocus();
        for (char c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar::fromLatin1(c)));
            QApplication::sendEvent(box, &press);
        }
    }

private:
    Vesk& v_;
    ViewHub& hub_;
    Simulator* sim_;
};

// Two grabs of one water, with a flush between them; true when the second accepted it.
bool TwoGrabs(Analyst& a, const std::string& ratio, const std::string& saving,
              const std::string& what) {
    a.sim("ratio " + ratio);
    a.knobRead();
    if (a.grab(ratio, saving, what)) return true;
    a.knobStdby();
    a.waitCaption("NEXT READ");
    a.knobRead();
    return a.grab(ratio, saving, what);
}

void Run(Vesk& v, Analyst& a) {
    a.sim(std::string("ratio ") + kSubRatio);
    a.sim("bath 24.001");
    a.knobStdby();
    a.start();
    a.click(v.frmStartup, "cmdOK");
    a.waitCaption("LOAD SUB1");

    // The opening Sub agrees with its nominal ratio at its first grab.
    a.knobRead();
    a.start();
    if (!a.grab(kSubRatio, "SAVE SUB1", "SUB1")) Fail("the opening Sub was not accepted");
    a.knobStdby();
    a.waitCaption("LOAD STATION");
    a.start();
    a.waitCaption("LOAD SAMPLE");

    int n = 0;
    for (const char* ratio : kSampleRatios) {
        if (!TwoGrabs(a, ratio, "SAVE SAMPLE", "SAMPLE " + std::to_string(++n)))
            Fail("sample " + std::to_string(n) + " was not accepted");
        a.knobStdby();
        a.waitCaption(n < static_cast<int>(std::size(kSampleRatios)) ? "LOAD SAMPLE" : "NEXT STA");
    }

    // The closing Sub from the run modes, then Save+Print with the air temperature.
    a.click(v.frmVeskAquire, "Option1(0)");
    a.waitCaption("LOAD SUB");
    a.sim("ratio 0.99314");
    a.knobRead();
    a.start();
    if (!TwoGrabs(a, "0.99314", "SAVE SUB2", "SUB2")) Fail("the closing Sub was not accepted");
    a.waitCaption("SAVE+PRINT");
    a.start();
    if (!RunUntil([&] { return v.frmAirTemp.visible; }, 10000)) Fail("no air temperature window");
    RunUntil([] { return false; }, 200);
    a.type(v.frmAirTemp, "Text1", "22.5");
    if (v.frmAirTemp.Text1.text != "22.5") Fail("typed " + v.frmAirTemp.Text1.text);
    Say("SAVING\n");
    a.click(v.frmAirTemp, "Command1(0)");
    Say("SAVED\n");
}

void Reload(Vesk& v, Analyst& a, BoxAnswerer& boxes, QtPlatform& platform) {
    boxes.backupHost = platform.map().hostPath(kBackup);
    QWidget* target = a.widget(v.frmVeskAquire, "Command1");
    if (!RunUntil([&] { return target->isVisible(); }, 10000)) Fail("no acquisition window");
    QKeyEvent f6(QEvent::KeyPress, Qt::Key_F6, Qt::NoModifier);
    QApplication::sendEvent(target, &f6);
    RunUntil([] { return false; }, 300);
    const Grid& log = v.frmVeskAquire.datalog;
    int rows = 0;
    std::string out;
    for (int r = 1; r < log.rows(); ++r) {
        std::string line = log.textAt(r, 0);
        bool filled = !line.empty();
        for (int c = 1; c < kDataLogCols; ++c) {
            line += "," + log.textAt(r, c);
            filled = filled || (c <= 16 && !log.textAt(r, c).empty());
        }
        if (!filled) continue;
        ++rows;
        out += "ROW " + std::to_string(r) + " " + line + "\n";
    }
    Say(out + "RELOADED " + std::to_string(rows) + "\n");
}

}  // namespace
}  // namespace vesk

int main(int argc, char** argv) {
    using namespace vesk;
    if (argc != 3) {
        std::fprintf(stderr, "usage: vesk-kill-child run|reload PORTASAL-SIM\n");
        return 2;
    }
    const std::string mode = argv[1];
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vesk::UseProgramStyle();
    QApplication::setQuitOnLastWindowClosed(false);

    QtPlatform platform;
    Vesk v(platform);
    ViewHub hub(v);
    StartProgram(v);
    if (platform.ended()) Fail("the program ended at start-up");
    hub.refresh();
    BoxAnswerer boxes;
    if (mode == "run") {
        Simulator sim(QString::fromLocal8Bit(argv[2]));
        Analyst analyst(v, hub, &sim);
        Run(v, analyst);
    } else if (mode == "reload") {
        Analyst analyst(v, hub, nullptr);
        Reload(v, analyst, boxes, platform);
    } else {
        Fail("unknown mode " + mode);
    }
    std::fflush(stdout);
    // The program's own end is not under test here.
    std::_Exit(0);
}
