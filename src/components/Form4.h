#pragma once
// The power window "功率计算". Window flag Form24 flag::Form4; closing it applies
// the close rule.

#include "forms/forms.h"

namespace aridex {

class Form4 : public forms::Form {
 public:
  explicit Form4(forms::Program& p);
  void Form_Unload(int& cancel) override;
};

}  // namespace aridex
