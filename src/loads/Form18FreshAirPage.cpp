// Page 5 of the building load window, fresh air and doors: the people air,
// the fresh-air calculation and the page totals, the door kinds, adding and
// deleting doors, and the page's confirmation with its winter moisture.

#include <algorithm>
#include <string>
#include <utility>

#include "forms/messages.h"
#include "kit/InputConventions.h"
#include "loads/BuildingLoadLines.h"
#include "loads/Form18.h"
#include "loads/Form18Helpers.h"
#include "psychro/AirState.h"
#include "workbooks/Form8.h"
#include "workbooks/LoadWorkbook.h"

namespace aridex {

using forms::format;
using forms::formatText;
using forms::val;
namespace lines = buildingload;

void Form18::wireFreshAirPage() {
  // Every input of the fresh-air calculation starts it again; its own write
  // of the air-change share does not.
  for (forms::TextBox* b : {&Text97, &Text98, &Text99, &Text101, &Text102, &Text114, &Text119})
    b->onChange = [this, b] {
      markNonNumeric(*b);
      if (forms::isNumeric(b->text()) && !(b == &Text114 && freshAirRunning_)) Command6.press();
    };
  Text136.onChange = [this] { peopleAir(); };
  Combo19.onClick = [this] { doorTypeRule(true); };
  Combo19.onChange = [this] { doorTypeRule(false); };
  for (forms::ComboBox* c : {&Combo15, &Combo16, &Combo19}) c->onKeyPress = [](int& k) { rejectKey(k); };
  for (forms::TextBox* b : {&Text55, &Text56, &Text57, &Text59, &Text103, &Text104, &Text111, &Text112})
    b->onChange = [b] { markNonNumeric(*b); };
  Command18.onClick = [this] { Command18_Click(); };
  Command19.onClick = [this] { Command19_Click(); };
  Command14.onClick = [this] { Command14_Click(); };
  Command6.onClick = [this] { Command6_Click(); };
  for (forms::TextBox* b : {&Text116, &Text117, &Text118})
    b->onChange = [this] {
      Command14.setEnabled(forms::isNumeric(Text116.text()) && forms::isNumeric(Text117.text()) &&
                           forms::isNumeric(Text118.text()));
    };
}

void Form18::peopleAir() {
  if (!forms::isNumeric(Text136.text())) {
    Text136.setForeColor(forms::kColorRed);
    return;
  }
  Text136.setForeColor(forms::kColorWindowText);
  const double persons = val(Text24.text()) + 0.84 * val(Text25.text()) + 0.75 * val(Text26.text());
  Text97.setText(forms::fullText(persons * val(Text136.text())));
  Text97.setText(formatText(Text97.text(), "0"));
  Command6.press();
}

void Form18::Command6_Click() {
  for (forms::TextBox* b : {&Text97, &Text119, &Text99, &Text98, &Text101, &Text102, &Text114})
    if (!forms::isNumeric(b->text())) return;
  freshAirRunning_ = true;
  const double people = val(Text97.text());
  const double leakage = val(Text98.text()) + val(Text101.text()) + val(Text99.text());
  Text114.setText(forms::fullText(val(Text102.text()) * val(Text113.text()) * 0.1));
  Text114.setText(formatText(Text114.text(), "0"));
  freshAirRunning_ = false;
  const double share = val(Text114.text());
  Text51.setText(forms::fullText(std::max({people, leakage, share}) + val(Text119.text())));
  // The outdoor and room states: when the calculator cannot form one, the
  // fresh-air loads are not recomputed. Typing starts this calculation, so
  // an input still empty is not told.
  bool roomKnown = false;
  AirStateTexts summer, room, winter;
  if (!airState(program(), AirProperty::RelativeHumidity, Text13.text(), Text58.text(), summer, false) ||
      !roomState(room, roomKnown, false) ||
      !airState(program(), AirProperty::RelativeHumidity, Text71.text(), Text72.text(), winter, false))
    return;
  // Moisture contents and enthalpies, each with two decimals.
  auto two = [](const std::string& t) { return val(formatText(t, "0.00")); };
  AirValues& a = freshAirValues;
  double &ds = a.summerMoisture, &hs = a.summerEnthalpy, &dr = a.roomMoisture, &hr = a.roomEnthalpy,
         &dw = a.winterMoisture, &hw = a.winterEnthalpy;
  ds = two(summer[air::MoistureContent]);
  hs = two(summer[air::Enthalpy]);
  Text137[4].setText(format(ds, "0.00"));
  if (roomKnown) {
    dr = two(room[air::MoistureContent]);
    hr = two(room[air::Enthalpy]);
    Text137[6].setText(format(dr, "0.00"));
  }
  dw = two(winter[air::MoistureContent]);
  hw = two(winter[air::Enthalpy]);
  const double q = val(Text51.text());
  Text52.setText(format((hs - hr) * q * 1.2 / 3.6, "0.0"));
  Text53.setText(format((hr - hw) * q * 1.2 / 3.6, "0.0"));
  Text115.setText(format((ds - dr) * q * 1.2, "0.0"));
  pageTotals();
}

void Form18::pageTotals() {
  Text116.setText(forms::fullText(val(doorTotals[0]) + val(Text52.text())));
  Text117.setText(forms::fullText(val(doorTotals[1]) + val(Text53.text())));
  Text118.setText(forms::fullText(val(doorTotals[2]) + val(Text115.text())));
}

void Form18::doorTypeRule(bool picked) {
  if (Combo19.text() == "外门") {
    Text103.setText(Text13.text());
    Text104.setText(Text58.text());
    Text111.setText(Text71.text());
    Text112.setText(Text72.text());
  } else if (Combo19.text() == "内门") {
    const std::pair<forms::TextBox*, forms::TextBox*> inner[] = {
        {&Text103, &Text107}, {&Text104, &Text109}, {&Text111, &Text108}, {&Text112, &Text110}};
    for (auto [door, source] : inner)
      if (picked || forms::isNumeric(source->text())) door->setText(source->text());
  }
}

// Empty when there is none (the user has been told why).
std::string Form18::roomMoistureText() {
  if (Combo17.text() == "含湿量g/kg") {
    if (Text6.text().empty()) program().msgBox(forms::msg::badParameters);
    return Text6.text();
  }
  bool known = false;
  AirStateTexts room;
  if (!roomState(room, known)) return {};
  return known ? formatText(room[air::MoistureContent], "0.00") : "0";
}

void Form18::readDoorTotals() {
  workbooks::Sheet s = sheet(workbooks::loadsheet::WindowDoor);
  for (int i = 0; i < 3; ++i) doorTotals[static_cast<std::size_t>(i)] = formatText(s.cells(160 + i, 7).text(), "0.0");
}

std::string Form18::doorTotalLine() const { return lines::doorTotal(doorTotals[0], doorTotals[1], doorTotals[2]); }

void Form18::Command18_Click() {
  workbooks::CalculationWorkbook& wb = program().form<Form8>().OLE2.object();
  workbooks::Sheet s = wb.sheet(workbooks::loadsheet::WindowDoor);
  bool numeric = true;
  for (forms::TextBox* b : {&Text55, &Text56, &Text57, &Text59, &Text103, &Text104, &Text111, &Text112})
    numeric = numeric && forms::isNumeric(b->text());
  // The room and outdoor states of the door: one the calculator cannot form
  // adds no door.
  bool roomKnown = false;
  AirStateTexts room, summer, winter;
  auto doorStates = [&] {
    return roomState(room, roomKnown) &&
           airState(program(), AirProperty::RelativeHumidity, Text103.text(), Text104.text(), summer) &&
           airState(program(), AirProperty::RelativeHumidity, Text111.text(), Text112.text(), winter);
  };
  if (!numeric) {
    program().msgBox(forms::msg::badParameters);
  } else if (doorCount + 1 > 5) {
    program().msgBox("不能再添加");
  } else if (doorStates()) {
    const int k = ++doorCount, c = k + 1;
    const std::pair<int, std::string> inputs[] = {{130, Text55.text()},  {131, Text56.text()}, {132, Text57.text()},
                                                  {133, Combo19.text()}, {134, Text59.text()}, {135, Text11.text()}};
    for (const auto& [r, v] : inputs) s.cells(r, c).setValue(v);
    if (roomKnown) {
      s.cells(136, c).setValue(Combo17.text() == "含湿量g/kg" ? Text6.text()
                                                              : formatText(room[air::MoistureContent], "0.00"));
      s.cells(137, c).setValue(formatText(room[air::Enthalpy], "0.00"));
    }
    s.cells(138, c).setValue(formatText(summer[air::MoistureContent], "0.00"));
    s.cells(139, c).setValue(formatText(summer[air::Enthalpy], "0.00"));
    s.cells(142, c).setValue(formatText(winter[air::MoistureContent], "0.00"));
    s.cells(143, c).setValue(formatText(winter[air::Enthalpy], "0.00"));
    s.cells(140, c).setValue(Text14.text());
    s.cells(144, c).setValue(Text12.text());
    s.cells(146, c).setValue(Combo16.text());
    s.cells(147, c).setValue(Combo15.text());
    readDoorTotals();
    const std::string line = lines::doorLine(
        std::to_string(k), Combo19.text(), Combo16.text(), Combo15.text(), formatText(s.cells(160, c).text(), "0.0"),
        formatText(s.cells(161, c).text(), "0.0"), formatText(s.cells(162, c).text(), "0.0"));
    List5.setList(k, line);
    List5.setList(k + 1, doorTotalLine());
    pageTotals();
  }
  Text101.setText(formatText(s.range("G156").text(), "0"));
  wb.close();
}

void Form18::Command19_Click() {
  if (doorCount == 0) return;
  workbooks::CalculationWorkbook& wb = program().form<Form8>().OLE2.object();
  workbooks::Sheet s = wb.sheet(workbooks::loadsheet::WindowDoor);
  const int k = doorCount;
  for (int r : {130, 131, 132}) s.cells(r, k + 1).setValue(0.0);
  doorCount = k - 1;
  readDoorTotals();
  List5.removeItem(k + 1);
  List5.setList(k, doorTotalLine());
  if (doorCount == 0) List5.removeItem(1);
  pageTotals();
  Text101.setText(formatText(s.range("G156").text(), "0"));
  wb.close();
}

void Form18::Command14_Click() {
  // The winter moisture of the fresh air from the room and outdoor states:
  // one the calculator cannot form takes over nothing.
  const std::string roomMoisture = roomMoistureText();
  AirStateTexts winter;
  if (roomMoisture.empty() || !airState(program(), AirProperty::RelativeHumidity, Text71.text(), Text72.text(), winter))
    return;
  Check5.setValue(1);
  Check7.setValue(1);
  Text67.setText(Text116.text());
  Text83.setText(Text118.text());
  Text82.setText(Text117.text());
  SummaryRefresh(false, false, [this, roomMoisture, winter] {
    Text129.setText(sheet(workbooks::loadsheet::WindowDoor).range("G163").text());
    Text132.setText(roomMoisture);
    Text131.setText(formatText(winter[air::MoistureContent], "0.00"));
    Text130.setText(format(val(Text51.text()) * 1.2 * (val(Text131.text()) - val(Text132.text())), "0"));
  });
}

}  // namespace aridex
