#pragma once
// computeAirState: how every calculation window obtains a moist-air state.
//
// The state is computed by the two-state calculator Form11 through its
// controls, in its calling order: tick the Check1 boxes of the two given
// properties, write the two Text1 inputs, press Command1, read the ten
// result labels Label2 .. Label11, and finally untick the two boxes and
// empty the two inputs. The results are exactly the calculator's texts: four
// decimals ("0.0000"), and `ok` says whether this call computed the whole
// state. A call that computed none gives ten empty texts: the labels are
// emptied before the press, so a press that computes nothing never hands on
// the state of an earlier call, and a partial state (the dew point left
// empty after "请输入正确参数") counts as none. `refused` then tells whether
// the calculator was pressed and refused the inputs, in which case it has
// shown its message ("请输入正确参数", "焓值过小 "); with an empty input it is
// not pressed and shows nothing, so the caller gives its own message.
//
//   auto s = computeAirState(program, AirProperty::RelativeHumidity, "25", "50");
//   if (!s.ok) return;  // the calculator or the caller says why
//   double d = forms::val(s[air::MoistureContent]);
//
// For several states of the same pair, keep one AirStateSession: it ticks
// once, computes each pair of values (write, press, read) and unticks and
// clears when it ends.
//
// The calculator reads the pressure from its own box Form11.Text2(0)
// ("101325" unless the user of the shown window changed it).

#include <array>
#include <string>
#include <string_view>

namespace forms {
class Program;
}

namespace aridex {

// The six input properties, indexing Check1 and Text1 of Form9 and Form11.
enum class AirProperty : int {
  DryBulb = 0,
  WetBulb = 1,
  DewPoint = 2,
  RelativeHumidity = 3,
  MoistureContent = 4,
  Enthalpy = 5
};

// Items of a computed state (Label2 .. Label11 of Form9 and Form11).
namespace air {
enum Item : int {
  DryBulb = 0,             // °C
  WetBulb = 1,             // °C
  DewPoint = 2,            // °C
  RelativeHumidity = 3,    // %
  MoistureContent = 4,     // g/kg dry air
  Enthalpy = 5,            // kJ/kg dry air
  Density = 6,             // kg/m³
  SpecificVolume = 7,      // m³/kg
  VapourPressure = 8,      // Pa
  SaturationPressure = 9,  // Pa
};
}  // namespace air

// The pairs of input properties the engine Form9 computes a state from, in
// the order in which it tries them.
extern const int kEnginePairs[13][2];

// The ten result texts in the order of air::Item; computeAirState also says
// whether they form a state (see above).
struct AirStateTexts : std::array<std::string, 10> {
  bool ok = false;
  bool refused = false;
};

// One use of Form11 for a pair (a, b): ticks Check1(a) and Check1(b) when it
// starts; compute() empties the result labels, writes Text1(a) and Text1(b),
// presses Command1 (not with an empty input) and reads the labels; the end
// of the session unticks both boxes and empties both inputs. The calculator
// accepts the pairs of its pair table (not wet bulb with enthalpy, dew point
// with moisture content, relative humidity with enthalpy).
class AirStateSession {
 public:
  AirStateSession(forms::Program& program, AirProperty a, AirProperty b);
  ~AirStateSession();
  AirStateSession(const AirStateSession&) = delete;
  AirStateSession& operator=(const AirStateSession&) = delete;

  AirStateTexts compute(std::string_view aText, std::string_view bText);

 private:
  forms::Program& program_;
  int a_, b_;
};

// One state from the pair (a, b) with the given texts.
AirStateTexts computeAirState(forms::Program& program, AirProperty a, std::string_view aText, AirProperty b,
                              std::string_view bText);

// One state from the dry bulb and a second property.
AirStateTexts computeAirState(forms::Program& program, AirProperty second, std::string_view dryBulb,
                              std::string_view secondValue);

// Whether `s` is a state. When it is none and the calculator has said
// nothing (an input was empty), the window's own `emptyInputMessage` is
// shown; an empty message shows nothing.
bool stateOrSay(forms::Program& program, const AirStateTexts& s, std::string_view emptyInputMessage);

}  // namespace aridex
