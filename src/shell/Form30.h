#pragma once
// The web view: one page in an embedded browser, kept silent (no script
// error dialogs) and fitted to the window. It knows no address; callers
// show it and then navigate its browser. No window flag: closing it never
// ends the program.

#include "forms/forms.h"

namespace aridex {

class Form30 : public forms::Form {
 public:
  explicit Form30(forms::Program& p);
  void Form_Load() override;
  void Form_Resize() override;

  forms::WebBrowser WebBrowser1{this, "WebBrowser1"};
};

}  // namespace aridex
