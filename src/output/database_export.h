#pragma once

#include <array>
#include <string>
#include <vector>

namespace vesk {

struct Vesk;

inline constexpr const char* kSaltDbHeader =
    "CruzID,Line,Station,ProcNum,SampNum,Niskin,Depth,VeskTemp,CondRatio0,CondRatio1,"
    "AveCondRatio,Salinity0,Salinity1,AveSalinity,CTDSalinity,AveSal-CTDSal,SaltBox,DrawDate,"
    "StartRun,RunTime,ReadCount,Analyst,CondReads,DrawComments,RunComments";

// The lines one save adds to the cruise's database CSV; they reach the file together.
struct SaltDb {
    std::string lineSta;  // the Line and Station fields, joined by ","
    std::vector<std::string> lines;
};

// Line.Sta text as the Line and Station fields: "081.5 042.5", "81.50", "Line.Sta".
std::string LineStaFields(const std::string& text);

// Completes saltDbCsv and starts the batch, with the header when the file is new.
void OpenSaltDb(Vesk& v, SaltDb& db);
// One saved row; cells are c0..c18 as the report formatted them.
void WriteSaltDbRow(Vesk& v, SaltDb& db, const std::array<std::string, 19>& cells);
// Appends the batch; false when the file could not be written.
bool CloseSaltDb(Vesk& v, SaltDb& db);

// The station's CTD bottle CSV into stationCsvTable. False only when the file exists
// but cannot be read; a missing file is not a failure.
bool LoadStationCsv(Vesk& v, const std::string& procNum);

}  // namespace vesk
