#pragma once

namespace vesk {

struct Vesk;

void FrmCreateBaseLoad(Vesk& v);
// Enter moves on to the next field, as Tab does.
void CreateBaseKeyPress(Vesk& v, int index, int& keyAscii);
void CreateBaseCommand(Vesk& v, int index);

}  // namespace vesk
