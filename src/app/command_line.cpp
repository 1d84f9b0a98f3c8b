/*
 * Looks through the arguments for a help or version request, prints the answer and returns exit
 * code 0, or returns nothing so that start-up goes on. The help text is built anew on each call
 * from a PlatformMap read from the environment, so the root, configuration path and devices it
 * shows are the ones this host resolves.
 */
#include "app/command_line.h"

#include <cstdio>
#include <string_view>

#include "platform/platform_map.h"

namespace vesk {

namespace {

// With no mapping and no simulator link, port 3 reads "COM3 is /dev/ttyS2" by the n-1 rule the
// help text gives.
std::string Device(const PlatformMap& map, int port) {
    const std::string device = map.deviceForPort(port);
    return "COM" + std::to_string(port) + " is " + device;
}

}  // namespace

std::string UsageText() {
    const PlatformMap map = PlatformMap::FromEnvironment();
    std::string text;
    text += "usage: vesk [--help | --version] [Qt options such as -platform NAME]\n";
    text += "\n";
    text += "Logs the salinity analysis of seawater samples on a Guildline Portasal.\n";
    text += "\n";
    text += "Drives and serial ports:\n";
    text += "  Everything lives under the root: $VESK_ROOT when set, else ~/Vesk.\n";
    text += "  Here the root is " + map.root() + ".\n";
    text += "  Drive X: is the folder <root>/X unless a line of <root>/vesk-map.txt maps it\n";
    text += "  (\"Q: /mnt/merid\"). The configuration C:\\Vesk\\vesk.cfg is here\n";
    text += "  " + map.hostPath("C:\\Vesk\\vesk.cfg") + ".\n";
    text += "  COM n is the device a line \"COMn: /dev/ttyUSB0\" of vesk-map.txt names, else\n";
    text += "  <root>/ports/COMn (where the simulator puts its links), else /dev/ttyS<n-1>.\n";
    text += "  The Portasal's COM number is configuration line 23, the air thermometer's\n";
    text += "  line 24. Here " + Device(map, 1) + ", " + Device(map, 3) + ".\n";
    text += "\n";
    text += "Environment:\n";
    text += "  VESK_ROOT        the root folder (above)\n";
    text += "  VESK_PRINT_PDF   a PDF file that printed reports go to instead of the printer\n";
    text += "\n";
    text += "Without a Portasal:\n";
    text += "  portasal-sim puts a simulated Portasal on COM1 and an air thermometer on COM3\n";
    text += "  (links in <root>/ports) and takes commands such as \"knob READ\" on its input;\n";
    text += "  start it first, then vesk. In the source tree scripts/run-vesk does both.\n";
    text += "\n";
    text += "  --help      this text\n";
    text += "  --version   the version\n";
    return text;
}

std::optional<int> AnswerCommandLine(int argc, char** argv) {
    // Starts at 1 because argv[0] is the program's name. The first match wins: "--version --help"
    // prints the version alone.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(UsageText().c_str(), stdout);
            // An optional that holds 0 still tests true, which is how main() tells "end with 0"
            // from "start".
            return 0;
        }
        if (arg == "--version") {
            std::printf("vesk %s\n", VESK_VERSION_TEXT);
            return 0;
        }
    }
    return std::nullopt;
}

}  // namespace vesk
