#pragma once

#include <string>

namespace vesk {

struct Vesk;

// The air thermometer on the acquisition window's second port (configuration line 24).
void ReadAirTemperature(Vesk& v, std::string& value);
// The same on the station run form's own port, port 2.
void ReadRunFormAirTemperature(Vesk& v, std::string& value);

}  // namespace vesk
