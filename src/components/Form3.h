#pragma once
// The filter and duct resistance window "风速、风阻计算". Window flag Form24 flag::Form3; closing it applies
// the close rule.

#include "forms/forms.h"

namespace aridex {

class Form3 : public forms::Form {
 public:
  explicit Form3(forms::Program& p);
  void Form_Unload(int& cancel) override;
  void Form_Load() override;

  forms::ComboBox Combo13{this, "Combo13"};
};

}  // namespace aridex
