// portasal-panel: the simulated Portasal's front panel, for playing the analyst with the
// mouse. It writes the simulator's commands to its control input (docs/portasal-sim.md).
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <cstdio>

#include "front_panel.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QString root = qEnvironmentVariable("VESK_ROOT");
    if (root.isEmpty()) root = QDir::homePath() + QStringLiteral("/Vesk");
    QString control = root + QStringLiteral("/sim-control");
    QString cfg = root + QStringLiteral("/C/Vesk/vesk.cfg");
    const QStringList args = QApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--control") && i + 1 < args.size()) {
            control = args[++i];
        } else if (args[i] == QStringLiteral("--cfg") && i + 1 < args.size()) {
            cfg = args[++i];
        } else {
            std::fputs(
                "usage: portasal-panel [--control FIFO] [--cfg VESK.CFG]\n"
                "Writes the simulator's commands to FIFO (default $VESK_ROOT/sim-control)\n"
                "and loads the standards' ratios from VESK.CFG.\n",
                args[i] == QStringLiteral("--help") ? stdout : stderr);
            return args[i] == QStringLiteral("--help") ? 0 : 2;
        }
    }
    vesk::panel::FrontPanel panel(control, vesk::panel::ReadCellWaters(cfg));
    // In a corner, out of the way of the program's windows, which open in the middle.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        panel.move(screen->availableGeometry().topLeft() + QPoint(8, 8));
    panel.show();
    return QApplication::exec();
}
