#pragma once
// Combined desiccant-wheel unit selection ("组合机选型"): entered from the load window's routing, which shows
// it, sets its caption and presses "重新计算". The selection itself is not
// carried yet: the window holds its buttons, its flag and its close rule.

#include "forms/forms.h"

namespace aridex {

class Form13 : public forms::Form {
 public:
  explicit Form13(forms::Program& p);
  void Form_Unload(int& cancel) override;
  forms::CommandButton Command1{this, "Command1"};
  forms::CommandButton Command4{this, "Command4"};
  forms::Label Label17{this, "Label17"};

 private:
  void Command1_Click();
  void Command4_Click();
};

}  // namespace aridex
