#pragma once
// What the three unit-selection windows share: the way back to the load
// window that routed to them, and the close of a design window.

#include "forms/forms.h"

namespace aridex {

// "上一页"/"上一步": hide the window and clear its flag; show the
// traditional-method window when the load window's method flag reads 2,
// otherwise the load window, with its flag and the edition icon.
void showLoadWindow(forms::Program& p, forms::Form& own, int ownFlag);
// The unload of a design window: empty the room tables, then the close rule.
void closeDesignWindow(forms::Program& p, int ownFlag);

}  // namespace aridex
