#include "psychro/AirState.h"

#include "psychro/Form11.h"

namespace aridex {

const int kEnginePairs[13][2] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {1, 2}, {1, 3},
                                 {1, 4}, {2, 3}, {2, 5}, {3, 4}, {3, 5}, {4, 5}};

AirStateSession::AirStateSession(forms::Program& program, AirProperty a, AirProperty b)
    : program_(program), a_(static_cast<int>(a)), b_(static_cast<int>(b)) {
  Form11& calc = program_.form<Form11>();
  calc.Check1[a_].setValue(1);
  calc.Check1[b_].setValue(1);
}

AirStateSession::~AirStateSession() {
  Form11& calc = program_.form<Form11>();
  calc.Check1[a_].setValue(0);
  calc.Check1[b_].setValue(0);
  calc.Text1[a_].setText("");
  calc.Text1[b_].setText("");
}

AirStateTexts AirStateSession::compute(std::string_view aText, std::string_view bText) {
  Form11& calc = program_.form<Form11>();
  // The calculator keeps its labels when it computes nothing: empty them, so
  // that what is read afterwards is this press's state or nothing.
  for (int i = 0; i < 10; ++i) calc.result(0, i).setCaption("");
  AirStateTexts out;
  // The calculator skips a pair with an empty input without a word.
  if (aText.empty() || bText.empty()) return out;
  calc.Text1[a_].setText(aText);
  calc.Text1[b_].setText(bText);
  calc.Command1.press();
  // Every item of a state is written: a number, or an input copied as typed
  // ("120°" reads as 120). An empty item means the engine stopped.
  out.ok = true;
  for (int i = 0; i < 10; ++i) {
    std::string& t = out[static_cast<std::size_t>(i)];
    t = calc.result(0, i).caption();
    if (t.empty()) out.ok = false;
  }
  if (!out.ok) {
    // The engine said why when it refused the inputs; what it left is not a state.
    for (std::string& t : out) t.clear();
    out.refused = true;
  }
  return out;
}

AirStateTexts computeAirState(forms::Program& program, AirProperty a, std::string_view aText, AirProperty b,
                              std::string_view bText) {
  AirStateSession session(program, a, b);
  return session.compute(aText, bText);
}

AirStateTexts computeAirState(forms::Program& program, AirProperty second, std::string_view dryBulb,
                              std::string_view secondValue) {
  return computeAirState(program, AirProperty::DryBulb, dryBulb, second, secondValue);
}

bool stateOrSay(forms::Program& program, const AirStateTexts& s, std::string_view emptyInputMessage) {
  if (!s.ok && !s.refused && !emptyInputMessage.empty()) program.msgBox(std::string(emptyInputMessage));
  return s.ok;
}

}  // namespace aridex
