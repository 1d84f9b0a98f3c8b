#include "platform/host_file_system.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace vesk {

namespace fs = std::filesystem;

namespace {

// Callers see every failure as false or nothing; no exception may leave this class.
template <typename Result, typename Body>
Result Guarded(Result failure, Body&& body) {
    try {
        return body();
    } catch (...) {
        return failure;
    }
}

bool EntryExists(const std::string& path) {
    std::error_code ec;
    const auto status = fs::symlink_status(path, ec);
    return !ec && status.type() != fs::file_type::not_found;
}

bool IsRegularFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(fs::status(path, ec));
}

bool SyncFile(std::FILE* file) {
#ifdef _WIN32
    return _commit(_fileno(file)) == 0;
#else
    return fsync(fileno(file)) == 0;
#endif
}

// A new file's name lives in its folder; without this a crash could lose the whole file.
void SyncFolderOf(const std::string& path) {
#ifndef _WIN32
    std::string folder = fs::path(path).parent_path().string();
    if (folder.empty()) folder.assign(1, '.');
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    // Some file systems refuse to sync a folder; the file's own data is already synced.
    (void)fsync(fd);
    ::close(fd);
#else
    (void)path;
#endif
}

bool WriteFile(const std::string& path, const char* mode, const std::vector<std::string>& lines,
               bool sync) {
    std::FILE* file = std::fopen(path.c_str(), mode);
    if (file == nullptr) return false;
    bool ok = true;
    for (const std::string& line : lines) {
        if (std::fwrite(line.data(), 1, line.size(), file) != line.size() ||
            std::fwrite("\r\n", 1, 2, file) != 2) {
            ok = false;
            break;
        }
    }
    if (std::fflush(file) != 0) ok = false;
    if (ok && sync && !SyncFile(file)) ok = false;
    if (std::fclose(file) != 0) ok = false;
    return ok;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    bool pending = false;  // text since the last line end
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(std::move(line));
            line.clear();
            pending = false;
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line.push_back(c);
            pending = true;
        }
    }
    if (pending) lines.push_back(std::move(line));
    return lines;
}

}  // namespace

HostFileSystem::HostFileSystem(const PlatformMap& map) : map_(map) {}

bool HostFileSystem::exists(const std::string& path) {
    return Guarded(false, [&] { return IsRegularFile(map_.hostPath(path)); });
}

bool HostFileSystem::folderExists(const std::string& path) {
    return Guarded(false, [&] {
        std::error_code ec;
        return fs::is_directory(fs::status(map_.hostPath(path), ec));
    });
}

bool HostFileSystem::createFolder(const std::string& path) {
    return Guarded(false, [&] {
        std::error_code ec;
        return fs::create_directory(map_.hostPath(path), ec) && !ec;
    });
}

bool HostFileSystem::rename(const std::string& from, const std::string& to) {
    return Guarded(false, [&] {
        const std::string source = map_.hostPath(from);
        const std::string target = map_.hostPath(to);
        if (!EntryExists(source) || EntryExists(target)) return false;
        std::error_code ec;
        fs::rename(source, target, ec);
        if (!ec) return true;
        // Drives mapped to different mounts: a file still moves, by copy then delete.
        if (ec != std::errc::cross_device_link || !IsRegularFile(source)) return false;
        std::error_code ignored;
        if (!fs::copy_file(source, target, fs::copy_options::none, ec) || ec) {
            fs::remove(target, ignored);
            return false;
        }
        if (!fs::remove(source, ec) || ec) {
            fs::remove(target, ignored);
            return false;
        }
        return true;
    });
}

std::optional<std::vector<std::string>> HostFileSystem::readLines(const std::string& path) {
    using Lines = std::optional<std::vector<std::string>>;
    return Guarded(Lines(), [&]() -> Lines {
        const std::string host = map_.hostPath(path);
        if (!IsRegularFile(host)) return std::nullopt;
        std::FILE* file = std::fopen(host.c_str(), "rb");
        if (file == nullptr) return std::nullopt;
        std::string text;
        char buffer[8192];
        size_t count = 0;
        while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, count);
        const bool failed = std::ferror(file) != 0;
        std::fclose(file);
        if (failed) return std::nullopt;
        return SplitLines(text);
    });
}

bool HostFileSystem::writeLines(const std::string& path, const std::vector<std::string>& lines) {
    return Guarded(false, [&] { return WriteFile(map_.hostPath(path), "wb", lines, false); });
}

bool HostFileSystem::appendLines(const std::string& path, const std::vector<std::string>& lines) {
    return Guarded(false, [&] {
        const std::string host = map_.hostPath(path);
        const bool isNew = !EntryExists(host);
        if (!WriteFile(host, "ab", lines, true)) return false;
        if (isNew) SyncFolderOf(host);
        return true;
    });
}

}  // namespace vesk
