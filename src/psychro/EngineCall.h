#pragma once
// One computation of the moist-air engine Form9 driven through its
// controls, as the chart windows use it: tick Check1(i), then Check1(j)
// (i < j), write Text1(i) and Text1(j), press Command1, then untick both and
// empty both inputs. The caller writes the pressure Form9.Text2 first and
// reads the results from Label2 .. Label11 right after.

#include <string_view>

#include "psychro/AirState.h"

namespace forms {
class Program;
}

namespace aridex {

class Form9;

void runEngine(forms::Program& p, int i, std::string_view a, int j, std::string_view b);

// Whether the engine's last computation gave a state to draw or mix: dry
// bulb, moisture content and enthalpy are numbers (the engine leaves them
// empty for inputs it cannot use).
bool engineGaveState(const Form9& engine);

// The ten result texts of the engine's last computation.
AirStateTexts engineResults(Form9& engine);

}  // namespace aridex
