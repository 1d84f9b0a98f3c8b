#include "instrument/air_thermometer.h"

#include <optional>

#include "core/lenient_number.h"
#include "core/picture_format.h"
#include "core/vb_strings.h"
#include "core/vesk.h"

namespace vesk {

namespace {

// A cold lab can really read below 10 degrees; after this many such readings the analyst
// decides instead of the loop asking the meter for ever.
constexpr int kColdReadings = 10;
constexpr int kRunFormPort = 2;

SerialSettings ThermometerSettings() {
    return SerialSettings{};  // 9600, no parity, 8 data bits, 1 stop bit, no flow control
}

// Two digits before the first point and one after it; further decimals are cut.
std::optional<std::string> CutReading(const std::string& reply) {
    const size_t point = reply.find('.');
    if (point == std::string::npos || point < 2) return std::nullopt;
    return Format(Val(reply.substr(point - 2, 4)), "00.0");
}

// OK to ask the meter again, Cancel to enter the temperature by hand.
bool AskAgain(Vesk& v) {
    return v.MsgBox(
               "Air Thermometer not reading - be sure the temperature meter is on then "
               "press OK (or Cancel to enter value manually)",
               Buttons::OKCancel, "Turn on Air Temp Meter or enter air T manually") == Answer::OK;
}

bool KeepReadingCold(Vesk& v, const std::string& last) {
    return v.MsgBox("The air thermometer has read below 10 degrees " +
                        std::to_string(kColdReadings) + " times (last " + last +
                        "). Yes to read it again, No to keep " + last + ".",
                    Buttons::YesNo, "Air Temperature below 10?") == Answer::Yes;
}

// The polling loop both routines share; `show` puts a reading on the caller's boxes. False
// when the port failed, the meter was silent or its reply could not be cut.
template <typename Show>
bool PollThermometer(Vesk& v, SerialPort& port, std::string& value, bool trimReply, Show show) {
    std::string unapplied;
    if (!port.isOpen() && !port.open(ThermometerSettings(), unapplied)) return false;
    int cold = 0;
    while (Val(value) < 10) {
        if (cold == kColdReadings) {
            if (!KeepReadingCold(v, value)) break;
            cold = 0;
        }
        if (!port.write("D\r")) return false;
        v.clock().sleep(500);
        std::string reply = port.readAll();
        if (trimReply) reply = Trim(reply);
        if (reply.empty()) return false;
        const std::optional<std::string> reading = CutReading(reply);
        if (!reading) return false;
        value = *reading;
        v.state.airTempReading = value;
        show(value);
        ++cold;
    }
    port.close();
    return true;
}

}  // namespace

void ReadAirTemperature(Vesk& v, std::string& value) {
    FrmVeskAquire& aq = v.frmVeskAquire;
    SerialPort& port = *aq.MSComm2;
    // An open port is closed first, so that its number can be set.
    if (port.isOpen()) port.close();
    if (!port.setPortNumber(ToInt16Round(Val(v.state.cfgLines[24])))) return;
    for (;;) {
        const bool read = PollThermometer(v, port, value, false, [&](const std::string& t) {
            aq.txtStaInfo[2].text = Trim(t);
            aq.txtAirT.text = t;
            aq.txtAirT.back = colors::green;
            aq.txtAirT.tip =
                "Communication to com port " + Trim(v.state.cfgLines[24]) + " is good!";
        });
        if (read) return;
        // A silent meter is a failed read like any other: no value stands in for a reading.
        if (port.isOpen()) port.close();
        if (!AskAgain(v)) {
            v.frmAirTemp.show();
            return;
        }
    }
}

void ReadRunFormAirTemperature(Vesk& v, std::string& value) {
    auto& port = v.frmAirTemp.runFormPort;
    if (!port) {
        port = v.platform.createSerialPort();
        if (!port->setPortNumber(kRunFormPort)) return;
    }
    for (;;) {
        if (PollThermometer(v, *port, value, true,
                            [&](const std::string& t) { v.frmStaRun.Text2[6].text = Trim(t); }))
            return;
        // Told, so that an empty box is not taken for a reading; Cancel leaves it to be typed.
        if (port->isOpen()) port->close();
        if (!AskAgain(v)) return;
    }
}

}  // namespace vesk
