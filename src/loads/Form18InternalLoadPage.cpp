// Page 4 of the building load window, persons and equipment: the person
// split and lamp options, the appliance slots, the input check, the
// internal-load calculation and its confirmation.

#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "forms/messages.h"
#include "kit/InputConventions.h"
#include "loads/BuildingLoadTables.h"
#include "loads/Form18.h"
#include "psychro/AirState.h"
#include "workbooks/Form7.h"
#include "workbooks/RoomTables.h"

namespace aridex {

using forms::format;
using forms::formatText;
using forms::val;

void Form18::wireInternalLoadPage() {
  Check6.onClick = [this] {
    const bool men = Check6.value() == 1;
    Check6.setCaption(men ? "男子" : "人数");
    for (forms::Control* c :
         std::initializer_list<forms::Control*>{&Text25, &Text26, &Label7[kWomenCaption], &Label7[kChildrenCaption]})
      c->setVisible(men);
    for (forms::TextBox* b : {&Text24, &Text25, &Text26}) b->setText("0");
  };
  auto lampControls = [this](bool shown) {
    for (forms::Control* c : std::initializer_list<forms::Control*>{&Combo9[0], &Combo9[1], &Label7[kLampCaptions[0]],
                                                                    &Label7[kLampCaptions[1]]})
      c->setVisible(shown);
  };
  Option27.onClick = [lampControls] { lampControls(false); };
  Option28.onClick = [lampControls] { lampControls(true); };
  const std::pair<forms::ComboBox*, std::pair<forms::TextBox*, forms::TextBox*>> appliances[4] = {
      {&Combo10, {&Text33, &Text87}},
      {&Combo11, {&Text34, &Text88}},
      {&Combo12, {&Text35, &Text89}},
      {&Combo13, {&Text36, &Text91}}};
  for (const auto& appliance : appliances)
    appliance.first->onClick = [combo = appliance.first, boxes = appliance.second] {
      for (const buildingload::Appliance& a : buildingload::appliances())
        if (combo->text() == a.name) {
          boxes.first->setText(a.heat);
          boxes.second->setText(a.moisture);
        }
    };
  for (forms::ComboBox* c :
       {&Combo7, &Combo8, &Combo9[0], &Combo9[1], &Combo10, &Combo11, &Combo12, &Combo13, &Combo14})
    c->onKeyPress = [](int& k) { rejectKey(k); };
  for (forms::TextBox* b : {&Text24, &Text25, &Text26, &Text27, &Text28, &Text29, &Text30, &Text31, &Text32,
                            &Text33, &Text34, &Text35, &Text36, &Text37, &Text38, &Text39, &Text40, &Text41,
                            &Text42, &Text43, &Text86, &Text87, &Text88, &Text89, &Text90, &Text91})
    b->onChange = [b] { markNonNumeric(*b); };
  Command15.onClick = [this] {
    std::vector<std::string_view> texts;
    for (forms::TextBox* b :
         {&Text24, &Text25, &Text26, &Text27, &Text28, &Text29, &Text30, &Text31, &Text32, &Text33, &Text34,
          &Text35, &Text36, &Text37, &Text38, &Text39, &Text87, &Text88, &Text89, &Text90, &Text91})
      texts.push_back(b->text());
    flagNonNumericInputs(texts, Text135);
  };
  Command11.onClick = [this] { Command11_Click(); };
  Command12.onClick = [this] { Command12_Click(); };
}

void Form18::Command11_Click() {
  if (val(Text135.text()) != 0) {
    program().msgBox(forms::msg::badParameters);
    return;
  }
  // The room state first: one the calculator cannot form computes nothing.
  bool roomKnown = false;
  AirStateTexts room;
  if (!roomState(room, roomKnown)) return;
  InternalValues& v = internalValues;
  auto n = [](const forms::TextBox& b) { return val(b.text()); };
  // Crowd factor, over ten persons by workplace.
  v.crowdFactor = 1;
  if (n(Text24) + n(Text25) + n(Text26) > 10)
    for (const buildingload::Workplace& w : buildingload::workplaces())
      if (Combo8.text() == w.name) v.crowdFactor = w.factor;
  // The whole degree of the people table: halves up, 16 to 28.
  const double t = n(Text5);
  v.temperatureStep = t < 16.5 ? 16 : t >= 27.5 ? 28 : std::floor(t + 0.5);
  v.mountingFactor = Combo9[0].text() == "明装" ? 1 : 0.8;
  v.ballastFactor = Combo9[1].text() == "屋内" ? 1.2 : 1;
  const double lamps = n(Text27) * n(Text28);
  Text47.setText(format(Option27.value() ? 0.7 * lamps : 0.7 * v.ballastFactor * v.mountingFactor * lamps, "0.0"));
  v.motorEfficiency = buildingload::motorEfficiency().at(n(Text29));
  Text120.setText(forms::fullText(v.motorEfficiency));
  Text45.setText(format(
      n(Text29) * n(Text30) * 0.7 * 0.5 * 0.5 * 1000 / v.motorEfficiency + n(Text31) * n(Text32) * 0.8 * 0.6 * 1000,
      "0.0"));
  Text48.setText(forms::fullText(n(Text33) + n(Text34) + n(Text35) + n(Text36)));
  Text94.setText(forms::fullText(n(Text87) + n(Text88) + n(Text89) + n(Text91)));
  for (const buildingload::Fuel& fuel : buildingload::fuels())
    if (Combo14.text() == fuel.name) {
      Text121.setText(forms::fullText(fuel.heat));
      Text122.setText(forms::fullText(fuel.moisture));
    }
  const double burnt = n(Text39);
  Text46.setText(format(n(Text37) * n(Text38) + n(Text121) * burnt * 0.95 / 3.6, "0.0"));
  Text93.setText(format(n(Text37) * n(Text90) + n(Text122) * burnt, "0.0"));
  // Water surface: diffusion coefficient and latent heat by water
  // temperature; from 91 °C up, hot water included, the last band.
  const double water = n(Text42);
  diffusionCoefficient_ = buildingload::waterDiffusion().at(water);
  latentHeat_ = buildingload::latentHeat().at(water);
  v.evaporationFactor = (diffusionCoefficient_ + 0.004356) * 0.00001;
  if (roomKnown) {
    const AirStateTexts& r = room;
    auto two = [](const std::string& x) { return val(formatText(x, "0.00")); };
    v.roomMoisture = two(r[air::MoistureContent]);
    v.vapourPressure = two(r[air::VapourPressure]);
    v.saturationPressure = two(r[air::SaturationPressure]);
  }
  v.dryRoomFactor = buildingload::dryRoomFactor().at(v.roomMoisture);
  // The activity's moisture compensation per person, g/h.
  v.activityStep = workbooks::peopleCompensation(Combo7.text()).value_or(0);
  workbooks::CalculationWorkbook& people = program().form<Form7>().OLE1.object();
  workbooks::Sheet sheet1 = people.sheet(1);
  sheet1.range("I29").setValue(v.temperatureStep);
  sheet1.range("F29").setValue(Combo7.text());
  v.personHeat = sheet1.range("M29").number();
  v.personMoisture = sheet1.range("D29").number();
  if (v.roomMoisture < 0.25) v.personMoisture /= 2;
  const double c = Check6.value() ? n(Text24) + 0.84 * n(Text25) + 0.75 * n(Text26) : n(Text24);
  Text44.setText(format(v.personHeat * v.crowdFactor * c, "0.0"));
  Text92.setText(format((v.personMoisture + v.activityStep * v.dryRoomFactor) * c, "0.0"));
  const double evaporated = v.evaporationFactor * (v.saturationPressure - v.vapourPressure) * n(Text41);
  const double waterHeat = latentHeat_ * 3600 * evaporated / 3.6;
  Text49.setText(format(waterHeat + 9 * n(Text40) + n(Text43), "0.0"));
  Text123.setText(format(waterHeat, "0.0"));
  Text95.setText(format(1000 * 3600 * evaporated + 10 * n(Text40) + n(Text86), "0.0"));
  Text124.setText(format(1000 * 3600 * evaporated, "0.0"));
  Text50.setText(format(n(Text44) + n(Text45) + n(Text46) + n(Text47) + n(Text48) + n(Text49), "0.0"));
  Text96.setText(format(n(Text92) + n(Text93) + n(Text94) + n(Text95), "0.0"));
  Text97.setText(forms::fullText((n(Text24) + 0.84 * n(Text25) + 0.75 * n(Text26)) * n(Text136)));
  Text97.setText(formatText(Text97.text(), "0"));
}

void Form18::Command12_Click() {
  Check4.setValue(1);
  Check7.setValue(1);
  Text66.setText(Text50.text());
  Text80.setText(Text96.text());
  SummaryRefresh(false, true, [this] { Text128.setText(Text96.text()); });
}

}  // namespace aridex
