// The Portasal's receive handler in a running program: the analyst's actions, the knob, the
// time passing, the cable pulled and plugged, and answers replaced by batches of any bytes,
// delivered through the test platform's serial port. Whatever arrives, the kept reply is at
// most 8 characters, and so is what the output box shows, and the reading ring stays in its bounds.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/vb_strings.h"
#include "core/vesk.h"
#include "fuzz_platform.h"
#include "instrument/portasal_link.h"
#include "portasal_device.h"

namespace vesk::fuzz {
namespace {

constexpr int kMostSteps = 300;

void CheckLink(Vesk& v) {
    const FrmVeskAquire& aq = v.frmVeskAquire;
    const RunState& s = v.state;
    // The bath temperature's read keeps 6 characters without showing them; a receive keeps 8.
    FUZZ_CHECK(aq.lastReply.size() <= 8, aq.lastReply.c_str());
    FUZZ_CHECK(aq.Text1.text.size() <= 8 || aq.Text1.text == "Portasal Output",
               aq.Text1.text.c_str());
    FUZZ_CHECK(s.readings.empty() || (s.readSlot >= 0 && s.readSlot <= 32767), "the reading slot");
    const std::string& knob = aq.Label2[1].caption;
    FUZZ_CHECK(knob == "Function" || knob == "READ" || knob == "STDBY" || knob == "ZERO",
               knob.c_str());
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
    auto portasal = std::make_shared<FuzzedPortasal>();
    portasal->model.settleSeconds = 0;
    platform.bus.devices[platform.portasalPort] = portasal;
    Vesk v(platform);
    StartProgram(v);
    FrmVeskAquire& aq = v.frmVeskAquire;
    FakeClock& clock = platform.fakeClock;

    // VESK_FUZZ_TRACE=1 shows what an input does, step by step.
    static const bool trace = std::getenv("VESK_FUZZ_TRACE") != nullptr;
    for (int step = 0; step < kMostSteps && !in.empty() && !platform.ended; ++step) {
        const int action = in.byte() % 14;
        switch (action) {
            case 0: aq.click("Command1"); break;
            case 1:
                if (v.frmStartup.visible) v.frmStartup.click("cmdOK");
                break;
            case 2: clock.runUntil(clock.nowMs() + in.byte() * 20); break;
            case 3: portasal->model.knob = static_cast<sim::Knob>(in.byte() % 3); break;
            case 4: {
                std::vector<std::string> batches(in.byte() % 4 + 1);
                for (std::string& batch : batches) batch = in.piece(16);
                portasal->planned.push_back(std::move(batches));
                break;
            }
            case 5: portasal->model.ratio = 0.95 + in.byte() / 1000.0; break;
            case 6:
                if (in.byte() & 1)
                    platform.bus.unplug(platform.portasalPort);
                else
                    platform.bus.plug(platform.portasalPort);
                break;
            // A change of the line's state reaches the handler as the port reports it.
            case 7: PortasalOnComm(v, CommEvent::Other); break;
            case 8:
                if (v.frmStaRun.visible) v.frmStaRun.click("cmdOK");
                break;
            case 9: aq.click("Option1(" + std::to_string(in.byte() % 5) + ")"); break;
            case 10: aq.keyDown(KeyF2 + in.byte() % 9); break;
            case 11: portasal->model.bathTemp = in.byte() / 8.0; break;
            case 12: portasal->model.silent = !portasal->model.silent; break;
            case 13: aq.keyDown(KeySpace); break;
        }
        CheckLink(v);
        if (trace)
            std::fprintf(stderr, "%3d step %2d: %-16s query %-4s reply %-10s knob %s\n", step,
                         action, aq.Command1.caption.c_str(), Escaped(aq.Text4[0].text).c_str(),
                         Escaped(aq.lastReply).c_str(), aq.Label2[1].caption.c_str());
    }
    return 0;
}
