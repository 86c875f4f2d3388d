// Page 2 of the building load window, walls and roofs: the kind and
// other-side rules, the input check, adding, choosing, deleting and
// confirming envelope elements.

#include <string>
#include <utility>

#include "kit/InputConventions.h"
#include "kit/WindowDirectory.h"
#include "kit/WindowFlags.h"
#include "loads/BuildingLoadLines.h"
#include "loads/Form18.h"
#include "loads/Form18Helpers.h"
#include "psychro/AirState.h"
#include "workbooks/Form8.h"
#include "workbooks/LoadWorkbook.h"

namespace aridex {

using forms::formatText;
using forms::val;
namespace lines = buildingload;

void Form18::wireEnvelopePage() {
  Option1.onClick = [this] { kindRule(1); };
  Option2.onClick = [this] { kindRule(2); };
  Option3.onClick = [this] { kindRule(3); };
  Option12.onClick = [this] { kindRule(12); };
  Option29.onClick = [this] { kindRule(29); };
  for (forms::TextBox* b : {&Text7, &Text8, &Text9, &Text10, &Text54, &Text73, &Text74, &Text75, &Text76})
    b->onChange = [this, b] { checkEnvelopeInputs(*b); };
  Text16.onChange = [this] { Command5.setEnabled(forms::isNumeric(Text16.text()) && val(Text16.text()) > 0); };
  Command2.onClick = [this] { Command2_Click(); };
  Command3.onClick = [this] { Command3_Click(); };
  Command17.onClick = [this] { Command17_Click(); };
  Command4.onClick = [this] { Command4_Click(); };
  Command5.onClick = [this] { Command5_Click(); };
}

bool Form18::otherSideIsInner() const { return Option2.value() || (Option3.value() && Option29.value()); }

void Form18::fillOtherSide(bool inner) {
  if (inner) {
    Text10.setText(std::to_string(innerEnvironmentValues[0]));
    Text75.setText(std::to_string(innerEnvironmentValues[1]));
    Text74.setText(std::to_string(innerEnvironmentValues[2]));
    Text76.setText(std::to_string(innerEnvironmentValues[3]));
  } else {
    Text10.setText(Text13.text());
    Text75.setText(Text71.text());
    Text74.setText(Text58.text());
    Text76.setText(Text72.text());
  }
}

void Form18::kindRule(int option) {
  forms::OptionButton* compass[8] = {&Option4, &Option5, &Option6, &Option7, &Option8, &Option9, &Option10, &Option11};
  auto emptyInputs = [this] {
    for (forms::TextBox* b : {&Text7, &Text8, &Text9, &Text54, &Text73}) b->setText("");
  };
  bool inner = false;
  switch (option) {
    case 1:
      if (!Option1.value()) return;
      emptyInputs();
      for (auto* o : compass) o->setEnabled(true);
      Option4.setValue(true);
      Option12.setEnabled(false);
      Option29.setEnabled(false);
      break;
    case 2:
      if (!Option2.value()) return;
      emptyInputs();
      for (auto* o : compass) o->setEnabled(false);
      Option12.setEnabled(false);
      Option29.setEnabled(false);
      inner = true;
      break;
    case 3:
      if (!Option3.value()) return;
      emptyInputs();
      Option12.setEnabled(true);
      Option29.setEnabled(true);
      for (auto* o : compass) o->setEnabled(false);
      if (Option12.value()) kindRule(12);
      else Option12.setValue(true);  // runs its own rule
      return;
    case 12:
      if (!Option12.value()) return;
      break;
    case 29:
      if (!Option29.value()) return;
      inner = true;
      break;
    default:
      return;
  }
  for (forms::TextBox* b : {&Text10, &Text74, &Text75, &Text76}) b->setEnabled(inner);
  fillOtherSide(inner);
  Label7[21].setCaption("邻室夏季温度℃ 夏季湿度%");
  Label7[22].setCaption("邻室冬季温度℃ 冬季湿度%");
}

void Form18::checkEnvelopeInputs(forms::TextBox& box) {
  const bool numeric = forms::isNumeric(box.text());
  box.setForeColor(numeric ? forms::kColorWindowText : forms::kColorRed);
  const bool otherSide = &box == &Text10 || &box == &Text74 || &box == &Text75 || &box == &Text76;
  if (otherSide && !numeric) {
    Command2.setEnabled(false);
    return;
  }
  // All four other-side values take part: each goes into the element.
  bool ok = true;
  for (forms::TextBox* b : {&Text7, &Text8, &Text9, &Text10, &Text54, &Text73, &Text74, &Text75, &Text76})
    ok = ok && forms::isNumeric(b->text());
  if (ok) {
    const double type = val(Text9.text());
    ok = val(Text7.text()) > 0 && val(Text8.text()) > 0 && val(Text54.text()) > 0 && type >= 1 && type <= 6 &&
         type == static_cast<double>(static_cast<int>(type));
  }
  Command2.setEnabled(ok);
  if (otherSide && otherSideIsInner()) {
    const int member = &box == &Text10 ? 0 : &box == &Text75 ? 1 : &box == &Text74 ? 2 : 3;
    innerEnvironmentValues[static_cast<std::size_t>(member)] = forms::roundHalfEven(val(box.text()));
  }
}

void Form18::readEnvelopeTotals() {
  workbooks::Sheet s = sheet(workbooks::loadsheet::Envelope);
  envelopeTotalTexts.area = s.range("AG7").text();
  envelopeTotalTexts.hour = formatText(s.range("AG17").text(), "00");
  envelopeTotalTexts.maximum = formatText(s.range("AG18").text(), "0.0");
  envelopeTotalTexts.heat = formatText(s.range("AG50").text(), "0.0");
  envelopeTotalTexts.moisture = formatText(s.range("AG51").text(), "0.0");
}

std::string Form18::envelopeSummaryLine() const {
  const EnvelopeTotalTexts& t = envelopeTotalTexts;
  return lines::envelopeSummary(t.area, t.hour, t.maximum, t.heat, t.moisture);
}

void Form18::Command2_Click() {
  workbooks::CalculationWorkbook& wb = program().form<Form8>().OLE2.object();
  workbooks::Sheet s = wb.sheet(workbooks::loadsheet::Envelope);
  kindText = Option1.value() ? "外墙" : Option2.value() ? "内墙" : "屋面";
  forms::OptionButton* orient[9] = {&Option4, &Option5,  &Option6,  &Option7, &Option8,
                                    &Option9, &Option10, &Option11, &Option12};
  bool chosen = false;
  for (auto* o : orient)
    if (o->value()) {
      orientationText = o->caption();
      chosen = true;
      break;
    }
  // A between-floor slab is computed in the roof column of the tables.
  if (!chosen && Option3.value() && Option29.value()) orientationText = "屋面";
  colourText = Option13.value() ? "深色" : Option14.value() ? "中色" : "浅色";
  if (envelopeCount > 30) {
    program().msgBox("外墙+内墙+屋面 不能超过30个");
    wb.close();
    return;
  }
  // Vapour pressures of the room and of the other side in both seasons: a
  // state the calculator cannot form adds no element.
  bool roomKnown = false;
  AirStateTexts room, sideSummer, sideWinter;
  if (!roomState(room, roomKnown) ||
      !airState(program(), AirProperty::RelativeHumidity, Text10.text(), Text74.text(), sideSummer) ||
      !airState(program(), AirProperty::RelativeHumidity, Text75.text(), Text76.text(), sideWinter)) {
    wb.close();
    return;
  }
  ++envelopeCount;
  Text15.setText(std::to_string(envelopeCount));
  const bool outer = kindText != "内墙";
  int c = 0;
  if (outer) {
    if (++outerEnvelopeCount >= 21) {
      program().msgBox("外墙+屋面 不能超过20个");
      --envelopeCount;
      --outerEnvelopeCount;
      Text15.setText(std::to_string(envelopeCount));
    } else {
      c = outerEnvelopeCount + 2;
      const std::pair<int, std::string> cells[] = {{3, kindText},       {4, Text9.text()},  {5, orientationText},
                                                   {6, Text14.text()},  {8, Text8.text()},  {9, Text1.text()},
                                                   {10, colourText},    {11, Text5.text()}, {44, Text75.text()},
                                                   {45, Text73.text()}, {53, Text7.text()}, {54, Text54.text()}};
      for (const auto& [r, v] : cells) s.cells(r, c).setValue(v);
    }
  } else {
    if (++innerWallCount >= 11) {
      program().msgBox("内墙数量不可超过10个");
      --envelopeCount;
      --innerWallCount;
      Text15.setText(std::to_string(envelopeCount));
    } else {
      c = innerWallCount + 22;
      const std::pair<int, std::string> cells[] = {{5, Text10.text()},  {8, Text8.text()},   {11, Text5.text()},
                                                   {44, Text75.text()}, {45, Text73.text()}, {53, Text7.text()},
                                                   {54, Text54.text()}};
      for (const auto& [r, v] : cells) s.cells(r, c).setValue(v);
    }
  }
  if (c) {
    if (roomKnown) s.cells(47, c).setValue(formatText(room[air::VapourPressure], "0.00"));
    s.cells(48, c).setValue(formatText(sideSummer[air::VapourPressure], "0.00"));
    s.cells(49, c).setValue(formatText(sideWinter[air::VapourPressure], "0.00"));
    const std::string area = formatText(s.cells(7, c).text(), "0.0");
    const std::string heat = formatText(s.cells(50, c).text(), "0.0");
    const std::string moisture = formatText(s.cells(51, c).text(), "0.0");
    readEnvelopeTotals();
    std::string line;
    if (outer)
      line = lines::outerEnvelopeLine(Text15.text(), kindText, area, Text73.text(), Text8.text(),
                                      formatText(s.cells(17, c).text(), "00"), formatText(s.cells(18, c).text(), "0.0"),
                                      heat, moisture, orientationText);
    else
      line = lines::innerWallLine(Text15.text(), area, Text73.text(), Text8.text(),
                                  formatText(s.cells(20, c).text(), "0.0"), heat, moisture);
    List2.clear();
    List2.addItem(envelopeSummaryLine());
    List1.addItem(line);
    envelopeKinds_.push_back(outer ? 'o' : 'i');
    // The gate of "确定" is the envelope area in every case.
    Text16.setText(envelopeTotalTexts.area);
  }
  Text99.setText(formatText(s.range("AG59").text(), "0.0"));
  wb.close();
}

void Form18::Command3_Click() {
  // Outer and inner walls open the wall catalogue, roofs the roof catalogue;
  // a page already open comes to the front as it stands. The pages lie in
  // the envelope folder above this one, reached by name.
  forms::Form* page = nullptr;
  if (Option1.value() || Option2.value()) {
    page = &windowNamed(program(), "Form19");
  } else if (Option3.value()) {
    page = &windowNamed(program(), "Form20");
  }
  if (!page) return;
  page->show();
  applyEditionIcon(program(), *page);
}

void Form18::Command17_Click() {
  forms::Form& user = windowNamed(program(), "Form27");
  user.show();
  applyEditionIcon(program(), user);
  setFlag(program(), flag::Form27, true);
  pressButton(user, "Command9");
}

void Form18::Command4_Click() {
  if (envelopeCount == 0 || envelopeKinds_.empty()) return;
  workbooks::CalculationWorkbook& wb = program().form<Form8>().OLE2.object();
  workbooks::Sheet s = wb.sheet(workbooks::loadsheet::Envelope);
  const int n = envelopeCount;
  --envelopeCount;
  Text15.setText(std::to_string(envelopeCount));
  const char kind = envelopeKinds_.back();
  envelopeKinds_.pop_back();
  int c = 0;
  if (kind == 'o') c = outerEnvelopeCount-- + 2;
  else c = innerWallCount-- + 22;
  s.cells(53, c).setValue(0.0);
  s.cells(54, c).setValue(0.0);
  readEnvelopeTotals();
  List1.removeItem(n);
  List2.clear();
  List2.addItem(envelopeSummaryLine());
  Text16.setText(envelopeTotalTexts.area);
  Text99.setText(formatText(s.range("AG59").text(), "0.0"));
  wb.close();
}

void Form18::Command5_Click() {
  Check2.setValue(1);
  Check7.setValue(1);
  Text60.setText(envelopeTotalTexts.area);
  Text61.setText(envelopeTotalTexts.maximum);
  Text78.setText(envelopeTotalTexts.heat);
  Text79.setText(envelopeTotalTexts.moisture);
  for (forms::TextBox* b : {&Text61, &Text78, &Text79}) b->setText(formatText(b->text(), "0.0"));
  Text63.setText(formatText(sheet(workbooks::loadsheet::WindowDoor).range("AX89").text(), "0.0"));
  SummaryRefresh(true, true,
                 [this] { Text127.setText(sheet(workbooks::loadsheet::WindowDoor).range("AX120").text()); });
}

}  // namespace aridex
