#pragma once

namespace vesk {

struct Vesk;

// Load of the configuration editor: its fields take the configuration lines.
void FrmEditCfgLoad(Vesk& v);

}  // namespace vesk
