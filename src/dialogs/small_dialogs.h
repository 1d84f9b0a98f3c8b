#pragma once

namespace vesk {

struct Vesk;

void FrmStartupLoad(Vesk& v);
// OK of the start-up instructions: the acquisition window with the run's first step.
void StartupOk(Vesk& v);
// OK (0) or Cancel (1) of the comment window.
void CommentCommand(Vesk& v, int index);

}  // namespace vesk
