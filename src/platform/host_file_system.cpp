#include "platform/host_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/line_text.h"

namespace vesk {

namespace fs = std::filesystem;

namespace {

// Beside the file it will replace; a kill leaves it behind, and the next rewrite reuses it.
constexpr const char* kNewSuffix = ".vesk-new";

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

std::string FolderOf(const std::string& path) {
    std::string folder = fs::path(path).parent_path().string();
    if (folder.empty()) folder.assign(1, '.');
    return folder;
}

// A file's name lives in its folder: without this a crash could lose a new or renamed file.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // Some file systems refuse to sync a folder; the file's own data is synced already.
    (void)::fsync(fd);
    ::close(fd);
}

bool SyncFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// Loops only on short writes, so that what fits in one call goes in one call.
bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// True when the file's last byte ends a line (or the file is empty).
bool EndsALine(int fd, off_t size) {
    if (size == 0) return true;
    char last = 0;
    if (::pread(fd, &last, 1, size - 1) != 1) return false;
    return last == '\n' || last == '\r';
}

// The file a link names is the one to replace; the link itself stays.
std::string FollowLinks(std::string path) {
    for (int depth = 0; depth < 16; ++depth) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(path, ec))) break;
        const fs::path target = fs::read_symlink(path, ec);
        if (ec) break;
        path = (fs::path(path).parent_path() / target).lexically_normal().string();
    }
    return path;
}

// Writes the new contents beside the file, syncs them, then renames them over it: a crash or
// a kill at any moment leaves the old file or the new one, whole.
bool ReplaceFile(const std::string& file, const std::vector<std::string>& lines) {
    const std::string target = FollowLinks(file);
    struct stat old {};
    const bool existed = ::stat(target.c_str(), &old) == 0;
    if (existed && (!S_ISREG(old.st_mode) || ::access(target.c_str(), W_OK) != 0)) return false;
    const std::string fresh = target + kNewSuffix;
    ::unlink(fresh.c_str());
    const int fd =
        ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = true;
    if (existed) {
        // The replacement keeps what the old file had; an owner may not be ours to give.
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
        (void)::fchown(fd, old.st_uid, old.st_gid);
    }
    ok = ok && WriteAll(fd, JoinLines(lines)) && ::fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    ok = ok && ::rename(fresh.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(fresh.c_str());
        return false;
    }
    SyncFolder(FolderOf(target));
    return true;
}

// One write for all the lines; a write that fails, or whose data cannot be synced, is cut
// back so the file is as it was before.
bool AppendToFile(const std::string& file, const std::vector<std::string>& lines) {
    bool created = false;
    // Read as well, to see how the file ends; O_NONBLOCK: opening a pipe or a device must not
    // hang the run, and files ignore it.
    constexpr int kFlags = O_RDWR | O_APPEND | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(file.c_str(), kFlags);
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(file.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
        created = fd >= 0;
    }
    if (fd < 0) return false;
    struct stat before {};
    bool ok = ::fstat(fd, &before) == 0 && S_ISREG(before.st_mode);
    if (ok && !lines.empty()) {
        // A last line left without its end by someone else is ended, not glued onto.
        const std::string start = EndsALine(fd, before.st_size) ? "" : "\r\n";
        ok = WriteAll(fd, start + JoinLines(lines)) && ::fsync(fd) == 0;
        if (!ok && ::ftruncate(fd, before.st_size) == 0) (void)::fsync(fd);
    }
    ::close(fd);
    if (!ok && created) ::unlink(file.c_str());
    if (created) SyncFolder(FolderOf(file));
    return ok;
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
        const std::string host = map_.hostPath(path);
        std::error_code ec;
        if (!fs::create_directory(host, ec) || ec) return false;
        SyncFolder(FolderOf(host));
        return true;
    });
}

bool HostFileSystem::rename(const std::string& from, const std::string& to) {
    return Guarded(false, [&] {
        const std::string source = map_.hostPath(from);
        const std::string target = map_.hostPath(to);
        if (!EntryExists(source) || EntryExists(target)) return false;
        std::error_code ec;
        fs::rename(source, target, ec);
        if (!ec) {
            SyncFolder(FolderOf(target));
            if (FolderOf(source) != FolderOf(target)) SyncFolder(FolderOf(source));
            return true;
        }
        // Drives mapped to different mounts: a file still moves, by copy then delete.
        if (ec != std::errc::cross_device_link || !IsRegularFile(source)) return false;
        std::error_code ignored;
        if (!fs::copy_file(source, target, fs::copy_options::none, ec) || ec || !SyncFile(target)) {
            fs::remove(target, ignored);
            return false;
        }
        SyncFolder(FolderOf(target));
        if (!fs::remove(source, ec) || ec) {
            fs::remove(target, ignored);
            return false;
        }
        SyncFolder(FolderOf(source));
        return true;
    });
}

std::optional<std::vector<std::string>> HostFileSystem::readLines(const std::string& path) {
    using Lines = std::optional<std::vector<std::string>>;
    return Guarded(Lines(), [&]() -> Lines {
        const std::string host = map_.hostPath(path);
        if (!IsRegularFile(host)) return std::nullopt;
        const int fd = ::open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return std::nullopt;
        std::string text;
        char buffer[8192];
        ssize_t count = 0;
        while ((count = ::read(fd, buffer, sizeof buffer)) != 0) {
            if (count < 0 && errno == EINTR) continue;
            if (count < 0) break;
            text.append(buffer, static_cast<size_t>(count));
        }
        ::close(fd);
        if (count < 0) return std::nullopt;
        return SplitLines(text);
    });
}

bool HostFileSystem::writeLines(const std::string& path, const std::vector<std::string>& lines) {
    return Guarded(false, [&] { return ReplaceFile(map_.hostPath(path), lines); });
}

bool HostFileSystem::appendLines(const std::string& path, const std::vector<std::string>& lines) {
    return Guarded(false, [&] { return AppendToFile(map_.hostPath(path), lines); });
}

}  // namespace vesk
