// vesk-bench-startup [N]: how long the program takes from its start to the first paint of
// the acquisition window, beside a bare Qt window's start to its first paint, side by side.
//
// Each run is a process of its own (this binary, as "vesk" or "bare"), started N times in
// turn; the time is taken from the start of the process to the line it writes from its
// first paint event, so loading the libraries is in both figures alike. Offscreen unless
// QT_QPA_PLATFORM says otherwise.

#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/vesk.h"
#include "platform/fake/sample_cruise.h"
#include "platform/qt/program_style.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/view_hub.h"
#include "platform/qt/window_view.h"

namespace {

// Says so on the first paint of the window it watches, and ends the process there.
class FirstPaint : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            std::fputs("painted\n", stdout);
            std::fflush(stdout);
            _exit(0);
        }
        return false;
    }
};

int CountWidgets(QWidget* top) {
    return static_cast<int>(top->findChildren<QWidget*>().size()) + 1;
}

// An empty window; with `text`, one label in it, so that the fonts are loaded as for any
// window that shows a word.
int RunBare(int argc, char** argv, bool text) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("bare"));
    if (text) window.setCentralWidget(new QLabel(QStringLiteral("bare")));
    window.resize(1000, 720);
    FirstPaint watch;
    window.installEventFilter(&watch);
    window.show();
    return QApplication::exec();
}

// As main() starts the program, on the sample cruise in VESK_ROOT.
int RunVesk(int argc, char** argv) {
    QElapsedTimer t;
    t.start();
    const auto mark = [&](const char* what) {
        if (std::getenv("VESK_BENCH_COUNT"))
            std::fprintf(stderr, "%7.2f ms %s\n", t.nsecsElapsed() / 1e6, what);
    };
    QApplication app(argc, argv);
    mark("application");
    vesk::UseProgramStyle();
    QApplication::setQuitOnLastWindowClosed(false);
    vesk::QtPlatform platform;
    vesk::Vesk v(platform);
    mark("program");
    vesk::ViewHub hub(v);
    mark("hub");
    vesk::StartProgram(v);
    mark("start");
    hub.refresh();
    mark("refresh");
    QWidget* top = hub.view(v.frmVeskAquire)->topLevel();
    FirstPaint watch;
    top->installEventFilter(&watch);
    if (std::getenv("VESK_BENCH_COUNT")) {
        int widgets = 0;
        for (const auto& view : hub.views())
            if (QWidget* built = view->builtTopLevel()) widgets += CountWidgets(built);
        std::fprintf(stderr, "widgets built at start-up: %d\n", widgets);
    }
    return QApplication::exec();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "bare") return RunBare(argc, argv, false);
    if (argc >= 2 && std::string(argv[1]) == "label") return RunBare(argc, argv, true);
    if (argc >= 2 && std::string(argv[1]) == "vesk") return RunVesk(argc, argv);
    const int runs = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 15;

    QTemporaryDir root;
    if (!root.isValid() || !vesk::WriteSampleCruise(root.path().toStdString())) {
        std::fprintf(stderr, "cannot write the sample cruise\n");
        return 1;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VESK_ROOT"), root.path());
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    const auto once = [&](const char* mode, bool count) -> double {
        QProcess child;
        QProcessEnvironment e = env;
        if (count) e.insert(QStringLiteral("VESK_BENCH_COUNT"), QStringLiteral("1"));
        child.setProcessEnvironment(e);
        if (count)
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        else
            child.setStandardErrorFile(QProcess::nullDevice());
        QElapsedTimer elapsed;
        elapsed.start();
        child.start(QString::fromLocal8Bit(argv[0]), {QString::fromLatin1(mode)});
        if (!child.waitForStarted(10000)) return -1;
        while (!child.canReadLine())
            if (!child.waitForReadyRead(10000)) return -1;
        const double ms = static_cast<double>(elapsed.nsecsElapsed()) / 1e6;
        child.waitForFinished(10000);
        return child.readLine().trimmed() == "painted" ? ms : -1;
    };

    once("vesk", true);
    std::vector<double> bare, label, program;
    for (int i = 0; i < runs; ++i) {
        const double b = once("bare", false), l = once("label", false), p = once("vesk", false);
        if (b < 0 || l < 0 || p < 0) {
            std::fprintf(stderr, "a run did not paint\n");
            return 1;
        }
        bare.push_back(b);
        label.push_back(l);
        program.push_back(p);
    }
    const double mb = Median(bare), ml = Median(label), mp = Median(program);
    const auto line = [](const char* what, const std::vector<double>& v) {
        std::printf("%-30s median %5.1f  min %5.1f\n", what, Median(v),
                    *std::min_element(v.begin(), v.end()));
    };
    std::printf("vesk-bench-startup: %d runs each, start of the process to the first paint, ms\n",
                runs);
    line("bare Qt window (empty)", bare);
    line("bare Qt window with a label", label);
    line("vesk, the acquisition window", program);
    std::printf("ratio to the empty window: %.2f; to the window with a label: %.2f\n", mp / mb,
                mp / ml);
    return 0;
}
