#pragma once
// The belt-drive window "同步带计算". Window flag Form24 flag::Form2; closing it applies
// the close rule.

#include "forms/forms.h"

namespace aridex {

class Form2 : public forms::Form {
 public:
  explicit Form2(forms::Program& p);
  void Form_Unload(int& cancel) override;
};

}  // namespace aridex
