#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vesk::sim {

enum class Knob { Read, Stdby, Zero };

const char* KnobName(Knob k);

// The Portasal as its serial line sees it: queries end in CR, each answered with one
// short text and a line end. Shared by the test platform and the simulator.
class PortasalModel {
public:
    Knob knob = Knob::Stdby;
    double ratio = 0.99313;  // of the water in the cell
    double bathTemp = 24.0;
    bool silent = false;  // answers nothing
    std::string garbage;  // when set, every answer is this text instead

    // Bytes from the system; the answers to every query they complete.
    std::vector<std::string> feed(std::string_view bytes);
    std::string answer(const std::string& query) const;

private:
    std::string pending_;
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
