#include "shell/Form40.h"

#include "forms/layout.h"
#include "kit/ShellPictures.h"
#include "kit/WheelProc.h"
#include "kit/WindowFlags.h"

namespace aridex {

Form40::Form40(forms::Program& p) : Form(p, "Form40") {
  forms::applyLayout(*this);  // data/layouts/Form40.txt
  setIcon(shellPicture(p, "form40-icon.png"));
  // The brochure is 500 × 8669 pixels: at 15 twips a pixel it fills the
  // stretched control exactly.
  Image1.setPicture(shellPicture(p, "brochure.jpg"));
  VScroll1.setMin(0);
  VScroll1.setMax(32767);
  VScroll1.setSmallChange(1);
  VScroll1.setLargeChange(1);
  VScroll1.onChange = [this] { VScroll1_Change(); };
  VScroll1.onScroll = [this] { VScroll1_Change(); };
}

void Form40::Form_Load() { hookMouseWheel(*this); }
void Form40::Form_Activate() { setWheelFlagOn(program(), flag::WheelForm40); }
void Form40::Form_Deactivate() { setWheelFlagOff(program(), flag::WheelForm40); }
void Form40::Form_Unload(int&) { setWheelFlagOff(program(), flag::WheelForm40); }

void Form40::VScroll1_Change() { scrollCatalogPicture(Image1, VScroll1); }

}  // namespace aridex
