/*
 * Sets up a calibration run under station and processing number 999. CalibClick opens the run if
 * that has not been done, fills the station boxes itself and shows the dialog with the
 * instructions. OK then sets the run's file names, and both buttons lead on to the startup window.
 * The mode is carried by subCalMode, which the run-mode and START code consult.
 */
#include "run/calibration.h"

#include "core/date_format.h"
#include "core/vesk.h"
#include "run/start_command.h"

namespace vesk {

void CalibClick(Vesk& v) {
    FrmVeskAquire& aq = v.frmVeskAquire;
    RunState& s = v.state;
    if (aq.Command1.caption == "&START") OpenRun(v);

    // OpenRun takes procNum from the configuration, so the 999 has to be set after it.
    s.whatsNext = "IAPSO";
    s.subCalMode = true;
    s.procNum = "999";
    s.staNum = "999";
    const std::string now = FormatDate(v.clock().now(), "DD-MMM-YYYY HH:MM");
    FrmStaRun& form = v.frmStaRun;
    // Load runs once until the form is unloaded. Loading before the texts are set means that a
    // later show() does not run it over them.
    form.load();
    form.Text2[0].text = "999";
    form.Text2[1].text = now;
    form.Text2[4].text = now;
    form.Text2[3].text = "CALIB";
    form.Text2[2].text = "5";
    form.Text2[5].text = "8";
    aq.txtStaInfo[0].text = "999";
    aq.txtStaInfo[8].text = now;
    aq.txtStaInfo[9].text = now;
    aq.txtStaInfo[1].text = "CALIB";
    aq.txtStaInfo[10].text = "8";
    s.grabCount = 1;
    s.runOpening = true;
    aq.Command1.caption = "LOAD " + s.whatsNext;
    aq.Option1.select(2);

    aq.txtMean[1].text = s.cfgLines[14];
    aq.txtCR[0].text = s.cfgLines[14];
    aq.txtCR[2].text = s.whatsNext;
    aq.SSTab1.tab = 1;
    v.dlgCalibInfo.show();
}

void DlgCalibInfoLoad(Vesk& v) {
    // design() leaves Text1 empty, so each load writes the text anew. The first literal is a
    // std::string because + cannot join two bare literals.
    v.dlgCalibInfo.Text1.text =
        std::string(
            "To calibrate the sub, set the Portasal's STD Cond No. to match the IAPSO "
            "conductivity value ") +
        "by pressing '9' on the Portasal keypad. Carefully enter the IAPSO conductivity value "
        "in place of the previous Sub." +
        "\r\n" + "Follow the normal sample run initialization 'Ref' procedure starting with the " +
        "IAPSO standard. After two IAPSO readings agree, run a 'PLIMO' followed by as many "
        "'SUB' samples as needed to " +
        "derive an average SUB conductivity value. " + "\r\n" +
        "When done running SUB samples, select 'PLIMO' from 'Run Mode' options. " +
        "Run an (end) 'PLIMO' followed by an (end) 'IAPSO'. 'SAVE/PRINT' your run. " + "\r\n" +
        "Enter the new SUB conductivity value into the Portasal's STD Cond No. by pressing "
        "'9' on the Portasal keypad. " +
        "The Portasal is ready to run station samples.";
}

void CalibInfoOk(Vesk& v) {
    RunState& s = v.state;
    v.dlgCalibInfo.unload();
    v.frmStartup.show();
    // Showing a window can run its Load procedure, so these values are set after it and stand
    // whatever it does. With cruisePrefix "AB" and procNum "999" the names are "AB999.prn",
    // without a path, and "AB_Salt999.con" under saltBasePath.
    s.whatsNext = "IAPSO";
    s.subCalMode = true;
    s.baseFileName = s.cruisePrefix + s.procNum;
    s.prnFile = s.baseFileName + ".prn";
    s.saltDbCsv = s.saltBasePath + s.cruisePrefix + "_Saltdb.csv";
    s.conFile = s.saltBasePath + s.cruisePrefix + "_Salt" + s.procNum + ".con";
}

void CalibInfoCancel(Vesk& v) {
    v.dlgCalibInfo.unload();
    v.frmStartup.show();
}

}  // namespace vesk
