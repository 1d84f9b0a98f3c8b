#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/date_time.h"

namespace vesk {

// The run-wide state: one record shared by every window and routine for the whole
// process. Flags are bool here and written out as -1/0 with Flag16.
struct RunState {
    // Configuration
    std::array<std::string, 31> cfgLines;
    std::string cruisePrefix;
    std::string cruiseYYMM;
    std::string saltBasePath;
    std::string localDataPath;

    // Run identity
    std::string procNum;
    std::string staNum;
    std::string runFirstProcNum;
    std::string prevProcNum;

    // Run progress
    std::string whatsNext;
    std::string savedWhatsNext;
    int16_t grabCount = 0;
    int16_t sampleIndex = 0;
    int16_t baseSampleCount = 0;
    int16_t dataRow = 0;
    int16_t wordIndex = 0;
    int16_t editRow = 0;
    int16_t editSampleIndex = 0;
    // The data-log rows the last backup reload wrote (0 before any).
    int16_t reloadFirstRow = 0;
    int16_t reloadLastRow = 0;

    // Flags
    bool runOpening = false;
    bool stationPromptPending = false;
    bool stationMode = false;
    bool subCalMode = false;
    bool ranIapso = false;
    bool ranPlimo = false;
    bool continuedFromBackup = false;
    bool savingImportedRun = false;
    bool knobAtRead = false;
    bool timerWasOn = false;
    bool staInfoEdited = false;
    bool manualCrPicked = false;
    bool runIndividual = false;
    bool portConnected = false;

    // Reading statistics
    std::vector<float> readings;
    int16_t avgCount = 0;
    int16_t readSlot = 0;
    int16_t readCount = 0;
    float readingAverage = 0;
    std::string bathTemp;
    std::array<float, 11> grabValues{};  // slots 1..10

    // Station data and the run's file names
    std::vector<std::array<std::string, 19>> baseData =
        std::vector<std::array<std::string, 19>>(151);
    std::string saltCase;
    DateTime drawDateTime;
    int16_t baseRowsRead = 0;
    int16_t baseRowCount = 0;
    int16_t stationLastRow = 0;
    std::string baseFileName;
    std::string prnFile;
    std::string insuranceCsv;
    std::string localDataCsv;
    std::string localPrnFile;
    std::string localConFile;
    std::string conFile;
    std::string saltDbCsv;

    // The station's CTD bottle table, rows 0..100 by columns 0..90
    std::vector<std::array<std::string, 91>> stationCsvTable =
        std::vector<std::array<std::string, 91>>(101);
    std::string stationCsvPath;
    bool stationCsvLoaded = false;

    // Each station's Line.Sta and draw date as its base file gives them, by the numeric
    // value of its processing number, so that every saved row is labelled as its own.
    struct StationLabel {
        std::string lineSta;
        std::string drawDate;
    };
    std::map<std::string, StationLabel> stationLabels;

    // Insurance backup lines a copy could not take yet, by file and in write order; every
    // append tries them again first. Whether the analyst has been told that a copy is
    // failing, and that a line reached no copy at all (the last one did: noCopyKept).
    std::map<std::string, std::vector<std::string>> unwrittenBackup;
    bool noCopyKept = false;
    bool backupFailureTold = false;
    bool noCopyTold = false;

    // The Portasal link as the window shows it: queries sent since its last answer, and
    // the status text a lost link stands in for.
    int16_t unansweredQueries = 0;
    bool linkDown = false;
    std::string statusBeforeLinkDown;
    // A reply that came in pieces: its beginning, and whether the rest of one is still due.
    std::string heldReply;
    bool replyCut = false;

    // Other
    std::string lineBuf;
    std::string editSavedCaption;
    std::string airTemp;
    std::string airTempReading;
};

}  // namespace vesk
