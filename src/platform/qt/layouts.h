#pragma once

namespace vesk {

class WindowView;

// Where the acquisition window's controls sit: about 1000 x 720 pixels with the menu and
// status bars, the Portasal and the run mode on the left, the tabs on the right, the data
// log below.
void LayOutFrmVeskAquire(WindowView& view);

// The ten grabs in two rows, the two chosen ratios and the commands below them.
void LayOutFrmPickCond(WindowView& view);
// The start-up instructions in a box tall enough for all of them.
void LayOutFrmStartup(WindowView& view);
// The comment, what kind of comment it is, OK and Cancel.
void LayOutFrmComment(WindowView& view);
// The copy of the data log with its commands below it.
void LayOutFrmAddSample(WindowView& view);
// The calibration instructions beside OK and Cancel, in a dialog of fixed size.
void LayOutDlgCalibInfo(WindowView& view);
// One box and its two commands.
void LayOutFrmAirTemp(WindowView& view);
// The configuration's lines in two columns, each beside its label.
void LayOutFrmEditCfg(WindowView& view);
// The station and run fields, the sample source, the instructions and the commands.
void LayOutFrmStaRun(WindowView& view);
// The base file creation form: the new station's fields and the two buttons.
void LayOutFrmCreateBase(WindowView& view);

}  // namespace vesk
