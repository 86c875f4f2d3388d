#include "components/Form5.h"

#include "shell/WindowFlags.h"

namespace aridex {

Form5::Form5(forms::Program& p) : Form(p, "Form5") {
  setCaption("处理风压计算");
  Command2.setCaption("上一页");
  Command2.setVisible(false);
}

void Form5::Form_Unload(int&) { endProcessIfLastWindow(program(), flag::Form5); }

}  // namespace aridex
