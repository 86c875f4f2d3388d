#pragma once
// Air states of the load windows, through the moist-air calculator: the
// dry bulb with one second property gives the ten result texts as the
// calculator shows them.

#include <array>
#include <string>
#include <string_view>

#include "forms/forms.h"

namespace aridex::loads {

// The second property, as the calculator's inputs are numbered.
enum SecondProperty : int { WetBulb = 1, DewPoint = 2, RelativeHumidity = 3, MoistureContent = 4, Enthalpy = 5 };

// Result texts in the calculator's order: dry bulb, wet bulb, dew point,
// relative humidity, moisture content, enthalpy, density, specific volume,
// vapour pressure, saturation pressure.
struct AirTexts {
  std::array<std::string, 10> label;
  const std::string& relativeHumidity() const { return label[3]; }
  const std::string& moistureContent() const { return label[4]; }
  const std::string& enthalpy() const { return label[5]; }
  const std::string& vapourPressure() const { return label[8]; }
  // Whether the calculator computed the whole state: after it refused the
  // inputs ("请输入正确参数") or with an empty input the results are empty.
  bool complete() const;
  // Whether it refused them and has said so (nothing is said for an empty input).
  bool refused = false;
};

AirTexts roomAir(forms::Program& p, SecondProperty second, std::string_view dryBulb, std::string_view value);

}  // namespace aridex::loads
