#pragma once
// The scheme snapshot "方案截图": the selection windows write the scheme type
// into Text163 and press the matching capture button (Command1 combined
// unit, Command2 low-dew-point system, Command3 air-handling unit). The
// panels, the unit designation and the capture are not carried yet.

#include "forms/forms.h"

namespace aridex {

class Form34 : public forms::Form {
 public:
  explicit Form34(forms::Program& p);

  forms::TextBox Text163{this, "Text163"};
  forms::CommandButton Command1{this, "Command1"};
  forms::CommandButton Command2{this, "Command2"};
  forms::CommandButton Command3{this, "Command3"};
};

}  // namespace aridex
