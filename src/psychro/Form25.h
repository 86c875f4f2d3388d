#pragma once
// The air-property chart window "空气参数计算". Window flag Form24 flag::Form25; closing it applies
// the close rule.

#include "forms/forms.h"

namespace aridex {

class Form25 : public forms::Form {
 public:
  explicit Form25(forms::Program& p);
  void Form_Unload(int& cancel) override;
};

}  // namespace aridex
