#include "psychro/Form25.h"

#include "forms/layout.h"
#include "forms/messages.h"
#include "forms/text.h"
#include "kit/InputConventions.h"
#include "kit/WindowFlags.h"
#include "psychro/EngineCall.h"
#include "psychro/Form41.h"
#include "psychro/Form9.h"

namespace aridex {
namespace {

const char* const kMixtureCaption = "混合工况C";

// Specific heat of the condensed water, kJ/(kg·K).
constexpr double kWaterHeat = 4.1868;

}  // namespace

Form25::Form25(forms::Program& p) : Form(p, "Form25") {
  // The containers of the array items that their declarations do not give:
  // B's input items, the captions of the inputs, the states and the mixture.
  InputFrame[1].setContainer(&Frame3);
  Text2[1].setContainer(&InputFrame[1]);
  Text3[1].setContainer(&InputFrame[1]);
  for (int s = 0; s < 2; ++s) {
    Label1[30 + 2 * s].setContainer(&InputFrame[s]);
    Label1[31 + 2 * s].setContainer(&InputFrame[s]);
    for (int k = 0; k < 10; ++k) Label1[10 * s + k].setContainer(s == 0 ? &Frame1 : &Frame5);
  }
  for (int k = 20; k < 30; ++k) Label1[k].setContainer(&Frame6);
  Label1[34].setContainer(&Frame6);
  Label1[35].setContainer(&Frame6);
  forms::applyLayout(*this);  // data/layouts/Form25.txt

  Check1.onClick([this](int i) { Check1_Click(i); });
  Check2.onClick([this](int i) { Check2_Click(i); });
  Command1.onClick = [this] { Command1_Click(); };
  Command2.onClick = [this] { Command2_Click(); };
  Command3.onClick = [this] { Command3_Click(); };
  Command4.onClick = [this] { Command4_Click(); };
  Command5.onClick = [this] { Command5_Click(); };
  Command6.onClick = [this] { Command6_Click(); };
  Command7.onClick = [this] { Command7_Click(); };
  Text1.onChange([this](int i) { Text1_Change(i); });
  Text2.onChange([this](int i) { Text2_Change(i); });
  Text3.onChange([this](int i) { Text3_Change(i); });
  Text4.onChange([this](int i) { Text4_Change(i); });
}

forms::Label& Form25::result(int state, int item) {
  forms::Label* labels[3][10] = {
      {&Label2, &Label3, &Label4, &Label5, &Label6, &Label7, &Label8, &Label9, &Label10, &Label11},
      {&Label16, &Label17, &Label18, &Label19, &Label20, &Label21, &Label22, &Label23, &Label24, &Label25},
      {&Label26, &Label27, &Label28, &Label29, &Label30, &Label31, &Label32, &Label33, &Label34, &Label35}};
  return *labels[state][item];
}

Form25::StatePanel Form25::panel(int state) {
  if (state == 0) return {Check1, Text1, Command1, Command2, Text2[0], Text5, 0, "点A参数"};
  return {Check2, Text4, Command3, Command4, Text2[1], Text6, 1, "点B参数"};
}

void Form25::Form_Unload(int&) {
  // A running condensation search stops at its next step.
  closing_ = true;
  endProcessIfLastWindow(program(), flag::Form25);
}

// ---------------------------------------------------------------- selectors

void Form25::Check1_Click(int index) { selectorRule(panel(0), index); }
void Form25::Check2_Click(int index) { selectorRule(panel(1), index); }

void Form25::selectorRule(const StatePanel& s, int index) {
  auto ticked = [&](int k) { return s.check[k].value() == 1; };
  int count = 0;
  for (int k = 0; k < 6; ++k) {
    s.input[k].setEnabled(ticked(k));
    if (ticked(k)) ++count;
  }
  if (count == 2) {
    // Locked while the condensation search runs.
    s.compute.setEnabled(!searching_);
    s.plot.setEnabled(!searching_);
    for (int k = 0; k < 6; ++k) {
      if (ticked(k)) continue;
      s.input[k].setEnabled(false);
      s.input[k].setText("");
    }
  } else {
    s.compute.setEnabled(false);
    s.plot.setEnabled(false);
  }
  if (count > 2) s.check[index].setValue(0);
  if (ticked(1) && ticked(5)) {
    program().msgBox(forms::msg::wetBulbWithEnthalpy);
    s.check[5].setValue(0);
    s.check[1].setValue(0);
  }
  if (ticked(2) && ticked(4)) {
    program().msgBox(forms::msg::dewPointWithMoisture);
    s.check[2].setValue(0);
    s.check[4].setValue(0);
  }
}

// ---------------------------------------------------------------- computing a state

void Form25::copyEngineResults(int state) {
  Form9& engine = program().form<Form9>();
  for (int k = 0; k < 10; ++k) result(state, k).setCaption(engine.output(k).caption());
}

void Form25::ab() { copyEngineResults(0); }
void Form25::ac() { copyEngineResults(1); }

void Form25::computeState(const StatePanel& s) {
  int i = -1, j = -1;
  for (const auto& pair : kEnginePairs) {
    if (s.check[pair[0]].value() == 1 && s.check[pair[1]].value() == 1 && forms::isNumeric(s.input[pair[0]].text()) &&
        forms::isNumeric(s.input[pair[1]].text())) {
      i = pair[0];
      j = pair[1];
      break;
    }
  }
  if (i < 0) {
    s.flag.setText("1");
    return;
  }
  // Each state is computed at its own pressure, which must be a number
  // above 0 (no moist-air state exists otherwise).
  if (!forms::isNumeric(s.pressure.text()) || !(forms::val(s.pressure.text()) > 0)) {
    s.flag.setText("1");
    program().msgBox(forms::msg::badParameters);
    return;
  }
  Form9& engine = program().form<Form9>();
  engine.Text2.setText(s.pressure.text());
  runEngine(program(), i, s.input[i].text(), j, s.input[j].text());
  if (s.state == 0) ab();
  else ac();
  // The engine leaves its results empty for inputs it cannot use (after its
  // own message): there is no state to plot or mix.
  s.flag.setText(engineGaveState(engine) ? "0" : "1");
}

void Form25::Command1_Click() { computeState(panel(0)); }
void Form25::Command3_Click() { computeState(panel(1)); }

bool Form25::stateReady(const forms::TextBox& flag) const { return forms::val(flag.text()) == 0; }

// ---------------------------------------------------------------- plotting

void Form25::openChart() {
  if (flagValue(program(), flag::Form41) == 0) program().form<Form41>().show();
}

void Form25::plotState(const StatePanel& s) {
  s.compute.press();
  if (!stateReady(s.flag)) return;
  openChart();
  Form41& chart = program().form<Form41>();
  chart.Text1.setText(s.pressure.text());
  chart.Check1.setValue(0);
  chart.Label1[12].setCaption(s.heading);
  if (flagValue(program(), flag::Form41) == 1) chart.XY();
  chart.ac();
}

void Form25::Command2_Click() { plotState(panel(0)); }
void Form25::Command4_Click() { plotState(panel(1)); }

void Form25::Command7_Click() { program().form<Form41>().show(); }

// ---------------------------------------------------------------- colouring

void Form25::Text1_Change(int) {
  for (int k = 0; k < 6; ++k) markNonNumeric(Text1[k]);
}
void Form25::Text4_Change(int) {
  for (int k = 0; k < 6; ++k) markNonNumeric(Text4[k]);
}
void Form25::Text2_Change(int) {
  for (int k = 0; k < 2; ++k) markNonNumeric(Text2[k]);
}
void Form25::Text3_Change(int) {
  for (int k = 0; k < 2; ++k) markNonNumeric(Text3[k]);
}

// ---------------------------------------------------------------- mixing

void Form25::Command5_Click() {
  if (searching_) {
    program().msgBox(forms::msg::stillCalculating);
    return;
  }
  if (!forms::isNumeric(Text3[0].text()) || !forms::isNumeric(Text3[1].text())) return;
  const double QA = forms::val(Text3[0].text()), QB = forms::val(Text3[1].text());
  if (QA <= 0 || QB <= 0) {
    program().msgBox(forms::msg::badAirflow);
    return;
  }
  if (!Command1.enabled() || !Command3.enabled()) return;
  Command1.press();
  Command3.press();
  if (!stateReady(Text5) || !stateReady(Text6)) return;
  Command1.press();
  Command3.press();
  if (!stateReady(Text5) || !stateReady(Text6)) return;

  Label13.setCaption(forms::fullText(QA + QB));
  const double Q = forms::val(Label13.caption());
  const double dA = forms::val(Label6.caption()), hA = forms::val(Label7.caption());
  const double dB = forms::val(Label20.caption()), hB = forms::val(Label21.caption());
  const double dM = (dA * QA + QB * dB) / Q;
  const double hM = (hA * QA + QB * hB) / Q;
  // The mixture is drawn on A's chart, so it is computed at A's pressure.
  Form9& engine = program().form<Form9>();
  engine.Text2.setText(Text2[0].text());
  runEngine(program(), 4, forms::fullText(dM), 5, forms::fullText(hM));
  if (!engineGaveState(engine)) return;
  if (forms::val(engine.Label5.caption()) <= 100) {
    copyEngineResults(2);
    Label14.setCaption("0");
    return;
  }
  condense(Q);
}

bool Form25::saturatedState(double h, AirStateTexts& out) {
  Form9& engine = program().form<Form9>();
  // Another window may have given the engine its own pressure while the
  // search let the message loop run.
  engine.Text2.setText(Text2[0].text());
  runEngine(program(), 3, "100", 5, forms::fullText(h));
  if (!engineGaveState(engine)) return false;
  out = engineResults(engine);
  return true;
}

void Form25::lockForSearch(bool lock) {
  Command5.setEnabled(!lock);
  Command6.setEnabled(!lock);
  for (int state = 0; state < 2; ++state) {
    const StatePanel s = panel(state);
    int count = 0;
    for (int k = 0; k < 6; ++k) count += s.check[k].value() == 1 ? 1 : 0;
    s.compute.setEnabled(!lock && count == 2);
    s.plot.setEnabled(!lock && count == 2);
  }
}

// The supersaturated mixture gives off water until the saturated state at
// the mixture's enthalpy less the enthalpy of that water is reached.
void Form25::condense(double Q) {
  Form9& engine = program().form<Form9>();
  const std::string tF = engine.Label2.caption(), dFText = engine.Label6.caption();
  const double dF = forms::val(dFText);
  double h = forms::val(engine.Label7.caption());
  const double h0 = h;
  AirStateTexts last;
  if (!saturatedState(h, last)) return;

  searching_ = true;
  lockForSearch(true);
  long n = 0;
  bool complete = true;
  auto ts = [&] { return forms::val(last[air::DryBulb]); };
  auto ds = [&] { return forms::val(last[air::MoistureContent]); };
  while (h > h0 - (dF - ds()) * ts() * kWaterHeat / 1000) {
    if (n >= kSearchLimit) {
      complete = false;
      program().msgBox(forms::msg::noConvergence);
      break;
    }
    h -= 0.01;
    if (!saturatedState(h, last)) {
      complete = false;
      break;
    }
    ++n;
    Frame6.setCaption("计算中—" + std::to_string(n));
    program().doEvents();
    if (closing_) return;  // the window was closed meanwhile: nothing more is shown
  }
  searching_ = false;
  lockForSearch(false);
  Frame6.setCaption(kMixtureCaption);
  if (!complete) return;

  // The state of the last step, kept here: another window may have used the
  // engine while the search let the message loop run.
  tF_ = tF;
  dF_ = dFText;
  for (int k = 0; k < 10; ++k) result(2, k).setCaption(last[static_cast<std::size_t>(k)]);
  const double d = forms::val(Label30.caption()), rho = forms::val(Label32.caption());
  Label14.setCaption(forms::fullText((dF - d) * Q * rho / 1000));
  Label14.setCaption(forms::format(forms::val(Label14.caption()), "0.00"));
}

// ---------------------------------------------------------------- plotting the mixture

void Form25::Command6_Click() {
  if (Label26.caption().empty()) return;
  if (!stateReady(Text5) || !stateReady(Text6)) return;
  const bool open = flagValue(program(), flag::Form41) != 0;
  Form41& chart = program().form<Form41>();  // its first reference loads and draws it
  if (open) chart.Command4.press();
  else chart.show();
  // The mixture's rows are the only rows of the store.
  for (int i = 0; i < 7; ++i) chart.List1[i].clear();
  chart.Text16.setText("0");
  chart.Text1.setText(Text2[0].text());
  chart.Check1.setValue(1);
  chart.Label1[12].setCaption("点A参数");
  const bool condensate = forms::val(Label14.caption()) > 0;
  chart.Text16.setText(condensate ? "4" : "3");
  auto row = [&chart](const std::string& name, const std::string& t, const std::string& d, const char* parameter) {
    chart.List1[0].addItem(name);
    chart.List1[1].addItem(t);
    chart.List1[2].addItem(d);
    chart.List1[3].addItem(parameter);
    for (int i = 4; i < 7; ++i) chart.List1[i].addItem("无");
  };
  row("A", Label2.caption(), Label6.caption(), "无");
  row("B", Label16.caption(), Label20.caption(), "无");
  if (condensate) {
    row("(C)", tF_, dF_, "初始点");
    row("C", Label26.caption(), Label30.caption(), "最终点");
    chart.Command6.press();
  } else {
    row("C", Label26.caption(), Label30.caption(), "无");
    chart.Command5.press();
  }
}

}  // namespace aridex
