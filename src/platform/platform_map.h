#pragma once

#include <map>
#include <string>

namespace vesk {

// Where the drive letters and COM ports the system names live on this host.
// <root>/vesk-map.txt, read once when the map is made, holds lines such as
//   Q: /mnt/merid
//   COM1: /dev/ttyUSB0
// A drive without an entry lives at <root>/<LETTER>, except on Windows outside the tests,
// where it is the drive itself.
class PlatformMap {
public:
    explicit PlatformMap(std::string root);
    // VESK_ROOT when set and non-empty, else $HOME/Vesk (%USERPROFILE%\Vesk on Windows,
    // whose drives are then the real ones).
    static PlatformMap FromEnvironment();

    const std::string& root() const { return root_; }

    // The host file for a path in the system's form (C:\Vesk\vesk.cfg, relative to C:, or
    // POSIX). Names are matched to the disk ignoring letter case; ".." stops at the drive.
    std::string hostPath(const std::string& path) const;
    // The device of COM n; "" when n <= 0.
    std::string deviceForPort(int n) const;

private:
    void readMapFile();
    std::string driveFolder(char upperLetter) const;

    std::string root_;
    std::map<char, std::string> drives_;
    std::map<int, std::string> ports_;
    bool realDrives_ = false;
};

}  // namespace vesk
