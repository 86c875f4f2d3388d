#include "loads/Form33.h"

#include "shell/WindowFlags.h"

namespace aridex {

Form33::Form33(forms::Program& p) : Form(p, "Form33") { setCaption("传统算法-负荷计算"); }

void Form33::Form_Unload(int&) { endProcessIfLastWindow(program(), flag::Form33); }

}  // namespace aridex
