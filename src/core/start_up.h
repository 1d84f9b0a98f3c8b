#pragma once

namespace vesk {

struct Vesk;

// Load of the acquisition window: resets the run and reads the configuration.
void FrmVeskAquireLoad(Vesk& v);

}  // namespace vesk
