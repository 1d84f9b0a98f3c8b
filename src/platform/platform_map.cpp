#include "platform/platform_map.h"

#ifndef _WIN32
#include <dirent.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace vesk {

namespace fs = std::filesystem;

namespace {

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    }
    return true;
}

std::string TrimBlanks(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r";
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(kBlanks);
    return std::string(text.substr(first, last - first + 1));
}

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

bool IsSeparator(char c) {
#ifdef _WIN32
    return c == '\\' || c == '/';
#else
    return c == '/';
#endif
}

// "/a/b/" and "/a/b" must give the same joins; "/" itself stays.
std::string StripTrailingSlashes(std::string folder) {
#ifdef _WIN32
    // The Win32 API takes both separators, but an extended-length path only the backslash.
    std::replace(folder.begin(), folder.end(), '/', '\\');
#endif
    while (folder.size() > 1 && IsSeparator(folder.back())) folder.pop_back();
    return folder;
}

std::string Join(const std::string& folder, const std::string& name) {
    if (!folder.empty() && IsSeparator(folder.back())) return folder + name;
    return folder + kSeparator + name;
}

bool StartsWithDrive(std::string_view path) {
    return path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':';
}

bool IsAbsoluteFolder(std::string_view folder) {
#ifdef _WIN32
    return StartsWithDrive(folder) || (!folder.empty() && IsSeparator(folder.front()));
#else
    return !folder.empty() && folder.front() == '/';
#endif
}

// Parses the n of "COMn"; 0 when the key is not a port.
int PortNumber(const std::string& key) {
    if (key.size() < 4 || key.size() > 12) return 0;
    if (!EqualsIgnoringAsciiCase(key.substr(0, 3), "COM")) return 0;
    int n = 0;
    for (size_t i = 3; i < key.size(); ++i) {
        if (key[i] < '0' || key[i] > '9') return 0;
        n = n * 10 + (key[i] - '0');
        if (n > 99999) return 0;
    }
    return n;
}

// Backslashes and slashes both separate; "." goes, ".." stops at the top.
std::vector<std::string> Components(std::string_view path) {
    std::vector<std::string> parts;
    size_t i = 0;
    while (i < path.size()) {
        const auto end = path.find_first_of("\\/", i);
        const auto stop = end == std::string_view::npos ? path.size() : end;
        std::string_view part = path.substr(i, stop - i);
#ifdef _WIN32
        // Windows drops a name's trailing dots and blanks; other programs open it so.
        const auto last = part.find_last_not_of(". ");
        if (part != "." && part != "..") part = part.substr(0, last + 1);
#endif
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.emplace_back(part);
        }
        i = stop + 1;
    }
    return parts;
}

#ifdef _WIN32
// "\\server\share" of a network path, with the separators it was written with made
// backslashes; "" when the path is not one.
std::string ShareOf(std::string_view path, std::string_view& rest) {
    if (path.size() < 3 || !IsSeparator(path[0]) || !IsSeparator(path[1])) return {};
    size_t end = 2;
    for (int part = 0; part < 2; ++part) {
        while (end < path.size() && !IsSeparator(path[end])) ++end;
        if (part == 0 && end < path.size()) ++end;
    }
    std::string share(path.substr(0, end));
    std::replace(share.begin(), share.end(), '/', '\\');
    rest = path.substr(end);
    return share;
}
#else
// A dangling link still counts: it is a name on the disk.
bool EntryExists(const std::string& path) {
    std::error_code ec;
    const auto status = fs::symlink_status(path, ec);
    return !ec && status.type() != fs::file_type::not_found;
}

// The entries of `folder` equal to `name` ignoring case, in byte order; the name itself
// when the folder can be passed through but not listed.
std::vector<std::string> MatchesIgnoringCase(const std::string& folder, const std::string& name) {
    std::vector<std::string> matches;
    // Read with the C library: a cruise's salt folder holds thousands of names, and this runs
    // for every file the system opens.
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        if (EntryExists(Join(folder, name))) matches.push_back(name);
        return matches;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view entryName = entry->d_name;
        if (EqualsIgnoringAsciiCase(entryName, name)) matches.emplace_back(entryName);
    }
    ::closedir(dir);
    std::sort(matches.begin(), matches.end());
    return matches;
}

struct Resolved {
    std::string path;
    size_t onDisk = 0;  // how many of the names were found
};

// However the names are written, the same disk gives the same file. Among entries that
// differ only in case, the one under which more of the path exists wins, then the lowest in
// byte order; once a name is missing, what follows is new and keeps the case it was written in.
Resolved ResolveIgnoringCase(const std::string& folder, const std::vector<std::string>& parts,
                             size_t next) {
    if (next == parts.size()) return {folder, 0};
    const std::vector<std::string> matches = MatchesIgnoringCase(folder, parts[next]);
    if (matches.empty()) {
        std::string path = folder;
        for (size_t i = next; i < parts.size(); ++i) path = Join(path, parts[i]);
        return {path, 0};
    }
    Resolved best;
    for (const std::string& match : matches) {
        Resolved candidate = ResolveIgnoringCase(Join(folder, match), parts, next + 1);
        ++candidate.onDisk;
        if (best.path.empty() || candidate.onDisk > best.onDisk) best = std::move(candidate);
    }
    return best;
}
#endif

}  // namespace

PlatformMap::PlatformMap(std::string root) : root_(StripTrailingSlashes(std::move(root))) {
    if (root_.empty()) root_ = ".";
    readMapFile();
}

PlatformMap PlatformMap::FromEnvironment() {
#ifdef _WIN32
    // The analyst's PC has the drives the system names; the root only holds the map file.
    const char* root = std::getenv("VESK_ROOT");
    const char* home = std::getenv("USERPROFILE");
    PlatformMap map(root != nullptr && *root != '\0'   ? std::string(root)
                    : home != nullptr && *home != '\0' ? Join(home, "Vesk")
                                                       : std::string("Vesk"));
    map.realDrives_ = true;
    return map;
#else
    const char* root = std::getenv("VESK_ROOT");
    if (root != nullptr && *root != '\0') return PlatformMap(root);
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') return PlatformMap(Join(home, "Vesk"));
    return PlatformMap("Vesk");
#endif
}

void PlatformMap::readMapFile() {
    std::ifstream in(Join(root_, "vesk-map.txt"), std::ios::binary);
    if (!in) return;
    std::string line;
    while (std::getline(in, line)) {
        const std::string text = TrimBlanks(line);
        if (text.empty() || text.front() == '#') continue;
        const auto colon = text.find(':');
        if (colon == std::string::npos) continue;
        const std::string key = TrimBlanks(std::string_view(text).substr(0, colon));
        const std::string value = TrimBlanks(std::string_view(text).substr(colon + 1));
        if (value.empty()) continue;
        if (key.size() == 1 && IsAsciiLetter(key[0])) {
            std::string folder = StripTrailingSlashes(value);
            // A relative folder is kept next to the drives it stands beside.
            if (!IsAbsoluteFolder(folder)) folder = Join(root_, folder);
            drives_[AsciiUpper(key[0])] = std::move(folder);
        } else if (const int n = PortNumber(key); n > 0) {
            ports_[n] = value;
        }
    }
}

std::string PlatformMap::driveFolder(char upperLetter) const {
    const auto it = drives_.find(upperLetter);
    if (it != drives_.end()) return it->second;
    if (realDrives_) return std::string(1, upperLetter) + ":";
    return Join(root_, std::string(1, upperLetter));
}

std::string PlatformMap::hostPath(const std::string& path) const {
    std::string current;
    std::string_view rest = path;
    if (StartsWithDrive(path)) {
        current = driveFolder(AsciiUpper(path[0]));
        rest.remove_prefix(2);
#ifdef _WIN32
    } else if (std::string share = ShareOf(path, rest); !share.empty()) {
        current = std::move(share);
#else
    } else if (!path.empty() && path[0] == '/') {
        current = "/";
#endif
    } else {
        current = driveFolder('C');
    }

#ifdef _WIN32
    // Windows itself matches names without regard to case and keeps the case of new ones.
    for (const std::string& part : Components(rest)) current = Join(current, part);
    // "X:" alone would be the drive's current folder, not its top.
    if (StartsWithDrive(current) && current.size() == 2) current += kSeparator;
#else
    current = ResolveIgnoringCase(current, Components(rest), 0).path;
#endif
    return current;
}

std::string PlatformMap::deviceForPort(int n) const {
    if (n <= 0) return {};
    const auto it = ports_.find(n);
    if (it != ports_.end()) return it->second;
    const std::string name = "COM" + std::to_string(n);
#ifdef _WIN32
    return "\\\\.\\" + name;
#else
    const std::string simulated = Join(Join(root_, "ports"), name);
    if (EntryExists(simulated)) return simulated;
    return "/dev/ttyS" + std::to_string(n - 1);
#endif
}

}  // namespace vesk
