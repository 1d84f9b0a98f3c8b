#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/fake/fake_serial.h"
#include "portasal_model.h"

namespace vesk::fuzz {

// The Portasal as the test platform simulates it, except that an answer may be replaced by
// batches of any bytes, each arriving as a receive event of its own.
class FuzzedPortasal : public SerialDevice {
public:
    sim::PortasalModel model;
    std::deque<std::vector<std::string>> planned;

    std::vector<std::string> feed(const std::string& bytes, int64_t nowMs) override {
        std::vector<std::string> answers = model.feed(bytes, nowMs);
        if (answers.empty() || planned.empty()) return answers;
        answers = std::move(planned.front());
        planned.pop_front();
        return answers;
    }
};

}  // namespace vesk::fuzz
