// ParsePortasalReply on replies of any bytes, in every state of the run the parser tells
// apart. A knob report that says READ arms the reading outside the flushing states; a
// conductivity reading reaches the reading cycle; nothing else leaves the parser's bounds.

#include <string>

#include "core/lenient_number.h"
#include "core/vb_strings.h"
#include "core/vesk.h"
#include "fuzz_platform.h"
#include "instrument/portasal_link.h"

namespace vesk::fuzz {
namespace {

const char* const kCaptions[] = {"LOAD SUB1",    "READING SUB1",   "SAVE SUB1",   "STDBY+FLUSH",
                                 "BATH_T",       "NEXT READ",      "LOAD SAMPLE", "READING SAMPLE",
                                 "LOAD STATION", "NEXT STA",       "SAVE+PRINT",  "LOAD ?",
                                 "LOAD PLIMO",   "READING IAPSO2", "EDIT MODE"};
const char* const kNext[] = {"SUB1",  "SUB2",   "SAMPLE",  "PLIMO",    "PLIMO2",
                             "IAPSO", "IAPSO2", "END SUB", "NEXT STA", "STATION"};

template <typename T, size_t N>
T Pick(Input& in, T (&list)[N]) {
    return list[in.byte() % N];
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
    Vesk v(platform);
    StartProgram(v);
    FrmVeskAquire& aq = v.frmVeskAquire;
    RunState& s = v.state;
    // A run open, so the reading ring has its size.
    aq.click("Command1");
    if (v.frmStartup.visible) v.frmStartup.click("cmdOK");

    while (!in.empty() && !platform.ended) {
        aq.Command1.caption = Pick(in, kCaptions);
        s.whatsNext = Pick(in, kNext);
        s.grabCount = static_cast<int16_t>(in.byte() % 8);
        s.knobAtRead = in.byte() & 1;
        s.dataRow = static_cast<int16_t>(in.byte() % 4);
        s.sampleIndex = static_cast<int16_t>(in.byte() % 4);
        const std::string reply = in.piece(24);
        const std::string caption = aq.Command1.caption;

        ParsePortasalReply(v, reply);

        const size_t comma = reply.find(',');
        if (comma == std::string::npos) {
            if (reply.size() == 8 && Contains(reply, ".") && Val(reply) < 1.15)
                FUZZ_CHECK(aq.txtStats[1].text == reply, "a reading did not reach the cycle");
            continue;
        }
        const auto code = KnobCode(Right(reply, static_cast<int>(comma) + 2));
        if (Contains(reply, "1,1") && caption != "STDBY+FLUSH" && caption != "BATH_T" &&
            code != 2.0 && code != 4.0)
            FUZZ_CHECK(s.knobAtRead && aq.Label2[1].caption == "READ",
                       "a READ report did not arm the reading");
    }
    return 0;
}
