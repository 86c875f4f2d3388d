#pragma once
// The weather look-up "各地气象参数查询": a province in List1, a station in
// List2, and three "确定" buttons that hand the station's outdoor conditions
// on: Command1 to Form12 (visible at design), Command2 to Form18 and
// Command3 to Form33 (both hidden at design). The launchers show or hide
// Command1 and Command2. Window flag Form24.Text5.

#include "forms/forms.h"

namespace aridex {

class Form14 : public forms::Form {
 public:
  explicit Form14(forms::Program& p);
  void Form_Unload(int& cancel) override;

  forms::ListBox List1{this, "List1"};
  forms::ListBox List2{this, "List2"};
  forms::CommandButton Command1{this, "Command1"};
  forms::CommandButton Command2{this, "Command2"};
  forms::CommandButton Command3{this, "Command3"};
};

}  // namespace aridex
