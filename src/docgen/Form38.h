#pragma once
// The window of Scrivex. It is run by code only: its load handler starts
// the run when the user-data workbook exists and otherwise unloads the
// window, which ends the program.
//
// So far the window holds its controls and the start condition; the steps
// of the run are not here yet.

#include "forms/forms.h"

namespace scrivex {

class Form38 : public forms::Form {
 public:
  explicit Form38(forms::Program& p);

  forms::CommandButton Command1{this, "Command1"};
  forms::CommandButton Command2{this, "Command2"};
  forms::CommandButton Command3{this, "Command3"};
  forms::CommandButton Command4{this, "Command4"};
  forms::CommandButton Command5{this, "Command5"};
  forms::CommandButton Command6{this, "Command6"};
  forms::TextBox Text2{this, "Text2"};
  forms::TextBox Text3{this, "Text3"};
  forms::TextBox Text4{this, "Text4"};
  forms::TextBox Text5{this, "Text5"};
  forms::TextBox Text6{this, "Text6"};
  forms::TextBox Text7{this, "Text7"};
  forms::TextBox Text8{this, "Text8"};
  forms::TextBox Text9{this, "Text9"};
  forms::TextBox Text10{this, "Text10"};
  forms::TextBox Text11{this, "Text11"};
  forms::TextBox Text12{this, "Text12"};
  forms::TextBox Text13{this, "Text13"};
  forms::TextBox Text14{this, "Text14"};
  forms::TextBox Text15{this, "Text15"};
  forms::TextBox Text16{this, "Text16"};
  forms::ListBox List1{this, "List1"};
  forms::ListBox List2{this, "List2"};
  forms::CommonDialog CommonDialog1{this, "CommonDialog1"};

  void Form_Load() override;
  void Form_Unload(int& cancel) override;
};

}  // namespace scrivex
