#pragma once

#include <array>
#include <string>

namespace vesk {

struct Vesk;

inline constexpr const char* kCfgPath = "C:\\Vesk\\vesk.cfg";

// Loads vesk.cfg into cfgLines and derives the paths; waits until the file exists.
void ReadCfg(Vesk& v);
// Writes lines 1..25 of `lines`, keeping a copy of the old file in c:\vesk\vesk.<procNum>,
// and reloads. False when a file could not be written; the old configuration then stays.
bool WriteCfgLines(Vesk& v, std::array<std::string, 31> lines);
// The configuration editor's fields: those the analyst changed since the editor loaded,
// over the configuration as it stands; then whatsNext comes back from savedWhatsNext.
bool WriteCfg(Vesk& v);
// Rewrites the file from cfgLines, advancing line 4 past the run just saved.
bool UpdateCfgAfterSave(Vesk& v);

}  // namespace vesk
