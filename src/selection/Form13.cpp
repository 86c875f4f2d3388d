#include "selection/Form13.h"

#include "selection/SelectionWindow.h"
#include "shell/WindowFlags.h"

namespace aridex {

Form13::Form13(forms::Program& p) : Form(p, "Form13") {
  setCaption("组合机选型");
  setBorderStyle(forms::FixedSingle);
  setMaxButton(false);
  setStartUpPosition(forms::StartCenterScreen);
  setBackColor(forms::rgb(192, 192, 255));
  setClientSize(15000, 9300);
  Command1.setCaption("上一页");
  Command1.move(240, 8580, 1215, 495);
  Command4.setCaption("重新计算");
  Command4.move(1680, 8580, 1215, 495);
  Label17.move(3120, 8640, 4000, 375);
  Label17.setBackStyle(0);
  Command1.onClick = [this] { Command1_Click(); };
  Command4.onClick = [this] { Command4_Click(); };
}

void Form13::Command1_Click() { showLoadWindow(program(), *this, flag::Form13); }

// The selection run is not carried yet.
void Form13::Command4_Click() {}

void Form13::Form_Unload(int&) { closeDesignWindow(program(), flag::Form13); }

}  // namespace aridex
