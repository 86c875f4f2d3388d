#pragma once
// The process-air pressure window "处理风压计算". Window flag Form24 flag::Form5; closing it applies
// the close rule.

#include "forms/forms.h"

namespace aridex {

class Form5 : public forms::Form {
 public:
  explicit Form5(forms::Program& p);
  void Form_Unload(int& cancel) override;

  // "上一页" back to the resistance window; hidden at design.
  forms::CommandButton Command2{this, "Command2"};
};

}  // namespace aridex
