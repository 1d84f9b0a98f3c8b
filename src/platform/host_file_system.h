#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/platform_map.h"

namespace vesk {

// The real disk of a POSIX host, reached through the map's drives and case-blind names.
class HostFileSystem : public FileSystem {
public:
    explicit HostFileSystem(const PlatformMap& map);

    bool exists(const std::string& path) override;
    bool folderExists(const std::string& path) override;
    // One level only: the parent must exist. False when the folder is already there.
    bool createFolder(const std::string& path) override;
    bool rename(const std::string& from, const std::string& to) override;
    std::optional<std::vector<std::string>> readLines(const std::string& path) override;
    // Written beside the file as <name>.vesk-new, synced, renamed over it, and the folder
    // synced. The file keeps its name, permissions and links.
    bool writeLines(const std::string& path, const std::vector<std::string>& lines) override;
    // All the lines in one write, synced before it returns; a failed write or sync is cut back
    // to the old length. A last line without its end gets one first.
    bool appendLines(const std::string& path, const std::vector<std::string>& lines) override;

private:
    PlatformMap map_;
};

}  // namespace vesk
