// The air thermometer answering with any bytes, read by the acquisition window and by the
// station run form. A read gives back the value it started with, the run's start value, or
// a reading cut to "00.0" from two digits before the reply's first point and one after.

#include <deque>
#include <string>

#include "core/lenient_number.h"
#include "core/picture_format.h"
#include "core/vb_strings.h"
#include "core/vesk.h"
#include "fuzz_platform.h"
#include "instrument/air_thermometer.h"

namespace vesk::fuzz {
namespace {

class FuzzedThermometer : public SerialDevice {
public:
    std::deque<std::string> replies;
    std::vector<std::string> heard;
    std::vector<std::string> feed(const std::string& bytes, int64_t) override {
        if (bytes.find('\r') == std::string::npos) return {};
        heard.push_back(replies.empty() ? std::string() : replies.front());
        if (!replies.empty()) replies.pop_front();
        if (heard.back().empty()) return {};
        return {heard.back()};
    }
};

// What a read may leave in its value: where it started, the run's start value, or a cut
// of one of the replies it got.
bool Plausible(const std::string& value, const std::string& before, const std::string& start,
               const std::vector<std::string>& heard) {
    if (value == before || value == start) return true;
    for (const std::string& reply : heard) {
        // The station run form trims the reply before cutting it.
        for (const std::string& r : {reply, Trim(reply)}) {
            const size_t point = r.find('.');
            if (point == std::string::npos || point < 2) continue;
            if (value == Format(Val(r.substr(point - 2, 4)), "00.0")) return true;
        }
    }
    return false;
}

}  // namespace
}  // namespace vesk::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vesk;
    using namespace vesk::fuzz;
    Input in(data, size);
    ResetRoot();
    PutSampleCruise();
    FuzzPlatform platform(in);
    auto meter = std::make_shared<FuzzedThermometer>();
    platform.bus.devices[3] = meter;  // configuration line 24
    platform.bus.devices[2] = meter;  // the station run form's own port
    Vesk v(platform);
    StartProgram(v);
    RunState& s = v.state;
    s.airTemp = in.piece(8);
    std::string value = in.piece(8);
    const size_t count = in.byte() % 16 + 1;
    for (size_t i = 0; i < count; ++i) meter->replies.push_back(in.piece(24));

    const std::string before = value;
    ReadAirTemperature(v, value);
    FUZZ_CHECK(Plausible(value, before, s.airTemp, meter->heard), value.c_str());
    if (v.frmVeskAquire.txtAirT.back == colors::green)
        FUZZ_CHECK(Plausible(v.frmVeskAquire.txtAirT.text, "", "", meter->heard),
                   "the AirT box shows no reading");

    std::string formValue = in.piece(8);
    const std::string formBefore = formValue;
    meter->heard.clear();
    ReadRunFormAirTemperature(v, formValue);
    FUZZ_CHECK(Plausible(formValue, formBefore, formBefore, meter->heard), formValue.c_str());
    return 0;
}
