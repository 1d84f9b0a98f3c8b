#pragma once

namespace vesk {

struct Vesk;

// Looks for two agreeing grabs among the newest ones; when it finds them they stand in
// txtCR(0) and txtCR(1) and `found` becomes true. From six grabs on the analyst picks.
void AutoPickPair(Vesk& v, bool& found);
// txtBlank(9) = first ratio minus second, txtCR(3) = their single-precision average.
void ShowPairAverage(Vesk& v);
// Records the accepted pair in data-log row `row`, with salinity and the backup lines.
void AcceptSample(Vesk& v, int row);

}  // namespace vesk
