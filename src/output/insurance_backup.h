#pragma once

#include <string>

namespace vesk {

struct Vesk;

inline constexpr const char* kInsuranceHeader =
    "Sta,Samp,Btl,Dpth,RunTemp,CR0,CR1,AvCR,S0,S1,AvS,MrkS,Btl-CTD,Box,DrawCom,RunCom";

// The committed row and its grabs, appended at once to the local and insurance copies.
void AppendSampleLines(Vesk& v, int row);
// The station and standards boxes as they stand, once the analyst confirmed readings.
void AppendRunInfoLine(Vesk& v);
// A new insurance file starts with its header line.
// Only into a file that is missing or empty: an existing backup is never touched.
void WriteInsuranceHeader(Vesk& v);

std::string SampleLine(Vesk& v, int row);
std::string CondReadsLine(Vesk& v);
std::string RunInfoLine(Vesk& v);

}  // namespace vesk
