// Preloaded into the program under test: every call that changes a file under KILL_ROOT is a
// write point. The points are numbered in order and logged to KILL_TRACE ("n op path"), and
// the process raises SIGKILL just before or just after one of them:
//   KILL_AT=n                 the n-th point (0 or unset: never)
//   KILL_PATH=text KILL_NTH=k the k-th point whose path contains text (any letter case)
//   KILL_WHEN=before|after    on which side of the call (default before)
// Nothing of this is in the program itself; without the shim it runs as it always does.

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Read once from the environment and then left alone. The zeros and -1 stand for "not set": no
// point has number 0, no match is the 0th, and a trace of -1 is skipped.
struct Settings {
    std::string root;  // with its trailing "/"
    long killAt = 0;
    std::string killPath;
    long killNth = 0;
    bool after = false;
    int trace = -1;
};

// The static is filled on the first call, so a change to the environment after that has no effect.
// Text that is not a number reads as 0 through atol, which never kills.
const Settings& Config() {
    static const Settings settings = [] {
        Settings s;
        // The added slash keeps neighbours out: "/tmp/a" becomes "/tmp/a/", which "/tmp/ab/x" does
        // not start with. Set KILL_ROOT without a slash at its end, or the doubled one matches no
        // ordinary path.
        if (const char* root = std::getenv("KILL_ROOT"); root && *root)
            s.root = root + std::string("/");
        if (const char* at = std::getenv("KILL_AT")) s.killAt = std::atol(at);
        if (const char* path = std::getenv("KILL_PATH")) s.killPath = path;
        if (const char* nth = std::getenv("KILL_NTH")) s.killNth = std::atol(nth);
        if (const char* when = std::getenv("KILL_WHEN")) s.after = std::strcmp(when, "after") == 0;
        // A raw system call, because open() here is the shim's own and would come back into
        // Config() while its static is still being built. If the open fails, the -1 it returns
        // means no trace.
        if (const char* trace = std::getenv("KILL_TRACE"); trace && *trace)
            s.trace = static_cast<int>(syscall(SYS_openat, AT_FDCWD, trace,
                                               O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
        return s;
    }();
    return settings;
}

// Atomic, so two threads never get the same number, though their trace lines may land in swapped
// order.
std::atomic<long> points{0};
std::atomic<long> matches{0};

// An empty path is never under the root, which is how the path helpers say "not a file to count".
// Without KILL_ROOT nothing is counted at all.
bool UnderRoot(const std::string& path) {
    const Settings& s = Config();
    return !s.root.empty() && path.compare(0, s.root.size(), s.root) == 0;
}

// Asks /proc which file the descriptor stands for. Pipes, sockets and terminals give an empty path
// and so make no point.
std::string PathOfFd(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return {};
    char link[64], target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0) return {};
    // readlink writes no terminating zero, so the length has to come from n.
    return std::string(target, static_cast<size_t>(n));
}

// Follows the rule of the *at calls: an absolute path ignores dirfd. With dirfd open on "/data/x",
// "log.txt" becomes "/data/x/log.txt".
std::string PathAt(int dirfd, const char* path) {
    if (path == nullptr) return {};
    if (path[0] == '/' || dirfd == AT_FDCWD) return path;
    char link[64], target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0) return path;
    return std::string(target, static_cast<size_t>(n)) + "/" + path;
}

bool Exists(const std::string& path) {
    struct stat st;
    // lstat looks at the name itself, so a symbolic link counts as existing even when its target
    // is gone.
    return lstat(path.c_str(), &st) == 0;
}

// One write point: a number, a line in the trace, and the kill when it is the one.
class Point {
public:
    // Takes the number, logs, and kills here if the side is "before". The trace line is written
    // ahead of either kill, so the last line names the point the process died at.
    Point(const char* op, const std::string& path) : active_(UnderRoot(path)) {
        if (!active_) return;
        const Settings& s = Config();
        number_ = ++points;
        // KILL_PATH takes over from KILL_AT when both are set. With "log" and KILL_NTH=2, the
        // points a.txt, x.LOG, b.log raise matches to 1 and then 2, so b.log is chosen. The whole
        // path is searched, so text found in the root itself matches every point.
        if (!s.killPath.empty() && strcasestr(path.c_str(), s.killPath.c_str()) != nullptr)
            chosen_ = ++matches == s.killNth;
        else if (s.killPath.empty())
            chosen_ = s.killAt > 0 && number_ == s.killAt;
        if (s.trace >= 0) {
            const std::string line = std::to_string(number_) + " " + op + " " + path + "\n";
            // Also a raw call: the shim's write() would make the trace a write point if it lay
            // under the root. One call per line with O_APPEND puts each line at the end of the
            // file.
            syscall(SYS_write, s.trace, line.data(), line.size());
        }
        // SIGKILL cannot be caught, so no handlers run and no stdio buffers are flushed, as in a
        // sudden death.
        if (chosen_ && !s.after) kill(getpid(), SIGKILL);
    }
    // The wrappers hold a named Point across "return next(...)". Locals are destroyed after the
    // return value is computed, so this runs when the real call is done but before the program
    // sees its result. A temporary Point would be gone before the call.
    ~Point() {
        if (active_ && chosen_ && Config().after) kill(getpid(), SIGKILL);
    }
    Point(const Point&) = delete;
    Point& operator=(const Point&) = delete;

private:
    bool active_;
    bool chosen_ = false;
    long number_ = 0;
};

// RTLD_NEXT looks past this library to the following definition of the name; a plain lookup could
// find the wrapper itself and recurse.
template <typename F>
F Next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// An open changes the disk when it truncates or creates.
bool Changes(const std::string& path, int flags) {
    // O_CREAT on a file that exists makes no point unless O_TRUNC is there too.
    return (flags & O_TRUNC) || ((flags & O_CREAT) && !Exists(path));
}

// "w" creates or empties, so it counts; "a" counts when the file is new, and "r+" does neither.
bool ModeChanges(const std::string& path, const char* mode) {
    return mode && (std::strchr(mode, 'w') || (std::strchr(mode, 'a') && !Exists(path)));
}

// Whether this much more reaches the kernel now rather than the stream's buffer.
bool Spills(FILE* f, size_t bytes) {
    // Size 0 means the stream has no buffer yet, so the block size stands in for it. With 4096, a
    // first write of 4095 bytes stays in memory and one of 4096 counts. Later, 4000 pending plus
    // 96 reaches 4096 and counts too.
    const size_t size = __fbufsize(f);
    if (size == 0) {
        struct stat st;
        const size_t block = fstat(fileno(f), &st) == 0 ? static_cast<size_t>(st.st_blksize) : 4096;
        return bytes >= block;
    }
    return __fpending(f) + bytes >= size;
}

// The open family and creat meet here, since open is openat with AT_FDCWD. Changes() must be asked
// before the real call, which may create the very file it looks for.
int OpenAt(const char* name, int dirfd, const char* path, int flags, mode_t mode) {
    using Fn = int (*)(int, const char*, int, ...);
    static const Fn next = Next<Fn>(name);
    const std::string full = PathAt(dirfd, path);
    if (!Changes(full, flags)) return next(dirfd, path, flags, mode);
    Point point("open", full);
    return next(dirfd, path, flags, mode);
}

mode_t ModeOf(int flags, va_list args) {
    return (flags & (O_CREAT | O_TMPFILE)) ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    return OpenAt("openat", AT_FDCWD, path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    return OpenAt("openat64", AT_FDCWD, path, flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    return OpenAt("openat", dirfd, path, flags, mode);
}

int openat64(int dirfd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    return OpenAt("openat64", dirfd, path, flags, mode);
}

int creat(const char* path, mode_t mode) {
    return OpenAt("openat", AT_FDCWD, path, O_CREAT | O_WRONLY | O_TRUNC, mode);
}

// Needs its own wrapper, because the C library's inner open does not pass through the open()
// above.
FILE* fopen(const char* path, const char* mode) {
    using Fn = FILE* (*)(const char*, const char*);
    static const Fn next = Next<Fn>("fopen");
    if (path == nullptr || !ModeChanges(path, mode)) return next(path, mode);
    Point point("fopen", path);
    return next(path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
    using Fn = FILE* (*)(const char*, const char*);
    static const Fn next = Next<Fn>("fopen64");
    if (path == nullptr || !ModeChanges(path, mode)) return next(path, mode);
    Point point("fopen", path);
    return next(path, mode);
}

// Counts one point per call on a regular file under the root, whatever the size and even if the
// call then fails.
ssize_t write(int fd, const void* data, size_t size) {
    using Fn = ssize_t (*)(int, const void*, size_t);
    static const Fn next = Next<Fn>("write");
    Point point("write", PathOfFd(fd));
    return next(fd, data, size);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t at) {
    using Fn = ssize_t (*)(int, const void*, size_t, off_t);
    static const Fn next = Next<Fn>("pwrite");
    Point point("write", PathOfFd(fd));
    return next(fd, data, size, at);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off_t at) {
    using Fn = ssize_t (*)(int, const void*, size_t, off_t);
    static const Fn next = Next<Fn>("pwrite64");
    Point point("write", PathOfFd(fd));
    return next(fd, data, size, at);
}

ssize_t writev(int fd, const struct iovec* iov, int count) {
    using Fn = ssize_t (*)(int, const struct iovec*, int);
    static const Fn next = Next<Fn>("writev");
    Point point("write", PathOfFd(fd));
    return next(fd, iov, count);
}

// Bytes that stay in the buffer make no point now; they are counted at the spill, fflush or fclose
// that sends them on.
size_t fwrite(const void* data, size_t size, size_t count, FILE* f) {
    using Fn = size_t (*)(const void*, size_t, size_t, FILE*);
    static const Fn next = Next<Fn>("fwrite");
    if (!Spills(f, size * count)) return next(data, size, count, f);
    Point point("fwrite", PathOfFd(fileno(f)));
    return next(data, size, count, f);
}

int fputs(const char* text, FILE* f) {
    using Fn = int (*)(const char*, FILE*);
    static const Fn next = Next<Fn>("fputs");
    if (!Spills(f, std::strlen(text))) return next(text, f);
    // Logged as "fwrite", so the trace reads the same whichever of the two calls filled the
    // buffer.
    Point point("fwrite", PathOfFd(fileno(f)));
    return next(text, f);
}

int fflush(FILE* f) {
    using Fn = int (*)(FILE*);
    static const Fn next = Next<Fn>("fflush");
    // A null stream means all streams, which have no one path to log, so it passes uncounted. With
    // nothing pending there is nothing to write.
    if (f == nullptr || __fpending(f) == 0) return next(f);
    Point point("fflush", PathOfFd(fileno(f)));
    return next(f);
}

int fclose(FILE* f) {
    using Fn = int (*)(FILE*);
    static const Fn next = Next<Fn>("fclose");
    if (f == nullptr || __fpending(f) == 0) return next(f);
    // The path is taken before the real call, as the stream and its descriptor are gone
    // afterwards. The kill on the far side uses only what the Point has stored.
    Point point("fclose", PathOfFd(fileno(f)));
    return next(f);
}

int ftruncate(int fd, off_t length) {
    using Fn = int (*)(int, off_t);
    static const Fn next = Next<Fn>("ftruncate");
    Point point("truncate", PathOfFd(fd));
    return next(fd, length);
}

int ftruncate64(int fd, off_t length) {
    using Fn = int (*)(int, off_t);
    static const Fn next = Next<Fn>("ftruncate64");
    Point point("truncate", PathOfFd(fd));
    return next(fd, length);
}

int truncate(const char* path, off_t length) {
    using Fn = int (*)(const char*, off_t);
    static const Fn next = Next<Fn>("truncate");
    Point point("truncate", path);
    return next(path, length);
}

// Named by its target, so KILL_PATH picks the final name: moving a.tmp to a.ini is found by
// "a.ini". Killing before leaves the old a.ini in place, killing after leaves the new one.
int rename(const char* from, const char* to) {
    using Fn = int (*)(const char*, const char*);
    static const Fn next = Next<Fn>("rename");
    Point point("rename", to ? to : "");
    return next(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    using Fn = int (*)(int, const char*, int, const char*);
    static const Fn next = Next<Fn>("renameat");
    Point point("rename", PathAt(toDir, to));
    return next(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
    using Fn = int (*)(int, const char*, int, const char*, unsigned);
    static const Fn next = Next<Fn>("renameat2");
    Point point("rename", PathAt(toDir, to));
    return next(fromDir, from, toDir, to, flags);
}

// Like a rename, a link is logged under the new name, the one that appears on the disk.
int link(const char* from, const char* to) {
    using Fn = int (*)(const char*, const char*);
    static const Fn next = Next<Fn>("link");
    Point point("link", to);
    return next(from, to);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
    using Fn = int (*)(int, const char*, int, const char*, int);
    static const Fn next = Next<Fn>("linkat");
    Point point("link", PathAt(toDir, to));
    return next(fromDir, from, toDir, to, flags);
}

int unlink(const char* path) {
    using Fn = int (*)(const char*);
    static const Fn next = Next<Fn>("unlink");
    Point point("unlink", path);
    return next(path);
}

// Removing a directory through AT_REMOVEDIR is logged as "unlink" as well.
int unlinkat(int dirfd, const char* path, int flags) {
    using Fn = int (*)(int, const char*, int);
    static const Fn next = Next<Fn>("unlinkat");
    Point point("unlink", PathAt(dirfd, path));
    return next(dirfd, path, flags);
}

int remove(const char* path) {
    using Fn = int (*)(const char*);
    static const Fn next = Next<Fn>("remove");
    // A null path becomes an empty one, since a std::string must not be built from null; it makes
    // no point and the real call still gets the null.
    Point point("unlink", path ? path : "");
    return next(path);
}

}  // extern "C"
