// A salt base file of any content, read the ways the program reads one: the station run
// form's start-up, FindBaseFile (with and without a processing number), LoadStation and the
// data log filled from it. Whatever the file says, the tables keep their sizes, the
// processing number taken from it names no folder, and the run's files stay on their drives.

#include <string>

#include "core/data_log.h"
#include "core/vb_strings.h"
#include "core/vesk.h"
#include "fuzz_platform.h"
#include "station/backup_reload.h"
#include "station/base_files.h"
#include "station/next_station.h"
#include "station/station_loading.h"

namespace vesk::fuzz {
namespace {

void CheckOnDrive(FuzzPlatform& p, const std::string& path, const char* what) {
    if (path.empty()) return;
    const std::string host = p.map.hostPath(path);
    FUZZ_CHECK(host.rfind(Root() + "/C/", 0) == 0, (std::string(what) + ": " + host).c_str());
}

void CheckState(Vesk& v, FuzzPlatform& p) {
    const RunState& s = v.state;
    FUZZ_CHECK(s.baseRowsRead >= 0 && s.baseRowsRead <= 150, "baseRowsRead");
    FUZZ_CHECK(s.baseRowCount >= 0 && s.baseRowCount <= 149, "baseRowCount");
    FUZZ_CHECK(s.baseData.size() == 151 && s.stationCsvTable.size() == 101, "the tables");
    const Grid& log = v.frmVeskAquire.datalog;
    FUZZ_CHECK(log.rows() == kDataLogRows && log.cols() == kDataLogCols, "the data log");
    FUZZ_CHECK(s.saltCase.empty() || s.saltCase.size() >= 3, "the salt case is padded");
    for (const std::string* file : {&s.insuranceCsv, &s.prnFile, &s.conFile, &s.localDataCsv,
                                    &s.localConFile, &s.localPrnFile, &s.saltDbCsv})
        CheckOnDrive(p, *file, "a run file off its drive");
}

}  // namespace
}  // namespace vesk::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vesk;
    using namespace vesk::fuzz;
    Input in(data, size);
    const uint8_t how = in.byte();
    Input answers(data, 0);  // the file is there: nothing should need asking
    const std::string file = in.rest();

    ResetRoot();
    PutSampleCruise();
    PutFile(std::string(kSaltHostFolder) + "salt001", file);
    FuzzPlatform platform(answers);
    Vesk v(platform);
    StartProgram(v);
    RunState& s = v.state;

    if (how & 1) {
        // START's way: the station run form loads and looks for the station.
        v.frmStaRun.load();
    } else {
        std::string number = (how & 2) ? "" : "001";
        std::string folder = kSaltFolder;
        s.baseFileName = kSaltFolder + std::string("salt001");
        FindBaseFile(v, number, folder);
        // A number read from the file must not carry a path into the run's file names.
        FUZZ_CHECK(number.find_first_of("\\/:") == std::string::npos, number.c_str());
        FUZZ_CHECK(folder == kSaltFolder, "FindBaseFile moved the folder");
        CheckState(v, platform);
        std::string path = s.baseFileName;
        LoadStation(v, path);
    }
    CheckState(v, platform);

    s.runOpening = (how & 4) != 0;
    s.staInfoEdited = (how & 8) != 0;
    s.dataRow = static_cast<int16_t>((how >> 4) * 8);
    s.whatsNext = "NEWSTA";
    FillDataLog(v);
    CheckState(v, platform);
    // A station larger than the data log is the station loading's to refuse; one that fits
    // ends where its count says.
    if (s.dataRow + s.baseSampleCount < kDataLogRows)
        FUZZ_CHECK(s.stationLastRow == s.dataRow + s.baseSampleCount, "stationLastRow");
    FillRemainingSamples(v, static_cast<int16_t>(how >> 5));
    CheckState(v, platform);
    return 0;
}
