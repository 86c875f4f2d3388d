#pragma once
// The catalogue viewer "Zorvane环境样册": the firm's brochure as one tall
// picture beside a vertical scroll bar; the mouse wheel moves the bar while
// the window is active (wheel flag Form24.Text36). No window flag.

#include "forms/forms.h"

namespace aridex {

class Form40 : public forms::Form {
 public:
  explicit Form40(forms::Program& p);
  void Form_Load() override;
  void Form_Activate() override;
  void Form_Deactivate() override;
  void Form_Unload(int& cancel) override;

  forms::Image Image1{this, "Image1"};
  forms::VScrollBar VScroll1{this, "VScroll1"};

 private:
  void VScroll1_Change();
};

}  // namespace aridex
