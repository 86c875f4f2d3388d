#pragma once
// The traditional-method load window "传统算法-负荷计算". No load handler;
// window flag Form24.Text17; closing it applies the close rule.

#include "forms/forms.h"

namespace aridex {

class Form33 : public forms::Form {
 public:
  explicit Form33(forms::Program& p);
  void Form_Unload(int& cancel) override;
};

}  // namespace aridex
