#include "selection/Form23.h"

#include "selection/SelectionWindow.h"
#include "shell/WindowFlags.h"

namespace aridex {

Form23::Form23(forms::Program& p) : Form(p, "Form23") {
  setCaption("空调箱计算");
  setBorderStyle(forms::FixedSingle);
  setMaxButton(false);
  setStartUpPosition(forms::StartCenterScreen);
  setBackColor(forms::rgb(192, 192, 255));
  setClientSize(11370, 7500);
  Command3.setCaption("上一步");
  Command3.move(240, 6780, 1215, 495);
  Command1.setCaption("计算");
  Command1.move(1680, 6780, 1215, 495);
  Command1.setVisible(false);
  Label17.move(3120, 6840, 4000, 375);
  Label17.setBackStyle(0);
  Command3.onClick = [this] { Command3_Click(); };
  Command1.onClick = [this] { Command1_Click(); };
}

void Form23::Command3_Click() { showLoadWindow(program(), *this, flag::Form23); }

// The selection run is not carried yet.
void Form23::Command1_Click() {}

void Form23::Form_Unload(int&) { closeDesignWindow(program(), flag::Form23); }

}  // namespace aridex
