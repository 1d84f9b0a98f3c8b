/*
 * Asks the operator whether to load a station and whether to go on to another, and turns the
 * answers into run state, captions and the selected option. Command1's caption is read back as
 * state, so it has to change together with whatsNext and the prompt flag.
 */
#include "run/station_handover.h"

#include "core/picture_format.h"
#include "core/vesk.h"
#include "instrument/portasal_link.h"
#include "measure/reading_cycle.h"
#include "station/next_station.h"

namespace vesk {

bool AskForStation(Vesk& v) {
    FrmVeskAquire& aq = v.frmVeskAquire;
    RunState& s = v.state;
    ClearCrBoxes(v);
    aq.SSTab1.tab = aq.Command1.caption == "LOAD SAMPLE" ? 1 : 0;
    // Whatever the answer, this press starts no reading. No leaves stationPromptPending set, so
    // the next call asks again.
    if (s.stationPromptPending && !s.subCalMode) {
        const Answer a =
            v.MsgBox("Load Station Base File? Y/N (No to run IAPSO or Plimo; cancel for samples)",
                     Buttons::YesNoCancel, "Run Station Samples?");
        if (a == Answer::Yes) {
            s.stationMode = true;
            aq.SSTab1.tab = 0;
            // The flag falls only after the log is filled, so a failed fill keeps the question
            // open.
            if (!FillDataLog(v)) return false;
            s.stationPromptPending = false;
            aq.txtCR[2].text = s.staNum + ":" + Str(s.baseSampleCount);
            aq.Option1.options[0].caption = "SUB2";
            aq.Option1.options[1].caption = "Plimo2";
            aq.Option1.options[2].caption = "IAPSO2";
            aq.Option1.options[3].caption = "Sample";
            aq.Option1.select(3);
            aq.Text4[0].text = "R?";
        } else if (a == Answer::Cancel) {
            aq.Command1.caption = "LOAD SAMPLE";
            s.stationPromptPending = false;
        }
        return false;
    }
    if (s.whatsNext == "NEXT STA") {
        s.whatsNext = "SAMPLE";
        aq.Command1.caption = "LOAD SAMPLE";
        s.sampleIndex = 0;
        s.grabCount = 0;
        return false;
    }
    return true;
}

void AskForNextStation(Vesk& v) {
    FrmVeskAquire& aq = v.frmVeskAquire;
    RunState& s = v.state;
    if (v.MsgBox("Run another station? Yes to continue or No to switch to SUB/IAPSO/PLIMO",
                 Buttons::YesNo, "Run Next Sta?") != Answer::Yes)
        return;
    // ReloadBackupCsv skips ResumeReadingCycle when its question is answered No, so the timer,
    // port and mode query are started here.
    if (s.continuedFromBackup) {
        SizeReadings(v);
        aq.Timer1.setInterval(1500);
        aq.Timer1.setEnabled(true);
        OpenPortasalPort(v);
        SendModeQuery(v);
        aq.Command1.caption = "LOAD " + s.whatsNext;
        s.grabCount = 1;
    }
    s.stationPromptPending = false;
    if (!NextStation(v)) {
        aq.Command1.caption = "NEXT STA";
        return;
    }
    s.whatsNext = "SAMPLE";
    // sampleIndex is the ordinal of the last sample done, as FillRemainingSamples sets it, so 0
    // makes sample 1 the next.
    s.sampleIndex = 0;
    s.readSlot = 0;
    aq.Option1.options[3].caption = "Sample";
    aq.Command1.caption = "LOAD SAMPLE";
}

}  // namespace vesk
