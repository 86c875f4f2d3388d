#include "psychro/EngineCall.h"

#include "forms/text.h"
#include "psychro/Form9.h"

namespace aridex {

void runEngine(forms::Program& p, int i, std::string_view a, int j, std::string_view b) {
  Form9& engine = p.form<Form9>();
  engine.Check1[i].setValue(1);
  engine.Check1[j].setValue(1);
  engine.Text1[i].setText(a);
  engine.Text1[j].setText(b);
  engine.Command1.press();
  engine.Check1[i].setValue(0);
  engine.Check1[j].setValue(0);
  engine.Text1[i].setText("");
  engine.Text1[j].setText("");
}

bool engineGaveState(const Form9& engine) {
  return forms::isNumeric(engine.Label2.caption()) && forms::isNumeric(engine.Label6.caption()) &&
         forms::isNumeric(engine.Label7.caption());
}

AirStateTexts engineResults(Form9& engine) {
  AirStateTexts out;
  for (int k = 0; k < 10; ++k) out[static_cast<std::size_t>(k)] = engine.output(k).caption();
  return out;
}

}  // namespace aridex
