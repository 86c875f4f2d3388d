#include "loads/Form18.h"

#include "loads/Form14.h"
#include "shell/InputConventions.h"
#include "shell/WindowFlags.h"

namespace aridex {

Form18::Form18(forms::Program& p) : Form(p, "Form18") {
  setCaption("负荷计算");
  Text107.setText("28");
  Text108.setText("15");
  Text109.setText("65");
  Text110.setText("40");
  for (forms::TextBox* b : {&Text107, &Text108, &Text109, &Text110}) b->setVisible(false);
  Command1.setCaption("地点选择");
  Command1.onClick = [this] { Command1_Click(); };
  // The outdoor design values only colour their text while it is not a number.
  for (forms::TextBox* b : {&Text13, &Text58, &Text71, &Text72, &Text14, &Text12})
    b->onChange = [b] { markNonNumeric(*b); };
}

// "地点选择": the weather look-up in its load-calculation mode.
void Form18::Command1_Click() {
  Form14& w = program().form<Form14>();
  w.show();
  applyEditionIcon(program(), w);
  setFlag(program(), flag::Form14, true);
  w.Command2.setVisible(true);
  w.Command1.setVisible(false);
}

void Form18::Form_Load() {
  default107 = forms::val(Text107.text());
  default108 = forms::val(Text108.text());
  default109 = forms::val(Text109.text());
  default110 = forms::val(Text110.text());
}

void Form18::Form_Unload(int&) { endProcessIfLastWindow(program(), flag::Form18); }

}  // namespace aridex
