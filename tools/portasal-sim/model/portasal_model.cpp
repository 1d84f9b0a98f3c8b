#include "portasal_model.h"

#include <cstdio>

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

}  // namespace

std::vector<std::string> PortasalModel::feed(std::string_view bytes) {
    std::vector<std::string> replies;
    for (const std::string& command : Commands(pending_, bytes)) {
        std::string reply = answer(command);
        if (!reply.empty()) replies.push_back(reply);
    }
    return replies;
}

std::string PortasalModel::answer(const std::string& query) const {
    if (silent) return {};
    if (!garbage.empty()) return garbage;
    char text[32];
    if (query == "M?") {
        const int code = knob == Knob::Read ? 1 : knob == Knob::Stdby ? 2 : 4;
        std::snprintf(text, sizeof text, "1,%d\r\n", code);
    } else if (query == "R?") {
        std::snprintf(text, sizeof text, "%.5f\r\n", ratio);
    } else if (query == "T?") {
        std::snprintf(text, sizeof text, "%.3f\r\n", bathTemp);
    } else {
        return {};
    }
    return text;
}

std::vector<std::string> ThermometerModel::feed(std::string_view bytes) {
    std::vector<std::string> replies;
    for (const std::string& command : Commands(pending_, bytes))
        if (command == "D" && !silent) replies.push_back(reading + "\r\n");
    return replies;
}

}  // namespace vesk::sim
