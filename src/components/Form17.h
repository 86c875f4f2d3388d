#pragma once
// The coil rating window "换热器计算". Window flag Form24 flag::Form17; closing it applies
// the close rule.

#include "forms/forms.h"

namespace aridex {

class Form17 : public forms::Form {
 public:
  explicit Form17(forms::Program& p);
  void Form_Unload(int& cancel) override;
};

}  // namespace aridex
