#include "selection/Form15.h"

#include "selection/SelectionWindow.h"
#include "shell/WindowFlags.h"

namespace aridex {

Form15::Form15(forms::Program& p) : Form(p, "Form15") {
  setCaption("低露点选型");
  setBorderStyle(forms::FixedSingle);
  setMaxButton(false);
  setStartUpPosition(forms::StartCenterScreen);
  setBackColor(forms::rgb(192, 192, 255));
  setClientSize(19005, 9075);
  Command3.setCaption("上一页");
  Command3.move(240, 8355, 1215, 495);
  Command1.setCaption("重新计算");
  Command1.move(1680, 8355, 1215, 495);
  Label17.move(3120, 8415, 4000, 375);
  Label17.setBackStyle(0);
  Command3.onClick = [this] { Command3_Click(); };
  Command1.onClick = [this] { Command1_Click(); };
}

void Form15::Command3_Click() { showLoadWindow(program(), *this, flag::Form15); }

// The selection run is not carried yet.
void Form15::Command1_Click() {}

void Form15::Form_Unload(int&) { closeDesignWindow(program(), flag::Form15); }

}  // namespace aridex
