#pragma once

#include <string>

namespace vesk {

class FakePlatform;

// A cruise as the tests and pictures meet it: vesk.cfg (processing number 001, COM1, five
// readings), the salt base file salt001 with three samples, the analysts file and the local
// data folder, all on the drives under `root` (C:\ is root/C).
bool WriteSampleCruise(const std::string& root);
bool WriteSampleCruise(FakePlatform& platform);

}  // namespace vesk
