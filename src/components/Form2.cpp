#include "components/Form2.h"

#include "shell/WindowFlags.h"

namespace aridex {

Form2::Form2(forms::Program& p) : Form(p, "Form2") {
  setCaption("同步带计算");
}

void Form2::Form_Unload(int&) { endProcessIfLastWindow(program(), flag::Form2); }

}  // namespace aridex
