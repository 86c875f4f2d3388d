#include "loads/Form18.h"

#include "shell/WindowFlags.h"

namespace aridex {

Form18::Form18(forms::Program& p) : Form(p, "Form18") {
  setCaption("负荷计算");
  Text107.setText("28");
  Text108.setText("15");
  Text109.setText("65");
  Text110.setText("40");
  for (forms::TextBox* b : {&Text107, &Text108, &Text109, &Text110}) b->setVisible(false);
}

void Form18::Form_Load() {
  default107 = forms::val(Text107.text());
  default108 = forms::val(Text108.text());
  default109 = forms::val(Text109.text());
  default110 = forms::val(Text110.text());
}

void Form18::Form_Unload(int&) { endProcessIfLastWindow(program(), flag::Form18); }

}  // namespace aridex
