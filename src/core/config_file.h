#pragma once

namespace vesk {

struct Vesk;

inline constexpr const char* kCfgPath = "C:\\Vesk\\vesk.cfg";

// Loads vesk.cfg into cfgLines and derives the paths; waits until the file exists.
void ReadCfg(Vesk& v);
// Writes the editor's 25 fields, keeping a copy of the old file in c:\vesk\vesk.<procNum>.
// False when a file could not be written; the old configuration then stays in place.
bool WriteCfg(Vesk& v);
// Rewrites the file from cfgLines, advancing line 4 past the run just saved.
bool UpdateCfgAfterSave(Vesk& v);

}  // namespace vesk
