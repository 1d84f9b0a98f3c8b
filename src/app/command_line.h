#pragma once

#include <optional>
#include <string>

namespace vesk {

// The usage text, with this host's root, configuration file and COM devices filled in.
std::string UsageText();

// Answers --help and --version on standard output. Returns the exit code when the program
// should end there; nothing when it should start (other arguments are Qt's).
std::optional<int> AnswerCommandLine(int argc, char** argv);

}  // namespace vesk
