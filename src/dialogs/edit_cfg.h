#pragma once

namespace vesk {

struct Vesk;

// Load of the configuration editor: its fields take the configuration lines.
void FrmEditCfgLoad(Vesk& v);
// A field left; only the cruise (field 2) may start a new cruise.
void EditCfgFieldLostFocus(Vesk& v, int index);
// Update/Save (0) or Cancel (1).
void EditCfgCommand(Vesk& v, int index);

}  // namespace vesk
