#include "psychro/Form25.h"

#include "shell/WindowFlags.h"

namespace aridex {

Form25::Form25(forms::Program& p) : Form(p, "Form25") {
  setCaption("空气参数计算");
}

void Form25::Form_Unload(int&) { endProcessIfLastWindow(program(), flag::Form25); }

}  // namespace aridex
