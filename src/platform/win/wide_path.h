#pragma once

#include <string>

namespace vesk {

// The system's single-byte text (Windows-1252) in the UTF-16 the Win32 API takes.
std::wstring Widen(const std::string& text);

// A host path as the Win32 API should see it. An absolute path goes in the extended-length
// form, so that names are taken as written, as on the other hosts: "con" or "COM1.csv" is a
// file in its folder and not a device, and a trailing dot or blank stays part of the name.
std::wstring ApiPath(const std::string& hostPath);

}  // namespace vesk
