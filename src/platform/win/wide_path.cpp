#include "platform/win/wide_path.h"

#include <windows.h>

#include <string_view>

namespace vesk {

namespace {

constexpr UINT kCodePage = 1252;

bool IsDriveRoot(std::string_view path) {
    return path.size() >= 3 &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
           path[1] == ':' && path[2] == '\\';
}

bool IsShare(std::string_view path) {
    return path.size() >= 3 && path[0] == '\\' && path[1] == '\\' && path[2] != '?' &&
           path[2] != '.';
}

// The extended-length form skips the API's own clean-up, so it only suits a path that
// needs none: backslashes only, no "." or ".." names.
bool IsClean(std::string_view path) {
    if (path.find('/') != std::string_view::npos) return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        // The last name has no backslash after it, so it ends at size; start then becomes size +
        // 1, which ends the loop.
        if (end == std::string_view::npos) end = path.size();
        const std::string_view name = path.substr(start, end - start);
        if (name == "." || name == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

std::wstring Widen(const std::string& text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int wide = MultiByteToWideChar(kCodePage, 0, text.data(), size, nullptr, 0);
    std::wstring out(static_cast<size_t>(wide), L'\0');
    MultiByteToWideChar(kCodePage, 0, text.data(), size, out.data(), wide);
    return out;
}

std::wstring ApiPath(const std::string& hostPath) {
    if (!IsClean(hostPath)) return Widen(hostPath);
    if (IsDriveRoot(hostPath)) return L"\\\\?\\" + Widen(hostPath);
    // The prefix replaces the two leading backslashes: \\host\share\a becomes
    // \\?\UNC\host\share\a.
    if (IsShare(hostPath)) return L"\\\\?\\UNC\\" + Widen(hostPath.substr(2));
    return Widen(hostPath);
}

}  // namespace vesk
