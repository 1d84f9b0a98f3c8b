#pragma once

#include <string>
#include <utility>

namespace vesk::sim {

// A pseudo-terminal standing in for a serial device, reachable through a symbolic link
// (<root>/ports/COMn) to its slave side, where the program's port map looks.
class PtyPort {
public:
    explicit PtyPort(std::string linkPath) : link_(std::move(linkPath)) {}
    ~PtyPort();
    PtyPort(const PtyPort&) = delete;
    PtyPort& operator=(const PtyPort&) = delete;

    // A fresh pty, raw, with the link pointing at it.
    bool open(std::string& error);
    // The device vanishes: whoever has the slave open gets a hang-up.
    void close();
    // As close(), but the link stays, dangling, so the program still finds the port and
    // fails to open it, as with a pulled cable. It names no pts: those numbers are reused.
    void unplug();
    // Only while it is still ours: another simulator may have taken the name.
    void removeLink();

    bool isOpen() const { return master_ >= 0; }
    int fd() const { return master_; }
    const std::string& slaveName() const { return slaveName_; }
    const std::string& linkPath() const { return link_; }

private:
    bool pointLink(const std::string& target, std::string& error);

    std::string link_;
    std::string linkTarget_;  // what we last made it point at
    std::string slaveName_;
    int master_ = -1;
    // Held so the master never reports a hang-up while the program has the port closed,
    // which would make poll() spin.
    int slave_ = -1;
};

}  // namespace vesk::sim
