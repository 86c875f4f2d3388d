#include "components/Form6.h"

#include "shell/WindowFlags.h"

namespace aridex {

Form6::Form6(forms::Program& p) : Form(p, "Form6") {
  setCaption("再生风压计算");
}

void Form6::Form_Unload(int&) { endProcessIfLastWindow(program(), flag::Form6); }

}  // namespace aridex
