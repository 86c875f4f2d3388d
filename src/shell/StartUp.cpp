/*
 * Any edition value except exactly "zorvane" falls through to Form1, including a misspelt one.
 */
#include "shell/StartUp.h"

#include "shell/Form1.h"
#include "shell/Form39.h"

namespace aridex {

void openStartWindow(forms::Program& p) {
  if (p.settings().value("edition", "public") == "zorvane") {
    p.form<Form39>().show();
  } else {
    p.form<Form1>().show();
  }
}

}  // namespace aridex
