/*
 * Lays out a small ready-made cruise on the host disk below a root folder: configuration, salt
 * station file, analysts list and local data folder. Paths are given in the program's own form and
 * turned into host paths by a PlatformMap.
 */
#include "platform/fake/sample_cruise.h"

#include <filesystem>
#include <string>
#include <vector>

#include "platform/fake/fake_platform.h"
#include "platform/host_file_system.h"
#include "platform/platform_map.h"

namespace vesk {

namespace {

bool Write(const PlatformMap& map, const std::string& path, const std::vector<std::string>& lines) {
    std::error_code ec;
    // Makes the missing folders first, so callers can name a file anywhere under the root.
    std::filesystem::create_directories(std::filesystem::path(map.hostPath(path)).parent_path(),
                                        ec);
    return HostFileSystem(map).writeLines(path, lines);
}

}  // namespace

bool WriteSampleCruise(const std::string& root) {
    const PlatformMap map(root);
    const std::vector<std::string> cfg = {
        "Corvane",
        "1904XY",
        "RV Example",
        "001",
        "C:\\MERID\\2019\\1904\\SALT\\",
        "C:\\MERID\\2019\\1904\\SALT\\",
        "C:\\MERID\\2019\\1904\\EVENTS\\",
        "C:\\VESK\\1904\\",
        "Analysts.txt",
        "ABC",
        "STATION",
        "68-123",
        "P150",
        "0.99984",
        "SUB1",
        "0.99313",
        "PLIMO",
        "0.99978",
        "0.003",
        "0.00003",
        "0.00004",
        "5",
        "1",
        "3",
        "No",
    };
    const std::vector<std::string> station = {
        "90.0 110.0",          "21DEC26 0030",         "001 3 045",
        "1 24 3 16.00 33.333", "2 23 10 15.50 33.400", "3 22 50 12.25 33.800",
    };
    std::error_code ec;
    // No file is written into this folder, so no Write would create it.
    std::filesystem::create_directories(map.hostPath("C:\\VESK\\1904"), ec);
    // Stops at the first file that fails; those after it are not written.
    return Write(map, "C:\\Vesk\\vesk.cfg", cfg) &&
           Write(map, "C:\\MERID\\2019\\1904\\SALT\\salt001", station) &&
           Write(map, "C:\\Vesk\\Analysts.txt", {"ABC", "DEF"});
}

bool WriteSampleCruise(FakePlatform& p) {
    // Goes by the root alone and writes with a file system of its own, so faults set on the
    // platform do not apply.
    return WriteSampleCruise(p.map.root());
}

}  // namespace vesk
