#include <QApplication>

#include "app/command_line.h"
#include "core/vesk.h"
#include "platform/qt/program_style.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/view_hub.h"
#include "watch/run_watch.h"
#include "watch/serial_transcript.h"

int main(int argc, char** argv) {
    // Before Qt, so that --help and --version need no display.
    if (const auto exitCode = vesk::AnswerCommandLine(argc, argv)) return *exitCode;
    QApplication app(argc, argv);
    vesk::UseProgramStyle();
    // The program ends by its own Quit; a window closed from its title bar is unloaded.
    QApplication::setQuitOnLastWindowClosed(false);

    vesk::QtPlatform platform;
    // Every byte on the instruments' lines is kept for the day, beside the local data.
    vesk::SerialTranscript transcript(platform.fileSystem(), platform.clock());
    vesk::TranscribingPlatform watched(platform, transcript);
    vesk::Vesk v(watched);
    transcript.folder = [&v] { return vesk::LocalDataFolder(v); };
    transcript.deviceOn = [&v](int port) { return vesk::DeviceOnPort(v, port); };
    transcript.onFailure = [&v](const std::string& note) {
        v.frmVeskAquire.StatusBar1.panels.push_back({"TRANSCRIPT NOT WRITTEN", note});
    };
    vesk::ViewHub hub(v);
    vesk::StartProgram(v);
    // Start-up may already have ended the program, before there is a loop to leave.
    if (platform.ended()) return 0;
    hub.refresh();
    const int status = QApplication::exec();
    // The transcript's folder comes from the program, which is gone once main() returns.
    transcript.flush();
    return status;
}
