#pragma once
// The room-load window "手册算法-负荷计算" (handbook method). Window flag
// Form24.Text3; closing it applies the close rule.

#include "forms/forms.h"

namespace aridex {

class Form12 : public forms::Form {
 public:
  explicit Form12(forms::Program& p);
  void Form_Unload(int& cancel) override;
};

}  // namespace aridex
