/*
 * Starts child processes with their standard input and output on pipes, and reads what they write
 * line by line, each call under its own deadline.
 */
#include "processes.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>

namespace vesk::e2e {

Child Spawn(const std::vector<std::string>& argv, const std::vector<int>& extra, int errFd) {
    int toChild[2], fromChild[2];
    // Close-on-exec keeps these ends out of programs started later, which would otherwise hold the
    // pipes open; dup2 clears the flag on the child's copies.
    if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        if (errFd >= 0) dup2(errFd, 2);
        // Through a range above every descriptor in use, so that none is overwritten early.
        for (size_t i = 0; i < extra.size(); ++i) dup2(extra[i], 100 + static_cast<int>(i));
        for (size_t i = 0; i < extra.size(); ++i) dup2(100 + static_cast<int>(i), 3 + i);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        // Reached only when execv fails; _exit skips the exit handlers and buffered output that
        // fork copied from the parent.
        _exit(127);
    }
    close(toChild[0]);
    // A write end kept open here would stop NextLine from ever seeing the child's output close.
    close(fromChild[1]);
    return {pid, toChild[1], fromChild[0]};
}

bool NextLine(int fd, std::string& buffer, std::string& line, int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        // One read may bring several lines, so the caller must pass the same buffer again: after
        // "a\nb\n" the second call returns b without polling.
        const size_t end = buffer.find('\n');
        if (end != std::string::npos) {
            line = buffer.substr(0, end);
            buffer.erase(0, end + 1);
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        pollfd p{fd, POLLIN, 0};
        if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) return false;
        char chunk[512];
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n <= 0) return false;
        buffer.append(chunk, static_cast<size_t>(n));
    }
}

}  // namespace vesk::e2e
