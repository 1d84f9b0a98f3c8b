#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/platform_map.h"

namespace vesk {

// The disk as a scenario breaks it: a folder made read-only, gone (a share out of reach) or
// full after so many more bytes. What a fault lets through reaches the disk underneath; what
// it stops fails the way the file system promises (a failed append or rewrite leaves the file
// as it was).
class FaultyFileSystem : public FileSystem {
public:
    enum class Fault { ReadOnly, Gone, Full };

    FaultyFileSystem(FileSystem& disk, const PlatformMap& map);

    // The folder and everything below it; a fault put again on the same folder replaces it.
    void setFault(const std::string& folder, Fault fault, uint64_t bytesLeft = 0);
    void clearFault(const std::string& folder);

    bool exists(const std::string& path) override;
    bool folderExists(const std::string& path) override;
    bool createFolder(const std::string& path) override;
    bool rename(const std::string& from, const std::string& to) override;
    std::optional<std::vector<std::string>> readLines(const std::string& path) override;
    bool writeLines(const std::string& path, const std::vector<std::string>& lines) override;
    bool appendLines(const std::string& path, const std::vector<std::string>& lines) override;

private:
    struct Rule {
        std::vector<std::string> folder;  // its names on the host
        Fault fault;
        uint64_t bytesLeft;
    };
    std::vector<Rule*> rulesOver(const std::string& path);
    bool has(const std::vector<Rule*>& rules, Fault fault) const;
    bool writable(const std::string& path);
    bool fits(const std::vector<Rule*>& rules, uint64_t bytes) const;

    FileSystem& disk_;
    const PlatformMap& map_;
    std::vector<Rule> rules_;
};

}  // namespace vesk
