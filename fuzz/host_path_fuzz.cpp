// Paths of any text through the drive map. A path on a drive stays in that drive's folder
// (".." stops there), a POSIX path stays absolute, no "." or ".." is left for the host to
// climb with, and a mapped path maps to itself. A map file of any content is read too.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz_platform.h"
#include "platform/platform_map.h"

namespace vesk::fuzz {
namespace {

namespace fs = std::filesystem;

// A root with names in mixed case and a map of its own, made once for the process.
const std::string& MapRoot() {
    static const std::string root = [] {
        const std::string r = Root() + "-map";
        std::error_code ec;
        fs::remove_all(r, ec);
        for (const char* folder :
             {"C/Vesk", "C/MERID/2019/1904/SALT", "C/VESK/1904", "Q-share", "elsewhere/Cruise"})
            fs::create_directories(r + "/" + folder, ec);
        std::ofstream(r + "/C/MERID/2019/1904/SALT/salt003") << "x";
        std::ofstream(r + "/vesk-map.txt") << "Q: Q-share\nR: " << r << "/elsewhere\n";
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(Root() + "-map", ignored);
        });
        return r;
    }();
    return root;
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Where a drive lives by this map, by docs/platform-map.md.
std::string DriveFolder(char letter) {
    if (letter == 'Q') return MapRoot() + "/Q-share";
    if (letter == 'R') return MapRoot() + "/elsewhere";
    return MapRoot() + "/" + std::string(1, letter);
}

// The components after `top`; false when something climbs or stands still.
bool Descends(const std::string& host, const std::string& top) {
    if (host == top) return true;
    const std::string prefix = top == "/" ? top : top + "/";
    if (host.rfind(prefix, 0) != 0) return false;
    size_t at = prefix.size();
    while (at <= host.size()) {
        const size_t end = std::min(host.find('/', at), host.size());
        const std::string part = host.substr(at, end - at);
        if (part.empty() || part == "." || part == "..") return false;
        at = end + 1;
    }
    return true;
}

void CheckPath(const PlatformMap& map, const std::string& path) {
    const std::string mapped = map.hostPath(path);
    // The host reads a name up to its first NUL byte; that is the path it opens.
    const std::string host = mapped.substr(0, mapped.find('\0'));
    std::string top;
    if (path.size() >= 2 && IsLetter(path[0]) && path[1] == ':')
        top = DriveFolder(Upper(path[0]));
    else if (!path.empty() && path[0] == '/')
        top = "/";
    else
        top = DriveFolder('C');
    FUZZ_CHECK(Descends(host, top), (path + " -> " + host + " leaves " + top).c_str());
    FUZZ_CHECK(map.hostPath(mapped) == mapped, (mapped + " does not map to itself").c_str());
}

}  // namespace
}  // namespace vesk::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vesk;
    using namespace vesk::fuzz;
    Input in(data, size);
    const uint8_t how = in.byte();
    const std::string path = in.piece(255);
    const std::string rest = in.rest();

    static const PlatformMap map(MapRoot());
    CheckPath(map, path);
    // The same path as the system builds names: a drive and a folder before it.
    for (const char* drive : {"C:\\", "q:", "R:\\Cruise\\", "Z:", "/tmp/"})
        CheckPath(map, drive + path);

    if (how & 1) {
        // A map file of any content: whatever it says a drive is, ".." stops there.
        const std::string root = Root();
        ResetRoot();
        std::ofstream(root + "/vesk-map.txt", std::ios::binary) << rest;
        const PlatformMap fuzzed(root);
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            const std::string drive = std::string(1, letter) + ":";
            const std::string top = fuzzed.hostPath(drive);
            const std::string climbed = fuzzed.hostPath(drive + "\\..\\..\\a\\..\\..\\b");
            FUZZ_CHECK(climbed == (top == "/" ? "/b" : top + "/b"), (top + " " + climbed).c_str());
        }
        for (int n = -1; n <= 12; ++n) fuzzed.deviceForPort(n);
    }
    return 0;
}
