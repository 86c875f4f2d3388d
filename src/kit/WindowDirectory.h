#pragma once
// The windows a folder reaches in a folder above its own. A window folder
// links only the folders below it; where one of its windows opens or reads a
// window of a folder above (the load windows hand over to the selection
// windows, the building load window opens the envelope pages, …), it asks
// for that window here by its name and works on it as a forms::Form, its
// controls by their designer names. Each such window is entered once, as the
// program starts, by the library that holds every window folder
// (aridex_windows, src/app/WindowDirectory.cpp).

#include <string_view>

#include "forms/forms.h"

namespace aridex {

// The window, loaded by this call when it is not loaded (program.form<F>()).
using WindowLoader = forms::Form& (*)(forms::Program&);

void enterWindow(std::string_view name, WindowLoader load);
template <class F>
void enterWindow(std::string_view name) {
  enterWindow(name, [](forms::Program& p) -> forms::Form& { return p.form<F>(); });
}

// The window entered under the name, loaded by this call when it is not, as
// program.form<F>() loads it. A program built without the window, or a
// window that answers to another name, is a fault of the build:
// std::logic_error.
forms::Form& windowNamed(forms::Program& p, std::string_view name);

}  // namespace aridex
