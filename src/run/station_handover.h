#pragma once

namespace vesk {

struct Vesk;

// "LOAD STATION" or "LOAD SAMPLE": asks whether to load the station's samples. True when
// the press goes on to start a reading.
bool AskForStation(Vesk& v);
// "NEXT STA" in station mode: asks whether to run another station.
void AskForNextStation(Vesk& v);

}  // namespace vesk
