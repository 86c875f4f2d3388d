#pragma once
// The building load window "负荷计算". Window flag Form24 flag::Form18; closing it applies
// the close rule.

#include "forms/forms.h"

namespace aridex {

class Form18 : public forms::Form {
 public:
  explicit Form18(forms::Program& p);
  void Form_Unload(int& cancel) override;
  void Form_Load() override;

  // Stored defaults, taken into the window at load.
  forms::TextBox Text107{this, "Text107"};
  forms::TextBox Text108{this, "Text108"};
  forms::TextBox Text109{this, "Text109"};
  forms::TextBox Text110{this, "Text110"};
  double default107 = 0, default108 = 0, default109 = 0, default110 = 0;
};

}  // namespace aridex
