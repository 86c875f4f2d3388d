#include "components/Form5.h"

#include <cmath>

#include "components/Form3.h"
#include "forms/layout.h"
#include "forms/messages.h"
#include "forms/text.h"
#include "kit/InputConventions.h"
#include "kit/WindowFlags.h"

namespace aridex {

Form5::Form5(forms::Program& p) : Form(p, "Form5") {
  forms::applyLayout(*this);  // data/layouts/Form5.txt
  for (int n = 1; n <= 12; ++n) {
    forms::TextBox* t = &box(n);
    t->onChange = [t] { markNonNumeric(*t); };
  }
  Option1.onClick = [this] { Option1_Click(); };
  Option2.onClick = [this] { Option2_Click(); };
  Option3.onClick = [this] { Option3_Click(); };
  Command1.onClick = [this] { Command1_Click(); };
  Command2.onClick = [this] { Command2_Click(); };
}

forms::TextBox& Form5::box(int n) {
  forms::TextBox* boxes[] = {&Text1, &Text2, &Text3, &Text4,  &Text5,  &Text6,
                             &Text7, &Text8, &Text9, &Text10, &Text11, &Text12};
  return *boxes[n - 1];
}

// ---------------------------------------------------------------- system type

namespace {
void paint(forms::TextBox& t, bool enabled, int enabledColour) {
  t.setEnabled(enabled);
  t.setBackColor(forms::systemColor(enabled ? enabledColour : forms::MenuText));
}
}  // namespace

void Form5::Option1_Click() {
  paint(Text7, true, forms::ButtonFace);
  paint(Text10, true, forms::ButtonFace);
  Label16.setBackColor(forms::systemColor(forms::Menu));
}

void Form5::Option2_Click() {
  paint(Text7, false, forms::ButtonFace);
  paint(Text10, false, forms::ButtonFace);
  Label16.setBackColor(forms::systemColor(forms::MenuText));
  Label17.setVisible(false);
}

void Form5::Option3_Click() {
  paint(Text7, true, forms::ButtonFace);
  paint(Text10, false, forms::ButtonFace);
  Label16.setBackColor(forms::systemColor(forms::MenuText));
  Label17.setVisible(false);
}

// ---------------------------------------------------------------- calculation

void Form5::Command1_Click() {
  std::vector<const forms::TextBox*> boxes;
  for (int n = 1; n <= 12; ++n) boxes.push_back(&box(n));
  const std::optional<std::vector<double>> t = readPressures(program(), boxes);
  if (!t) return;
  auto T = [&](int n) { return (*t)[static_cast<std::size_t>(n - 1)]; };
  if (Option1.value()) {
    const double first = T(1) + 150 + T(2) + T(3) + T(4) + T(5) + T(6) + T(10) + T(11) + T(7) / 2;
    const double second = T(9) + T(8) + T(7) / 2 + T(12);
    if (!finiteOrRefuse(program(), {first, second})) return;
    Label15.setCaption(forms::fullText(first));
    Label16.setCaption(forms::fullText(second));
    const double one = forms::val(Label15.caption()) + forms::val(Label16.caption());
    Label17.setVisible(true);
    Label17.setCaption("如果选择一个风机，则风压为：" + forms::fullText(one) + "PA");
  } else if (Option2.value() || Option3.value()) {
    double sum = T(1) + T(2) + T(3) + T(4) + T(5) + T(6) + T(8) + T(9) + T(11) + T(12);
    if (Option3.value()) sum += T(7);
    if (!finiteOrRefuse(program(), {sum})) return;
    Label15.setCaption(forms::fullText(sum));
    Label17.setVisible(false);
  }
}

void Form5::Command2_Click() {
  hide();
  Form3& resistance = program().form<Form3>();
  resistance.show();
  setFlag(program(), flag::Form3, true);
  setFlag(program(), flag::Form5, false);
  Command2.setVisible(false);
}

void Form5::Form_Unload(int&) { endProcessIfLastWindow(program(), flag::Form5); }

void importResistances(forms::Program& p, forms::Form& resistanceWindow, const ResistanceHandOver& r) {
  Form5& f = p.form<Form5>();
  switchWindow(p, resistanceWindow, flag::Form3, f, flag::Form5);
  f.Text1.setText(r.frontFilter);
  f.Text3.setText(r.middleFilter);
  f.Text6.setText(r.rearFilter);
  forms::TextBox* coils[] = {&f.Text2, &f.Text5, &f.Text8, &f.Text11, &f.Text12};
  for (std::size_t k = 0; k < 5; ++k) coils[k]->setText(r.coil[k]);
  f.Command2.setVisible(true);
}

std::optional<std::vector<double>> readPressures(forms::Program& p, const std::vector<const forms::TextBox*>& boxes) {
  std::vector<double> out;
  for (const forms::TextBox* b : boxes) {
    if (!forms::isNumeric(b->text())) {
      p.msgBox(forms::msg::badParameters);
      return std::nullopt;
    }
    out.push_back(forms::val(b->text()));
  }
  return out;
}

bool finiteOrRefuse(forms::Program& p, std::initializer_list<double> sums) {
  for (double s : sums) {
    if (!std::isfinite(s)) {
      p.msgBox(forms::msg::badParameters);
      return false;
    }
  }
  return true;
}

}  // namespace aridex
