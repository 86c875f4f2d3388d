/*
 * Rates a heat-pipe exchanger row by row: it writes inputs into a workbook sheet, reads back what
 * the sheet computes, and adjusts two assumed values until they agree with the computed ones.
 * Command1_Click fills the sheet and arms Timer1; startRow carries the previous row's outlets
 * over, then two matching steps arm each other until rowEnd goes on to the next row or to
 * finishHeatPipe. The steps pass no arguments: the row counter lives in Text37, the assumptions in
 * C74 and C79, and the row outlets in sheet rows 36 to 65. A step that fails goes through fail,
 * which leaves the timers off.
 */
#include "components/Form38.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "components/RatingRun.h"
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

const char* const kBusy = "计算中 请稍后";
// Shown when a sheet cell the march depends on holds something other than a number.
const char* const kNoValue = "物性参数超出范围，请检查参数";

// Bounds of the march: passes of one matching step, hand-overs between the
// two matches in one row, saturation passes of one outlet.
constexpr int kMaxPasses = 10000, kMaxRounds = 1000, kMaxClamps = 2000;

// The working range of each fluid, checked on the temperature it works at
// (the saturation temperature in the pipe of every row): water works above
// its limit, the others below theirs; at the limit a fluid is refused.
struct Fluid {
  // Compared with Combo3's text for exact equality, and the same text goes into cell B235 as the
  // fluid choice, so a renamed entry must also suit the sheet.
  const char* name;
  const char* formula;
  // In °C. Only this end of the range is tested; the other end, 200 for water and -20 for the
  // rest, equals the inlet limits that Command1_Click enforces.
  double limit;
  bool lower;  // water: refused at or below the limit
  const char* message;
};
const Fluid kFluids[12] = {
    {"水", "H2O", 20, true, "水的工作范围20~200℃，请更换工质"},
    {"R11", "CCl3F", 190, false, "R11工作范围-20~190℃，请更换工质"},
    {"R12", "CCl2F2", 100, false, "R12工作范围-20~100℃，请更换工质"},
    {"R22", "CHClF2", 90, false, "R22工作范围-20~90℃，请更换工质"},
    {"R113", "CCl2FCClF2", 200, false, "R113工作范围-20~200℃，请更换工质"},
    {"R134A", "CF3CH2F", 90, false, "R134A工作范围-20~90℃，请更换工质"},
    {"R404A", "混合物", 65, false, "R404A工作范围-20~65℃，请更换工质"},
    {"R407C", "混合物", 79, false, "R407C工作范围-20~79℃，请更换工质"},
    {"R410A", "混合物", 64, false, "R410A工作范围-20~64℃，请更换工质"},
    {"氨", "NH3", 125, false, "氨的工作范围-20~125℃，请更换工质"},
    {"丙酮", "(CH3)2CO", 200, false, "丙酮的工作范围-20~200℃，请更换工质"},
    {"甲醇", "CH3OH", 200, false, "甲醇的工作范围-20~200℃，请更换工质"},
};

double val(const std::string& t) { return forms::val(t); }

// Step of the hot-side match and of the log-mean match by the gap (the
// log-mean match upward takes its largest step from 10 K).
double stepOf(double gap, double largestFrom) {
  // The step shrinks with the gap, so that a match ends close to the crossing: a gap of 7 K gives
  // 2 K when largestFrom is 5 but 1 K when it is 10, 0.4 K gives 0.2 K, and 0.05 K gives 0.02 K.
  return gap < 0.1 ? 0.02 : gap < 1 ? 0.2 : gap < largestFrom ? 1 : 2;
}

}  // namespace

void Form38::addCaptions() {
  // Label100 on: six in Frame1 and in Frame2, three in each of Frame3, Frame4
  // and Frame5, eighteen in Frame6.
  const std::pair<forms::Frame*, int> frames[] = {{&Frame1, 6}, {&Frame2, 6}, {&Frame3, 3},
                                                  {&Frame4, 3}, {&Frame5, 3}, {&Frame6, 18}};
  // The name is built before push_back adds the label, so size() is the count so far: numbering
  // runs on across the frames, from Label100 to Label138, and Frame4's first caption is Label115.
  // Reordering the frames renumbers the captions.
  for (auto [frame, count] : frames)
    for (int i = 0; i < count; ++i)
      captions_.push_back(
          std::make_unique<forms::Label>(this, "Label" + std::to_string(100 + captions_.size()), frame));
}

// The captions and the fluid list are in place before the layout is applied, and the handlers are
// attached only after it.
Form38::Form38(forms::Program& p) : Form(p, "Form38") {
  addCaptions();
  for (const Fluid& f : kFluids) Combo3.addItem(f.name);
  forms::applyLayout(*this);  // data/layouts/Form38.txt
  ProgressBar1.setMin(0);
  ProgressBar1.setMax(100);
  for (forms::Timer* t : {&Timer1, &Timer2, &Timer3, &Timer4}) {
    t->setInterval(1);
    t->setTimerEnabled(false);
  }

  // Handlers.
  using NK = NumericKeys;
  for (forms::TextBox* t : {&Text1, &Text2, &Text4, &Text5, &Text6, &Text7, &Text10, &Text11, &Text12, &Text13,
                            &Text14, &Text33, &Text35, &Text36}) {
    // Captures the pointer by value, because the loop variable is gone when the handler runs; the
    // box is a member and lives as long as the form.
    t->onChange = [t] { markNonNumeric(*t); };
    t->onKeyPress = [](int& k) { filterNumericKey(k, NK::DigitsPointBackspace); };
  }
  Text3.onChange = [this] { faceWidth(Text3); };
  Text3.onKeyPress = [](int& k) { filterNumericKey(k, NK::DigitsPointBackspace); };
  Text31.onChange = [this] { markNonNumeric(Text31); };
  // The cold inlet may be below zero, so this box alone accepts a minus sign.
  Text31.onKeyPress = [](int& k) { filterNumericKey(k, NK::DigitsMinusPointBackspace); };
  Text8.onChange = [this] { faceWidth(Text8); };
  // No decimal point here: tubes per row is a whole number, as is the row count in Combo8.
  Text8.onKeyPress = [](int& k) { filterNumericKey(k, NK::DigitsBackspace); };
  Combo8.onChange = [this] { markNonNumeric(Combo8); };
  Combo8.onClick = [this] { markNonNumeric(Combo8); };
  Combo8.onKeyPress = [](int& k) { filterNumericKey(k, NK::DigitsBackspace); };
  for (forms::TextBox* t : {&Text15, &Text16, &Text17, &Text18, &Text19, &Text20, &Text21, &Text22, &Text23, &Text24,
                            &Text25, &Text26, &Text27, &Text28, &Text29, &Text30, &Text38, &Text39})
    resultBox(*t);
  for (forms::TextBox* t : {&Text9, &Text34, &Text40, &Text41, &Text42, &Text43}) resultBox(*t);
  for (forms::ComboBox* c : {&Combo3, &Combo4}) c->onKeyPress = rejectKey;
  Combo1.onClick = [this] { Combo1_Click(); };
  Combo2.onClick = [this] { Combo2_Click(); };
  Combo3.onClick = [this] { Combo3_Click(); };
  Combo6.onClick = [this] { Combo6_Click(); };
  Command1.onClick = [this] { Command1_Click(); };
  Command2.onClick = [this] { Command2_Click(); };
  Timer1.onTimer = [this] { startRow(); };
  Timer2.onTimer = [this] { matchHotMeanTemperature(); };
  Timer3.onTimer = [this] { matchLogMeanDifference(); };
  Timer4.onTimer = [this] { finishHeatPipe(); };
}

void Form38::Form_Unload(int&) {
  // The timers go off first, so no step is armed while the close rule runs.
  stopMarch();
  endProcessIfLastWindow(program(), flag::Form38);
}

// ---------------------------------------------------------------- handlers

void Form38::Combo1_Click() {
  // Choosing a material presets the conductivity, which can still be typed over; a text outside
  // these three leaves the box as it is.
  const std::string& m = Combo1.text();
  if (m == "紫铜") Text1.setText("407");
  else if (m == "不锈钢") Text1.setText("15.2");
  else if (m == "碳钢") Text1.setText("48");
}

void Form38::Combo2_Click() {
  const std::string& m = Combo2.text();
  if (m == "紫铜") Text2.setText("407");
  else if (m == "不锈钢") Text2.setText("15.2");
  else if (m == "铝") Text2.setText("238");
}

void Form38::Combo3_Click() {
  for (const Fluid& f : kFluids)
    if (Combo3.text() == f.name) Text34.setText(f.formula);
}

void Form38::Combo6_Click() {
  // A new kind replaces the figure as well, so a number entered for one kind is not read as
  // another: 65 % becomes 23.5 g/kg, not 65 g/kg.
  const std::string& k = Combo6.text();
  if (k == "相对湿度%") Text12.setText("65");
  else if (k == "含湿量g/kg") Text12.setText("23.5");
  else if (k == "湿球温度℃") Text12.setText("29");
}

void Form38::faceWidth(forms::TextBox& changed) {
  markNonNumeric(changed);
  if (!forms::isNumeric(changed.text())) return;
  // The width is rewritten only when both factors are numeric, otherwise Text9 keeps its last
  // value. For example, a pitch of 50 mm and 8 tubes give 400 mm.
  forms::TextBox& other = &changed == &Text3 ? Text8 : Text3;
  if (forms::isNumeric(other.text())) Text9.setText(forms::fullText(val(Text3.text()) * val(Text8.text())));
}

void Form38::Command2_Click() {
  // Checks only that the nineteen entries are numeric; limits on their size are left to
  // Command1_Click. Text9 is among them although it is derived, so the face width must have been
  // filled in too.
  bool ok = forms::isNumeric(Combo8.text());
  for (const forms::TextBox* t : {&Text1, &Text2, &Text3, &Text4, &Text5, &Text6, &Text7, &Text8, &Text9, &Text10,
                                  &Text11, &Text12, &Text13, &Text14, &Text31, &Text33, &Text35, &Text36})
    ok = ok && forms::isNumeric(t->text());
  Text32.setText(ok ? "0" : "1");
}

bool Form38::xx(double working) {
  // Finds the chosen fluid by name and tests its one limit: R22 passes at 89.9 °C and is refused
  // at 90, water is refused at 20. A name that is not in the table gets no range test and counts
  // as inside.
  for (const Fluid& f : kFluids) {
    if (Combo3.text() != f.name) continue;
    if (f.lower ? working <= f.limit : working >= f.limit) {
      Text44.setText("1");
      return fail(f.message);
    }
    break;
  }
  Text44.setText("0");
  return true;
}

// ---------------------------------------------------------------- the march

bool Form38::marching() const {
  // False while a step is executing, because each step switches its own timer off before it works
  // and arms the next one only at its end.
  return Timer1.timerEnabled() || Timer2.timerEnabled() || Timer3.timerEnabled() || Timer4.timerEnabled();
}

void Form38::stopMarch() {
  for (forms::Timer* t : {&Timer1, &Timer2, &Timer3, &Timer4}) t->setTimerEnabled(false);
}

bool Form38::fail(const char* message) {
  // The result is false throughout, so that bool callers can stop the march and report failure in
  // one return statement; void callers must return by themselves.
  stopMarch();
  Label37.setCaption(message);
  Label37.setForeColor(forms::kColorRed);
  return false;
}

std::string Form38::cell(const char* address) {
  return coilWorkbook(program()).sheet(CoilWorkbook::HeatPipe).range(address).text();
}

bool Form38::number(const char* address, double& v) {
  const auto c = coilWorkbook(program()).sheet(CoilWorkbook::HeatPipe).range(address).value();
  // On failure v is left untouched and the march is already stopped, so the caller only has to
  // return.
  if (!c.isNumber()) return fail(kNoValue);
  v = c.number;
  return true;
}

void Form38::Command1_Click() {
  // A running march stops here; the set-up starts afresh.
  stopMarch();
  // Brings Text32 up to date with the boxes before the next line reads it.
  Command2.press();
  if (val(Text32.text()) != 0) {
    program().msgBox(forms::msg::badParameters);
    Label37.setForeColor(forms::kColorRed);
    return;
  }
  Label37.setVisible(true);
  Label37.setCaption(kBusy);
  Label37.setForeColor(forms::kColorWindowText);
  ProgressBar1.setValue(0);
  ProgressBar1.setVisible(true);
  const double hot = val(Text11.text()), cold = val(Text31.text()), rows = val(Combo8.text());
  // Also guarantees that the first log-mean assumption, hot minus cold in C79, is positive.
  if (cold >= hot) {
    fail("冷风温度须低于热风温度");
    return;
  }
  if (hot > 200) {
    fail("高温不可超过200℃");
    return;
  }
  if (cold < -20) {
    fail("低温不可超过-20℃");
    return;
  }
  // The row table has thirty lines: row 30 is written to sheet row 35 + 30 = 65. A thirty-first
  // would fall on row 66 and overwrite G66, which finishHeatPipe reads.
  if (rows > 30) {
    fail("排数不可超过30排");
    return;
  }
  if (rows < 1) {
    fail("排数不可少于1排");
    return;
  }
  Text44.setText("0");

  auto& wb = coilWorkbook(program());
  auto s = wb.sheet(CoilWorkbook::HeatPipe);
  auto put = [&](const char* a, const std::string& t) { s.range(a).setValue(t); };
  // The row table is emptied first: a march cut off earlier leaves no rows.
  for (int r = 36; r <= 65; ++r)
    for (int c = 3; c <= 8; ++c) s.cells(r, c).setValue("");
  put("C5", Text36.text());
  put("C6", Text4.text());
  put("C7", Text3.text());
  put("C8", Text5.text());
  put("C9", Text7.text());
  put("C10", Text6.text());
  put("C13", Text8.text());
  put("C14", Combo8.text());
  put("C15", Text35.text());
  put("C16", Text13.text());
  put("C19", Text10.text());
  put("C20", Text11.text());
  // C68 to C73 hold the inlet states of the row being rated and start as copies of the exchanger
  // inlets. Both sets are needed: startRow overwrites the row's set, while finishHeatPipe still
  // needs the original moisture in C21 for the condensate.
  put("C68", Text11.text());
  // An inlet state the calculator could not compute stops the set-up (the
  // calculator has said why when it refused the inputs).
  auto inlet = [&](const forms::ComboBox& kind, const forms::TextBox& dryBulb, const forms::TextBox& humidity,
                   const char* d, const char* h, const char* rho, const char* dRow, const char* hRow) {
    const auto k = humidityInputKind(kind.text());
    if (!k) return true;
    const AirStateTexts in = computeAirState(program(), *k, dryBulb.text(), humidity.text());
    if (!in.ok) return fail(forms::msg::badParameters);
    put(d, in[air::MoistureContent]);
    put(h, in[air::Enthalpy]);
    put(rho, in[air::Density]);
    put(dRow, in[air::MoistureContent]);
    put(hRow, in[air::Enthalpy]);
    return true;
  };
  if (!inlet(Combo6, Text11, Text12, "C21", "C22", "C23", "C69", "C70")) return;
  put("C25", Text14.text());
  put("C26", Text31.text());
  put("C71", Text31.text());
  if (!inlet(Combo4, Text31, Text33, "C27", "C28", "C29", "C72", "C73")) return;
  put("C30", Text2.text());
  put("C31", Text1.text());
  wb.sheet(CoilWorkbook::FluidProperties).range("B235").setValue(Combo3.text());
  // Starting assumptions for row 1: the hot-side mean begins at the hot inlet temperature and the
  // log-mean difference at the full inlet difference. With 35 °C and 24 °C, C74 is 35 and C79 is
  // 11.
  put("C74", Text11.text());
  s.range("C79").setValue(hot - cold);
  Text37.setText("1");
  ProgressBar1.setValue(20);
  // A negative moisture content or enthalpy of the hot inlet ends the set-up here, before any
  // timer is armed.
  if (s.range("C21").number() < 0 || s.range("C22").number() < 0) {
    Label37.setCaption("热风参数错误");
    return;
  }
  rounds_ = 0;
  Timer1.setTimerEnabled(true);
}

void Form38::startRow() {
  Timer1.setTimerEnabled(false);
  Label37.setCaption(std::string(kBusy) + " 第" + Text37.text() + "排计算");
  auto s = coilWorkbook(program()).sheet(CoilWorkbook::HeatPipe);
  const int n = static_cast<int>(val(Text37.text()));
  // Row n occupies sheet row 35 + n: for n = 3 the inlets come from row 37 and the outlets go to
  // row 38.
  const int prev = 34 + n, cur = 35 + n;
  if (n > 1) {
    // Both streams move on together: the previous row's hot and cold outlets become this row's
    // inlets. C72 is not replaced, because the cold air is only heated and keeps its moisture
    // content.
    s.range("C68").setValue(s.cells(prev, 4).value());
    s.range("C69").setValue(s.cells(prev, 7).value());
    s.range("C70").setValue(s.cells(prev, 6).value());
    s.range("C71").setValue(s.cells(prev, 3).value());
    s.range("C73").setValue(s.cells(prev, 5).value());
    // The matches restart from this row's own inlets: the hot inlet temperature as the mean, and
    // the inlet difference as the log-mean difference.
    s.range("C74").setValue(s.cells(prev, 4).value());
    double t68 = 0, t71 = 0;
    if (!number("C68", t68) || !number("C71", t71)) return;
    s.range("C79").setValue(t68 - t71);
    double q = 0;
    // q is not used afterwards; the calls only make sure the cells hold numbers before their texts
    // go to the air calculator.
    if (!number("L245", q) || !number("L240", q) || !number("L231", q)) return;
    double phi = 0;
    {
      // The outlets are computed from the starting assumptions already here, because stepToward
      // writes none when it finds no step necessary. The block closes the session before
      // saturateHotOutlet makes its own calculator calls.
      AirStateSession air(program(), AirProperty::MoistureContent, AirProperty::Enthalpy);
      const AirStateTexts coldOut = air.compute(cell("C72"), cell("L245"));
      if (!coldOut.ok) {
        fail(forms::msg::noConvergence);
        return;
      }
      s.cells(cur, 3).setValue(coldOut[air::DryBulb]);
      s.cells(cur, 5).setValue(coldOut[air::Enthalpy]);
      const AirStateTexts hotOut = air.compute(cell("C69"), cell("L240"));
      if (!hotOut.ok || !forms::isNumeric(hotOut[air::RelativeHumidity])) {
        fail(forms::msg::noConvergence);
        return;
      }
      phi = val(hotOut[air::RelativeHumidity]);
      s.range("L242").setValue(hotOut[air::DryBulb]);
      s.cells(cur, 4).setValue(hotOut[air::DryBulb]);
      s.cells(cur, 6).setValue(hotOut[air::Enthalpy]);
      s.cells(cur, 7).setValue(hotOut[air::MoistureContent]);
      s.cells(cur, 8).setValue(s.range("L231").value());
    }
    // A row that needs no step keeps this outlet: it is saturated here too.
    if (!saturateHotOutlet(cur, val(cell("C69")), phi)) return;
  }
  const auto tSat = s.cells(cur, 2).value();
  if (!tSat.isNumber()) {
    fail(kNoValue);
    return;
  }
  // No row is rated with the fluid outside its working range.
  if (!xx(tSat.number)) return;
  // Kept for the results: after the last row, finishHeatPipe shows this cell as the fluid
  // temperature.
  s.range("C78").setValue(tSat.number);
  // r = 70 / rows, rounded half to even; the bar stays within 0 to 100.
  const double r = std::nearbyint(70 / val(Combo8.text()));
  ProgressBar1.setValue(std::clamp(r * n + 20, 0.0, 100.0));
  rounds_ = 0;
  Timer2.setTimerEnabled(true);
}

// One matching pass: takes the outlet enthalpies the sheet gives for the current assumptions,
// turns them into air states, and writes these to the row's line and to L242 and L247, before
// stepToward reads the computed cell again. False means that the march has been stopped.
bool Form38::evaluateRowOutlets() {
  auto s = coilWorkbook(program()).sheet(CoilWorkbook::HeatPipe);
  const int cur = 35 + static_cast<int>(val(Text37.text()));
  double x = 0;
  if (!number("L245", x) || !number("L240", x) || !number("C69", x) || !number("L231", x)) return false;
  double phi = 0, d = 0;
  {
    AirStateSession air(program(), AirProperty::MoistureContent, AirProperty::Enthalpy);
    const AirStateTexts coldOut = air.compute(cell("C72"), cell("L245"));
    if (!coldOut.ok) return fail(forms::msg::noConvergence);
    s.cells(cur, 3).setValue(coldOut[air::DryBulb]);
    s.range("L247").setValue(coldOut[air::DryBulb]);
    s.cells(cur, 5).setValue(coldOut[air::Enthalpy]);
    const AirStateTexts hotOut = air.compute(cell("C69"), cell("L240"));
    if (!hotOut.ok) return fail(forms::msg::noConvergence);
    s.range("L242").setValue(hotOut[air::DryBulb]);
    // Every pass starts again from the row's inlet moisture, not from the last saturated value, so
    // a warmer outlet in a later pass gets back moisture that an earlier pass removed.
    d = val(cell("C69"));
    phi = val(hotOut[air::RelativeHumidity]);
    s.cells(cur, 4).setValue(hotOut[air::DryBulb]);
    s.cells(cur, 6).setValue(hotOut[air::Enthalpy]);
    s.cells(cur, 7).setValue(hotOut[air::MoistureContent]);
    s.cells(cur, 8).setValue(s.range("L231").value());
    // phi is used only past this test, since val alone would not tell a text that is no number
    // from a real humidity.
    if (!forms::isNumeric(hotOut[air::RelativeHumidity]) || !forms::isNumeric(coldOut[air::DryBulb]))
      return fail(forms::msg::noConvergence);
  }
  if (!saturateHotOutlet(cur, d, phi)) return false;
  Text40.setText(cell("C74"));
  Text41.setText(cell("C76"));
  Text42.setText(cell("C79"));
  Text43.setText(cell("C82"));
  ++passes_;
  return true;
}

bool Form38::saturateHotOutlet(int cur, double d, double phi) {
  // The hot outlet keeps the sheet's enthalpy and gives up moisture (its
  // condensate) while it would lie beyond saturation.
  auto s = coilWorkbook(program()).sheet(CoilWorkbook::HeatPipe);
  AirStateTexts last;
  int clamps = 0;
  // Less moisture at the same enthalpy means a higher dry bulb, so the relative humidity falls
  // with each 0.02 g/kg taken off: 20.00, 19.98, 19.96 and so on until it is 100 or less. The 2000
  // passes allow at most 40 g/kg, and d is kept above zero.
  while (phi > 100) {
    if (++clamps > kMaxClamps || d <= 0.02) return fail(forms::msg::noConvergence);
    d -= 0.02;
    last = computeAirState(program(), AirProperty::MoistureContent, forms::fullText(d), AirProperty::Enthalpy,
                           cell("L240"));
    if (!last.ok || !forms::isNumeric(last[air::RelativeHumidity])) return fail(forms::msg::noConvergence);
    phi = val(last[air::RelativeHumidity]);
  }
  // Without a pass, last is still empty and the outlet already in the row must stay.
  if (clamps > 0) {
    s.range("L242").setValue(last[air::DryBulb]);
    s.cells(cur, 4).setValue(last[air::DryBulb]);
    s.cells(cur, 6).setValue(last[air::Enthalpy]);
    s.cells(cur, 7).setValue(last[air::MoistureContent]);
    s.cells(cur, 8).setValue(s.range("L231").value());
  }
  return true;
}

void Form38::rowEnd() {
  // With 4 rows, the end of row 4 sets the counter to 5 and arms Timer4. finishHeatPipe relies on
  // this extra one to find the last row.
  const long next = static_cast<long>(val(Text37.text())) + 1;
  Text37.setText(std::to_string(next));
  if (val(Combo8.text()) >= static_cast<double>(next)) Timer1.setTimerEnabled(true);
  else Timer4.setTimerEnabled(true);
}

bool Form38::stepToward(const char* assumed, const char* computed, double upLargestFrom) {
  // Steps the assumed value until the computed one reaches or passes it;
  // within 0.5 K at the start no step is taken.
  auto s = coilWorkbook(program()).sheet(CoilWorkbook::HeatPipe);
  double a = 0, c = 0;
  if (!number(assumed, a) || !number(computed, c)) return false;
  // The direction is fixed once, so the loop ends at the first crossing instead of swinging around
  // it. Both cells are read anew on each pass, because the computed value moves with the assumed
  // one. Going down from 35 toward 30, the gap of 5 gives a step of 2, to 33.
  const int dir = a > c + 0.5 ? -1 : a < c - 0.5 ? 1 : 0;
  for (int pass = 0; dir != 0; ++pass) {
    if (!number(assumed, a) || !number(computed, c)) return false;
    if (dir < 0 ? !(c < a) : !(c > a)) break;
    if (pass >= kMaxPasses) return fail(forms::msg::noConvergence);
    s.range(assumed).setValue(a + (dir < 0 ? -stepOf(a - c, 5) : stepOf(c - a, upLargestFrom)));
    if (!evaluateRowOutlets()) return false;
  }
  return true;
}

void Form38::handOver(const char* assumed, const char* computed, forms::Timer& other) {
  // The other assumption within 0.5 K ends the row; otherwise its match runs.
  double a = 0, c = 0;
  if (!number(assumed, a) || !number(computed, c)) return;
  // Matching one pair changes the outlets and so may upset the other pair, which is why that one
  // is tested here. With 11 assumed and 10.6 computed the row ends; with 10.2 the other match
  // runs, and then tests this pair in turn.
  if (std::fabs(a - c) <= 0.5) {
    rowEnd();
  } else if (++rounds_ > kMaxRounds) {
    fail(forms::msg::noConvergence);
  } else {
    other.setTimerEnabled(true);
  }
}

void Form38::matchHotMeanTemperature() {
  // Switched off before the work, so that the step runs once per arming and a failure leaves
  // nothing armed.
  Timer2.setTimerEnabled(false);
  if (stepToward("C74", "C76", 5)) handOver("C79", "C82", Timer3);
}

void Form38::matchLogMeanDifference() {
  Timer3.setTimerEnabled(false);
  // The log-mean match passes 10 where the hot-side match passes 5, so upward it takes 1 K steps
  // for gaps from 1 K up to 10 K.
  if (stepToward("C79", "C82", 10)) handOver("C74", "C76", Timer2);
}

void Form38::finishHeatPipe() {
  Timer4.setTimerEnabled(false);
  auto& wb = coilWorkbook(program());
  auto s = wb.sheet(CoilWorkbook::HeatPipe);
  // rowEnd has left the counter at rows + 1: for 4 rows, 5 + 34 = 39, the line of row 4.
  const int last = static_cast<int>(val(Text37.text())) + 34;
  auto f2 = [](double x) { return forms::format(x, "0.00"); };
  auto c = [&](int col) { return s.cells(last, col).number(); };
  const double n1 = val(Text8.text()), s1 = val(Text3.text()), rows = val(Combo8.text());
  // The outlet humidities first: a state the calculator cannot form ends the
  // march before any result is shown.
  AirStateTexts hotOut, coldOut;
  {
    AirStateSession air(program(), AirProperty::DryBulb, AirProperty::MoistureContent);
    // The humidities are computed from temperature and moisture rounded to two decimals, so they
    // agree with the figures shown beside them.
    hotOut = air.compute(f2(c(4)), f2(c(7)));
    coldOut = air.compute(f2(c(3)), f2(s.range("C72").number()));
  }
  if (!hotOut.ok || !coldOut.ok) {
    fail(forms::msg::noConvergence);
    return;
  }
  std::string hotHumidity = forms::formatText(hotOut[air::RelativeHumidity], "0.00");
  if (val(hotOut[air::RelativeHumidity]) > 100) {
    // Saturated air whose figures, rounded as shown, lie a hair past
    // saturation reads as saturated.
    const AirStateTexts exact = computeAirState(program(), AirProperty::MoistureContent, forms::fullText(c(7)),
                                                AirProperty::Enthalpy, forms::fullText(c(6)));
    if (exact.ok && val(exact[air::RelativeHumidity]) <= 100) hotHumidity = "100.00";
  }
  Text15.setText(f2(s.range("G66").number()));
  Text16.setText(f2(c(4)));
  Text18.setText(f2(c(7)));
  // Millimetres to square metres: 10 tubes at 50 mm pitch and a zone 500 mm high give 250000 / 1e6
  // = 0.25 m².
  Text19.setText(f2(n1 * s1 * val(Text13.text()) / 1e6));
  // The heat-transfer surface of all tubes of all rows.
  Text20.setText(f2(n1 * rows * s.range("L76").number()));
  Text21.setText(f2(s.range("L82").number()));
  Text22.setText(f2(s.range("L290").number()));
  Text23.setText(f2(c(3)));
  Text25.setText(f2(s.range("C72").number()));
  Text26.setText(f2(n1 * s1 * val(Text35.text()) / 1e6));
  Text27.setText(f2(n1 * rows * s.range("L77").number()));
  Text28.setText(f2(s.range("L83").number()));
  Text29.setText(f2(s.range("L291").number()));
  Text17.setText(hotHumidity);
  Text24.setText(forms::formatText(coldOut[air::RelativeHumidity], "0.00"));
  // The condensate: the moisture given up by the dry air of the hot stream.
  Text30.setText(f2((s.range("C21").number() - c(7)) * val(Text10.text()) * s.range("L113").number()));
  Text38.setText(forms::format(s.range("L156").number() * 1000, "0"));
  Text39.setText(f2(s.range("C78").number()));
  // The table is emptied and the workbook closed only after the last result is read, since c()
  // takes its values from these rows.
  for (int r = 36; r <= 65; ++r)
    for (int col = 3; col <= 8; ++col) s.cells(r, col).setValue("");
  wb.close();
  Label37.setCaption("计算完成...");
  ProgressBar1.setValue(100);
}

}  // namespace aridex
