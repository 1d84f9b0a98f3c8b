#pragma once

namespace vesk {

struct Vesk;

void FrmAddSampleLoad(Vesk& v);
// Insert Sample (0) or Cancel (1).
void AddSampleCommand(Vesk& v, int index);

}  // namespace vesk
