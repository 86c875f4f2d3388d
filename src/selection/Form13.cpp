#include "selection/Form13.h"

#include <cmath>
#include <limits>
#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "components/MotorRating.h"
#include "forms/layout.h"
#include "forms/messages.h"
#include "forms/text.h"
#include "kit/ShellPictures.h"
#include "kit/WindowFlags.h"
#include "loads/Form12.h"
#include "loads/Form33.h"
#include "psychro/AirState.h"
#include "selection/SelectionWindow.h"
#include "workbooks/Form7.h"
#include "workbooks/Form8.h"
#include "workbooks/RotorPerformanceWorkbook.h"

namespace aridex {

namespace {

using forms::format;
using forms::fullText;
using forms::TextBox;

const char* const kMoistureLoads = "夏季产湿量=房间产湿量+新风产湿量，请重新输入";
const char* const kDTooWarm = "一次回风后，D点温度太高，需要增加中表冷";
const char* const kWinterNegative = "冬季产湿量=新风产湿量+房间产湿量，可以是负值，不考虑冬季模式，可以输入0";
const char* const kWheelTooWet = "转轮出口含湿量高于房间含湿量，无法满足要求";
const char* const kWinterNotMet = "再生温度115℃仍不能满足冬季除湿要求";
const char* const kNoLatentHeat = "蒸汽汽化潜热为空，请选择蒸汽压力";
const char* const kRunning = "计算中，请稍候...";
const char* const kDone = "计算完成";
const char* const kRoomHeader =
    "序 号  房间尺寸(长x宽x高)m  房间送风量m3/h  房间回风量m3/h  影响送风最大因素  实际制冷量kw  实际除湿量g/h  "
    "预计温度℃  预计含湿量g/kg  预计相对湿度%  制冷量偏差%  除湿量偏差%   ";

double v(const TextBox& b) { return forms::val(b.text()); }
// A box the run has just written, read as a whole number text.
double strict(const TextBox& b) {
  if (!forms::isNumeric(b.text())) throw RunStop{forms::msg::badParameters};
  return forms::val(b.text());
}
void rewrite(TextBox& b, const char* pattern) { b.setText(format(v(b), pattern)); }
// A divisor that must not be zero.
double divisor(double x) {
  if (x == 0 || !std::isfinite(x)) throw RunStop{forms::msg::badParameters};
  return x;
}
// A wheel-table result: an error value means the inlet state has no data.
std::string wheelText(const workbooks::Sheet& s, const char* address) {
  const workbooks::CellValue c = s.range(address).value();
  if (c.isError()) throw RunStop{forms::msg::outsidePerformanceData};
  return c.toText();
}
double wheelNumber(const workbooks::Sheet& s, const char* address) { return forms::val(wheelText(s, address)); }
// Half away from zero to a whole number (the "0" pattern read back).
double roundAway(double x) { return forms::val(format(x, "0")); }
bool is(const TextBox& b, double x) { return forms::isNumeric(b.text()) && forms::val(b.text()) == x; }

}  // namespace

Form13::Form13(forms::Program& p) : Form(p, "Form13") {
  forms::applyLayout(*this);  // data/layouts/Form13.txt
  Picture1.setPicture(shellPicture(program(), "form13-diagram.png"));
  List3.addItem(kRoomHeader);
  List3.addItem(forms::space(155));

  // The boxes the run writes are locked and take no typing.
  for (forms::Control* c : controls())
    if (auto* b = dynamic_cast<TextBox*>(c); b && b->locked()) b->onKeyPress = [](int& key) { key = 0; };
  Command1.onClick = [this] { Command1_Click(); };
  Command4.onClick = [this] { Command4_Click(); };
  Command5.onClick = [this] { Command5_Click(); };
  Text102.onChange = [this] { echoCoilSetpoint(Text102, Text54); };
  Text103.onChange = [this] { echoCoilSetpoint(Text103, Text56); };
  Check1.onClick = [this] { echoCoilSetpoint(Text103, Text56); };
}

// ---------------------------------------------------------------- small handlers

void Form13::echoCoilSetpoint(TextBox& from, TextBox& to) {
  if (forms::isNumeric(from.text())) to.setText(from.text());
}

void Form13::Command1_Click() { showLoadWindow(program(), *this, flag::Form13); }

// Only the result of a run that completed is handed over: after a refused run
// the window shows the result before it, while the load window that the
// scheme sheet also reads already holds the refused inputs.
void Form13::Command5_Click() {
  if (running_ || !resultValid_) return;
  exportSchemeSnapshot(program(), *this, flag::Form13, 1, roomMet_);
}

void Form13::Form_QueryUnload(int& cancel, int) {
  // A close asked while a run yields waits for the run's end.
  if (running_) {
    closeAsked_ = true;
    cancel = 1;
  }
}

void Form13::Form_Unload(int&) { closeDesignWindow(program(), flag::Form13); }

// ---------------------------------------------------------------- the run

namespace {

// What a failed run puts back: every box, the lists, the check box and the
// visibility the run changes.
struct WindowState {
  std::map<forms::Control*, std::string> texts;
  std::map<forms::Control*, bool> visible;
  std::vector<std::string> lists[3];
  int check = 0;
  bool checkEnabled = true;
  std::string humidityCaption;
  double height = 0;
};

}  // namespace

void Form13::Command4_Click() {
  if (running_) {
    program().msgBox(forms::msg::stillCalculating);
    return;
  }
  running_ = true;
  resultValid_ = false;
  Command5.setEnabled(false);
  WindowState before;
  for (forms::Control* c : controls()) {
    if (auto* t = dynamic_cast<TextBox*>(c)) before.texts[c] = t->text();
    before.visible[c] = c->visible();
  }
  forms::ListBox* lists[3] = {&List1, &List2, &List3};
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < lists[k]->listCount(); ++i) before.lists[k].push_back(lists[k]->list(i));
  before.check = Check1.value();
  before.checkEnabled = Check1.enabled();
  before.humidityCaption = Label1[1].caption();
  before.height = height();

  try {
    // The return-air branch may ask once for a second pass with the mid coil.
    if (!selectionPass()) selectionPass();
  } catch (const RunStop& stop) {
    Check1.setValue(before.check);
    Check1.setEnabled(before.checkEnabled);
    for (auto& [c, text] : before.texts) static_cast<TextBox*>(c)->setText(text);
    for (auto& [c, shown] : before.visible) c->setVisible(shown);
    for (int k = 0; k < 3; ++k) {
      lists[k]->clear();
      for (const std::string& item : before.lists[k]) lists[k]->addItem(item);
    }
    Label1[1].setCaption(before.humidityCaption);
    setHeight(before.height);
    Label17.setCaption(forms::msg::calculatingStatus);
    Label17.setVisible(false);
    ProgressBar1.setValue(0);
    if (!stop.told) program().msgBox(stop.message);
  }
  Command5.setEnabled(resultValid_);
  running_ = false;
  if (closeAsked_) {
    closeAsked_ = false;
    program().unload(*this);
  }
}

bool Form13::selectionPass() {
  openingStage();
  if (program().form<Form12>().Check1.value() == 1) {
    freshAirBranch();
  } else {
    bool restart = false;
    returnAirBranch(restart);
    if (restart) return false;
  }
  // An inconsistent moisture load ends the run here; the status line says
  // why, never that the run still goes on.
  if (strict(Text132) != 0) {
    Label17.setCaption(kMoistureLoads);
    return true;
  }
  wheelAndCoils();
  winterMode();
  regenerationFansAndPower();
  modeListsAndRoomCheck();
  return true;
}

void Form13::openingStage() {
  Form12& f12 = program().form<Form12>();
  ProgressBar1.setValue(0);
  Label17.setVisible(true);
  Label17.setCaption(kRunning);
  List1.clear();
  List1.addItem("冬季模式：");
  List2.clear();
  List2.addItem("夏季模式：");
  returnAir_ = 0;
  midCoilCools_ = false;

  Text28.setText(f12.Text3.text());
  Text39.setText(f12.Text4.text());
  Label1[1].setCaption(f12.Combo2.text());
  Text29.setText(f12.Text83.text());
  const double method = strict(f12.Text91);
  if (method == 0)
    Text40.setText("无");
  else if (method == 1)
    Text40.setText(f12.Text5.text());
  else if (method == 2)
    Text40.setText(program().form<Form33>().Text45.text());
  Text41.setText(f12.Text36.text());
  Text30.setText(f12.Text43.text());
  Text50.setText(f12.Text25.text());
  Text64.setText(f12.Text26.text());
  Text51.setText(f12.Text27.text());
  Text65.setText(f12.Text29.text());
  Text91.setText(f12.Text30.text());
  Text66.setText(f12.Text46.text());
  Text85.setText(f12.Text28.text());
  ProgressBar1.setValue(5);

  if (f12.Check5.value() == 1) {
    Text53.setText(f12.Text13.text());
    Text20.setText(f12.Text14.text());
  } else {
    Text53.setText(f12.Text54.text());
    Text20.setText(f12.Text55.text());
  }
  AirStateTexts s = airStateOrStop(program(), AirProperty::RelativeHumidity, Text53.text(), Text20.text());
  Text31.setText(forms::formatText(s[air::MoistureContent], "0.00"));
  Text42.setText(forms::formatText(s[air::Enthalpy], "0.00"));
  // The pre-cooling coil holds its outlet at the setpoint and 98 %; air no
  // wetter than that passes it at its own moisture content.
  const CoolingCoilOutlet pre = coolingCoilOutlet(program(), Text54.text(), kCoilOutletRH, Text31.text());
  Text21.setText(pre.relativeHumidity);
  Text32.setText(pre.moistureContent);
  Text43.setText(pre.enthalpy);
  ProgressBar1.setValue(10);

  const std::string kind = f12.Combo2.text();
  AirProperty second;
  bool known = true;
  if (kind == "房间湿度%")
    second = AirProperty::RelativeHumidity;
  else if (kind == "露点温度℃")
    second = AirProperty::DewPoint;
  else if (kind == "含湿量g/kg")
    second = AirProperty::MoistureContent;
  else
    known = false;
  if (known) {
    s = airStateOrStop(program(), second, f12.Text3.text(), f12.Text4.text());
    Text96.setText(f12.Text3.text());
    Text97.setText(second == AirProperty::RelativeHumidity ? f12.Text4.text()
                                                            : forms::formatText(s[air::RelativeHumidity], "0.00"));
    Text99.setText(forms::formatText(s[air::MoistureContent], "0.00"));
    Text101.setText(forms::formatText(s[air::Enthalpy], "0.00"));
  }
  for (auto [t, rh, d, h] : {std::tuple{&Text55, &Text22, &Text33, &Text44}, std::tuple{&Text58, &Text25, &Text36, &Text47}}) {
    t->setText(Text96.text());
    rh->setText(Text97.text());
    d->setText(Text99.text());
    h->setText(Text101.text());
  }
  ProgressBar1.setValue(15);
  margin_ = forms::val(f12.Text50.text()) / 100 + 1;
}

namespace {

void setBypassShown(Form13& f, bool shown) {
  for (int i : {36, 37, 38}) f.Label8[i].setVisible(shown);
  f.Text83.setVisible(shown);
  f.Text100.setVisible(shown);
  f.Text129.setVisible(shown);
}

workbooks::Sheet rotorSheet(forms::Program& p, int index) { return p.form<Form7>().OLE2.object().sheet(index); }

// State from dry bulb and moisture content into the relative-humidity and enthalpy boxes.
void stateFromDryBulb(forms::Program& p, const TextBox& t, const TextBox& d, TextBox& rh, TextBox& h,
                      const char* pattern) {
  AirStateTexts s = airStateOrStop(p, AirProperty::MoistureContent, t.text(), d.text());
  rh.setText(forms::formatText(s[air::RelativeHumidity], pattern));
  h.setText(forms::formatText(s[air::Enthalpy], pattern));
}

// State from moisture content and enthalpy into the dry-bulb and relative-humidity boxes.
void stateFromEnthalpy(forms::Program& p, const TextBox& d, const TextBox& h, TextBox& t, TextBox& rh,
                       const char* pattern) {
  AirStateTexts s = airStateOrStop(p, AirProperty::MoistureContent, d.text(), AirProperty::Enthalpy, h.text());
  t.setText(forms::formatText(s[air::DryBulb], pattern));
  rh.setText(forms::formatText(s[air::RelativeHumidity], pattern));
}

// The mid coil held at a set dry bulb, with the saturated state there.
struct MidCoil {
  MidCoil() = default;
  MidCoil(forms::Program& p, const std::string& dryBulb) : setpoint(forms::val(dryBulb)) {
    const AirStateTexts s = airStateOrStop(p, AirProperty::RelativeHumidity, dryBulb, "100");
    saturatedMoisture = forms::val(s[air::MoistureContent]);
    saturatedHumidity = forms::formatText(s[air::RelativeHumidity], "0.00");
    saturatedEnthalpy = forms::formatText(s[air::Enthalpy], "0.00");
  }
  // Whether it cools a mix of this dry bulb (one above the setpoint).
  bool cools(double dryBulb) const { return dryBulb > setpoint; }
  double setpoint = 0;
  double saturatedMoisture = 0;  // g/kg
  std::string saturatedHumidity, saturatedEnthalpy;
};

// Regeneration exhaust moisture: the inlet air picks up the wheel's removal.
// Without regeneration air (all the air passes the wheel) it leaves as it came.
std::string exhaustMoisture(double regenAir, double inlet, double removal, const char* pattern) {
  if (regenAir <= 0) return format(inlet, pattern);
  return format((regenAir * inlet * 1.2 + removal) / regenAir / 1.2, pattern);
}

}  // namespace

void Form13::freshAirBranch() {
  Form12& f12 = program().form<Form12>();
  workbooks::Sheet wheel = rotorSheet(program(), 1);
  const double m = margin_;
  ProgressBar1.setValue(20);
  Check1.setVisible(false);
  Check1.setValue(0);
  ProgressBar1.setValue(25);

  wheel.range("U6").setValue(Text54.text());
  wheel.range("V6").setValue(Text32.text());
  Text57.setText(wheelText(wheel, "X3"));
  rewrite(Text57, "0.00");
  Text35.setText(wheelText(wheel, "W3"));
  rewrite(Text35, "0.00");
  stateFromDryBulb(program(), Text57, Text35, Text24, Text46, "0.00");
  const double d5 = v(Text35);
  ProgressBar1.setValue(40);

  const double n = v(f12.Text35), volume = v(f12.Text43), ws = v(f12.Text68), ww = v(f12.Text67);
  const double dw = v(f12.Text71), qh = v(f12.Text74), c = v(f12.Text76);
  const double d1 = v(Text31), d2 = v(Text32), dr = v(Text99);
  const bool clean = f12.Check3.value() == 1, dry = f12.Check4.value() == 1;
  const double a = n * volume * m;
  double v1 = a;
  if (dry) {
    if (dr - d5 <= 0) throw RunStop{kWheelTooWet};
    const double mm = ws * m / (dr - d5) / 1.2;
    v1 = clean && mm < a ? a : mm;
  }
  Text9.setText(fullText(v1));
  if (qh * (1 + c / 100) > v1) {
    v1 = qh * (1 + c / 100);
    Text9.setText(fullText(v1));
  }
  Text9.setText(fullText(roundAway(v(Text9) / 10) * 10));
  v1 = v(Text9);
  if (v1 <= 0) throw RunStop{forms::msg::badParameters};
  ProgressBar1.setValue(50);

  Text12.setText(fullText((ws * m + v1 * (d2 - dr) * 1.2) / divisor(d2 - d5) / 1.2));
  double v4 = strict(Text12);
  // No airflow through the wheel counts as an unlimited ratio: all air passes it.
  const double r = v4 == 0 ? std::numeric_limits<double>::infinity() : v1 / v4;
  if (r <= 1.1) {
    Text12.setText(Text9.text());
    rewrite(Text12, "0");
    setBypassShown(*this, false);
  } else {
    setBypassShown(*this, true);
    Text100.setText(wheelText(wheel, "X3"));
    Text129.setText(wheelText(wheel, "W3"));
    v4 = roundAway(v4 / 10) * 10;
    Text12.setText(fullText(v4));
    Text83.setText(fullText(v1 - v4));
    if (v4 < 0) {
      Text12.setText("0");
      Text83.setText(Text9.text());
    }
  }
  rewrite(Text9, "0");
  Text10.setText(Text9.text());
  Text52.setText(format(v1 * (d1 - dr) * 1.2, "0"));
  if (v(Text66) < v(Text52)) {
    Text132.setText("1");
    program().msgBox(kMoistureLoads);
    return;
  }
  Text132.setText("0");

  Text85.setText(format(v1 * (dw - dr) * 1.2 + ww, "0"));
  if (v(Text85) < 0) Text85.setText("0");
  Text66.setText(fullText(v(Text52) + ws));
  Text11.setText("0");
  Text56.setText(Text54.text());
  Text23.setText(Text21.text());
  Text34.setText(Text32.text());
  Text45.setText(Text43.text());
  ProgressBar1.setValue(55);

  Text13.setText(Text12.text());
  if (Text83.visible()) {
    Text13.setText(Text9.text());
    const double through = v(Text12), bypass = v(Text83), sum = divisor(bypass + through);
    Text57.setText(format((v(Text100) * through + bypass * v(Text56)) / sum, "0.00"));
    Text35.setText(format((v(Text129) * through + bypass * v(Text34)) / sum, "0.00"));
    stateFromDryBulb(program(), Text57, Text35, Text24, Text46, "0.00");
  }
  Text14.setText("0");
  Text15.setText(Text9.text());
  Text37.setText(Text35.text());
  const double v7 = divisor(v(Text15));
  Text48.setText(format((v(Text13) * v(Text46) * 1.2 + v7 * 0.12 * 3.6) / v7 / 1.2, "0.0"));
  stateFromEnthalpy(program(), Text37, Text48, Text59, Text26, "0.0");
  Text16.setText(Text9.text());

  Text17.setText(fullText(roundAway(v(Text12) * 1.13 / 3 / 50) * 50));
  Text61.setText(Text53.text());
  Text86.setText(Text20.text());
  Text89.setText(Text31.text());
  Text110.setText(Text42.text());
  Text18.setText(Text17.text());
  Text90.setText(Text89.text());
  {
    AirStateTexts s = airStateOrStop(program(), AirProperty::MoistureContent, "120", Text90.text());
    Text87.setText(forms::formatText(s[air::RelativeHumidity], "0.0"));
    Text111.setText(forms::formatText(s[air::Enthalpy], "0.0"));
  }
  Text19.setText(Text17.text());
  Text63.setText(wheelText(wheel, "Y3"));
  wheelRemoval_ = forms::roundHalfEven(wheelNumber(wheel, "Z3") * v(Text12) * 1.2);
  Text107.setText(exhaustMoisture(v(Text17), d1, static_cast<double>(wheelRemoval_), "0.0"));
  stateFromDryBulb(program(), Text63, Text107, Text88, Text112, "0.0");
  Text94.setText(format((d1 - d2) * 1.2 * v1, "0.0"));
  // With a bypass only the air through the wheel gives it water: the removal
  // shown is that air's, as the regeneration air picks it up.
  if (Text83.visible()) Text95.setText(format(static_cast<double>(wheelRemoval_), "0"));
  else Text95.setText(format((d2 - v(Text35)) * 1.2 * v1, "0.0"));
  ProgressBar1.setValue(60);
}

void Form13::returnAirBranch(bool& restart) {
  Form12& f12 = program().form<Form12>();
  workbooks::Sheet wheel = rotorSheet(program(), 1);
  const double m = margin_;
  Check1.setEnabled(true);
  Check1.setVisible(true);

  const double product = v(f12.Text35) * v(f12.Text43), heat = v(f12.Text74);
  Text16.setText(product >= heat ? fullText(product) : format(heat, "0"));
  Text9.setText(f12.Text44.text());
  ProgressBar1.setValue(20);
  Text10.setText(Text9.text());
  ProgressBar1.setValue(40);
  const double supply = strict(Text16);
  const long step = supply < 10000 ? 10 : supply < 30000 ? 20 : supply < 50000 ? 50 : 100;

  const bool mid = Check1.value() == 1;
  const double f = v(Text9), s = v(Text66), mRoom = v(f12.Text68);
  precoolRemoval_ = forms::roundHalfEven(f * (v(Text31) - v(Text32)) * 1.2);
  // The mid coil cools the primary mix to its setpoint; at the setpoint air
  // holds no more water than saturation there, so a wetter mix leaves
  // saturated and the coil condenses the rest. A mix no warmer than the
  // setpoint passes the coil as it is: a cooling coil does not heat.
  // D's dry bulb box holds the setpoint when the run starts (a run the mix
  // passed uncooled left the mix's dry bulb there).
  if (mid) echoCoilSetpoint(Text103, Text56);
  const MidCoil coil = mid ? MidCoil(program(), Text56.text()) : MidCoil();
  midCoilCools_ = mid && coil.cools(v(Text54));
  if (midCoilCools_) {
    wheel.range("U6").setValue(Text56.text());
    if (v(Text32) > coil.saturatedMoisture) {
      wheel.range("V6").setValue(forms::round15(coil.saturatedMoisture));
    } else {
      wheel.range("V6").setValue(Text32.text());
    }
  } else {
    wheel.range("U6").setValue(Text54.text());
    wheel.range("V6").setValue(Text32.text());
  }
  wheelRemoval_ = forms::roundHalfEven(wheelNumber(wheel, "Z3") * v(Text10) * 1.2);
  const double need = (s - static_cast<double>(precoolRemoval_)) + (m - 1) * mRoom;
  // The search ends at the latest when the return air is fifty times the unit's air.
  const double bound = 50 * std::max({supply, f, 1000.0});
  // The primary mix of the pre-cooled fresh air and R of return air.
  auto mixDryBulb = [&](double r) { return (v(Text10) * v(Text54) + r * v(Text55)) / divisor(r + v(Text10)); };
  auto mixMoisture = [&](double r) { return (v(Text10) * v(Text32) + r * v(Text33)) / divisor(r + v(Text10)); };
  while (static_cast<double>(wheelRemoval_) < need) {
    returnAir_ += step;
    if (static_cast<double>(returnAir_) > bound) throw RunStop{forms::msg::noConvergence};
    const double fresh = v(Text10), r = static_cast<double>(returnAir_);
    const double t = mixDryBulb(r), d = mixMoisture(r);
    midCoilCools_ = mid && coil.cools(t);
    if (midCoilCools_) {
      wheel.range("U6").setValue(Text56.text());
      wheel.range("V6").setValue(forms::round15(std::min(d, coil.saturatedMoisture)));
    } else {
      wheel.range("U6").setValue(forms::round15(t));
      wheel.range("V6").setValue(forms::round15(d));
    }
    wheelRemoval_ = forms::roundHalfEven(wheelNumber(wheel, "Z3") * (r + fresh) * 1.2);
    ++iterations_;
    Label17.setCaption("计算中，请稍候 " + std::to_string(iterations_));
    program().doEvents();
  }

  const double r = static_cast<double>(returnAir_);
  Text11.setText(std::to_string(returnAir_));
  Text12.setText(fullText(v(Text9) + v(Text11)));
  if (!midCoilCools_) {
    Text56.setText(format(mixDryBulb(r), "0.00"));
    Text34.setText(format(mixMoisture(r), "0.00"));
    stateFromDryBulb(program(), Text56, Text34, Text23, Text45, "0.00");
  } else {
    rewrite(Text56, "0.0");
    Text34.setText(format(wheel.range("V6").number(), "0.00"));
    // Saturated at the setpoint, also where the moisture content shown
    // rounds beyond saturation.
    if (mixMoisture(r) > coil.saturatedMoisture || v(Text34) > coil.saturatedMoisture) {
      Text23.setText(coil.saturatedHumidity);
      Text45.setText(coil.saturatedEnthalpy);
    } else {
      stateFromDryBulb(program(), Text56, Text34, Text23, Text45, "0.00");
    }
  }
  ProgressBar1.setValue(45);

  Text52.setText(format(f * (v(Text31) - v(Text99)) * 1.2, "0"));
  if (s < v(Text52)) {
    program().msgBox(kMoistureLoads);
    Text132.setText("1");
    return;
  }
  Text132.setText("0");
  Text94.setText(format(static_cast<double>(precoolRemoval_), "0"));
  Text95.setText(format(static_cast<double>(wheelRemoval_), "0"));

  bool bypass = false;
  if (strict(Text11) == 0) {
    const double ratio = (v(Text95) + v(Text94)) / divisor(v(Text94) + m * mRoom);
    if (ratio <= 1.1) {
      setBypassShown(*this, false);
    } else {
      setBypassShown(*this, true);
      bypass = true;
      if (v(Text95) == 0) {
        Text83.setText(Text9.text());
        Text100.setText(Text54.text());
        Text129.setText(Text32.text());
        Text12.setText("0");
      } else {
        Text100.setText(wheelText(wheel, "X3"));
        Text129.setText(wheelText(wheel, "W3"));
        Text83.setText(fullText((f * (v(Text99) - v(Text129)) * 1.2 - m * mRoom) /
                                divisor(v(Text32) - v(Text129)) / 1.2));
        if (strict(Text12) >= strict(Text83) + 500) {
          Text83.setText(fullText(10 * roundAway(v(Text83) / 10)));
          Text12.setText(fullText(v(Text12) - v(Text83)));
        } else {
          // Less than 500 m³/h would pass the wheel: all the air passes it.
          Text83.setText(Text12.text());
          Text12.setText("0");
        }
      }
      // Only the air through the wheel gives it water: the removal shown and
      // what the regeneration air picks up are that air's.
      wheelRemoval_ = forms::roundHalfEven(wheelNumber(wheel, "Z3") * v(Text12) * 1.2);
      Text95.setText(format(static_cast<double>(wheelRemoval_), "0"));
    }
  } else {
    setBypassShown(*this, false);
  }

  if (strict(Text56) > 22) {
    program().msgBox(kDTooWarm);
    // The mid coil is switched on once; with it on already the run goes on.
    if (!mid) {
      Check1.setValue(1);
      restart = true;
      return;
    }
  }

  Text13.setText(strict(Text11) == 0 ? Text9.text() : Text12.text());
  if (bypass) {
    const double e = divisor(v(Text13));
    Text57.setText(format((v(Text100) * v(Text12) + v(Text83) * v(Text54)) / e, "0.00"));
    Text35.setText(format((v(Text129) * v(Text12) + v(Text83) * v(Text32)) / e, "0.00"));
  } else {
    Text57.setText(wheelText(wheel, "X3"));
    Text35.setText(format(wheelNumber(wheel, "W3"), "0.00"));
  }
  stateFromDryBulb(program(), Text57, Text35, Text24, Text46, "0.00");

  Text14.setText(fullText(v(Text16) - v(Text13)));
  if (strict(Text14) < 0) {
    Text14.setText("0");
    Text16.setText(Text13.text());
  }
  ProgressBar1.setValue(50);

  Text15.setText(Text16.text());
  const double g = divisor(v(Text15));
  Text37.setText(format((v(Text13) * v(Text35) + v(Text36) * v(Text14)) / g, "0.00"));
  Text48.setText(format((v(Text13) * v(Text46) * 1.2 + v(Text47) * v(Text14) * 1.2 + g * 3.6 * 0.12) / g / 1.2, "0.00"));
  stateFromEnthalpy(program(), Text37, Text48, Text59, Text26, "0.00");
  ProgressBar1.setValue(55);

  Text17.setText(fullText(50 * roundAway(v(Text12) * 1.13 / 3 / 50)));
  Text61.setText(Text53.text());
  Text86.setText(Text20.text());
  Text89.setText(Text31.text());
  Text110.setText(Text42.text());
  Text18.setText(Text17.text());
  Text90.setText(Text89.text());
  stateFromDryBulb(program(), Text62, Text90, Text87, Text111, "0.00");
  Text19.setText(Text17.text());
  Text63.setText(wheelText(wheel, "Y3"));
  Text107.setText(exhaustMoisture(v(Text17), v(Text31), static_cast<double>(wheelRemoval_), "0.00"));
  stateFromDryBulb(program(), Text63, Text107, Text88, Text112, "0.00");
  ProgressBar1.setValue(60);
}

void Form13::wheelAndCoils() {
  Form12& f12 = program().form<Form12>();
  workbooks::Sheet wheel = rotorSheet(program(), 1);
  const double through = v(Text12);
  Text82.setText(fullText(2 * std::sqrt(through * 4 / 3 / 3 / 3600 / 3.14 / 0.93) * 1000));
  Text82.setText(fullText((roundAway(v(Text82) / 10) + 1) * 10));
  Text131.setText(wheelText(wheel, "AA3"));
  ProgressBar1.setValue(70);

  Text38.setText(Text37.text());
  const double supply = divisor(v(Text16));
  Text49.setText(format((supply * v(Text101) * 1.2 - (v(f12.Text76) / 100 + 1) * v(f12.Text70) * 3600) / supply / 1.2,
                        "0.0"));
  const SupplyState supplied = supplyAtEnthalpy(program(), Text38.text(), Text49.text(), "0.00");
  Text60.setText(supplied.dryBulb);
  Text27.setText(supplied.relativeHumidity);
  Text38.setText(supplied.moistureContent);
  ProgressBar1.setValue(75);

  Text67.setText(Text9.text());
  Text68.setText(Text11.text());
  Text69.setText(Text17.text());
  Text70.setText(Text14.text());
  Text71.setText(Text16.text());
  // Air changes of the supply in the rooms' volume.
  Text130.setText(v(Text30) > 0 ? format(supply / v(Text30), "0") : "0");

  Text72.setText(format((v(Text42) - v(Text43)) * 1.2 * v(Text9) / 3600, "0.0"));
  if (Check1.value() == 1) {
    // The mid coil's duty is that of the air through it, the air through
    // the wheel (a bypass keeps the pre-cooled state and passes neither):
    // its share of the primary mix's enthalpy flow less that of D. A coil
    // the mix passes uncooled has none.
    const double mixed = v(Text10) + v(Text11), wheelAir = v(Text12);
    const double inlet = (v(Text44) * v(Text11) + v(Text43) * v(Text10)) * (wheelAir / divisor(mixed));
    const double duty = midCoilCools_ ? (inlet - v(Text45) * wheelAir) * 1.2 / 3600 : 0;
    Text73.setText(format(std::max(duty, 0.0), "0.0"));
  } else {
    Text73.setText("0");
  }
  Text74.setText(format((v(Text48) - v(Text49)) * v(Text15) * 1.2 / 3600, "0.0"));
  if (v(Text74) < 0) {
    Text105.setText(format(-v(Text74), "0.0"));
    Text74.setText("0");
  } else {
    Text105.setText("0");
  }
  Text75.setText(fullText(v(Text72) + v(Text73) + v(Text74)));
  ProgressBar1.setValue(80);
}

void Form13::winterMode() {
  Form12& f12 = program().form<Form12>();
  ProgressBar1.setValue(80);
  winterNotMet_ = false;
  const double outdoorMoisture = v(f12.Text71);
  if (outdoorMoisture > 6.15) {
    Text104.setText("1");
    Text92.setText("6.15");
  } else {
    Text104.setText("0");
    Text92.setText(f12.Text71.text());
  }
  Text106.setText(v(f12.Text56) >= 7 ? std::string("7") : f12.Text56.text());

  const double va = v(Text9), vc = v(Text11), vd = v(Text12), ve = v(Text13), vf = v(Text14);
  const bool mid = Check1.value() == 1;
  // No air through the wheel (all of it passes): the wheel's inlet is the pre-coil outlet.
  const bool wheelIdle = vd == 0;
  if (!wheelIdle) {
    Text98.setText(fullText((v(Text106) * va + vc * v(Text55)) / vd));
    Text113.setText(fullText((v(Text92) * va + vc * v(Text33)) / vd));
  } else {
    Text98.setText(Text106.text());
    Text113.setText(Text92.text());
  }
  if (mid) Text117.setText(v(Text98) > 7 ? "1" : "0");
  if (v(Text98) < 7 || !mid) {
    Text115.setText(Text98.text());
    Text116.setText(Text113.text());
  } else {
    Text115.setText("7");
    Text116.setText(v(Text113) > 6.15 ? std::string("6.15") : Text113.text());
  }
  bool negative = false;
  if (!wheelIdle) {
    Text118.setText(fullText((vd * v(Text99) * 1.2 - v(f12.Text67)) / vd / 1.2));
    if (v(Text118) < 0) {
      program().msgBox(kWinterNegative);
      negative = true;
    }
  }
  if (!negative && !wheelIdle && v(Text116) >= v(Text118)) {
    Text119.setText("1");
    const int sheet = outdoorMoisture >= 6.1   ? 2
                      : outdoorMoisture >= 5.1 ? 3
                      : outdoorMoisture >= 4.1 ? 4
                      : outdoorMoisture >= 3.1 ? 5
                      : outdoorMoisture >= 2.1 ? 6
                      : outdoorMoisture >= 1.1 ? 7
                                               : 8;
    workbooks::Sheet wheel = rotorSheet(program(), sheet);
    wheel.range("U6").setValue(Text115.text());
    wheel.range("V6").setValue(Text116.text());
    wheel.range("W6").setValue(Text118.text());
    for (int row = 10; row <= 14; ++row) {
      wheelText(wheel, ("W" + std::to_string(row)).c_str());
      wheelText(wheel, ("W" + std::to_string(row + 6)).c_str());
    }
    if (wheel.range("Z8").value().isError()) {
      // No regeneration temperature up to 115 °C meets the requirement: the
      // unit runs at 115 °C, and the run says so.
      winterNotMet_ = true;
      Text120.setText(wheelText(wheel, "W16"));
      Text121.setText("115");
      program().msgBox(kWinterNotMet);
    } else {
      Text120.setText(wheelText(wheel, "Y8"));
      Text121.setText(wheelText(wheel, "Z8"));
    }
  } else {
    // The wheel need not dry (also after a negative requirement and when no air passes it).
    Text119.setText("0");
    Text120.setText(Text115.text());
    Text118.setText(Text116.text());
    Text121.setText(f12.Text56.text());
  }

  ProgressBar1.setValue(85);
  const double vg = divisor(v(Text15));
  Text122.setText(fullText((ve * v(Text120) + vf * v(Text58)) / vg));
  Text123.setText(fullText((ve * v(Text118) + vf * v(Text36)) / vg));
  const double h = forms::val(
      airStateOrStop(program(), AirProperty::MoistureContent, Text122.text(), Text123.text())[air::Enthalpy]);
  Text124.setText(fullText((h * vg * 1.2 + vg * 0.12 * 3.6) / vg / 1.2));
  const double hs = (v(Text101) * vg * 1.2 + v(f12.Text69) * 3600) / vg / 1.2;
  if (v(Text124) > hs) {
    Text125.setText("1");
    Text76.setText("0");
  } else {
    Text125.setText("0");
    Text76.setText(format(vg * (hs - v(Text124)) * 1.2 / 3600, "0.0"));
  }
}

void Form13::regenerationFansAndPower() {
  Form12& f12 = program().form<Form12>();
  const double latent = v(f12.Text51);
  const bool electric = f12.Check6.value() == 1, steam = f12.Check7.value() == 1;
  // Steam use needs the steam's latent heat.
  if (steam && latent <= 0) throw RunStop{kNoLatentHeat};

  Text126.setText(fullText(v(Text17) * (v(Text111) - v(Text110)) * 1.2 / 3600));
  Text84.setText(latent > 0 ? fullText(v(Text126) * 3600 / latent) : "0");

  Text127.setText(forms::formatText(
      airStateOrStop(program(), AirProperty::MoistureContent, Text121.text(), f12.Text71.text())[air::Enthalpy],
      "0.00"));
  Text81.setText(format(v(Text17) * (v(Text127) - v(f12.Text72)) * 1.2 / 3600, "0.0"));
  Text128.setText(latent > 0 ? format(v(Text81) * 3600 / latent, "0.0") : "0");

  ProgressBar1.setValue(90);
  const long processPressure = static_cast<long>(forms::roundHalfEven(
      120 + 135 + 140 + 150 + (Check1.value() == 1 ? 150 : 0) + (v(Text74) > 0 ? 100 : 0) + 270 + v(f12.Text49)));
  const long regenPressure = 360 + 120 + 350 + 300;
  Text77.setText(fullText(v(Text16) * static_cast<double>(processPressure) * 1.2 / 3600 / 1000 / 0.8 / 0.95));
  Text78.setText(fullText(v(Text19) * static_cast<double>(regenPressure) * 1.2 / 3600 / 1000 / 0.8 / 0.95));
  Text77.setText(chooseMotorRating(1.2 * v(Text77)));
  // Without regeneration air there is no regeneration fan.
  Text78.setText(v(Text19) > 0 ? chooseMotorRating(1.2 * v(Text78)) : "0");

  if (electric) {
    Text79.setText(v(Text81) >= v(Text126) ? Text81.text() : Text126.text());
    Text79.setText(forms::formatText(Text79.text(), "0.0"));
  } else {
    Text79.setText("0");
  }
  if (steam) {
    Text80.setText(v(Text128) >= v(Text84) ? Text128.text() : Text84.text());
    Text80.setText(forms::formatText(Text80.text(), "0.0"));
  } else {
    Text80.setText("0");
  }
  const double diameter = v(Text82);
  const double drive = diameter > 1998 ? 0.12 : diameter > 1200 ? 0.09 : 0.06;
  Text93.setText(fullText(drive + v(Text76) + v(Text77) + v(Text78) + v(Text79)));
  ProgressBar1.setValue(95);
}

void Form13::modeListsAndRoomCheck() {
  Form12& f12 = program().form<Form12>();
  ProgressBar1.setValue(95);
  Text1.setText(Text72.text());
  Text2.setText(Text73.text());
  Text3.setText(Text74.text());
  Text4.setText(Text77.text());
  Text5.setText(Text78.text());
  Text6.setText(Text80.text());
  Text7.setText(Text79.text());
  Text8.setText(Text76.text());

  if (is(Text104, 0)) List1.addItem("前表冷关闭");
  if (is(Text104, 1)) List1.addItem("前表冷运行");
  if (Check1.value() == 1) {
    if (is(Text117, 0)) List1.addItem("中表冷关闭");
    if (is(Text117, 1)) List1.addItem("中表冷运行");
  }
  const bool electric = f12.Check6.value() == 1, steam = f12.Check7.value() == 1;
  if (is(Text119, 1)) {
    List1.addItem("冬季再生温度:" + Text121.text() + "℃");
    if (winterNotMet_) List1.addItem("115℃再生仍不能满足除湿要求");
    if (electric) List1.addItem("再生加热功率:" + Text81.text() + "kw");
    if (steam) List1.addItem("再生蒸汽用量:" + Text128.text() + "kg");
  } else if (is(Text119, 0)) {
    List1.addItem("转轮不需要除湿");
    if (electric) List1.addItem("再生加热功率:0kw");
    if (steam) List1.addItem("再生蒸汽用量:0kg");
  }
  if (v(Text74) > 0) {
    if (is(Text125, 0)) List1.addItem("后表冷关闭");
    if (is(Text125, 1)) List1.addItem("后表冷运行");
  }
  if (v(Text76) > 0) {
    if (is(Text105, 0))
      List2.addItem("后加热关闭");
    else if (v(Text105) > 0)
      List2.addItem("后加热功率:" + Text105.text() + "kw");
  }
  // The figures stand, but supply air wetter than the room's design moisture
  // content, or too little air to take up the room's moisture, cannot hold
  // the room: the run says so, and "导出" asks.
  const RoomMoisture verdict = roomMoistureVerdict(v(Text16), v(Text38), v(Text99), v(f12.Text68), 0.01, 0.1);
  roomMet_ = verdict == RoomMoisture::Held;
  const std::string unmet = roomMoistureText(verdict);
  if (!roomMet_) List2.addItem(unmet);
  program().form<Form7>().OLE2.object().close();

  const double method = v(f12.Text91);
  if (method == 1 || method == 2) {
    setHeight(9720);
    const int n = static_cast<int>(forms::roundHalfEven(v(method == 1 ? f12.Text92 : f12.Text93)));
    roomCheck(method == 1 ? 4 : 1, n);
    program().form<Form8>().OLE4.object().close();
  } else {
    setHeight(8655);
  }
  ProgressBar1.setValue(100);
  Label17.setCaption(roomMet_ ? std::string(kDone) : std::string(kDone) + " " + unmet);
  resultValid_ = true;
}

void Form13::roomCheck(int sheetIndex, int n) {
  workbooks::Sheet sheet = program().form<Form8>().OLE4.object().sheet(sheetIndex);
  const RoomResultColumns k = roomResultColumns(sheetIndex == 4);
  using forms::charCount;
  auto len = [](const std::string& s) { return static_cast<long>(charCount(s)); };
  for (int i = 1; i <= n; ++i) {
    const int row = i + 2;
    sheet.cells(row, k.moisture).setValue(Text38.text());
    sheet.cells(row, k.dryBulb).setValue(Text60.text());
    sheet.cells(row, k.enthalpy).setValue(Text49.text());
    sheet.cells(13, k.supply).setValue(Text16.text());
    const RoomResult r = readRoomResult(sheet, k, i, "0.00");
    std::string f[13] = {
        {},        r.label,       r.size,     r.supply, r.returnAir,        r.factor,           r.cooling,
        r.removal, r.temperature, r.moisture, {},       r.coolingDeviation, r.moistureDeviation};
    f[10] = kNotComputable;
    if (r.predicted) {
      // A room state the calculator cannot form is not shown (it has said why).
      const AirStateTexts s = computeAirState(program(), AirProperty::MoistureContent, f[8], f[9]);
      if (s.ok) f[10] = forms::formatText(s[air::RelativeHumidity], "0.0");
    }
    const bool beyond = beyondSweep(f[8]);
    const long w8 = beyond ? len(f[8]) + 2 : len(f[8]);
    const long w9 = beyond ? 8 : len(f[9]), w10 = beyond ? 8 : len(f[10]);
    using forms::space;
    const std::string line = f[1] + space(22 - len(f[1]) - len(f[2])) + f[2] + space(14 - len(f[3])) + f[3] +
                             space(16 - len(f[4])) + f[4] + space(14 - len(f[5])) + f[5] +
                             space(18 - len(f[6]) - len(f[5])) + f[6] + space(15 - len(f[7])) + f[7] +
                             space(13 - w8) + f[8] + space(15 - w9) + f[9] + space(15 - w10) + f[10] +
                             space(13 - len(f[11])) + f[11] + space(13 - len(f[12])) + f[12];
    List3.setList(i, line);
  }
  // Lines of rooms that no longer exist go; the list keeps its header and at least one line.
  while (List3.listCount() > std::max(n, 1) + 1) List3.removeItem(List3.listCount() - 1);
  if (n < 1) List3.setList(1, forms::space(155));
}

}  // namespace aridex
