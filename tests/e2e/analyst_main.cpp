// The program as main() builds it (keep the two alike), with the analyst of the test's day at its
// windows. The test runs this process once for each part of the day: `vesk_e2e_analyst PART` (1, 2,
// 3, or whole for the day without the kill), with the simulator's control input on file descriptor
// 3 and its answers on 4. It exits with 0 when the program ended its event loop itself and
// every check held.

#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <string>

#include "analyst.h"
#include "core/vesk.h"
#include "day_parts.h"
#include "platform/qt/program_style.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/view_hub.h"
#include "watch/run_watch.h"
#include "watch/serial_transcript.h"

int main(int argc, char** argv) {
    using namespace vesk;
    using namespace vesk::e2e;
    const std::string part = argc > 1 ? argv[1] : "";
    if (part != "1" && part != "2" && part != "3" && part != "whole")
        Stop("which part of the day? 1, 2, 3 or whole");

    QApplication app(argc, argv);
    vesk::UseProgramStyle();
    QApplication::setQuitOnLastWindowClosed(false);

    QtPlatform platform;
    SerialTranscript transcript(platform.fileSystem(), platform.clock());
    TranscribingPlatform watched(platform, transcript);
    Vesk v(watched);
    transcript.folder = [&v] { return LocalDataFolder(v); };
    transcript.deviceOn = [&v](int port) { return DeviceOnPort(v, port); };
    transcript.onFailure = [&v](const std::string& note) {
        v.frmVeskAquire.StatusBar1.panels.push_back({"TRANSCRIPT NOT WRITTEN", note});
    };
    ViewHub hub(v);
    StartProgram(v);
    if (platform.ended()) Stop("the program ended as it started");
    hub.refresh();

    // The analyst works while the program's event loop runs as main() runs it; the part ends
    // when the program ends that loop itself, after its Quit or its save.
    SimulatorHands sim(3, 4);
    Analyst analyst(v, hub, sim);
    const char* root = std::getenv("VESK_ROOT");
    const Bench bench{root != nullptr ? root : ""};
    QTimer::singleShot(0, [&] {
        if (part == "1" || part == "whole") FirstPart(analyst, part == "1");
        if (part == "2") SecondPart(analyst, bench);
        if (part == "3") ThirdPart(analyst);
        Say("the analyst is done");
    });
    const int status = QApplication::exec();
    transcript.flush();
    if (!platform.ended()) Stop("the event loop ended, but not by the program");
    Say("ended with " + std::to_string(status) + ", " + std::to_string(analyst.failures()) +
        " failed checks");
    return status == 0 && analyst.failures() == 0 ? 0 : 1;
}
