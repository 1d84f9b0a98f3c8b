// The host file system on Windows, through the Win32 API. Windows matches names without
// regard to case by itself; the map only places the drives.
#include <windows.h>

#include <algorithm>
#include <utility>

#include "platform/host_file_system.h"
#include "platform/line_text.h"
#include "platform/win/wide_path.h"

namespace vesk {

namespace {

// Others may read or move a file while the system has it open, as they could before.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (valid()) CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }
    // Closing can report a write the cache could not finish.
    bool close() {
        const HANDLE handle = std::exchange(handle_, INVALID_HANDLE_VALUE);
        return CloseHandle(handle) != 0;
    }

private:
    HANDLE handle_;
};

DWORD Attributes(const std::wstring& path) {
    return GetFileAttributesW(path.c_str());
}

bool Exists(DWORD attributes) {
    return attributes != INVALID_FILE_ATTRIBUTES;
}

bool IsFolder(DWORD attributes) {
    return Exists(attributes) && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsFile(DWORD attributes) {
    return Exists(attributes) && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// One WriteFile for all the bytes; only when the device takes fewer (a share, a full disk)
// does the rest follow, until it is all written or a write fails.
bool WriteAll(HANDLE file, const std::string& bytes) {
    constexpr size_t kMostPerCall = 1u << 30;
    size_t done = 0;
    while (done < bytes.size()) {
        const DWORD count = static_cast<DWORD>(std::min(bytes.size() - done, kMostPerCall));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, count, &written, nullptr) || written == 0) {
            return false;
        }
        done += written;
    }
    return true;
}

// True when the file's last byte ends a line (or the file is empty). It moves the file's
// position; the caller sets it again.
bool EndsALine(HANDLE file, LARGE_INTEGER size) {
    if (size.QuadPart == 0) return true;
    LARGE_INTEGER last;
    last.QuadPart = size.QuadPart - 1;
    char byte = 0;
    DWORD count = 0;
    if (!SetFilePointerEx(file, last, nullptr, FILE_BEGIN) ||
        !ReadFile(file, &byte, 1, &count, nullptr) || count != 1) {
        return false;
    }
    return byte == '\n' || byte == '\r';
}

// The path with its last name as the disk has it, when the file exists: a rewrite must not
// rename "vesk.cfg" to "VESK.CFG" because the system wrote it so.
std::wstring WithNameOnDisk(const std::wstring& path) {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return path;
    FindClose(search);
    const size_t slash = path.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? L"" : path.substr(0, slash + 1);
    const std::wstring name = path.substr(folder.size());
    // Only a change of case; anything else (a short 8.3 name) keeps the name as written.
    if (CompareStringOrdinal(name.c_str(), -1, found.cFileName, -1, TRUE) != CSTR_EQUAL) {
        return path;
    }
    return folder + found.cFileName;
}

}  // namespace

HostFileSystem::HostFileSystem(const PlatformMap& map) : map_(map) {}

bool HostFileSystem::exists(const std::string& path) {
    return IsFile(Attributes(ApiPath(map_.hostPath(path))));
}

bool HostFileSystem::folderExists(const std::string& path) {
    return IsFolder(Attributes(ApiPath(map_.hostPath(path))));
}

bool HostFileSystem::createFolder(const std::string& path) {
    return CreateDirectoryW(ApiPath(map_.hostPath(path)).c_str(), nullptr) != 0;
}

bool HostFileSystem::rename(const std::string& from, const std::string& to) {
    const std::wstring source = ApiPath(map_.hostPath(from));
    const std::wstring target = ApiPath(map_.hostPath(to));
    // Windows would take a change of case as a rename; here it is a target that exists.
    if (!Exists(Attributes(source)) || Exists(Attributes(target))) return false;
    // A drive mapped to another volume still gets the file, by copy then delete.
    return MoveFileExW(source.c_str(), target.c_str(),
                       MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH) != 0;
}

std::optional<std::vector<std::string>> HostFileSystem::readLines(const std::string& path) {
    Handle file(CreateFileW(ApiPath(map_.hostPath(path)).c_str(), GENERIC_READ, kShareAll, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return std::nullopt;
    std::string text;
    char buffer[8192];
    DWORD count = 0;
    do {
        if (!ReadFile(file.get(), buffer, sizeof buffer, &count, nullptr)) return std::nullopt;
        text.append(buffer, count);
    } while (count > 0);
    return SplitLines(text);
}

// The new text goes to a file beside the target and reaches the disk before it takes the
// target's name in one step: a crash leaves the old file or the new one, whole.
bool HostFileSystem::writeLines(const std::string& path, const std::vector<std::string>& lines) {
    std::wstring target = ApiPath(map_.hostPath(path));
    const DWORD attributes = Attributes(target);
    if (IsFolder(attributes)) return false;
    if (Exists(attributes)) target = WithNameOnDisk(target);
    const std::wstring temporary = target + L".vesk-new";

    Handle file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return false;
    const bool written =
        WriteAll(file.get(), JoinLines(lines)) && FlushFileBuffers(file.get()) != 0;
    if (!file.close() || !written ||
        !MoveFileExW(temporary.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

// One write of all the lines, on the disk before it returns. A write that fails, wholly or
// in part, cuts the file back to what it was, so the next line cannot be glued onto a
// fragment; a file this call created goes again.
bool HostFileSystem::appendLines(const std::string& path, const std::vector<std::string>& lines) {
    const std::wstring host = ApiPath(map_.hostPath(path));
    Handle file(CreateFileW(host.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return false;
    const bool created = GetLastError() != ERROR_ALREADY_EXISTS;
    LARGE_INTEGER oldSize;
    bool sized = GetFileSizeEx(file.get(), &oldSize) != 0;
    // A last line left without its end by someone else is ended, not glued onto.
    const std::string start =
        !sized || lines.empty() || EndsALine(file.get(), oldSize) ? "" : "\r\n";
    sized = sized && SetFilePointerEx(file.get(), oldSize, nullptr, FILE_BEGIN) != 0;
    const bool written = sized && WriteAll(file.get(), start + JoinLines(lines)) &&
                         FlushFileBuffers(file.get()) != 0;
    if (written && file.close()) return true;
    if (created) {
        if (file.valid()) file.close();
        DeleteFileW(host.c_str());
    } else if (sized) {
        // A close that failed took the handle with it.
        Handle again(file.valid() ? INVALID_HANDLE_VALUE
                                  : CreateFileW(host.c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        const HANDLE target = file.valid() ? file.get() : again.get();
        if (target != INVALID_HANDLE_VALUE &&
            SetFilePointerEx(target, oldSize, nullptr, FILE_BEGIN)) {
            SetEndOfFile(target);
            FlushFileBuffers(target);
        }
    }
    return false;
}

}  // namespace vesk
