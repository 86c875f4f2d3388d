#include "components/Form4.h"

#include "shell/WindowFlags.h"

namespace aridex {

Form4::Form4(forms::Program& p) : Form(p, "Form4") {
  setCaption("功率计算");
}

void Form4::Form_Unload(int&) { endProcessIfLastWindow(program(), flag::Form4); }

}  // namespace aridex
