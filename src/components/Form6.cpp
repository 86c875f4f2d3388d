#include "components/Form6.h"

#include <numeric>
#include <vector>

#include "components/Form5.h"
#include "forms/layout.h"
#include "forms/text.h"
#include "kit/InputConventions.h"
#include "kit/WindowFlags.h"

namespace aridex {

namespace {

// The colour group of each box, Text1 to Text10 (A, B, C, or 0 for none):
// 再生过滤 A, 一级电加热 A, 一级蒸汽/热水加热 B, 前转轮再生压降 C, 静压箱管道风阻 A,
// 二级电加热 A, 二级蒸汽/热水加热 B, 后转轮再压降 C, 机外余压 A, 换热器风阻 none.
constexpr char kGroups[10] = {'A', 'A', 'B', 'C', 'A', 'A', 'B', 'C', 'A', 0};

forms::Color groupColour(char g) {
  switch (g) {
    case 'A': return forms::systemColor(forms::InactiveCaption);
    case 'B': return forms::systemColor(forms::ButtonFace);
    case 'C': return forms::systemColor(forms::Menu);
    default:
      return forms::kColorWindowBackground;
  }
}

// The boxes added for each heating mode (row) and system type (column).
const std::vector<int> kSums[3][3] = {
    // 低露点系统                      单转轮组合系统             双转轮组合系统
    {{2, 4, 5, 6, 8, 9, 10}, {1, 2, 4, 9, 10}, {1, 2, 4, 5, 6, 8, 9, 10}},  // 电加热
    {{3, 4, 5, 7, 8, 9, 10}, {1, 3, 4, 9, 10}, {1, 3, 4, 5, 7, 8, 9, 10}},  // 热水/蒸汽加热
    {{2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 2, 3, 4, 9, 10}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}};  // 共用

}  // namespace

Form6::Form6(forms::Program& p) : Form(p, "Form6") {
  forms::applyLayout(*this);  // data/layouts/Form6.txt
  for (int n = 1; n <= 10; ++n) {
    forms::TextBox* t = &box(n);
    t->onChange = [t] { markNonNumeric(*t); };
  }
  forms::OptionButton* options[] = {&Option1, &Option2, &Option3, &Option4, &Option5, &Option6};
  for (int k = 0; k < 3; ++k) options[k]->onClick = [this, k] { heatingModeChosen(k + 1); };
  for (int k = 3; k < 6; ++k) options[k]->onClick = [this, k] { systemTypeChosen(k + 1); };
  Command1.onClick = [this] { Command1_Click(); };
}

forms::TextBox& Form6::box(int n) {
  forms::TextBox* boxes[] = {&Text1, &Text2, &Text3, &Text4, &Text5, &Text6, &Text7, &Text8, &Text9, &Text10};
  return *boxes[n - 1];
}

void Form6::setBox(int n, bool enabled) {
  forms::TextBox& t = box(n);
  t.setEnabled(enabled);
  t.setBackColor(enabled ? groupColour(kGroups[n - 1]) : forms::systemColor(forms::MenuText));
}

// A heating mode enables its heaters and clears every other option, the
// system type included, without their clicks: the type is chosen second.
void Form6::heatingModeChosen(int option) {
  struct Rule {
    std::vector<int> enabled, disabled;
  };
  static const Rule rules[3] = {{{1, 2, 5, 6}, {3, 7}}, {{1, 3, 5, 7}, {2, 6}}, {{1, 2, 3, 5, 6, 7}, {}}};
  const Rule& r = rules[option - 1];
  for (int n : r.enabled) setBox(n, true);
  for (int n : r.disabled) setBox(n, false);
  forms::OptionButton* options[] = {&Option1, &Option2, &Option3, &Option4, &Option5, &Option6};
  for (int k = 0; k < 6; ++k)
    if (k != option - 1) options[k]->setValue(false);
}

void Form6::secondStage() {
  if (Option1.value()) {
    setBox(6, true);
    setBox(7, false);
  } else if (Option2.value()) {
    setBox(6, false);
    setBox(7, true);
  } else if (Option3.value()) {
    setBox(6, true);
    setBox(7, true);
  }
}

void Form6::systemTypeChosen(int option) {
  forms::OptionButton* types[] = {&Option4, &Option5, &Option6};
  for (int k = 0; k < 3; ++k)
    if (k != option - 4) types[k]->setValue(false);
  switch (option) {
    case 4:
      setBox(5, true);
      setBox(8, true);
      setBox(1, false);
      secondStage();
      break;
    case 5:
      setBox(1, true);
      for (int n : {5, 6, 7, 8}) setBox(n, false);
      break;
    case 6:
      for (int n : {1, 5, 8}) setBox(n, true);
      secondStage();
      break;
  }
}

void Form6::Command1_Click() {
  std::vector<const forms::TextBox*> boxes;
  for (int n = 1; n <= 10; ++n) boxes.push_back(&box(n));
  const std::optional<std::vector<double>> t = readPressures(program(), boxes);
  if (!t) return;
  const int mode = Option1.value() ? 0 : Option2.value() ? 1 : Option3.value() ? 2 : -1;
  const int type = Option4.value() ? 0 : Option5.value() ? 1 : Option6.value() ? 2 : -1;
  if (mode < 0 || type < 0) return;
  double sum = 0;
  for (int n : kSums[mode][type]) sum += (*t)[static_cast<std::size_t>(n - 1)];
  if (!finiteOrRefuse(program(), {sum})) return;
  Label12.setCaption(forms::fullText(sum));
}

void Form6::Form_Unload(int&) { endProcessIfLastWindow(program(), flag::Form6); }

}  // namespace aridex
