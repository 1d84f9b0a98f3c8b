/*
 * Runs two simulated instruments on pseudo-terminals in one poll() loop, which waits for a signal,
 * control input or bytes on an open port. Bytes from a port go to its model, and the answers wait
 * in replies_, sorted by due time, until sendDue() writes them. Control lines change the models,
 * the splitting of replies or the plugging of the Portasal's port; except for blank and # lines,
 * each gets one line back, starting with ok or error. CatchEndSignals() belongs before run(),
 * because it creates the pipe through which a signal ends the loop.
 */
#include "simulator.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "sim_text.h"

namespace vesk::sim {

namespace {

// The Portasal answers a little after the query's CR, as the real one does.
constexpr int64_t kAnswerDelayMs = 50;

// Written to from the signal handler, read by the poll() loop.
int signalPipe[2] = {-1, -1};

// Does no more than write(), which is allowed in a signal handler. errno is put back because the
// interrupted code may be about to read it. A failed write on a full pipe does no harm: one byte
// is enough to end the loop.
void OnEndSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(signalPipe[1], &byte, 1);
    errno = saved;
}

std::string PortPath(const std::string& root, int number) {
    return (std::filesystem::path(root) / "ports" / ("COM" + std::to_string(number))).string();
}

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// What follows the first word, as typed.
std::string RestOf(const std::string& line) {
    // For "  garbage  a b" verb is 2, gap is 9 and rest is 11, which gives "a b". Blanks inside
    // and after the text are kept.
    const size_t verb = line.find_first_not_of(" \t");
    const size_t gap = line.find_first_of(" \t", verb);
    if (gap == std::string::npos) return {};
    const size_t rest = line.find_first_not_of(" \t", gap);
    return rest == std::string::npos ? std::string() : line.substr(rest);
}

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

}  // namespace

// A signal that arrives just before poll() starts leaves its byte in the pipe and still wakes it;
// a plain flag could go unseen until some other event.
bool CatchEndSignals() {
    if (pipe(signalPipe) != 0) return false;
    for (int fd : signalPipe) {
        fcntl(fd, F_SETFD, FD_CLOEXEC);
        // Without O_NONBLOCK a full pipe would block the handler, and with it the whole program.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGINT, SIGTERM, SIGHUP})
        if (sigaction(s, &action, nullptr) != 0) return false;
    // A reader that went away must not kill us before the links are gone.
    signal(SIGPIPE, SIG_IGN);
    return true;
}

Simulator::Simulator(const SimOptions& options)
    : options_(options),
      portasalPort_{PtyPort(PortPath(options.root, options.port)), options.port, "Portasal"},
      airPort_{PtyPort(PortPath(options.root, options.airPort)), options.airPort,
               "air thermometer"} {
    // The model's own default is no noise, so the simulator's setting has to be put in here,
    // before the first query.
    portasal_.noise = options.noise;
    portasal_.seed(options.seed);
    // startMs_ is still 0 during this call, so it receives the raw clock reading, and later calls
    // count from here.
    startMs_ = nowMs();
}

// A steady clock, so that setting the system time cannot hold back or hurry queued replies.
int64_t Simulator::nowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() - startMs_;
}

void Simulator::say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    // A piped stdout is buffered in blocks: without the flush, a script waiting for "ready" or
    // "ok" could wait forever.
    std::fflush(stdout);
}

void Simulator::log(const Device& device, const char* direction, const std::string& bytes) {
    if (!options_.log) return;
    // Goes to stderr, which leaves stdout to the command answers. Escaping keeps each entry on one
    // line.
    std::fprintf(stderr, "COM%d %s %s\n", device.number, direction, Escaped(bytes).c_str());
}

std::string Simulator::portLine(const Device& device) const {
    return "COM" + std::to_string(device.number) + " " +
           (device.pty.isOpen() ? device.pty.slaveName() : std::string("unplugged")) + " (" +
           device.title + ")";
}

// Returns 1 when the setup or poll() fails, 0 for the other ways out. It leaves the links to the
// ports' destructors.
int Simulator::run() {
    std::error_code ec;
    const std::filesystem::path ports = std::filesystem::path(options_.root) / "ports";
    std::filesystem::create_directories(ports, ec);
    if (ec) {
        std::fprintf(stderr, "portasal-sim: %s: %s\n", ports.string().c_str(),
                     ec.message().c_str());
        return 1;
    }
    for (Device* d : {&portasalPort_, &airPort_}) {
        std::string error;
        if (!d->pty.open(error)) {
            std::fprintf(stderr, "portasal-sim: COM%d: %s\n", d->number, error.c_str());
            return 1;
        }
    }
    if (options_.log) std::fprintf(stderr, "portasal-sim: ports in %s\n", ports.string().c_str());
    say(portLine(portasalPort_));
    say(portLine(airPort_));
    say("ready");

    while (!quit_) {
        // Built anew on each pass, since unplug and plug change the descriptors. The order
        // (signal, control, ports) must match the way i walks through fds below.
        std::vector<pollfd> fds;
        fds.push_back({signalPipe[0], POLLIN, 0});
        if (controlOpen_) fds.push_back({STDIN_FILENO, POLLIN, 0});
        std::vector<Device*> polled;
        for (Device* d : {&portasalPort_, &airPort_}) {
            if (!d->pty.isOpen()) continue;
            fds.push_back({d->pty.fd(), POLLIN, 0});
            polled.push_back(d);
        }
        // -1 waits without limit. The front reply is the earliest: due at 1050 with the time at
        // 1020, it gives 30 ms. An overdue one must give 0, as a negative timeout would wait
        // without limit again.
        int timeout = -1;
        if (!replies_.empty()) {
            const int64_t wait = replies_.front().due - nowMs();
            timeout = wait <= 0 ? 0 : static_cast<int>(wait);
        }
        if (poll(fds.data(), fds.size(), timeout) < 0) {
            // The byte from the handler is in the pipe by now, so the next poll() reports it.
            if (errno == EINTR) continue;
            std::perror("portasal-sim: poll");
            return 1;
        }
        size_t i = 0;
        if (fds[i++].revents != 0) break;  // a signal
        // Without control input no entry was pushed, and the short circuit then leaves i where it
        // is.
        if (controlOpen_ && fds[i++].revents != 0) readControl();
        for (Device* d : polled) {
            // A command just now may have unplugged it; its descriptor is gone.
            if (fds[i++].revents != 0 && d->pty.isOpen()) heard(*d);
        }
        // Also reached when poll() just timed out, which is how a delayed reply gets sent.
        sendDue();
    }
    return 0;
}

void Simulator::heard(Device& device) {
    char buffer[512];
    const ssize_t n = read(device.pty.fd(), buffer, sizeof buffer);
    // Also covers a port unplugged and plugged again by commands after poll() returned: the new
    // master has nothing to read, and being non-blocking it fails at once instead of hanging.
    if (n <= 0) return;
    const std::string bytes(buffer, static_cast<size_t>(n));
    log(device, "<", bytes);
    const int64_t now = nowMs();
    // A query may arrive in pieces; the models keep the unfinished part between calls.
    const std::vector<std::string> answers =
        &device == &portasalPort_ ? portasal_.feed(bytes, now) : air_.feed(bytes);
    for (const std::string& a : answers) {
        const int64_t due = now + kAnswerDelayMs;
        // With split 3 700, "0.99313\r\n" leaves as "0.9" after 50 ms and "9313\r\n" after 750 ms.
        // An answer of splitAt_ bytes or fewer goes out whole.
        if (&device == &portasalPort_ && splitAt_ > 0 && splitAt_ < a.size()) {
            queue({due, &device, a.substr(0, splitAt_)});
            queue({due + splitMs_, &device, a.substr(splitAt_)});
        } else {
            queue({due, &device, a});
        }
    }
}

// In the order they are due; replies due at the same time keep the order they came in.
void Simulator::queue(Reply reply) {
    // upper_bound lands behind equal times: into dues of 50, 50 and 750 a new 50 goes at index 2.
    // lower_bound would put it first and reverse the answers.
    const auto at = std::upper_bound(replies_.begin(), replies_.end(), reply.due,
                                     [](int64_t due, const Reply& r) { return due < r.due; });
    replies_.insert(at, std::move(reply));
}

void Simulator::sendDue() {
    const int64_t now = nowMs();
    while (!replies_.empty() && replies_.front().due <= now) {
        // A copy, because pop_front() destroys the element.
        const Reply r = replies_.front();
        replies_.pop_front();
        if (!r.device->pty.isOpen()) continue;
        // The master is non-blocking, so a full buffer gives a short or failed write and does not
        // stop the loop.
        const ssize_t n = write(r.device->pty.fd(), r.bytes.data(), r.bytes.size());
        if (n == static_cast<ssize_t>(r.bytes.size())) {
            log(*r.device, ">", r.bytes);
        } else if (options_.log) {
            // Nobody is reading and the line's buffer is full: lost, as on a real line.
            std::fprintf(stderr, "COM%d lost %s\n", r.device->number, Escaped(r.bytes).c_str());
        }
    }
}

// One read may hold part of a line or several lines; controlInput_ carries the unfinished tail
// over to the next call.
void Simulator::readControl() {
    char buffer[1024];
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) {
        controlOpen_ = false;
        // The last line counts even without a line end.
        if (!controlInput_.empty()) command(controlInput_);
        quit_ = true;
        return;
    }
    controlInput_.append(buffer, static_cast<size_t>(n));
    size_t end;
    // Testing quit_ here keeps lines that follow a quit in the same read from being run.
    while (!quit_ && (end = controlInput_.find('\n')) != std::string::npos) {
        std::string line = controlInput_.substr(0, end);
        controlInput_.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        command(line);
    }
}

void Simulator::command(const std::string& line) {
    const std::vector<std::string> w = Words(line);
    // Words() yields no empty word, so w[0][0] exists.
    if (w.empty() || w[0][0] == '#') return;
    const std::string& verb = w[0];
    // Reports its own error and leaves out untouched on failure, so callers simply return.
    auto number = [&](double& out) {
        if (w.size() != 2) {
            say("error: " + verb + " needs one number");
            return false;
        }
        const std::optional<double> v = Number(w[1]);
        if (!v) {
            say("error: not a number: " + w[1]);
            return false;
        }
        out = *v;
        return true;
    };
    auto bare = [&] {
        if (w.size() == 1) return true;
        say("error: " + verb + " takes nothing after it");
        return false;
    };
    double v = 0;

    if (verb == "knob") {
        // A missing or extra word becomes "", which matches no position and ends in the error.
        const std::string position = w.size() == 2 ? Upper(w[1]) : "";
        if (position == "READ") {
            portasal_.knob = Knob::Read;
        } else if (position == "STDBY") {
            portasal_.knob = Knob::Stdby;
        } else if (position == "ZERO") {
            portasal_.knob = Knob::Zero;
        } else {
            say("error: knob READ, STDBY or ZERO");
            return;
        }
        say("ok");
    } else if (verb == "load") {
        if (!number(v)) return;
        // With the model's default of 20 s, a cell showing 0.99 and loaded with 1.00 shows about
        // 0.99632 after 20 s.
        portasal_.load(v, nowMs());
        say("ok");
    } else if (verb == "ratio") {
        if (!number(v)) return;
        // Shows at once, unless it repeats the value that load is settling toward: then the
        // settling goes on.
        portasal_.ratio = v;
        say("ok");
    } else if (verb == "bath") {
        if (!number(v)) return;
        portasal_.bathTemp = v;
        say("ok");
    } else if (verb == "noise") {
        if (!number(v)) return;
        if (v < 0) {
            say("error: noise is a standard deviation, not below 0");
            return;
        }
        portasal_.noise = v;
        say("ok");
    } else if (verb == "silent") {
        if (!bare()) return;
        portasal_.silent = true;
        say("ok");
    } else if (verb == "answers") {
        if (!bare()) return;
        portasal_.silent = false;
        portasal_.garbage.clear();
        say("ok");
    } else if (verb == "garbage") {
        // Taken from the line rather than from w, which would lose the spacing. The model sends
        // the text as it is, so any line end must be typed as an escape.
        const std::optional<std::string> text = Unescaped(RestOf(line));
        // An empty text is refused because the model takes empty garbage to mean normal answers.
        if (!text || text->empty()) {
            say("error: garbage TEXT (escapes \\r \\n \\t \\\\ \\xHH)");
            return;
        }
        // silent, answers and garbage are three modes: the last one given holds.
        portasal_.silent = false;
        portasal_.garbage = *text;
        say("ok");
    } else if (verb == "split") {
        if (w.size() == 2 && w[1] == "off") {
            splitAt_ = 0;
            say("ok");
            return;
        }
        const std::optional<double> at =
            w.size() >= 2 && w.size() <= 3 ? Number(w[1]) : std::nullopt;
        const std::optional<double> ms = w.size() == 3 ? Number(w[2]) : std::optional<double>(700);
        // 0 is refused because splitAt_ uses it for off, and 2.5 because its whole part differs
        // from it.
        if (!at || !ms || *at < 1 || *at != static_cast<int>(*at) || *ms < 0) {
            say("error: split N [MS] (N bytes first, the rest MS later) or split off");
            return;
        }
        splitAt_ = static_cast<size_t>(*at);
        splitMs_ = static_cast<int64_t>(*ms);
        say("ok");
    } else if (verb == "unplug") {
        if (!bare()) return;
        if (!portasalPort_.pty.isOpen()) {
            say("error: COM" + std::to_string(portasalPort_.number) + " is unplugged already");
            return;
        }
        portasalPort_.pty.unplug();
        // Otherwise a reply still waiting would reach whoever opens the port after a quick plug.
        std::erase_if(replies_, [this](const Reply& r) { return r.device == &portasalPort_; });
        say("ok");
    } else if (verb == "plug") {
        if (!bare()) return;
        if (portasalPort_.pty.isOpen()) {
            say("error: COM" + std::to_string(portasalPort_.number) + " is plugged in already");
            return;
        }
        std::string error;
        // After a failure the port stays closed, so plug can be tried again.
        if (!portasalPort_.pty.open(error)) {
            say("error: " + error);
            return;
        }
        say("ok " + portLine(portasalPort_));
    } else if (verb == "air") {
        if (w.size() == 2 && w[1] == "silent") {
            air_.silent = true;
        } else if (w.size() == 2 && Number(w[1])) {
            air_.reading = w[1];  // as typed: the thermometer's own digits
            air_.silent = false;
        } else {
            say("error: air TEMPERATURE or air silent");
            return;
        }
        say("ok");
    } else if (verb == "status") {
        if (!bare()) return;
        say(status());
    } else if (verb == "quit") {
        if (!bare()) return;
        say("ok");
        // The loop still finishes its current pass; replies due later are dropped.
        quit_ = true;
    } else if (verb == "help") {
        say("ok knob READ|STDBY|ZERO, load R, ratio R, bath T, noise SD, silent, answers, "
            "garbage TEXT, split N [MS], split off, unplug, plug, air T, air silent, status, quit");
    } else {
        say("error: unknown command " + verb + " (help lists them)");
    }
}

std::string Simulator::status() const {
    const int64_t now = nowMs();
    std::string answers = "normal";
    // Tested before garbage, as in the model: the silent command leaves an earlier garbage text in
    // place.
    if (portasal_.silent)
        answers = "silent";
    else if (!portasal_.garbage.empty())
        answers = "garbage \"" + Escaped(portasal_.garbage) + "\"";
    auto port = [](const Device& d) {
        return "COM" + std::to_string(d.number) + " " +
               (d.pty.isOpen() ? d.pty.slaveName() : std::string("unplugged"));
    };
    // Only while it splits: the line is the same as ever otherwise.
    const std::string split =
        splitAt_ == 0 ? std::string()
                      : " split " + std::to_string(splitAt_) + " " + std::to_string(splitMs_);
    // "ratio" is the value set and "showing" the one reached while settling, without noise. Noise
    // gets six decimals because its default is 0.000005.
    return "ok knob " + std::string(KnobName(portasal_.knob)) + " ratio " +
           Fixed(portasal_.ratio, 5) + " showing " + Fixed(portasal_.reportedRatio(now), 5) +
           " bath " + Fixed(portasal_.bathTemp, 3) + " noise " + Fixed(portasal_.noise, 6) +
           " answers " + answers + split + " air " + (air_.silent ? "silent" : air_.reading) + " " +
           port(portasalPort_) + " " + port(airPort_);
}

}  // namespace vesk::sim
