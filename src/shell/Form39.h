#pragma once
// The edition launcher: the start window of the edition made for Zorvane.
// A borderless panel picture with painted buttons; transparent hotspots over
// them offer the tool entries of Form1, the firm's brochure, help and the
// download page. Black parts of the window are see-through. The user moves
// the window by dragging the picture. Loading it loads Form1 hidden (the
// document folder tree), clears Form1's flag and sets the edition switch.

#include <cstdint>

#include "forms/forms.h"

namespace aridex {

class Form39 : public forms::Form {
 public:
  explicit Form39(forms::Program& p);
  void Form_Load() override;
  void Form_Unload(int& cancel) override;

  forms::Image Image16{this, "Image16"};  // the panel picture and drag handle
  forms::Label Label19{this, "Label19"};  // clock
  forms::Label Label20{this, "Label20"};  // version line
  forms::Timer Timer1{this, "Timer1"};
  // Hotspots, in the order of the painted buttons.
  forms::Label Label1{this, "Label1"};
  forms::Label Label2{this, "Label2"};
  forms::Label Label3{this, "Label3"};
  forms::Label Label4{this, "Label4"};
  forms::Label Label5{this, "Label5"};
  forms::Label Label6{this, "Label6"};
  forms::Label Label7{this, "Label7"};
  forms::Label Label8{this, "Label8"};
  forms::Label Label9{this, "Label9"};
  forms::Label Label10{this, "Label10"};
  forms::Label Label11{this, "Label11"};
  forms::Label Label12{this, "Label12"};
  forms::Label Label13{this, "Label13"};
  forms::Label Label14{this, "Label14"};
  forms::Label Label15{this, "Label15"};
  forms::Label Label16{this, "Label16"};
  forms::Label Label21{this, "Label21"};
  forms::Label Label22{this, "Label22"};

  // Drag state (twips of the window).
  std::int16_t dragStartX = 0, dragStartY = 0;
  bool dragActive = false;

 private:
  void Image16_MouseDown(int button, int shift, double x, double y);
  void Image16_MouseMove(int button, int shift, double x, double y);
  void Image16_MouseUp(int button, int shift, double x, double y);
  void Timer1_Timer();
};

}  // namespace aridex
