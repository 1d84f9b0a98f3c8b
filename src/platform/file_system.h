#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vesk {

// Paths are in the system's own form (C:\Vesk\vesk.cfg, Q:\MERID\...\SALT\salt003)
// or POSIX form; letter case of names is not significant. Text is single-byte
// (Latin-1) and every line written ends with CR LF.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    virtual bool exists(const std::string& path) = 0;  // a file
    virtual bool folderExists(const std::string& path) = 0;
    virtual bool createFolder(const std::string& path) = 0;
    // Fails when `to` exists already or `from` does not.
    virtual bool rename(const std::string& from, const std::string& to) = 0;
    // Lines without their ends (CR LF, LF or CR); nothing when the file cannot be read.
    virtual std::optional<std::vector<std::string>> readLines(const std::string& path) = 0;
    // Replaces the file whole: a failure or a crash at any moment leaves the old file or the
    // new one, never a part of either.
    virtual bool writeLines(const std::string& path, const std::vector<std::string>& lines) = 0;
    // Creates the file when missing; the lines are on the disk when this returns true. False
    // leaves the file as it was before the call (a new file is not left behind).
    virtual bool appendLines(const std::string& path, const std::vector<std::string>& lines) = 0;

    bool appendLine(const std::string& path, const std::string& line) {
        return appendLines(path, {line});
    }
};

}  // namespace vesk
