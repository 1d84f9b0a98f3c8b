/*
 * Button handlers of the air temperature window; AirTempCommand picks one by index.
 */
#pragma once

namespace vesk {

struct Vesk;

void AirTempUpdateClick(Vesk& v);
void AirTempOkClick(Vesk& v);
void AirTempCommand(Vesk& v, int index);

}  // namespace vesk
