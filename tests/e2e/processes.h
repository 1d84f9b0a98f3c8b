#pragma once

// The processes of the day: the simulator and the analyst's program, with pipes.

#include <sys/types.h>

#include <string>
#include <vector>

namespace vesk::e2e {

// A child process: `in` writes to its standard input, `out` reads its standard output.
struct Child {
    pid_t pid = -1;
    int in = -1, out = -1;
};

// Starts `argv`; the descriptors in `extra` become its 3, 4, ...; `errFd`, when not -1, its
// standard error.
Child Spawn(const std::vector<std::string>& argv, const std::vector<int>& extra, int errFd);

// The next line the child writes, or false when it closes its output or `ms` pass first.
bool NextLine(int fd, std::string& buffer, std::string& line, int ms);

}  // namespace vesk::e2e
