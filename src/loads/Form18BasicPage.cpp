// Page 1 of the building load window, the basic parameters: the site
// selection, the parameter check, the clean-class and inner-environment rules
// and the room's air state that every page reads.

#include <string>

#include "kit/InputConventions.h"
#include "kit/WindowFlags.h"
#include "loads/Form14.h"
#include "loads/Form18.h"
#include "loads/Form18Helpers.h"
#include "psychro/AirState.h"
#include "workbooks/RoomTables.h"

namespace aridex {

using forms::val;

namespace {

// The second property of the room state by the humidity kind, or none.
bool roomHumidityProperty(const std::string& kind, AirProperty& p) {
  if (kind == "房间湿度%") p = AirProperty::RelativeHumidity;
  else if (kind == "含湿量g/kg") p = AirProperty::MoistureContent;
  else if (kind == "露点温度℃") p = AirProperty::DewPoint;
  else return false;
  return true;
}

}  // namespace

void Form18::wireBasicPage() {
  Command1.onClick = [this] {
    Form14& w = program().form<Form14>();
    w.show();
    applyEditionIcon(program(), w);
    setFlag(program(), flag::Form14, true);
    w.Command2.setVisible(true);
    w.Command1.setVisible(false);
  };
  Command13.onClick = [this] { Command13_Click(); };
  Combo18.onClick = [this] { cleanClassRule(); };
  Combo18.onChange = [this] { cleanClassRule(); };
  for (forms::ComboBox* c : {&Combo17, &Combo18, &Combo1, &Combo3, &Combo4, &Combo5, &Combo6})
    c->onKeyPress = [](int& k) { rejectKey(k); };
  Text107.onChange = [this] { innerEnvironmentRule(Text107, 0); };
  Text108.onChange = [this] { innerEnvironmentRule(Text108, 1); };
  Text109.onChange = [this] { innerEnvironmentRule(Text109, 2); };
  Text110.onChange = [this] { innerEnvironmentRule(Text110, 3); };
  for (forms::TextBox* b :
       {&Text5, &Text6, &Text11, &Text12, &Text13, &Text14, &Text58, &Text71, &Text72, &Text113, &Text125, &Text126})
    b->onChange = [b] { markNonNumeric(*b); };
}

void Form18::Command13_Click() {
  flagNonNumericInputs({Text13.text(), Text58.text(), Text14.text(), Text71.text(), Text72.text(), Text12.text(),
                        Text107.text(), Text109.text(), Text108.text(), Text110.text(), Text5.text(), Text6.text(),
                        Text11.text(), Text125.text(), Text113.text(), Text126.text()},
                       Text134);
}

void Form18::cleanClassRule() {
  if (const workbooks::CleanClass* c = workbooks::findCleanClass(Combo18.text())) {
    Label7[112].setCaption(c->isoClass);
    Text113.setText(c->airChanges);
  }
}

void Form18::innerEnvironmentRule(forms::TextBox& box, int member) {
  if (!forms::isNumeric(box.text())) {
    box.setForeColor(forms::kColorRed);
    return;
  }
  box.setForeColor(forms::kColorWindowText);
  innerEnvironmentValues[static_cast<std::size_t>(member)] = forms::roundHalfEven(val(box.text()));
  // member: 0 summer T, 1 winter T, 2 summer RH, 3 winter RH.
  forms::TextBox* envelope[4] = {&Text10, &Text75, &Text74, &Text76};
  forms::TextBox* window[4] = {&Text84, &Text105, &Text85, &Text106};
  forms::TextBox* door[4] = {&Text103, &Text111, &Text104, &Text112};
  if (otherSideIsInner()) envelope[member]->setText(box.text());
  window[member]->setText(box.text());
  if (Combo19.text() == "内门") door[member]->setText(box.text());
}

bool Form18::roomState(AirStateTexts& room, bool& known, bool tellEmpty) {
  AirProperty second = AirProperty::RelativeHumidity;
  known = roomHumidityProperty(Combo17.text(), second);
  return !known || airState(program(), second, Text5.text(), Text6.text(), room, tellEmpty);
}

}  // namespace aridex
