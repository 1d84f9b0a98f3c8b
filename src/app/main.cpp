#include <QApplication>

#include "app/command_line.h"
#include "core/vesk.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/view_hub.h"

int main(int argc, char** argv) {
    // Before Qt, so that --help and --version need no display.
    if (const auto exitCode = vesk::AnswerCommandLine(argc, argv)) return *exitCode;
    QApplication app(argc, argv);
    // One look on every desktop, and one that honours the boxes' background colours.
    QApplication::setStyle(QStringLiteral("Fusion"));
    // The program ends by its own Quit; a window closed from its title bar is unloaded.
    QApplication::setQuitOnLastWindowClosed(false);

    vesk::QtPlatform platform;
    vesk::Vesk v(platform);
    vesk::ViewHub hub(v);
    vesk::StartProgram(v);
    // Start-up may already have ended the program, before there is a loop to leave.
    if (platform.ended()) return 0;
    hub.refresh();
    return QApplication::exec();
}
