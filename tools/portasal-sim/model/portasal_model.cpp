#include "portasal_model.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace vesk::sim {

const char* KnobName(Knob k) {
    switch (k) {
        case Knob::Read: return "READ";
        case Knob::Stdby: return "STDBY";
        case Knob::Zero: return "ZERO";
    }
    return "?";
}

namespace {

// Splits off every command that a CR completes; empty commands are dropped.
std::vector<std::string> Commands(std::string& pending, std::string_view bytes) {
    std::vector<std::string> commands;
    for (char c : bytes) {
        if (c == '\r') {
            if (!pending.empty()) commands.push_back(pending);
            pending.clear();
        } else if (c != '\n') {
            pending += c;
        }
    }
    return commands;
}

// splitmix64: tiny, and the same sequence on every compiler, which the standard
// distributions do not promise.
uint64_t NextRandom(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// In (0, 1]: never 0, so its logarithm is finite.
double Uniform(uint64_t& state) {
    return static_cast<double>((NextRandom(state) >> 11) + 1) * 0x1.0p-53;
}

}  // namespace

std::vector<std::string> PortasalModel::feed(std::string_view bytes, int64_t nowMs) {
    lastMs_ = nowMs;
    std::vector<std::string> replies;
    for (const std::string& command : Commands(pending_, bytes)) {
        std::string reply = answer(command, nowMs);
        if (!reply.empty()) replies.push_back(reply);
    }
    return replies;
}

std::vector<std::string> PortasalModel::feed(std::string_view bytes) {
    return feed(bytes, lastMs_);
}

std::string PortasalModel::answer(const std::string& query) {
    return answer(query, lastMs_);
}

std::string PortasalModel::answer(const std::string& query, int64_t nowMs) {
    if (silent) return {};
    if (!garbage.empty()) return garbage;
    char text[64];
    if (query == "M?") {
        const int code = knob == Knob::Read ? 1 : knob == Knob::Stdby ? 2 : 4;
        std::snprintf(text, sizeof text, "1,%d\r\n", code);
    } else if (query == "R?") {
        double value = reportedRatio(nowMs);
        // No draw without noise, so switching noise on later starts the seeded sequence.
        if (noise > 0) value += noise * gaussian();
        std::snprintf(text, sizeof text, "%.5f\r\n", value);
    } else if (query == "T?") {
        std::snprintf(text, sizeof text, "%.3f\r\n", bathTemp);
    } else {
        return {};
    }
    return text;
}

void PortasalModel::load(double newRatio, int64_t nowMs) {
    // Water loaded while the last is still settling starts from what the cell shows.
    settleFrom_ = reportedRatio(nowMs);
    settleTo_ = newRatio;
    loadedMs_ = nowMs;
    settling_ = true;
    ratio = newRatio;
    lastMs_ = nowMs;
}

double PortasalModel::reportedRatio(int64_t nowMs) const {
    if (!settling_ || ratio != settleTo_ || settleSeconds <= 0) return ratio;
    const double elapsed = nowMs > loadedMs_ ? static_cast<double>(nowMs - loadedMs_) : 0.0;
    return ratio + (settleFrom_ - ratio) * std::exp(-elapsed / (settleSeconds * 1000.0));
}

void PortasalModel::seed(uint64_t s) {
    rng_ = s;
}

// Box-Muller; the second value of each pair is dropped to keep the state a single word.
double PortasalModel::gaussian() {
    const double u1 = Uniform(rng_);
    const double u2 = Uniform(rng_);
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
}

std::vector<std::string> ThermometerModel::feed(std::string_view bytes) {
    std::vector<std::string> replies;
    for (const std::string& command : Commands(pending_, bytes))
        if (command == "D" && !silent) replies.push_back(reading + "\r\n");
    return replies;
}

}  // namespace vesk::sim
