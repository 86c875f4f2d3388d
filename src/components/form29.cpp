#include "components/form29.h"

#include "components/RatingRun.h"
#include "forms/layout.h"
#include "forms/messages.h"
#include "forms/text.h"
#include "kit/InputConventions.h"
#include "kit/ShellPictures.h"
#include "kit/WindowFlags.h"
#include "psychro/AirState.h"
#include "workbooks/CoilWorkbook.h"

namespace aridex {
namespace {

using workbooks::CoilWorkbook;

const char* const kVelocity = "局部风速控制在0.1~5m/s";
const char* const kTemperatures = "冷热风参数颠倒或温差太小";

constexpr long kMaxTrims = 1000000;

double val(const std::string& t) { return forms::val(t); }

// A state the calculator could not compute ends the calculation: it has said
// why when it refused the inputs; an empty input gets the window's message.
bool computed(forms::Program& p, const AirStateTexts& s) { return stateOrSay(p, s, forms::msg::inputError); }

}  // namespace

form29::form29(forms::Program& p) : Form(p, "form29") {
  forms::applyLayout(*this);  // data/layouts/form29.txt
  // The core's picture comes from the program's pictures folder, the status
  // caption from the message table (the run writes it again).
  Image1.setPicture(shellPicture(p, "form29-core.png"));
  Label3.setCaption(forms::msg::calculatingStatus);
  for (forms::TextBox* t : {&Text13, &Text14, &Text15, &Text16, &Text17, &Text18, &Text19, &Text20, &Text21, &Text22,
                            &Text24, &Text25, &Text26})
    resultBox(*t);

  for (forms::TextBox* t : {&Text1, &Text2, &Text3, &Text4, &Text5, &Text6, &Text7, &Text8, &Text9, &Text10,
                            &Text11, &Text12})
    t->onChange = [t] { markNonNumeric(*t); };
  Combo3.onChange = [this] { Combo3_Change(); };
  Combo3.onClick = [this] { Combo3_Change(); };
  Command1.onClick = [this] { Command1_Click(); };
  Command2.onClick = [this] { Command2_Click(); };
  Command3.onClick = [this] { Command3_Click(); };
}

void form29::Form_QueryUnload(int& cancel, int) {
  if (refuseWhileRunning(program(), running_)) cancel = 1;
}

void form29::Form_Unload(int&) { endProcessIfLastWindow(program(), flag::form29); }

void form29::Combo3_Change() {
  if (Combo3.text() == "铝") Text12.setText("238");
  else if (Combo3.text() == "铜") Text12.setText("407");
}

void form29::Command2_Click() {
  const forms::TextBox* inputs[12] = {&Text1, &Text2, &Text3, &Text4, &Text5,  &Text6,
                                      &Text7, &Text8, &Text9, &Text10, &Text11, &Text12};
  bool ok = true;
  for (const forms::TextBox* t : inputs) ok = ok && forms::isNumeric(t->text());
  // A core, an airflow or a conductivity that is not positive, or plates as
  // thick as their spacing, leave the sheet without channels.
  if (ok)
    for (const forms::TextBox* t : {&Text1, &Text4, &Text7, &Text8, &Text9, &Text10, &Text11, &Text12})
      ok = ok && val(t->text()) > 0;
  if (ok) ok = val(Text11.text()) < val(Text10.text());
  if (!ok) program().msgBox(forms::msg::inputError);
  Text23.setText(ok ? "0" : "1");
}

void form29::Command3_Click() {
  auto inRange = [](const forms::TextBox& t) {
    const double v = val(t.text());
    return v > 0.1 && v < 5;
  };
  Text27.setText(inRange(Text21) ? "0" : "1");
  Text28.setText(inRange(Text22) ? "0" : "1");
}

std::string form29::sheetText(const char* address) {
  return coilWorkbook(program()).sheet(CoilWorkbook::PlateRecovery).range(address).text();
}

std::string form29::status(long trims) const {
  // The step count reads as the empty text before the first step of all.
  return std::string(forms::msg::calculatingStatus) + " " + (stepped_ ? std::to_string(searchSteps_) : std::string()) +
         "   " + std::to_string(trims);
}

void form29::Command1_Click() {
  if (refuseWhileRunning(program(), running_)) return;
  RunGuard guard(running_);
  calculate();
  Label3.setVisible(false);
  coilWorkbook(program()).close();
}

bool form29::evaluateTrial() {
  auto s = coilWorkbook(program()).sheet(CoilWorkbook::PlateRecovery);
  const AirStateTexts cold =
      computeAirState(program(), AirProperty::DryBulb, sheetText("B36"), AirProperty::MoistureContent, sheetText("B38"));
  if (!computed(program(), cold)) return false;
  s.range("B37").setValue(cold[air::Enthalpy]);
  const AirStateTexts hot = computeAirState(program(), AirProperty::MoistureContent, sheetText("B31"),
                                            AirProperty::Enthalpy, sheetText("B30"));
  if (!computed(program(), hot)) return false;
  s.range("B29").setValue(hot[air::DryBulb]);
  keptHumidity_ = val(hot[air::RelativeHumidity]);
  hotWetBulb_ = val(hot[air::WetBulb]);
  return true;
}

form29::Trial form29::tryTrial(double trial, double trimStep, bool yieldEachStep) {
  auto s = coilWorkbook(program()).sheet(CoilWorkbook::PlateRecovery);
  const double moisture = s.range("B31").number();
  s.range("B36").setValue(trial);
  if (!evaluateTrial()) return Trial::Failed;
  // Beyond saturation the trim takes the hot outlet to about its wet bulb
  // (saturated air of the same enthalpy). A wet bulb below the cold inlet
  // puts the outlet past it whatever the trim, which would dry the air
  // towards nothing on the way: the trial is not taken, untrimmed.
  bool crossing = keptHumidity_ > 100 && hotWetBulb_ < s.range("B1").number();
  if (!crossing) {
    if (!trim(trimStep, yieldEachStep)) return Trial::Failed;
    const auto effectiveness = s.range("L41").value();
    if (!effectiveness.isNumber()) {
      program().msgBox(forms::msg::noConvergence);
      return Trial::Failed;
    }
    crossing = effectiveness.number > 1;
  }
  if (!crossing) return Trial::Taken;
  // An outlet beyond the other stream's inlet: the hot outlet moisture goes
  // back to what it was before this trial.
  s.range("B31").setValue(moisture);
  return Trial::Crossing;
}

bool form29::trim(double step, bool yieldEachStep) {
  // SaturationTrim: the hot outlet gives up moisture while it would lie
  // beyond saturation.
  auto s = coilWorkbook(program()).sheet(CoilWorkbook::PlateRecovery);
  long trims = 0;
  while (keptHumidity_ > 100) {
    const double moisture = val(sheetText("B31")) - step;
    if (moisture <= 0 || ++trims > kMaxTrims) {
      program().msgBox(forms::msg::noConvergence);
      return false;
    }
    s.range("B31").setValue(moisture);
    const AirStateTexts hot = computeAirState(program(), AirProperty::MoistureContent, sheetText("B31"),
                                              AirProperty::Enthalpy, sheetText("B30"));
    if (!computed(program(), hot)) return false;
    s.range("B29").setValue(hot[air::DryBulb]);
    keptHumidity_ = val(hot[air::RelativeHumidity]);
    if (yieldEachStep) {
      Label3.setCaption(status(trims));
      program().doEvents();
    }
  }
  return true;
}

bool form29::writeInlet(const char* first, const forms::TextBox& dryBulb, const char* airflowCell,
                        const forms::TextBox& airflow, const forms::ComboBox& kind, const forms::TextBox& humidity) {
  // Rows from the first: dry bulb, enthalpy, moisture content, (airflow),
  // density; the enthalpy 1 K warmer at the same moisture six rows below
  // the dry bulb (the cold side B1 .. B8, the hot side B15 .. B22).
  auto s = coilWorkbook(program()).sheet(CoilWorkbook::PlateRecovery);
  int row = 0, col = 0;
  workbooks::parseAddress(first, row, col);
  s.cells(row, col).setValue(dryBulb.text());
  s.range(airflowCell).setValue(airflow.text());
  if (const auto k = humidityInputKind(kind.text())) {
    const AirStateTexts in = computeAirState(program(), *k, dryBulb.text(), humidity.text());
    if (!computed(program(), in)) return false;
    s.cells(row + 1, col).setValue(in[air::Enthalpy]);
    s.cells(row + 2, col).setValue(in[air::MoistureContent]);
    s.cells(row + 4, col).setValue(in[air::Density]);
  }
  const std::string moisture = s.cells(row + 2, col).text();
  const AirStateTexts warmer = computeAirState(program(), AirProperty::DryBulb, forms::fullText(val(dryBulb.text()) + 1),
                                               AirProperty::MoistureContent, moisture);
  if (!computed(program(), warmer)) return false;
  s.cells(row + 7, col).setValue(warmer[air::Enthalpy]);
  return true;
}

bool form29::calculate() {
  Command2.press();
  if (val(Text23.text()) != 0) return false;
  auto& wb = coilWorkbook(program());
  auto s = wb.sheet(CoilWorkbook::PlateRecovery);
  if (!writeInlet("B1", Text2, "B4", Text1, Combo1, Text3)) return false;    // cold
  if (!writeInlet("B15", Text5, "B18", Text4, Combo2, Text6)) return false;  // hot
  // Core, in metres.
  s.range("D1").setValue(val(Text7.text()) / 1000);
  s.range("D2").setValue(val(Text8.text()) / 1000);
  s.range("D3").setValue(val(Text9.text()) / 1000);
  s.range("D4").setValue(val(Text10.text()) / 1000);
  s.range("D5").setValue(val(Text11.text()) / 1000);
  s.range("D6").setValue(Text12.text());
  // Face and channel velocities, shown before the checks.
  Text19.setText(forms::format(val(Text1.text()) * 1e6 / val(Text7.text()) / val(Text9.text()) / 3600, "0.0"));
  Text20.setText(forms::format(val(Text4.text()) * 1e6 / val(Text8.text()) / val(Text9.text()) / 3600, "0.0"));
  Text21.setText(forms::formatText(sheetText("D10"), "0.0"));
  Text22.setText(forms::formatText(sheetText("D11"), "0.0"));
  Command3.press();
  if (val(Text28.text()) + val(Text27.text()) >= 1) {
    program().msgBox(kVelocity);
    return false;
  }
  const double tCold = val(Text2.text()), tHot = val(Text5.text());
  if (!(tHot > tCold && tHot - tCold > 2)) {
    program().msgBox(kTemperatures);
    return false;
  }
  Label3.setVisible(true);
  // OutletTemperatureSearch upward from the cold inlet + 0.5 K. A trial at
  // which an outlet would pass the other stream's inlet is not taken: the
  // step (or the first trial's offset) is made smaller, and where even
  // 0.01 K would pass it the search ends at the trial it has.
  s.range("B31").setValue(s.range("B17").number());
  double trial = 0;
  Trial first = Trial::Crossing;
  for (const double offset : {0.5, 0.2, 0.01}) {
    first = tryTrial(tCold + offset, 0.01, false);
    if (first == Trial::Failed) return false;
    if (first == Trial::Taken) {
      trial = tCold + offset;
      break;
    }
  }
  if (first != Trial::Taken) {
    program().msgBox(forms::msg::noConvergence);
    return false;
  }
  auto deviation = [&](double& d) {
    const auto v = s.range("L47").value();
    if (!v.isNumber()) {
      program().msgBox(forms::msg::noConvergence);
      return false;
    }
    d = val(v.toText());
    return true;
  };
  double d = 0;
  if (!deviation(d)) return false;
  while (d > 0) {
    // A coarse step that passes the root (the deviation turns negative) is
    // taken back and made smaller, so the search ends within 0.01 K of it.
    double step = d > 0.1 ? 2 : d > 0.05 ? 0.2 : 0.01;
    bool stands = false;
    for (;;) {
      const double moisture = s.range("B31").number();
      const Trial next = tryTrial(trial + step, 0.02, true);
      if (next == Trial::Failed) return false;
      if (next == Trial::Taken) {
        double after = 0;
        if (!deviation(after)) return false;
        if (after >= 0 || step <= 0.01) {
          trial += step;
          d = after;
          break;
        }
        s.range("B31").setValue(moisture);
        if (tryTrial(trial, 0.02, false) != Trial::Taken) return false;
      } else if (step <= 0.01) {
        // The outlets lie within 0.01 K of the other inlet: the trial stands.
        if (tryTrial(trial, 0.02, false) != Trial::Taken) return false;
        stands = true;
        break;
      }
      step = step > 0.2 ? 0.2 : 0.01;
    }
    if (stands) break;
    ++searchSteps_;
    stepped_ = true;
    Label3.setCaption(std::string(forms::msg::calculatingStatus) + " " + std::to_string(searchSteps_));
    program().doEvents();
  }
  // Results.
  Text13.setText(forms::formatText(sheetText("B36"), "0.00"));
  Text14.setText(forms::formatText(sheetText("B37"), "0.00"));
  Text15.setText(forms::formatText(sheetText("B29"), "0.00"));
  Text16.setText(forms::formatText(sheetText("B30"), "0.00"));
  Text17.setText(forms::format(val(sheetText("B20")) * (val(sheetText("B17")) - val(sheetText("B31"))), "0"));
  Text18.setText(forms::format(val(sheetText("B33")) / 3600, "0.00"));
  Text24.setText(forms::formatText(sheetText("L74"), "0"));
  const double hotDrop = val(sheetText("L75"));
  Text25.setText(forms::format(val(Text17.text()) > 0 ? hotDrop * 1.3 : hotDrop, "0"));
  // The effectiveness the shown temperatures give.
  Text26.setText(forms::format(val(sheetText("L41")) * 100, "0.00"));
  return true;
}

}  // namespace aridex
