#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "portasal_model.h"
#include "pty_port.h"

namespace vesk::sim {

struct SimOptions {
    std::string root;  // the program's root: the links go in <root>/ports
    int port = 1;
    int airPort = 3;
    uint64_t seed = 1;
    double noise = 0.000005;
    bool log = true;
};

// The Portasal and the air thermometer on two pseudo-terminals, driven from standard input.
class Simulator {
public:
    explicit Simulator(const SimOptions& options);
    // Until quit, end of input or a signal; the exit status.
    int run();

private:
    struct Device {
        PtyPort pty;
        int number;
        const char* title;
    };
    struct Reply {
        int64_t due;
        Device* device;
        std::string bytes;
    };

    int64_t nowMs() const;
    void heard(Device& device);
    void queue(Reply reply);
    void sendDue();
    void readControl();
    void command(const std::string& line);
    std::string status() const;
    void say(const std::string& line);
    void log(const Device& device, const char* direction, const std::string& bytes);
    std::string portLine(const Device& device) const;

    SimOptions options_;
    PortasalModel portasal_;
    ThermometerModel air_;
    Device portasalPort_;
    Device airPort_;
    std::deque<Reply> replies_;
    std::string controlInput_;
    bool controlOpen_ = true;
    bool quit_ = false;
    // Replies leave in two writes: their first splitAt_ bytes, the rest splitMs_ later.
    size_t splitAt_ = 0;
    int64_t splitMs_ = 0;
    int64_t startMs_ = 0;
};

// Makes SIGINT, SIGTERM and SIGHUP end run() cleanly; false when that cannot be set up.
bool CatchEndSignals();

}  // namespace vesk::sim
