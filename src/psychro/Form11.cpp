#include "psychro/Form11.h"

#include <cmath>

#include "forms/layout.h"
#include "forms/messages.h"
#include "forms/text.h"
#include "psychro/AirState.h"
#include "psychro/Form9.h"

namespace aridex {
namespace {

// The pairs a state can be computed from, in the order they are tried.
constexpr int kPairTable[12][2] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {1, 2},
                                   {1, 3}, {1, 4}, {2, 3}, {2, 5}, {3, 4}, {4, 5}};

// Item 6 (density), 4 (moisture content), 5 (enthalpy) of an AirState.
constexpr int kDensity = 6, kMoisture = 4, kEnthalpy = 5;

}  // namespace

Form11::Form11(forms::Program& p) : Form(p, "Form11") {
  forms::applyLayout(*this);  // data/layouts/Form11.txt
  Check1.onClick([this](int i) { Check1_Click(i); });
  Check2.onClick([this](int i) { Check2_Click(i); });
  Command1.onClick = [this] { Command1_Click(); };
  Command3.onClick = [this] { Command3_Click(); };
  Command5.onClick = [this] { Command5_Click(); };
}

forms::Label& Form11::result(int state, int item) {
  forms::Label* labels[3][10] = {
      {&Label2, &Label3, &Label4, &Label5, &Label6, &Label7, &Label8, &Label9, &Label10, &Label11},
      {&Label16, &Label17, &Label18, &Label19, &Label20, &Label21, &Label22, &Label23, &Label24, &Label25},
      {&Label26, &Label27, &Label28, &Label29, &Label30, &Label31, &Label32, &Label33, &Label34, &Label35}};
  return *labels[state][item];
}

// ---------------------------------------------------------------- tick boxes

void Form11::Check1_Click(int index) { selectorRule(Check1, Text1, index); }
void Form11::Check2_Click(int index) { selectorRule(Check2, Text4, index); }

void Form11::selectorRule(forms::ControlArray<forms::CheckBox>& check, forms::ControlArray<forms::TextBox>& text,
                          int index) {
  auto ticked = [&](int i) { return check[i].value() == 1; };
  int count = 0;
  for (int i = 0; i < 6; ++i)
    if (ticked(i)) ++count;
  // A state takes two properties: a third tick is refused, every other
  // change is accepted. The input follows its box.
  if (ticked(index) && count > 2) {
    check[index].setValue(0);
    text[index].setEnabled(false);
  } else {
    text[index].setEnabled(ticked(index));
  }
  if (ticked(1) && ticked(5)) {
    program().msgBox(forms::msg::wetBulbWithEnthalpy);
    check[5].setValue(0);
    check[1].setValue(0);
  }
  if (ticked(2) && ticked(4)) {
    program().msgBox(forms::msg::dewPointWithMoisture);
    check[2].setValue(0);
    check[4].setValue(0);
  }
  if (ticked(3) && ticked(5)) {
    program().msgBox("相对湿度和焓值不能同时选择");
    check[3].setValue(0);
    check[5].setValue(0);
  }
  for (int i = 0; i < 6; ++i) text[i].setText("");
}

// ---------------------------------------------------------------- states

void Form11::clearEngine() {
  Form9& engine = program().form<Form9>();
  for (int i = 0; i < 6; ++i) engine.Check1[i].setValue(0);
  for (int i = 0; i < 6; ++i) engine.Text1[i].setText("");
}

void Form11::copyEngineResults(int state) {
  Form9& engine = program().form<Form9>();
  for (int i = 0; i < 10; ++i) result(state, i).setCaption(engine.output(i).caption());
}

void Form11::computeState(forms::ControlArray<forms::TextBox>& inputs, int state) {
  Form9& engine = program().form<Form9>();
  for (const auto& row : kPairTable) {
    const int a = row[0], b = row[1];
    if (inputs[a].text().empty() || inputs[b].text().empty()) continue;
    engine.Check1[a].setValue(1);
    engine.Check1[b].setValue(1);
    engine.Text1[a].setText(inputs[a].text());
    engine.Text1[b].setText(inputs[b].text());
    engine.Command1.press();
    copyEngineResults(state);
  }
}

void Form11::Command1_Click() {
  program().form<Form9>().Text2.setText(Text2[0].text());
  clearEngine();
  computeState(Text1, 0);
  clearEngine();
}

void Form11::Command3_Click() {
  program().form<Form9>().Text2.setText(Text2[1].text());
  clearEngine();
  computeState(Text4, 1);
  clearEngine();
}

// ---------------------------------------------------------------- mixing

void Form11::Command5_Click() {
  if (!(forms::val(Text3[0].text()) > 0 && forms::val(Text3[1].text()) > 0)) {
    program().msgBox(forms::msg::badAirflow);
    return;
  }
  Form9& engine = program().form<Form9>();
  engine.Text2.setText(Text2[0].text());
  clearEngine();
  computeState(Text1, 0);
  clearEngine();
  computeState(Text4, 1);
  clearEngine();

  auto num = [](const forms::Label& l) { return forms::val(l.caption()); };
  if (num(result(0, kDensity)) != 0) {
    const double Q1 = forms::val(Text3[0].text()), Q2 = forms::val(Text3[1].text());
    const double r1 = num(result(0, kDensity)), r2 = num(result(1, kDensity));
    const double weight = r2 * Q2 + r1 * Q1;
    const double dm = (Q1 * r1 * num(result(0, kMoisture)) + num(result(1, kMoisture)) * Q2 * r2) / weight;
    const double hm = (Q1 * r1 * num(result(0, kEnthalpy)) + num(result(1, kEnthalpy)) * Q2 * r2) / weight;
    // Densities that cancel leave no weighted mean: no mixture is formed.
    if (weight != 0 && std::isfinite(dm) && std::isfinite(hm)) {
      engine.Check1[4].setValue(1);
      engine.Check1[5].setValue(1);
      engine.Text1[4].setText(forms::fullText(dm));
      engine.Text1[5].setText(forms::fullText(hm));
      engine.Command1.press();
      copyEngineResults(2);
      Label13.setCaption(forms::fullText(Q1 + Q2));
    }
  }
  clearEngine();
}

}  // namespace aridex
