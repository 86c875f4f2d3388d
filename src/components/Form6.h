#pragma once
// The regeneration-air pressure window "再生风压计算". Window flag Form24 flag::Form6; closing it applies
// the close rule.

#include "forms/forms.h"

namespace aridex {

class Form6 : public forms::Form {
 public:
  explicit Form6(forms::Program& p);
  void Form_Unload(int& cancel) override;
};

}  // namespace aridex
