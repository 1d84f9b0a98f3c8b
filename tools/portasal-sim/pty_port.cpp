#include "pty_port.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace vesk::sim {

namespace {

std::string SystemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// cfmakeraw() is not POSIX; this is what it does, at the Portasal's 9600 baud.
bool MakeRaw(int fd) {
    termios t{};
    if (tcgetattr(fd, &t) != 0) return false;
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    t.c_cflag |= CS8 | CREAD | CLOCAL;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    cfsetispeed(&t, B9600);
    cfsetospeed(&t, B9600);
    return tcsetattr(fd, TCSANOW, &t) == 0;
}

}  // namespace

PtyPort::~PtyPort() {
    close();
    removeLink();
}

bool PtyPort::open(std::string& error) {
    close();
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) {
        error = SystemError("posix_openpt");
        return false;
    }
    const char* name = nullptr;
    if (grantpt(master) != 0 || unlockpt(master) != 0 || (name = ptsname(master)) == nullptr) {
        error = SystemError("pseudo-terminal");
        ::close(master);
        return false;
    }
    slaveName_ = name;
    // The termios of a pty is its slave's: raw here is raw for the program too, and nothing
    // is echoed back or turned from CR into LF before the program sets its own modes.
    const int slave = ::open(name, O_RDWR | O_NOCTTY);
    if (slave < 0 || !MakeRaw(master)) {
        error = SystemError(slaveName_);
        if (slave >= 0) ::close(slave);
        ::close(master);
        return false;
    }
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    master_ = master;
    slave_ = slave;
    if (!pointLink(slaveName_, error)) {
        close();
        return false;
    }
    return true;
}

bool PtyPort::pointLink(const std::string& target, std::string& error) {
    struct stat st {};
    if (lstat(link_.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
        error = link_ + " exists and is not a link; leaving it alone";
        return false;
    }
    // A new name renamed over the old one, so the program never finds the port missing.
    const std::string fresh = link_ + ".new" + std::to_string(getpid());
    ::unlink(fresh.c_str());
    if (symlink(target.c_str(), fresh.c_str()) != 0) {
        error = SystemError(fresh);
        return false;
    }
    if (rename(fresh.c_str(), link_.c_str()) != 0) {
        error = SystemError(link_);
        ::unlink(fresh.c_str());
        return false;
    }
    linkTarget_ = target;
    return true;
}

void PtyPort::close() {
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
    slave_ = -1;
    master_ = -1;
}

void PtyPort::unplug() {
    if (!isOpen()) return;
    close();
    std::string error;
    if (!pointLink(slaveName_ + " (unplugged)", error)) removeLink();
}

void PtyPort::removeLink() {
    if (linkTarget_.empty()) return;
    char target[4096];
    const ssize_t n = readlink(link_.c_str(), target, sizeof target);
    if (n >= 0 && std::string(target, static_cast<size_t>(n)) == linkTarget_)
        ::unlink(link_.c_str());
    linkTarget_.clear();
}

}  // namespace vesk::sim
