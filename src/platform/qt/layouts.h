#pragma once

namespace vesk {

class WindowView;

// Where the acquisition window's controls sit: about 1000 x 720 pixels with the menu and
// status bars, the Portasal and the run mode on the left, the tabs on the right, the data
// log below.
void LayOutFrmVeskAquire(WindowView& view);

}  // namespace vesk
