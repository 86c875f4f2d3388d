#include "components/Form17.h"

#include <cmath>

#include "components/Form38.h"
#include "components/RatingRun.h"
#include "components/form29.h"
#include "forms/layout.h"
#include "forms/messages.h"
#include "forms/text.h"
#include "kit/InputConventions.h"
#include "kit/WindowFlags.h"
#include "psychro/AirState.h"
#include "workbooks/CoilWorkbook.h"

namespace aridex {
namespace {

using workbooks::CoilWorkbook;

constexpr forms::Color kCoolingColour = forms::rgb(192, 192, 255);
constexpr forms::Color kHotWaterColour = forms::rgb(255, 224, 192);
constexpr forms::Color kSteamColour = forms::rgb(255, 192, 255);

// Steps of the outlet search by the size of the deviation: above 0.1, above
// 0.01, otherwise.
constexpr double kWaterSteps[3] = {1, 0.3, 0.01};
constexpr double kSteamSteps[3] = {5, 1, 0.01};
// No search takes more steps than this (a step of 0.01 K over 10000 K).
constexpr int kMaxSteps = 1000000;

struct Size {
  double below;
  const char* dn;
};
constexpr Size kWaterHeader[] = {{175, "15"},    {315, "20"},     {490, "25"},     {803, "32"},
                                 {1256, "40"},   {1962, "50"},    {3316, "65"},    {5024, "80"},
                                 {7850, "100"},  {12265, "125"},  {17662, "150"},  {31400, "200"},
                                 {49062, "250"}, {70650, "300"},  {96162, "350"}};
constexpr Size kSteamHeader[] = {{16, "15"}, {22, "20"}, {28, "25"},  {35, "32"},  {42, "40"},
                                 {52, "50"}, {68, "65"}, {85, "80"},  {105, "100"}, {130, "125"}};

std::string v0(double x) { return forms::format(x, "0.00"); }
std::string v1(double x) { return forms::format(x, "0.0"); }
double val(const std::string& t) { return forms::val(t); }

// The run guard, which also marks the sheet busy for its other writers.
struct Running {
  RunGuard run;
  workbooks::CoilWorkbook& wb;
  int sheet;
  Running(bool& f, workbooks::CoilWorkbook& w, int s) : run(f), wb(w), sheet(s) { wb.setBusy(sheet, true); }
  ~Running() { wb.setBusy(sheet, false); }
};

// A state the calculator could not compute ends the rating: it has said why
// when it refused the inputs; an empty input gets the window's message.
bool computed(forms::Program& p, const AirStateTexts& s) { return stateOrSay(p, s, forms::msg::badParameters); }

}  // namespace

std::string waterHeaderSize(double area) {
  for (const Size& s : kWaterHeader)
    if (area < s.below) return s.dn;
  return "400";
}

std::string steamHeaderSize(double d) {
  for (const Size& s : kSteamHeader)
    if (d < s.below) return s.dn;
  return "150";
}

Form17::Form17(forms::Program& p) : Form(p, "Form17") {
  forms::applyLayout(*this);  // data/layouts/Form17.txt
  // The status caption is the message table's; the run writes it again.
  Label37.setCaption(forms::msg::calculatingStatus);
  for (forms::TextBox* t : {&Text14, &Text15, &Text16, &Text17, &Text18, &Text19, &Text20, &Text21, &Text22, &Text23,
                            &Text24, &Text25, &Text26, &Text27, &Text28, &Text29, &Text30})
    resultBox(*t);

  // Handlers.
  Option1.onClick([this](int i) { Option1_Click(i); });
  Combo1.onClick = [this] { Combo1_Click(); };
  Combo2.onClick = [this] { Combo2_Click(); };
  Combo3.onClick = [this] { Combo3_Click(); };
  Combo4.onClick = [this] { Combo4_Click(); };
  Combo4.onKeyPress = [](int& k) { rejectKey(k); };
  Combo5.onChange = [this] { Combo5_Change(); };
  Combo5.onClick = [this] { Combo5_Change(); };
  Combo6.onClick = [this] { Combo6_Click(); };
  for (forms::ComboBox* c : {&Combo8, &Combo9}) {
    c->onChange = [c] { markNonNumeric(*c); };
    c->onClick = [c] { markNonNumeric(*c); };
  }
  for (forms::TextBox* t : {&Text1, &Text2, &Text3, &Text4, &Text5, &Text6, &Text7, &Text8, &Text9, &Text10,
                            &Text11, &Text12})
    t->onChange = [t] { markNonNumeric(*t); };
  Text13.onChange = [this] { Text13_Change(); };
  Command1.onClick = [this] { Command1_Click(); };
  Command2.onClick = [this] { Command2_Click(); };
}

void Form17::Form_QueryUnload(int& cancel, int) {
  // A rating that yields keeps its window until it ends.
  if (refuseWhileRunning(program(), running_)) cancel = 1;
}

void Form17::Form_Unload(int&) { endProcessIfLastWindow(program(), flag::Form17); }

// ---------------------------------------------------------------- coil type

void Form17::colourType(forms::Color c) {
  setBackColor(c);
  for (forms::Frame* f : {&Frame1, &Frame2, &Frame3, &Frame4, &Frame5}) f->setBackColor(c);
  for (int i = 0; i < 5; ++i) Option1[i].setBackColor(c);
}

void Form17::Option1_Click(int) {
  if (restoring_) return;
  int chosen = -1;
  for (int i = 0; i < 5 && chosen < 0; ++i)
    if (Option1[i].value()) chosen = i;
  if (chosen < 0) return;
  if (chosen <= 2) {
    const bool steam = chosen == 2;
    Combo1.setText(steam ? "不锈钢" : "紫铜");
    Combo3.setText(steam ? "蒸汽" : "水");
    Text1.setText(steam ? "15" : "407");
    Label1.setCaption(steam ? "钢管外径mm" : "铜管外径mm");
    Label8.setCaption(steam ? "钢管孔距mm" : "铜管孔距mm");
    Label9.setCaption(steam ? "钢管排距mm" : "铜管排距mm");
    Label17.setCaption(steam ? "蒸汽温度℃" : "进水温度℃");
    Label19.setCaption(steam ? "气化潜热kj/kg" : "出水温度℃");
    Label30.setCaption(steam ? "蒸汽耗量m3/h" : "水流量m3/h");
    Label31.setCaption(steam ? "管内蒸汽速度m/s" : "管内水速m/s");
    Label21.setCaption(chosen == 0 ? "制冷量KW" : "加热量KW");
    const char* const inlet[3] = {"7", "80", "151.866"};
    const char* const outlet[3] = {"12", "60", "2108.23"};
    Text11.setText(inlet[chosen]);
    Text12.setText(outlet[chosen]);
    Label7.setVisible(steam);
    Combo4.setVisible(steam);
    Label39.setVisible(steam);
    Label36.setVisible(!steam);
    Text30.setVisible(!steam);
    const forms::Color colours[3] = {kCoolingColour, kHotWaterColour, kSteamColour};
    colourType(colours[chosen]);
    shownType_ = chosen;
    return;
  }
  // Hand-over to the plate exchanger or the heat pipe. Afterwards the selection returns, without
  // its handler, to the coil type the window shows, so that the window comes
  // back from the launcher as it was left and the same choice hands over
  // again.
  if (chosen == 3) switchWindow(program(), *this, flag::Form17, program().form<form29>(), flag::form29);
  if (chosen == 4) switchWindow(program(), *this, flag::Form17, program().form<Form38>(), flag::Form38);
  restoring_ = true;
  Option1[shownType_].setValue(true);
  restoring_ = false;
}

// ---------------------------------------------------------------- materials and inputs

void Form17::Combo1_Click() {
  const std::string& m = Combo1.text();
  if (m != "紫铜" && m != "不锈钢") return;
  const bool steel = m == "不锈钢";
  Text1.setText(steel ? "15" : "407");
  Label1.setCaption(steel ? "钢管外径mm" : "铜管外径mm");
  Label8.setCaption(steel ? "钢管孔距mm" : "铜管孔距mm");
  Label9.setCaption(steel ? "钢管排距mm" : "铜管排距mm");
}

void Form17::Combo2_Click() {
  const std::string& m = Combo2.text();
  if (m == "铝") Text2.setText("238");
  else if (m == "紫铜") Text2.setText("407");
  else if (m == "不锈钢") Text2.setText("15");
}

void Form17::Combo3_Click() {
  if (Combo3.text() != "水") return;
  Label7.setVisible(false);
  Combo4.setVisible(false);
}

void Form17::Combo4_Click() {
  // The absolute pressure, 0.1 MPa above the gauge, picks the steam row.
  auto s = coilWorkbook(program()).sheet(CoilWorkbook::SteamCoil);
  s.range("C446").setValue(forms::format(forms::val(Combo4.text()) + 0.1, "0.0"));
  Text11.setText(s.range("C448").text());
  Text12.setText(s.range("D448").text());
}

void Form17::Combo5_Change() {
  markNonNumeric(Combo5);
  if (!forms::isNumeric(Combo5.text())) return;
  const double d = forms::val(Combo5.text());
  if (d == 9.52) {
    Text4.setText("25.4");
    Text5.setText("22");
  } else if (d == 12.7) {
    Text4.setText("31.75");
    Text5.setText("27.5");
  } else if (d == 15.88) {
    Text4.setText("38");
    Text5.setText("33");
  } else {
    return;
  }
  Text14.setText(forms::fullText(forms::val(Text4.text()) * forms::val(Text13.text())));
}

void Form17::Combo6_Click() {
  const std::string& k = Combo6.text();
  if (k == "相对湿度%") Text10.setText("65");
  else if (k == "含湿量g/kg") Text10.setText("23.5");
  else if (k == "湿球温度℃") Text10.setText("29");
}

void Form17::Text13_Change() {
  markNonNumeric(Text13);
  if (!forms::isNumeric(Text13.text())) return;
  Text14.setText(forms::fullText(forms::val(Text4.text()) * forms::val(Text13.text())));
}

void Form17::Command2_Click() {
  flagNonNumericInputs({Text1.text(), Text2.text(), Text3.text(), Text4.text(), Text5.text(), Text6.text(),
                        Text7.text(), Text8.text(), Text9.text(), Text10.text(), Text11.text(), Text12.text(),
                        Text13.text(), Combo8.text(), Combo9.text()},
                       Text32);
}

// ---------------------------------------------------------------- 计算

bool Form17::refuseInputs() {
  // What the workbook cannot rate: a tube outside its tube table, no coil,
  // a face area that shows as 0.00, equal water temperatures.
  const double d = val(Combo5.text());
  const bool tube = forms::isNumeric(Combo5.text()) && (d == 9.52 || d == 12.7 || d == 15.88);
  const double coils = val(Text7.text());
  const double face = val(v0(val(Text14.text()) * val(Text6.text()) * coils / 1e6));
  const bool water = shownType_ != 2 && val(Text11.text()) == val(Text12.text());
  if (tube && coils != 0 && face != 0 && !water) return false;
  program().msgBox(forms::msg::badParameters);
  return true;
}

void Form17::Command1_Click() {
  if (refuseWhileRunning(program(), running_)) return;
  Command2.press();
  if (val(Text32.text()) != 0) {
    program().msgBox(forms::msg::badParameters);
    return;
  }
  if (refuseInputs()) return;
  Label37.setVisible(true);
  Label37.setCaption("计算中，请稍后");
  ProgressBar1.setValue(0);
  ProgressBar1.setVisible(true);
  const double t1 = val(Text9.text());
  bool done = true;
  if (Option1[0].value() && val(Text12.text()) < t1) done = rateCoolingCoil();
  else if (Option1[1].value() && t1 < val(Text12.text())) done = rateHeatingCoil(false);
  else if (Option1[2].value() && t1 < val(Text11.text())) done = rateHeatingCoil(true);
  if (!done) {
    endRun();
    return;
  }
  ProgressBar1.setValue(100);
  Label37.setCaption(forms::msg::calculationDone);
  coilWorkbook(program()).close();
}

void Form17::endRun() {
  // A run that ended with a message leaves the status as designed.
  Label37.setCaption(forms::msg::calculatingStatus);
  Label37.setVisible(false);
  ProgressBar1.setValue(0);
  ProgressBar1.setVisible(false);
  coilWorkbook(program()).close();
}

std::string Form17::cell(int sheet, const char* address) {
  return coilWorkbook(program()).sheet(sheet).range(address).text();
}

bool Form17::writeCoilInputs(int sheet, bool heating, std::string& density) {
  auto s = coilWorkbook(program()).sheet(sheet);
  s.range("C5").setValue(Combo5.text());
  s.range("C10").setValue(Text3.text());
  s.range("C13").setValue(Text13.text());
  s.range("C14").setValue(Combo8.text());
  ProgressBar1.setValue(10);
  s.range("C15").setValue(Text6.text());
  s.range("C16").setValue(Combo9.text());
  s.range("C19").setValue(val(Text8.text()) / val(Text7.text()));
  s.range("C20").setValue(Text9.text());
  ProgressBar1.setValue(20);
  // HumidityInputKind: the second property of the inlet air.
  const auto kind = humidityInputKind(Combo6.text());
  if (!kind) {
    ProgressBar1.setValue(30);
    return true;  // the cells keep what an earlier run left
  }
  const AirProperty second = *kind;
  const AirStateTexts in = computeAirState(program(), second, Text9.text(), Text10.text());
  if (!computed(program(), in)) return false;
  if (!heating) s.range("C21").setValue(in[air::WetBulb]);
  const double d1 = second == AirProperty::MoistureContent ? val(Text10.text()) : val(in[air::MoistureContent]);
  s.range("I293").setValue(d1 / 1000);
  s.range("I299").setValue(in[air::Enthalpy]);
  if (heating) s.range("I165").setValue(in[air::Density]);
  // The air mass of the capacity and of the water flow.
  s.range("I166").setValue(in[air::Density]);
  density = in[air::Density];
  ProgressBar1.setValue(30);
  return true;
}

bool Form17::searchOutlet(int sheet, bool upward, const double (&steps)[3], double bound) {
  // OutletTemperatureSearch: one way from the tube-side inlet temperature,
  // the step chosen by the absolute deviation. A step over the root (the
  // signed deviation changes sign while still above 0.001) is taken back
  // and the steps halved, so a search that the plain stepping would run past
  // its root still ends on it; where the plain stepping ends, this ends on
  // the same trial.
  auto s = coilWorkbook(program()).sheet(sheet);
  const char* trialCell = sheet == CoilWorkbook::CoolingCoil ? "C454" : "C450";
  const char* devCell = sheet == CoilWorkbook::CoolingCoil ? "I450" : "I446";
  const char* absCell = sheet == CoilWorkbook::CoolingCoil ? "I454" : "I450";
  const double dir = upward ? 1 : -1;
  trialOutletTemperature_ = val(Text11.text());
  s.range(trialCell).setValue(trialOutletTemperature_);
  ProgressBar1.setValue(40);
  double scale = 1, lastTrial = 0, lastSigned = 0;
  bool haveLast = false;
  for (int counter = 0;;) {
    const auto absValue = s.range(absCell).value();
    const auto signedValue = s.range(devCell).value();
    if (!absValue.isNumber() || !signedValue.isNumber()) {
      program().msgBox(forms::msg::badParameters);
      return false;
    }
    double d = val(absValue.toText());
    const double sd = signedValue.number;
    if (d <= 0.001) return true;
    if (haveLast && (sd > 0) != (lastSigned > 0)) {
      // Back to the trial before the root, with half the steps.
      trialOutletTemperature_ = lastTrial;
      scale /= 2;
      d = std::fabs(lastSigned);
    } else {
      lastTrial = trialOutletTemperature_;
      lastSigned = sd;
      haveLast = true;
    }
    const double step = (d > 0.1 ? steps[0] : d > 0.01 ? steps[1] : steps[2]) * scale;
    trialOutletTemperature_ += dir * step;
    ++counter;
    if (counter > kMaxSteps || scale < 1e-9 || (upward ? trialOutletTemperature_ >= bound
                                                       : trialOutletTemperature_ <= bound)) {
      program().msgBox(forms::msg::noConvergence);
      return false;
    }
    s.range(trialCell).setValue(trialOutletTemperature_);
    Label37.setCaption(forms::msg::calculatingStep + std::to_string(counter));
    program().doEvents();
  }
}

bool Form17::rateCoolingCoil() {
  auto& wb = coilWorkbook(program());
  Running guard(running_, wb, CoilWorkbook::CoolingCoil);
  const int sh = CoilWorkbook::CoolingCoil;
  auto s = wb.sheet(sh);
  if (!writeCoilInputs(sh, false, inletDensity_[0])) return false;
  s.range("C53").setValue(Text11.text());
  s.range("D53").setValue(Text12.text());
  s.range("I344").setValue(Text1.text());
  s.range("I345").setValue(Text2.text());
  if (!searchOutlet(sh, true, kWaterSteps, val(Text9.text()))) return false;
  ProgressBar1.setValue(70);
  Text16.setText(v0(val(cell(sh, "C37"))));
  Text21.setText(v0(val(cell(sh, "I324"))));
  const AirStateTexts out =
      computeAirState(program(), AirProperty::DryBulb, Text16.text(), AirProperty::Enthalpy, Text21.text());
  if (!computed(program(), out)) return false;
  Text17.setText(v1(val(out[air::WetBulb])));
  Text18.setText(v1(val(out[air::RelativeHumidity])));
  Text19.setText(v1(val(out[air::MoistureContent])));
  ProgressBar1.setValue(80);
  Text20.setText(v0(val(cell(sh, "I299"))));
  Text15.setText(v0(val(inletDensity_[0]) * val(Text8.text()) * (val(Text20.text()) - val(Text21.text())) / 3600));
  Text22.setText(v0(val(Text14.text()) * val(Text6.text()) * val(Text7.text()) / 1e6));
  Text23.setText(v0(val(Text8.text()) / val(Text22.text()) / 3600));
  Text24.setText(v0(val(Text7.text()) * val(cell(sh, "C23")) * 60 / 1000));
  Text25.setText(v0(val(cell(sh, "I210"))));
  ProgressBar1.setValue(90);
  const double r = val(Combo5.text()) / 2;
  Text26.setText(waterHeaderSize(r * r * 3.14 * val(Text13.text()) * val(Combo9.text())));
  Text27.setText(v0(val(cell(sh, "C47"))));
  Text28.setText(v0(val(Text7.text()) * val(cell(sh, "C48"))));
  Text29.setText(v0(val(cell(sh, "C49")) * 1.5));
  Text30.setText(v0(val(cell(sh, "C50"))));
  Label38.setVisible(val(Text30.text()) > 50);
  return true;
}

bool Form17::rateHeatingCoil(bool steam) {
  auto& wb = coilWorkbook(program());
  const int sh = steam ? CoilWorkbook::SteamCoil : CoilWorkbook::HotWaterCoil;
  Running guard(running_, wb, sh);
  auto s = wb.sheet(sh);
  std::string& density = inletDensity_[steam ? 2 : 1];
  if (steam) Label38.setVisible(false);
  if (!writeCoilInputs(sh, true, density)) return false;
  if (steam) {
    s.range("C446").setValue(val(Combo4.text()) + 0.1);
  } else {
    s.range("C53").setValue(Text11.text());
    s.range("D53").setValue(Text12.text());
  }
  s.range("I340").setValue(Text1.text());
  s.range("I341").setValue(Text2.text());
  if (steam && !wb.sheet(CoilWorkbook::SteamProperties).range("E97").value().isNumber()) {
    program().msgBox(forms::msg::badParameters);  // no steam row for the pressure
    return false;
  }
  if (!searchOutlet(sh, false, steam ? kSteamSteps : kWaterSteps, val(Text9.text()))) return false;
  ProgressBar1.setValue(70);
  Text16.setText(v0(val(cell(sh, "C37"))));
  const double rhoS = steam ? val(cell(CoilWorkbook::SteamProperties, "E97")) : 0;
  const AirStateTexts out = computeAirState(program(), AirProperty::DryBulb, Text16.text(),
                                            AirProperty::MoistureContent, forms::fullText(1000 * val(cell(sh, "I293"))));
  if (!computed(program(), out)) return false;
  Text17.setText(v1(val(out[air::WetBulb])));
  Text18.setText(v1(val(out[air::RelativeHumidity])));
  Text19.setText(v1(val(out[air::MoistureContent])));
  ProgressBar1.setValue(80);
  Text20.setText(v0(val(cell(sh, "I299"))));
  Text21.setText(v0(val(cell(sh, "I320"))));
  Text15.setText(v0(val(density) * val(Text8.text()) * (val(Text21.text()) - val(Text20.text())) / 3600));
  Text22.setText(v0(val(Text14.text()) * val(Text6.text()) * val(Text7.text()) / 1e6));
  Text23.setText(v0(val(Text8.text()) / val(Text22.text()) / 3600));
  if (steam) {
    Text24.setText(v0(val(Text7.text()) * val(cell(sh, "E448")) * 60));
  } else {
    Text24.setText(v0(val(Text7.text()) * val(cell(sh, "C23")) * 60 / 1000));
  }
  Text25.setText(v0(val(cell(sh, "I210"))));
  ProgressBar1.setValue(90);
  if (steam) {
    const double g = val(Text24.text());
    Text26.setText(steamHeaderSize(2000 * std::sqrt(g / rhoS / 3600 / 34 / 3.14)));
  } else {
    const double r = val(Combo5.text()) / 2;
    Text26.setText(waterHeaderSize(r * r * 3.14 * val(Text13.text()) * val(Combo9.text())));
  }
  Text27.setText(v0(val(cell(sh, "C47"))));
  Text28.setText(v0(val(cell(sh, "C48")) * val(Text7.text())));
  Text29.setText(v0((steam ? 1.2 : 1.3) * val(cell(sh, "C49"))));
  Text30.setText(v0(val(cell(sh, "C50"))));
  if (!steam) Label38.setVisible(val(Text30.text()) > 50);
  return true;
}

}  // namespace aridex
