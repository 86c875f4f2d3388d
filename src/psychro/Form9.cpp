#include "psychro/Form9.h"

#include <cmath>

#include "forms/layout.h"
#include "forms/messages.h"
#include "forms/text.h"
#include "psychro/AirState.h"
#include "psychro/Form10.h"
#include "psychro/Relations.h"

namespace aridex {
namespace {

// AirState items as output slots.
enum : int { T = 0, TW = 1, TD = 2, PHI = 3, D = 4, H = 5, RHO = 6, V = 7, PV = 8, PS = 9 };

const char* const kEnthalpyTooSmall = "焓值过小 ";

// The lower end of the saturation formula and of the engine's searches, °C.
constexpr double kLowestTemperature = -100;

// The value as its full-precision text reads back.
double roundTrip(double x) { return x == 0 ? 0.0 : forms::round15(x); }

}  // namespace

Form9::Form9(forms::Program& p) : Form(p, "Form9") {
  forms::applyLayout(*this);  // data/layouts/Form9.txt
  Check1.onClick([this](int i) { Check1_Click(i); });
  Command1.onClick = [this] { Command1_Click(); };
  Command2.onClick = [this] { Command2_Click(); };
}

forms::Label& Form9::output(int item) {
  forms::Label* labels[10] = {&Label2, &Label3, &Label4, &Label5, &Label6,
                              &Label7, &Label8, &Label9, &Label10, &Label11};
  return *labels[item];
}

// ---------------------------------------------------------------- selectors

void Form9::Check1_Click(int index) {
  int count = 0;
  for (int i = 0; i < 6; ++i) {
    Text1[i].setEnabled(ticked(i));
    if (ticked(i)) ++count;
  }
  if (count == 2) {
    for (int k = 0; k < 6; ++k) {
      if (ticked(k)) continue;
      Text1[k].setEnabled(false);
      Text1[k].setText("");
    }
  }
  if (count > 2) Check1[index].setValue(0);
  if (ticked(1) && ticked(5)) {
    program().msgBox(forms::msg::wetBulbWithEnthalpy);
    Check1[5].setValue(0);
    Check1[1].setValue(0);
  }
  if (ticked(2) && ticked(4)) {
    program().msgBox(forms::msg::dewPointWithMoisture);
    Check1[2].setValue(0);
    Check1[4].setValue(0);
  }
}

void Form9::Command2_Click() {
  for (int i = 0; i < 6; ++i) Check1[i].setValue(0);
  for (int i = 0; i < 6; ++i) Text1[i].setText("");
  for (int i = 0; i < 10; ++i) output(i).setCaption("");
}

// ---------------------------------------------------------------- a press

void Form9::Command1_Click() {
  for (int i = 0; i < 10; ++i) output(i).setCaption("");
  clearOutputs();
  inputMessageShown_ = false;
  for (const auto& pair : kEnginePairs)
    if (ticked(pair[0]) && ticked(pair[1])) runCase(pair[0], pair[1]);
  finalFormatting();
}

void Form9::runCase(int a, int b) {
  try {
    switch (a * 10 + b) {
      case 1: case01(); break;
      case 2: case02(); break;
      case 3: case03(); break;
      case 4: case04(); break;
      case 5: case05(); break;
      case 12: case12(); break;
      case 13: case13(); break;
      case 14: case14(); break;
      case 23: case23(); break;
      case 25: case25(); break;
      case 34: case34(); break;
      case 35: case35(); break;
      case 45: case45(); break;
      default: break;
    }
    dewPointAtMostDryBulb();
    wetBulbAtMostDryBulb();
    wetBulbAtLeastDewPoint();
  } catch (const Fault&) {
    // No state exists for these inputs (a zero divisor, the logarithm of a
    // value that is not positive, a search that cannot reach its target):
    // nothing of the case is shown as a result.
    clearOutputs();
    flush();
    if (!inputMessageShown_) message(forms::msg::badParameters);
  } catch (const Ended&) {
  }
}

double Form9::read(int item) {
  Slot& s = out_[item];
  switch (s.kind) {
    case Slot::Number:
      // Read back as its full-precision text reads.
      if (!s.rounded) {
        s.number = roundTrip(s.number);
        s.rounded = true;
        // Next to the largest double, 15 digits no longer fit.
        if (!std::isfinite(s.number)) throw Fault{};
      }
      return s.number;
    case Slot::Text: return s.number;  // the text's leading number, read when it was copied
    default: return 0;
  }
}

void Form9::put(int item, double x) {
  if (!std::isfinite(x)) throw Fault{};
  Slot& s = out_[item];
  s.kind = Slot::Number;
  s.number = x;
  s.rounded = false;
}

void Form9::copy(int item, const forms::TextBox& from) {
  Slot& s = out_[item];
  s.kind = Slot::Text;
  s.text = from.text();
  s.number = forms::val(s.text);
}

void Form9::clearOutputs() {
  for (Slot& s : out_) s.kind = Slot::Empty;
}

void Form9::flush() {
  for (int i = 0; i < 10; ++i) {
    const Slot& s = out_[i];
    switch (s.kind) {
      case Slot::Number: output(i).setCaption(forms::fullText(s.number)); break;
      case Slot::Text: output(i).setCaption(s.text); break;
      default: output(i).setCaption(""); break;
    }
  }
}

void Form9::message(const std::string& text) {
  flush();
  program().msgBox(text);
}

void Form9::finalFormatting() {
  for (int i = 0; i < 10; ++i) {
    const Slot& s = out_[i];
    switch (s.kind) {
      case Slot::Number: output(i).setCaption(forms::format(s.number, "0.0000")); break;
      case Slot::Text:
        output(i).setCaption(forms::isNumeric(s.text) ? forms::format(s.number, "0.0000") : s.text);
        break;
      default: output(i).setCaption(""); break;
    }
  }
}

double Form9::pressure() const { return forms::val(Text2.text()); }

// ---------------------------------------------------------------- shared steps

void Form9::vapourPressureFromDewPoint() {
  const double td = read(TD);
  if (td > 0) {
    const double x = (1.8726 + std::sqrt(std::pow(1.8726, 2) + 4.6756 * (td + 35.957))) / 2 / 1.1689;
    put(PV, std::pow(2.71828182845904, x));
    return;
  }
  // At and below 0 °C the dew point is the temperature at which the air is
  // saturated over liquid water, the saturation its relative humidity is
  // taken against; below the lower end of the saturation formula and of the
  // engine's searches no state is computed.
  if (!(td >= kLowestTemperature)) throw Fault{};
  put(PV, psychro::waterSaturationPressure(td));
}

void Form9::dewPoint(int rule) {
  const double pv = read(PV);
  enum { Guard, Low, High } fit;
  switch (rule) {
    case 1: fit = pv > 611 ? High : pv <= 0 ? Guard : Low; break;
    case 2: fit = pv <= 0 ? Guard : pv < 611 ? Low : High; break;
    default: fit = pv < 0.0001 ? Guard : pv < 611 ? Low : High; break;
  }
  if (fit == Guard) {
    // The dew point stays empty and the case goes on.
    inputMessageShown_ = true;
    message(forms::msg::badParameters);
    return;
  }
  if (fit == High) {
    const double x = std::log(pv);
    put(TD, 1.1689 * std::pow(x, 2) + (-35.957 - 1.8726 * x));
  } else {
    // Below the saturation pressure at about 0 °C: the temperature at which
    // this vapour pressure saturates air over liquid water (the saturation
    // of the relative humidity), so air below saturation has its dew point
    // below its dry bulb.
    put(TD, psychro::waterSaturationTemperature(pv));
  }
}

void Form9::wetBulb() {
  auto tw = psychro::wetBulbSearch(read(H), pressure());
  if (!tw) throw Fault{};
  put(TW, *tw);
}

void Form9::saturationTemperature() {
  // Up to the pressure at which the solver's fit reaches 0 °C the dry bulb is
  // the saturation temperature of the engine's own saturation pressure, so a
  // relative humidity below 100 % keeps the dry bulb above the dew point (the
  // fit lies up to some kelvin off it far below 0 °C).
  const double ps = read(PS);
  if (ps > 0 && ps <= std::exp(Form10::kSaturationFitAtZero)) {
    put(T, psychro::waterSaturationTemperature(ps));
    return;
  }
  Form10& solver = program().form<Form10>();
  solver.Text6.setText(forms::fullText(read(PS)));
  solver.Command2.press();
  if (solver.Text1.text().empty()) throw Fault{};
  Slot& s = out_[T];
  s.kind = Slot::Text;
  s.text = solver.Text1.text();
  s.number = forms::val(s.text);
}

void Form9::dewPointAtMostDryBulb() {
  // The dew-point fit is not the exact inverse of the saturation pressure: at
  // saturation it misses the dry bulb by up to some tenths of a kelvin, and
  // close to saturation it can land above it. Air at saturation has its dew
  // point at its dry bulb, air below saturation never above it; air given
  // beyond saturation keeps the fit's dew point.
  if (out_[TD].kind != Slot::Number || out_[T].kind == Slot::Empty || out_[PHI].kind == Slot::Empty) return;
  const double phi = read(PHI), t = read(T);
  if (phi <= 100 && (phi == 100 || read(TD) > t)) put(TD, t);
}

void Form9::wetBulbAtMostDryBulb() {
  // The wet-bulb search takes the first point of its 0.01 K grid whose
  // saturated enthalpy reaches the air's, so at and close to saturation it
  // can land a step above the dry bulb. Air at saturation has its wet bulb at
  // its dry bulb, air below saturation never above it; air given beyond
  // saturation keeps the search's wet bulb.
  if (out_[TW].kind != Slot::Number || out_[T].kind == Slot::Empty || out_[PHI].kind == Slot::Empty) return;
  const double phi = read(PHI), t = read(T);
  if (phi <= 100 && (phi == 100 || read(TW) > t)) put(TW, t);
}

void Form9::wetBulbAtLeastDewPoint() {
  // Below 0.01 °C the wet-bulb search rounds down to its 0.01 K grid, so for
  // air close to its dew point it can land a step below it; air at or below
  // saturation never has its wet bulb under its dew point.
  if (out_[TW].kind != Slot::Number || out_[TD].kind == Slot::Empty || out_[PHI].kind == Slot::Empty) return;
  if (read(TW) < 0.01 && read(PHI) <= 100 && read(TW) < read(TD)) put(TW, read(TD));
}

void Form9::enthalpyTooSmallUnlessPositive() {
  if (read(D) > 0) return;
  message(kEnthalpyTooSmall);
  clearOutputs();
  flush();
  throw Ended{};
}

// ---------------------------------------------------------------- relations

namespace {
double vapourPressureFromWetBulb(double t, double tw, double B) {
  return psychro::waterSaturationPressure(tw) - 0.000667 * (t - tw) * B;
}
double dryBulbFromWetBulb(double tw, double pv, double B) {
  return tw + (psychro::waterSaturationPressure(tw) - pv) / (B * 0.000667);
}
double relativeHumidity(double pv, double ps) { return pv / ps * 100; }
double moistureContent(double pv, double B) { return 622 * pv / (B - pv); }
double vapourPressureFromMoistureContent(double d, double B) { return B * d / (d + 622); }
double enthalpy(double t, double d) { return (1.84 * t + 2501) * (0.001 * d) + 1.01 * t; }
double moistureContentFromEnthalpy(double t, double h) { return (h - 1.01 * t) / (1.84 * t + 2501) / 0.001; }
double density(double B, double t, double pv) { return 0.003484 * B / (t + 273.15) - 0.00134 * pv / (t + 273.15); }
double dryBulbFromEnthalpy(double h, double d) { return (h - 2.501 * d) / (0.00184 * d + 1.01); }
}  // namespace

void Form9::densityAndVolume() {
  put(RHO, density(pressure(), read(T), read(PV)));
  put(V, 1 / read(RHO));
}

// ---------------------------------------------------------------- dry-bulb pairs

void Form9::case01() {
  copy(T, Text1[0]);
  copy(TW, Text1[1]);
  put(PV, vapourPressureFromWetBulb(read(T), read(TW), pressure()));
  put(PS, psychro::waterSaturationPressure(read(T)));
  dewPoint(1);
  put(PHI, relativeHumidity(read(PV), read(PS)));
  put(D, moistureContent(read(PV), pressure()));
  put(H, enthalpy(read(T), read(D)));
  densityAndVolume();
}

void Form9::case02() {
  copy(T, Text1[0]);
  copy(TD, Text1[2]);
  // No air has its dew point above its dry bulb.
  if (read(TD) > read(T)) throw Fault{};
  vapourPressureFromDewPoint();
  put(PS, psychro::waterSaturationPressure(read(T)));
  // Air whose dew point is its dry bulb is saturated; the fit's vapour
  // pressure never takes it beyond.
  if (read(TD) == read(T) || read(PV) > read(PS)) put(PV, read(PS));
  put(PHI, relativeHumidity(read(PV), read(PS)));
  put(D, moistureContent(read(PV), pressure()));
  put(H, enthalpy(read(T), read(D)));
  densityAndVolume();
  wetBulb();
}

void Form9::case03() {
  copy(T, Text1[0]);
  copy(PHI, Text1[3]);
  put(PS, psychro::waterSaturationPressure(read(T)));
  put(PV, read(PHI) * read(PS) / 100);
  dewPoint(1);
  put(D, moistureContent(read(PV), pressure()));
  put(H, enthalpy(read(T), read(D)));
  densityAndVolume();
  wetBulb();
}

void Form9::case04() {
  copy(T, Text1[0]);
  copy(D, Text1[4]);
  put(PV, vapourPressureFromMoistureContent(read(D), pressure()));
  put(PS, psychro::waterSaturationPressure(read(T)));
  put(PHI, relativeHumidity(read(PV), read(PS)));
  dewPoint(2);
  put(H, enthalpy(read(T), read(D)));
  densityAndVolume();
  wetBulb();
}

void Form9::case05() {
  copy(T, Text1[0]);
  copy(H, Text1[5]);
  put(D, moistureContentFromEnthalpy(read(T), read(H)));
  enthalpyTooSmallUnlessPositive();
  put(PV, vapourPressureFromMoistureContent(read(D), pressure()));
  put(PS, psychro::waterSaturationPressure(read(T)));
  put(PHI, relativeHumidity(read(PV), read(PS)));
  wetBulb();
  dewPoint(3);
  densityAndVolume();
}

// ---------------------------------------------------------------- wet-bulb and dew-point pairs

void Form9::case12() {
  copy(TW, Text1[1]);
  copy(TD, Text1[2]);
  vapourPressureFromDewPoint();
  // Air whose dew point is its wet bulb is saturated there; the fit's vapour
  // pressure never takes it beyond, which would put the dry bulb below the
  // wet bulb.
  const double atWetBulb = psychro::waterSaturationPressure(read(TW));
  const bool saturated = read(TD) == read(TW) || read(PV) > atWetBulb;
  if (saturated) put(PV, atWetBulb);
  put(D, moistureContent(read(PV), pressure()));
  put(T, saturated ? read(TW) : dryBulbFromWetBulb(read(TW), read(PV), pressure()));
  // No air has its dew point above its dry bulb.
  if (read(TD) > read(T)) throw Fault{};
  put(PS, psychro::waterSaturationPressure(read(T)));
  put(PHI, relativeHumidity(read(PV), read(PS)));
  put(H, enthalpy(read(T), read(D)));
  densityAndVolume();
}

void Form9::case13() {
  copy(TW, Text1[1]);
  copy(PHI, Text1[3]);
  put(H, psychro::saturatedEnthalpy(read(TW), pressure()));
  // Saturated air is at its wet bulb; the search's 0.01 K grid would put
  // the dry bulb a step above it.
  if (read(PHI) == 100) {
    put(T, read(TW));
  } else {
    auto t = psychro::dryBulbSearchAtRelativeHumidity(read(H), read(PHI), pressure());
    if (!t) throw Fault{};
    put(T, *t);
  }
  put(PV, vapourPressureFromWetBulb(read(T), read(TW), pressure()));
  put(PS, psychro::waterSaturationPressure(read(T)));
  dewPoint(3);
  put(D, moistureContent(read(PV), pressure()));
  densityAndVolume();
}

void Form9::case14() {
  copy(TW, Text1[1]);
  copy(D, Text1[4]);
  put(PV, vapourPressureFromMoistureContent(read(D), pressure()));
  dewPoint(1);
  put(T, dryBulbFromWetBulb(read(TW), read(PV), pressure()));
  put(PS, psychro::waterSaturationPressure(read(T)));
  put(PHI, relativeHumidity(read(PV), read(PS)));
  put(H, enthalpy(read(T), read(D)));
  densityAndVolume();
}

void Form9::case23() {
  copy(TD, Text1[2]);
  copy(PHI, Text1[3]);
  vapourPressureFromDewPoint();
  // Saturated air is at its dew point and holds the saturation pressure
  // there (the dew-point fit and the solver's saturation fit, which are not
  // each other's inverse, would put it off its dew point).
  const bool saturated = read(PHI) == 100;
  if (saturated) put(PV, psychro::waterSaturationPressure(read(TD)));
  put(D, moistureContent(read(PV), pressure()));
  put(PS, read(PV) / (read(PHI) / 100));
  if (saturated) {
    put(T, read(TD));
  } else {
    saturationTemperature();
    // Below saturation the dry bulb never lies under the dew point.
    if (read(PHI) < 100 && read(T) < read(TD)) put(T, read(TD));
  }
  put(H, enthalpy(read(T), read(D)));
  densityAndVolume();
  wetBulb();
}

void Form9::case25() {
  copy(TD, Text1[2]);
  copy(H, Text1[5]);
  vapourPressureFromDewPoint();
  put(D, moistureContent(read(PV), pressure()));
  enthalpyTooSmallUnlessPositive();
  put(T, dryBulbFromEnthalpy(read(H), read(D)));
  put(PS, psychro::waterSaturationPressure(read(T)));
  put(PHI, relativeHumidity(read(PV), read(PS)));
  densityAndVolume();
  wetBulb();
  // The fit's vapour pressure of the dew point puts the air beyond
  // saturation at this enthalpy: the air is saturated, at its wet bulb.
  // Where even that lies below the dew point, no air has this pair.
  if (read(PHI) > 100 || read(T) < read(TD)) {
    if (read(TW) < read(TD)) throw Fault{};
    put(T, read(TW));
    put(PS, psychro::waterSaturationPressure(read(T)));
    put(PV, read(PS));
    put(PHI, relativeHumidity(read(PV), read(PS)));
    put(D, moistureContent(read(PV), pressure()));
    densityAndVolume();
  }
}

// ---------------------------------------------------------------- humidity, moisture-content and enthalpy pairs

void Form9::case34() {
  copy(PHI, Text1[3]);
  copy(D, Text1[4]);
  put(PV, vapourPressureFromMoistureContent(read(D), pressure()));
  dewPoint(3);
  put(PS, read(PV) / (read(PHI) / 100));
  saturationTemperature();
  put(H, enthalpy(read(T), read(D)));
  densityAndVolume();
  wetBulb();
}

void Form9::case35() {
  copy(PHI, Text1[3]);
  copy(H, Text1[5]);
  auto t = psychro::twoWayDryBulbSearch(read(PHI), read(H), pressure());
  if (!t) throw Fault{};
  put(T, *t);
  put(PS, psychro::waterSaturationPressure(read(T)));
  put(PV, read(PHI) * read(PS) / 100);
  dewPoint(1);
  put(D, moistureContent(read(PV), pressure()));
  densityAndVolume();
  wetBulb();
}

void Form9::case45() {
  copy(D, Text1[4]);
  copy(H, Text1[5]);
  put(PV, vapourPressureFromMoistureContent(read(D), pressure()));
  dewPoint(3);
  put(T, dryBulbFromEnthalpy(read(H), read(D)));
  put(PS, psychro::waterSaturationPressure(read(T)));
  put(PHI, relativeHumidity(read(PV), read(PS)));
  densityAndVolume();
  wetBulb();
}

}  // namespace aridex
