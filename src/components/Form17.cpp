#include "components/Form17.h"

#include "shell/WindowFlags.h"

namespace aridex {

Form17::Form17(forms::Program& p) : Form(p, "Form17") {
  setCaption("换热器计算");
}

void Form17::Form_Unload(int&) { endProcessIfLastWindow(program(), flag::Form17); }

}  // namespace aridex
