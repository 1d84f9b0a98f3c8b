// The station's CTD bottle CSV of any content: LoadStationCsv, then the data log filled
// with its salinities. A stored row k always names bottle k in its field 8, no field holds a
// comma, and the table keeps its size.

#include <string>

#include "core/data_log.h"
#include "core/lenient_number.h"
#include "core/vesk.h"
#include "fuzz_platform.h"
#include "output/database_export.h"
#include "station/next_station.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vesk;
    using namespace vesk::fuzz;
    Input in(data, size);
    const uint8_t how = in.byte();
    const std::string csv = in.rest();
    Input answers(data, 0);

    ResetRoot();
    PutSampleCruise();
    // The SALT folder of the salt base files leads to its sibling CSV.
    PutFile("C/MERID/2019/1904/CSV/1904001.csv", csv);
    FuzzPlatform platform(answers);
    Vesk v(platform);
    StartProgram(v);
    RunState& s = v.state;
    if (how & 1) v.frmStaRun.load();

    FUZZ_CHECK(LoadStationCsv(v, "001"), "a file that exists could not be read");
    FUZZ_CHECK(s.stationCsvLoaded, "the file was there");
    FUZZ_CHECK(s.stationCsvTable.size() == 101, "the table's rows");
    for (size_t k = 0; k < s.stationCsvTable.size(); ++k) {
        bool filled = false;
        for (const std::string& cell : s.stationCsvTable[k]) {
            FUZZ_CHECK(cell.find(',') == std::string::npos, "a comma inside a field");
            filled = filled || !cell.empty();
        }
        FUZZ_CHECK(s.stationCsvTable[k][90].empty(), "a 91st field");
        if (k > 0 && filled)
            FUZZ_CHECK(ToInt16Round(Val(s.stationCsvTable[k][8])) == static_cast<int>(k),
                       ("row " + std::to_string(k) + " names another bottle").c_str());
    }

    s.runOpening = (how & 2) != 0;
    s.whatsNext = "NEWSTA";
    FillDataLog(v);
    const Grid& log = v.frmVeskAquire.datalog;
    FUZZ_CHECK(log.rows() == kDataLogRows && log.cols() == kDataLogCols, "the data log");
    return 0;
}
