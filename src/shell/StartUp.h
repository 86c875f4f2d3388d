#pragma once
// What the main program opens at start: the start window of the edition set
// in the settings ("edition": "public" opens Form1, "zorvane" the edition
// launcher Form39).

#include "forms/forms.h"

namespace aridex {

void openStartWindow(forms::Program& p);

}  // namespace aridex
