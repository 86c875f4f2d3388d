#include "loads/Form14.h"

#include "shell/WindowFlags.h"

namespace aridex {

Form14::Form14(forms::Program& p) : Form(p, "Form14") {
  setCaption("各地气象参数查询");
  Command1.setCaption("确定");
  Command2.setCaption("确定");
  Command2.setVisible(false);
  Command3.setCaption("确定");
  Command3.setVisible(false);
}

void Form14::Form_Unload(int&) { endProcessIfLastWindow(program(), flag::Form14); }

}  // namespace aridex
