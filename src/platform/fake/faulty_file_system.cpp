/*
 * Stands between the program and the disk and applies the faults set on folders. Each call turns
 * its path into a list of host names, gathers the rules whose folder contains it, and goes on to
 * the disk only if they allow it. Gone stops everything, ReadOnly stops changes, and Full stops
 * writes and appends that exceed the bytes left, which are charged after the disk has succeeded.
 */
#include "platform/fake/faulty_file_system.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

namespace vesk {

namespace {

uint64_t BytesOf(const std::vector<std::string>& lines) {
    uint64_t bytes = 0;
    // Two more for the CR LF each line is written with: "ABC" and "DEF" take 10 bytes.
    for (const std::string& line : lines) bytes += line.size() + 2;
    return bytes;
}

char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The names of a host path, in one case. Names are case-blind on every host, and a folder
// may be made after its fault in another case, or have a twin differing only in case; on
// Windows either separator may appear. So a fault on C:\VESK holds for C:\Vesk\vesk.cfg.
std::vector<std::string> NamesOf(const std::string& hostPath) {
    std::vector<std::string> names;
    std::string name;
    // The added slash ends the last name, which would otherwise never be stored.
    for (const char c : hostPath + '/') {
        if (c != '/' && c != '\\') {
            name.push_back(AsciiUpper(c));
        } else if (!name.empty()) {
            names.push_back(std::move(name));
            name.clear();
        }
    }
    return names;
}

// Compares whole names, so a fault on C:\VESK does not touch C:\VESK2. A folder lies within
// itself.
bool Within(const std::vector<std::string>& path, const std::vector<std::string>& folder) {
    return path.size() >= folder.size() && std::equal(folder.begin(), folder.end(), path.begin());
}

}  // namespace

FaultyFileSystem::FaultyFileSystem(FileSystem& disk, const PlatformMap& map)
    : disk_(disk), map_(map) {}

void FaultyFileSystem::setFault(const std::string& folder, Fault fault, uint64_t bytesLeft) {
    // Keeps one rule per folder, whatever kind of fault it had before.
    clearFault(folder);
    rules_.push_back({NamesOf(map_.hostPath(folder)), fault, bytesLeft});
}

void FaultyFileSystem::clearFault(const std::string& folder) {
    const std::vector<std::string> names = NamesOf(map_.hostPath(folder));
    // Only the rule on exactly this folder goes; faults on folders above or below it stay.
    std::erase_if(rules_, [&](const Rule& rule) { return rule.folder == names; });
}

// The pointers lead into rules_, so they hold only until a fault is set or cleared. Writers use
// them to charge the bytes.
std::vector<FaultyFileSystem::Rule*> FaultyFileSystem::rulesOver(const std::string& path) {
    std::vector<Rule*> over;
    const std::vector<std::string> names = NamesOf(map_.hostPath(path));
    for (Rule& rule : rules_)
        if (Within(names, rule.folder)) over.push_back(&rule);
    return over;
}

bool FaultyFileSystem::has(const std::vector<Rule*>& rules, Fault fault) const {
    return std::any_of(rules.begin(), rules.end(),
                       [&](const Rule* r) { return r->fault == fault; });
}

bool FaultyFileSystem::writable(const std::string& path) {
    const auto rules = rulesOver(path);
    return !has(rules, Fault::Gone) && !has(rules, Fault::ReadOnly);
}

// Nested folders can each have a limit, and the text must fit under all of them. Exactly the bytes
// left still fits.
bool FaultyFileSystem::fits(const std::vector<Rule*>& rules, uint64_t bytes) const {
    return std::all_of(rules.begin(), rules.end(), [&](const Rule* r) {
        return r->fault != Fault::Full || bytes <= r->bytesLeft;
    });
}

bool FaultyFileSystem::exists(const std::string& path) {
    return !has(rulesOver(path), Fault::Gone) && disk_.exists(path);
}

bool FaultyFileSystem::folderExists(const std::string& path) {
    return !has(rulesOver(path), Fault::Gone) && disk_.folderExists(path);
}

bool FaultyFileSystem::createFolder(const std::string& path) {
    return writable(path) && disk_.createFolder(path);
}

bool FaultyFileSystem::rename(const std::string& from, const std::string& to) {
    // Both ends must be writable, since a rename changes both folders. Full does not stop it.
    return writable(from) && writable(to) && disk_.rename(from, to);
}

std::optional<std::vector<std::string>> FaultyFileSystem::readLines(const std::string& path) {
    // A read-only or full folder can still be read.
    if (has(rulesOver(path), Fault::Gone)) return std::nullopt;
    return disk_.readLines(path);
}

// The new file is written whole beside the old one before the old one goes, so it must fit
// next to it; afterwards the old one's bytes are free again.
bool FaultyFileSystem::writeLines(const std::string& path, const std::vector<std::string>& lines) {
    if (!writable(path)) return false;
    const auto rules = rulesOver(path);
    const uint64_t bytes = BytesOf(lines);
    if (!fits(rules, bytes)) return false;
    std::error_code ec;
    // Measured before the write, while the old file is still there. If its size cannot be read, no
    // bytes are given back.
    const uint64_t old =
        disk_.exists(path) ? std::filesystem::file_size(map_.hostPath(path), ec) : 0;
    if (!disk_.writeLines(path, lines)) return false;
    // With 100 bytes left, replacing a 40-byte file by 60 bytes leaves 80. The check above keeps
    // the subtraction from going below zero.
    for (Rule* rule : rules)
        if (rule->fault == Fault::Full) rule->bytesLeft = rule->bytesLeft - bytes + (ec ? 0 : old);
    return true;
}

bool FaultyFileSystem::appendLines(const std::string& path, const std::vector<std::string>& lines) {
    if (!writable(path)) return false;
    const auto rules = rulesOver(path);
    const uint64_t bytes = BytesOf(lines);
    if (!fits(rules, bytes)) return false;
    // Charged only after the disk took the lines, so a failed append costs nothing.
    if (!disk_.appendLines(path, lines)) return false;
    for (Rule* rule : rules)
        if (rule->fault == Fault::Full) rule->bytesLeft -= bytes;
    return true;
}

}  // namespace vesk
