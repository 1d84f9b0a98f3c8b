#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vesk::sim {

enum class Knob { Read, Stdby, Zero };

const char* KnobName(Knob k);

// The Portasal as its serial line sees it: queries end in CR, each answered with one
// short text and a line end. Shared by the test platform and the simulator.
//
// By default every answer is exact and immediate, so the test platform can set `ratio` and
// see it in the next answer. `load` and `noise` make it behave like the real cell.
class PortasalModel {
public:
    Knob knob = Knob::Stdby;  // decides only the answer to "M?"
    // Of the water in the cell. Setting it is an instant change: a value other than the one
    // `load` is settling toward ends the settling.
    double ratio = 0.99313;
    double bathTemp = 24.0;
    bool silent = false;  // answers nothing
    std::string garbage;  // when set, every answer is this text instead
    // How fast the reading follows new water after `load`; 0 or less is instant.
    double settleSeconds = 20.0;
    // Standard deviation of the noise on every reported ratio; 0 keeps answers exact.
    double noise = 0;

    // Bytes from the system, arriving at nowMs; the answers to every query they complete.
    std::vector<std::string> feed(std::string_view bytes, int64_t nowMs);
    // As if they arrived when the model last heard of the time.
    std::vector<std::string> feed(std::string_view bytes);
    std::string answer(const std::string& query, int64_t nowMs);
    std::string answer(const std::string& query);

    // New water in the cell: the reading moves from what it shows now toward newRatio.
    void load(double newRatio, int64_t nowMs);
    // The ratio the cell shows at nowMs, before noise and rounding.
    double reportedRatio(int64_t nowMs) const;
    // Restarts the noise sequence; the same seed always gives the same noise.
    void seed(uint64_t s);
    int64_t lastTime() const { return lastMs_; }

private:
    double gaussian();

    std::string pending_;
    int64_t lastMs_ = 0;
    bool settling_ = false;
    double settleFrom_ = 0;
    double settleTo_ = 0;
    int64_t loadedMs_ = 0;
    uint64_t rng_ = 1;
};

// The air thermometer: "D" CR is answered with the temperature.
class ThermometerModel {
public:
    std::string reading = "23.47";
    bool silent = false;

    std::vector<std::string> feed(std::string_view bytes);

private:
    std::string pending_;
};

}  // namespace vesk::sim
