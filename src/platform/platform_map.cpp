#include "platform/platform_map.h"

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

// "/a/b/" and "/a/b" must give the same joins; "/" itself stays.
std::string StripTrailingSlashes(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

std::string Join(const std::string& folder, const std::string& name) {
    if (!folder.empty() && folder.back() == '/') return folder + name;
    return folder + "/" + name;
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

#ifndef _WIN32
// A dangling link still counts: it is a name on the disk.
bool EntryExists(const std::string& path) {
    std::error_code ec;
    const auto status = fs::symlink_status(path, ec);
    return !ec && status.type() != fs::file_type::not_found;
}

// Backslashes and slashes both separate; "." goes, ".." stops at the top.
std::vector<std::string> Components(std::string_view path) {
    std::vector<std::string> parts;
    size_t i = 0;
    while (i < path.size()) {
        const auto end = path.find_first_of("\\/", i);
        const auto stop = end == std::string_view::npos ? path.size() : end;
        const std::string_view part = path.substr(i, stop - i);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.emplace_back(part);
        }
        i = stop + 1;
    }
    return parts;
}

// The lowest-sorting entry of `folder` equal to `name` ignoring case, so the same disk always
// gives the same file; "" when none.
std::string FindIgnoringCase(const std::string& folder, const std::string& name) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return {};
    std::string best;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        std::string entry = it->path().filename().string();
        if (EqualsIgnoringAsciiCase(entry, name) && (best.empty() || entry < best)) {
            best = std::move(entry);
        }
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
    const char* root = std::getenv("VESK_ROOT");
    if (root != nullptr && *root != '\0') return PlatformMap(root);
#ifdef _WIN32
    const char* home = std::getenv("USERPROFILE");
#else
    const char* home = std::getenv("HOME");
#endif
    if (home != nullptr && *home != '\0') return PlatformMap(Join(home, "Vesk"));
    return PlatformMap("Vesk");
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
#ifndef _WIN32
            // A relative folder is kept next to the drives it stands beside.
            if (folder.front() != '/') folder = Join(root_, folder);
#endif
            drives_[AsciiUpper(key[0])] = std::move(folder);
        } else if (const int n = PortNumber(key); n > 0) {
            ports_[n] = value;
        }
    }
}

std::string PlatformMap::driveFolder(char upperLetter) const {
    const auto it = drives_.find(upperLetter);
    if (it != drives_.end()) return it->second;
    return Join(root_, std::string(1, upperLetter));
}

std::string PlatformMap::hostPath(const std::string& text) const {
#ifdef _WIN32
    return text;
#else
    // The host reads a name only up to a NUL byte; a ".." followed by one must not slip past
    // the check below and climb out of the drive there.
    const std::string_view path = std::string_view(text).substr(0, text.find('\0'));
    std::string current;
    std::string_view rest = path;
    if (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':') {
        current = driveFolder(AsciiUpper(path[0]));
        rest.remove_prefix(2);
    } else if (!path.empty() && path[0] == '/') {
        current = "/";
    } else {
        current = driveFolder('C');
    }

    // Once a name is missing, what follows is new and keeps the case it was written in.
    bool onDisk = true;
    for (const std::string& part : Components(rest)) {
        if (onDisk) {
            const std::string exact = Join(current, part);
            if (EntryExists(exact)) {
                current = exact;
                continue;
            }
            const std::string found = FindIgnoringCase(current, part);
            if (!found.empty()) {
                current = Join(current, found);
                continue;
            }
            onDisk = false;
        }
        current = Join(current, part);
    }
    return current;
#endif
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
