#pragma once
// Two-wheel low-dew-point system selection ("低露点选型"): entered from the load window's routing, which shows
// it, sets its caption and presses "重新计算". The selection itself is not
// carried yet: the window holds its buttons, its flag and its close rule.

#include "forms/forms.h"

namespace aridex {

class Form15 : public forms::Form {
 public:
  explicit Form15(forms::Program& p);
  void Form_Unload(int& cancel) override;
  forms::CommandButton Command1{this, "Command1"};
  forms::CommandButton Command3{this, "Command3"};
  forms::Label Label17{this, "Label17"};

 private:
  void Command3_Click();
  void Command1_Click();
};

}  // namespace aridex
