// Pictures of the program's windows for the documentation, taken on the test platform so
// that they need no Portasal, no display and no configuration of the host.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <exception>
#include <string>

#include "core/data_log.h"
#include "core/vesk.h"
#include "platform/fake/fake_platform.h"
#include "platform/fake/sample_cruise.h"
#include "platform/qt/program_style.h"
#include "platform/qt/view_hub.h"
#include "platform/qt/window_view.h"

namespace {

// Lets the window system and the window manager catch up: mapping, framing, focus.
void Settle(int ms) {
    // Waits by running short event loops, not by sleeping, so that Qt goes on handling map, paint
    // and focus events until `ms` has passed. The 10 ms timer ends each inner loop, even when no
    // event comes.
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < ms) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// The whole screen as the analyst sees it, window manager's frames and all, with `window`
// opened over the acquisition window.
bool ShootScreen(vesk::ViewHub& hub, vesk::Window& window, const QString& out) {
    // The window is left open here; closing it is up to the caller, which keeps the acquisition
    // window up behind the others.
    window.show();
    hub.refresh();
    Settle(600);
    QScreen* screen = QGuiApplication::primaryScreen();
    const QString path = out + "/" + QString::fromStdString(window.name()) + ".png";
    // grabWindow(0) takes the whole screen, not one widget. The null test comes first because
    // primaryScreen() may give none.
    if (!screen || !screen->grabWindow(0).save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// Under a window manager: every window as it opens from the acquisition window.
bool ShootDesktop(vesk::Vesk& v, vesk::ViewHub& hub, const QString& out) {
    // Taken first and never unloaded, so the acquisition window stands behind every later picture;
    // the loop skips it for the same reason.
    bool ok = ShootScreen(hub, v.frmVeskAquire, out);
    for (vesk::Window* w : v.windows()) {
        if (w == &v.frmVeskAquire) continue;
        // `&=` keeps going after a failed picture, so one bad file costs only itself and still
        // makes the result false.
        ok &= ShootScreen(hub, *w, out);
        w->unload();
        // The closing has to reach the screen before the next window opens, or the next picture
        // could still show this one.
        hub.refresh();
        Settle(200);
    }
    return ok;
}

// Grabs the widget's own contents, so no display or window frame is needed. Pending events are
// handled first, so that layout and painting have caught up with the last change.
bool Save(QWidget* w, const QString& path) {
    QCoreApplication::processEvents();
    if (!w->grab().save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// Shows a window, takes its picture and puts it away, so that the next one starts clean.
bool Shoot(vesk::ViewHub& hub, vesk::Window& window, const QString& out) {
    window.show();
    hub.refresh();
    // The result is held back so that the window is unloaded even when its picture could not be
    // written.
    const bool ok = Save(hub.view(window)->topLevel(),
                         out + "/" + QString::fromStdString(window.name()) + ".png");
    window.unload();
    hub.refresh();
    return ok;
}

// A station of five samples whose first has been run.
void FillStation(vesk::Vesk& v) {
    vesk::Grid& log = v.frmVeskAquire.datalog;
    const char* const depths[] = {"3500", "2500", "1500", "500", "10"};
    const char* const temps[] = {"1.52", "2.31", "3.87", "7.95", "14.20"};
    const char* const ctd[] = {"34.6892", "34.7012", "34.5983", "34.1720", "33.0415"};
    for (int r = 1; r <= 5; ++r) {
        // Rows count from 1 and the arrays from 0: row 3 gets sample "0003" and depths[2], "1500".
        // The fixed "000" gives four digits only while r stays below 10.
        const std::string n = "000" + std::to_string(r);
        log.setTextAt(r, vesk::colSta, "001");
        log.setTextAt(r, vesk::colSmp, n);
        log.setTextAt(r, vesk::colNis, n);
        log.setTextAt(r, vesk::colDpth, depths[r - 1]);
        log.setTextAt(r, vesk::colTemp, temps[r - 1]);
        log.setTextAt(r, vesk::colCTDSal, ctd[r - 1]);
        log.setTextAt(r, vesk::colBox, "000");
        log.setTextAt(r, vesk::colCnt, std::to_string(r));
    }
    // The readings agree with each other: 1.98877 is the mean of 1.98876 and 1.98878, 34.68862 the
    // mean of the two salinities, and 34.68862 - 34.6892 rounds to -0.0006.
    log.setTextAt(1, vesk::colCond0, "1.98876");
    log.setTextAt(1, vesk::colCond1, "1.98878");
    log.setTextAt(1, vesk::colAvCond, "1.98877");
    log.setTextAt(1, vesk::colSal0, "34.68853");
    log.setTextAt(1, vesk::colSal1, "34.68871");
    log.setTextAt(1, vesk::colAveSal, "34.68862");
    log.setTextAt(1, vesk::colBtlCTD, "-0.0006");
    log.setTextAt(1, vesk::colRnTime, "14:32");
    // Row 1 is the one already run, so the current row is 2; the last row must match the five rows
    // filled above.
    v.state.dataRow = 2;
    v.state.stationLastRow = 5;
}

// Every window but the acquisition window, each as the analyst would meet it.
bool ShootTheOthers(vesk::Vesk& v, vesk::ViewHub& hub, const QString& out) {
    bool ok = true;

    const char* const grabs[] = {"1.98876", "1.98879", "1.98874", "1.98878", "1.98877", "1.98881"};
    // txtMean is used from index 1 and grabs from 0; grabCount below must equal the number of
    // boxes filled.
    for (int i = 1; i <= 6; ++i) v.frmVeskAquire.txtMean[i].text = grabs[i - 1];
    v.state.grabCount = 6;
    ok &= Shoot(hub, v.frmPickCond, out);

    ok &= Shoot(hub, v.frmStartup, out);

    v.frmComment.Text1.text = "Bottle 4 cap loose on arrival; sample level low.";
    ok &= Shoot(hub, v.frmComment, out);

    // From here on the windows are taken over a filled log; the ones above saw it as the start of
    // the program left it.
    FillStation(v);
    ok &= Shoot(hub, v.frmAddSample, out);

    ok &= Shoot(hub, v.dlgCalibInfo, out);

    // Shown before its box is filled, so that the text is written over whatever showing the form
    // put there. The station run and create forms below follow the same order.
    v.frmAirTemp.show();
    v.frmAirTemp.Text1.text = "21.4";
    ok &= Shoot(hub, v.frmAirTemp, out);

    ok &= Shoot(hub, v.frmEditCfg, out);

    // The station run form as its Load leaves it for the sample cruise's salt001.
    vesk::FrmStaRun& sta = v.frmStaRun;
    sta.show();
    sta.Text2[6].text = "21.4";
    ok &= Shoot(hub, sta, out);

    vesk::FrmCreateBase& create = v.frmCreateBase;
    create.show();
    const char* const fields[] = {"7", "90.0 110.0", "3", "1", "1", "2019 APR 18", "06:40", "45"};
    for (int i = 0; i < 8; ++i) create.Text1[static_cast<size_t>(i)].text = fields[i];
    ok &= Shoot(hub, create, out);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The count is tested before argv[1] is read. Exit status 2 means wrong usage, 1 a failure
    // while working.
    const bool desktop = argc == 3 && std::string(argv[1]) == "--desktop";
    if (argc != 2 && !desktop) {
        std::fprintf(stderr,
                     "usage: vesk-screenshots OUTDIR\n"
                     "       vesk-screenshots --desktop OUTDIR   (the whole screen, under a "
                     "window manager)\n");
        return 2;
    }
    vesk::UseProgramStyle();
    // Windows are closed between pictures; without this, closing the last visible one would ask
    // the application to quit and disturb the event loops still to come.
    QApplication::setQuitOnLastWindowClosed(false);
    const QString out = QString::fromLocal8Bit(argv[argc - 1]);
    // Holds the fake drives and is deleted with its contents on leaving main. It is declared
    // outside the try block, so it outlives the platform that works in it.
    QTemporaryDir root;
    if (!root.isValid() || !QDir().mkpath(out)) {
        std::fprintf(stderr, "cannot prepare %s\n", argv[1]);
        return 1;
    }

    try {
        vesk::FakePlatform platform(root.path().toStdString());
        // The cruise must be on the drives before StartProgram runs, so that the program starts
        // with its files there.
        if (!vesk::WriteSampleCruise(platform)) {
            std::fprintf(stderr, "cannot write the sample cruise\n");
            return 1;
        }
        vesk::Vesk v(platform);
        // Declared after the program it shows, so it is destroyed before it.
        vesk::ViewHub hub(v);
        vesk::StartProgram(v);
        hub.refresh();
        if (desktop) {
            FillStation(v);
            return ShootDesktop(v, hub, out) ? 0 : 1;
        }

        bool ok = true;
        for (const auto& view : hub.views()) {
            // Only the windows that starting the program opened; the rest are opened one at a time
            // by ShootTheOthers.
            if (!view->window().visible) continue;
            ok &= Save(view->topLevel(),
                       out + "/" + QString::fromStdString(view->window().name()) + ".png");
        }
        vesk::WindowView* aquire = hub.view(v.frmVeskAquire);
        auto* tabs = qobject_cast<QTabWidget*>(aquire->widget("SSTab1"));
        // The cast gives null if the widget is no tab widget, and then no tab pictures are taken.
        for (int i = 0; tabs && i < tabs->count(); ++i) {
            // The tab is changed in the program's own control and refresh() carries it to the
            // widget. The first picture is frmVeskAquire-tab0.png.
            v.frmVeskAquire.SSTab1.tab = i;
            hub.refresh();
            ok &= Save(aquire->topLevel(), out + QStringLiteral("/frmVeskAquire-tab%1.png").arg(i));
        }
        ok &= ShootTheOthers(v, hub, out);
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vesk-screenshots: %s\n", e.what());
        return 1;
    }
}
