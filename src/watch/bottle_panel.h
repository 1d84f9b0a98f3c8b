#pragma once

#include <string>
#include <vector>

namespace vesk {

struct Vesk;

// What is being measured now, worked out from the run as it stands.
struct BottlePanel {
    std::string station;
    std::string kind;  // "SAMPLE", "SUB2", ...
    std::string sample, niskin;
    int row = 0;                         // the data-log row the next acceptance writes; 0 when none
    int grab = 0;                        // the grab being taken, from 1
    std::vector<std::string> lastGrabs;  // the last two grabs, older first
    std::string difference;              // between them, "0.00000"
    std::string criterion;
    bool agree = false;
    std::vector<std::string> toRun;  // "Smp/Nis" of the station's bottles after this one
};

BottlePanel CurrentBottle(const Vesk& v);

}  // namespace vesk
