#pragma once

#include <optional>
#include <string>

#include "core/run_state.h"

namespace vesk::script {

// The run-wide variables by name ("whatsNext", "grabCount", "cfgLines(4)", "readings(2)").
// Flags read "true" or "false" and accept those words or -1 and 0.
std::optional<std::string> GetVar(const RunState& s, const std::string& name);
// False when there is no such variable or the value does not fit it.
bool SetVar(RunState& s, const std::string& name, const std::string& value);

}  // namespace vesk::script
