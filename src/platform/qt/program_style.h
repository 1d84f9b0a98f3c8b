#pragma once

namespace vesk {

// The look of every window of the program: Fusion, on every desktop alike, which honours the
// boxes' background colours. Called once, after the application object is made.
void UseProgramStyle();

}  // namespace vesk
