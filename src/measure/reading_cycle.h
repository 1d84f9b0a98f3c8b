#pragma once

#include <string>
#include <vector>

namespace vesk {

struct Vesk;

// A tick of the reading timer: the START caption decides what is sent.
void Timer1Tick(Vesk& v);
// One conductivity reply into the ring of the last avgCount readings.
void AddReading(Vesk& v, const std::string& reply);
double SampleStdDev(const std::vector<double>& values);
void ResetForNextRead(Vesk& v);
void ClearCrBoxes(Vesk& v);
void ClearReadingDisplays(Vesk& v);
// avgCount from configuration line 22 (5 unless that is a positive number) and an empty ring.
void SizeReadings(Vesk& v);

}  // namespace vesk
