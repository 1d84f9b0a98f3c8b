#pragma once

namespace vesk {

struct Vesk;

// The data log's last row that takes data (124).
int LastDataRow(const Vesk& v);
// True when `count` rows fit below dataRow. Otherwise the analyst is told why station
// `staNum` is not loaded, and START offers Save+Print.
bool StationFitsDataLog(Vesk& v, int count);
// True when a row is left below dataRow for the next reading. Otherwise the analyst is
// told the data log is full, and START offers Save+Print.
bool RowLeftForNextReading(Vesk& v);

}  // namespace vesk
