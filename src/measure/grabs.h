#pragma once

namespace vesk {

struct Vesk;
class Grid;

// Looks for two agreeing grabs among the newest ones; when it finds them they stand in
// txtCR(0) and txtCR(1) and `found` becomes true. From six grabs on the analyst picks.
void AutoPickPair(Vesk& v, bool& found);
// txtBlank(9) = first ratio minus second, txtCR(3) = their single-precision average.
void ShowPairAverage(Vesk& v);
// Records the accepted pair in data-log row `row`, with salinity and the backup lines.
// False, with nothing written, when a standard finds no row of its own.
bool AcceptSample(Vesk& v, int row);
// The row holds a sample: one still to be run or one already run, not a standard's.
bool HoldsSample(const Grid& log, int row);

}  // namespace vesk
