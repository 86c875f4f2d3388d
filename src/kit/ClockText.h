#pragma once
// The date and time as the windows' clocks and time stamps show them.

#include <string>

#include "forms/forms.h"

namespace aridex {

// The date and time as the clocks show them: the short date and the long
// time ("2026/12/15 9:05:03").
std::string clockText(forms::Program& p);

}  // namespace aridex
