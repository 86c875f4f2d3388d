#include "loads/Form12.h"

#include "shell/WindowFlags.h"

namespace aridex {

Form12::Form12(forms::Program& p) : Form(p, "Form12") { setCaption("手册算法-负荷计算"); }

void Form12::Form_Unload(int&) { endProcessIfLastWindow(program(), flag::Form12); }

}  // namespace aridex
