/*
 * Calculates the air resistance of filters, straight ducts, fittings and coils. The controls
 * themselves hold the state: results are texts, Text26 carries the input check of the duct
 * section, and the red colour of Combo9 tells Command6_Click that the coil is doubled. Ducts
 * recompute on each edit, while filters, fittings and coil drops wait for a button. Handlers write
 * to other boxes whose change handlers run in turn, so the order of writes matters. Command5_Click
 * passes the filter and coil results on.
 */
#include "components/Form3.h"

#include <cmath>
#include <string>
#include <vector>

#include "components/Form5.h"
#include "components/ResistanceCoilTable.h"
#include "components/ResistanceUserData.h"
#include "forms/layout.h"
#include "forms/messages.h"
#include "forms/text.h"
#include "kit/FolderTree.h"
#include "kit/InputConventions.h"
#include "kit/ShellPictures.h"
#include "kit/WindowFlags.h"
#include "workbooks/CoilWorkbook.h"

namespace aridex {
namespace {

// The counts the filter count rule may choose, ascending.
constexpr int kFilterCounts[42] = {1,  2,  3,  4,  6,  8,  9,  10, 12, 15, 16, 18, 20, 24, 26, 28, 30, 32, 35, 36, 38,
                                   40, 42, 44, 48, 49, 50, 55, 56, 60, 65, 70, 72, 75, 80, 81, 84, 88, 90, 96, 99, 100};

bool finite(std::initializer_list<double> xs) {
  for (double x : xs)
    if (!std::isfinite(x)) return false;
  return true;
}

double num(const forms::TextBox& b) { return forms::val(b.text()); }
double num(const forms::ComboBox& b) { return forms::val(b.text()); }

// Fitting families and their input boxes (v, D, D1, a, R, W, W1).
enum class Family { None, Bend, RectTransition, RoundTransition, Tee };

Family familyOf(std::string_view subtype) {
  if (subtype == "矩形弯管" || subtype == "圆形弯管") return Family::Bend;
  if (subtype == "矩形扩散管" || subtype == "矩形收敛管") return Family::RectTransition;
  if (subtype == "圆形扩散管" || subtype == "圆形收敛管") return Family::RoundTransition;
  if (subtype == "T型分流三通" || subtype == "T型汇流三通" || subtype == "Y型分流三通" || subtype == "Y型汇流三通")
    return Family::Tee;
  return Family::None;
}

}  // namespace

// A different text goes to the base write, whose change runs the handler. Only an equal text needs
// the direct call below; making it in both cases would size the coil twice.
void CoilAirflowBox::setText(std::string_view t) {
  if (t != text()) {
    forms::TextBox::setText(t);
    return;
  }
  if (!onChange) return;
  forms::HandlerScope scope(form());
  onChange();
}

Form3::Form3(forms::Program& p) : Form(p, "Form3") {
  setIcon(shellPicture(p, "form3-icon.png"));
  // The fitting pictures, before the layout places them at one size.
  forms::Image* images[6] = {&Image1, &Image2, &Image3, &Image4, &Image5, &Image6};
  const char* files[6] = {"form3-round-diffuser.png", "form3-round-converger.png", "form3-rect-converger.png",
                          "form3-rect-diffuser.png",  "form3-round-bend.png",      "form3-rect-bend.png"};
  for (int i = 0; i < 6; ++i) images[i]->setPicture(shellPicture(p, files[i]));
  forms::applyLayout(*this);  // data/layouts/Form3.txt
  // Text2 belongs to the window and lies over the frame at the front row's place.
  Text2.bringToFront();
  wireFilterSection();
  wireDuctSection();
  wireFittingSection();
  wireCoilSection();
  Command5.onClick = [this] { Command5_Click(); };
}

// ---------------------------------------------------------------- wiring

void Form3::wireFilterSection() {
  forms::CommandButton* clears[3] = {&Command2, &Command3, &Command4};
  for (int r = 0; r < 3; ++r)
    clears[r]->onClick = [this, r] {
      for (int c = 0; c < 3; ++c) filterResult(r, c).setText("");
    };
  Combo13.onKeyPress = [](int& k) { rejectKey(k); };
  Combo13.onChange = [this] { Combo13_Change(); };
  Combo13.onClick = [this] { Combo13_Click(); };
  Command12.onClick = [this] { Command12_Click(); };
  Command1.onClick = [this] { Command1_Click(); };
  Text1.onChange = [this] { Text1_Change(); };
  Combo1.onChange = [this] { Combo1_Change(); };
  Combo1.onClick = [this] { Combo1_Change(); };
  for (forms::ComboBox* c : {&Combo2, &Combo3, &Combo4, &Combo5}) {
    c->onChange = [c] { markNonNumeric(*c); };
    c->onClick = [c] { markNonNumeric(*c); };
  }
  Text24.onChange = [this] { markNonNumeric(Text24); };
  for (forms::TextBox* t : {&Text2, &Text3, &Text4, &Text5, &Text6, &Text7, &Text8, &Text9, &Text10}) resultBox(*t);
}

void Form3::wireDuctSection() {
  Combo6.onChange = [this] { ductInputChanged(Combo6, false); };
  Combo6.onClick = [this] { ductInputChanged(Combo6, false); };
  Combo7.onChange = [this] { ductInputChanged(Combo7, false); };
  Combo7.onClick = [this] { ductInputChanged(Combo7, false); };
  Combo8.onChange = [this] { ductInputChanged(Combo8, true); };
  Combo8.onClick = [this] { ductInputChanged(Combo8, true); };
  Text11.onChange = [this] { ductTextChanged(Text11); };
  Text12.onChange = [this] { ductTextChanged(Text12); };
  Option2.onClick = [this] { Option2_Click(); };
  Option3.onClick = [this] { Option3_Click(); };
  Command13.onClick = [this] { Command13_Click(); };
  for (forms::TextBox* t : {&Text14, &Text15, &Text16}) resultBox(*t);
}

void Form3::wireFittingSection() {
  Combo14.onChange = [this] { Combo14_Change(); };
  Combo14.onClick = [this] { Combo14_Change(); };
  Combo15.onChange = [this] { Combo15_Change(); };
  Combo15.onClick = [this] { Combo15_Change(); };
  Command14.onClick = [this] { Command14_Click(); };
  for (forms::TextBox* t : {&Text13, &Text23, &Text25, &Text27, &Text28, &Text29, &Text30})
    t->onChange = [t] { markNonNumeric(*t); };
}

void Form3::wireCoilSection() {
  forms::TextBox* results[5] = {&Text18, &Text19, &Text20, &Text21, &Text22};
  forms::CommandButton* clears[5] = {&Command7, &Command8, &Command9, &Command10, &Command11};
  // Each handler keeps a copy of its box pointer, because the results array is gone once this
  // method returns.
  for (int k = 0; k < 5; ++k) {
    resultBox(*results[k]);
    // The coil rows clear their result box, as the filter rows do.
    clears[k]->onClick = [box = results[k]] { box->setText(""); };
  }
  // Sizing and the state of Combo12 both depend on unit and position, so all seven buttons share
  // one handler.
  for (forms::OptionButton* o : {&Option9, &Option10, &Option4, &Option5, &Option6, &Option7, &Option8})
    o->onClick = [this] {
      sizeCoil(false);
      setCoilBoxEnabled();
    };
  Text17.onChange([this](int i) { Text17_Change(i); });
  for (forms::ComboBox* c : {&Combo9, &Combo10, &Combo11}) {
    c->onChange = [c] { markNonNumeric(*c); };
    c->onClick = [c] { markNonNumeric(*c); };
  }
  Combo12.onClick = [this] { Combo12_Click(); };
  Command6.onClick = [this] { Command6_Click(); };
}

void Form3::Form_Load() {
  // A working copy made just now from the template presets the grade G4,
  // which loads its stored defaults.
  if (ensureUserDataWorkbook(program())) Combo13.setText("G4");
}

void Form3::Form_Unload(int&) { endProcessIfLastWindow(program(), flag::Form3); }

// ---------------------------------------------------------------- filter grade defaults

void Form3::Combo13_Change() { loadFilterGradeDefaults(); }
void Form3::Combo13_Click() { loadFilterGradeDefaults(); }

void Form3::loadFilterGradeDefaults() {
  FilterGradeTexts t;
  GradeResult r = readFilterGradeDefaults(program(), Combo13.text(), t);
  if (r.kind == GradeResult::Kind::Failed) program().msgBox(r.message);
  if (!r.ok()) return;
  // Bags after the outer length, so the stored bag count stays.
  Combo1.setText(t[0]);
  Combo3.setText(t[1]);
  Combo4.setText(t[2]);
  // A length of 595 written above makes Combo1_Change put 8 here; this write puts the stored count
  // back.
  Combo2.setText(t[3]);
  Text24.setText(t[4]);
}

void Form3::Command12_Click() {
  // The order is that of loadFilterGradeDefaults: length, width, bag length, bags, rated
  // resistance. Changing one side alone would load values into the wrong boxes.
  const FilterGradeTexts t = {Combo1.text(), Combo3.text(), Combo4.text(), Combo2.text(), Text24.text()};
  GradeResult r = writeFilterGradeDefaults(program(), Combo13.text(), t);
  if (r.kind == GradeResult::Kind::Failed) program().msgBox(r.message);
}

// ---------------------------------------------------------------- filter calculator

forms::TextBox& Form3::filterResult(int row, int column) {
  forms::TextBox* boxes[3][3] = {{&Text2, &Text3, &Text4}, {&Text5, &Text6, &Text7}, {&Text8, &Text9, &Text10}};
  return *boxes[row][column];
}

void Form3::Command1_Click() {
  for (const std::string* t : {&Text1.text(), &Text24.text(), &Combo1.text(), &Combo2.text(), &Combo3.text(),
                               &Combo4.text(), &Combo5.text()})
    if (!forms::isNumeric(*t)) {
      program().msgBox(forms::msg::badParametersLong);
      return;
    }
  const double n = num(Combo5);
  if (!(n > 0)) {
    program().msgBox("请输入正确的数量");
    return;
  }
  const double q = num(Text1), r = num(Text24), l = num(Combo1), bags = num(Combo2), w = num(Combo3),
               d = num(Combo4);
  // Media area of one filter, 20 mm of frame off the width and the length.
  const double area = (2 * bags * d * (w - 20) + d * (l - 20)) / 1e6;
  // For length and width 595, 8 bags and bag length 600, area is (2 * 8 * 600 * 575 + 600 * 575) /
  // 1e6 = 5.865 m². One such filter at 4222.8 m³/h has a media velocity of 0.2 m/s.
  const double v = q / area / n / 3600;
  // Resistance grows with the square of the velocity, starting from r at 0.2 m/s: 0.4 m/s gives 4
  // r.
  const double initial = r * (v / 0.2) * (v / 0.2);
  const double recommended = area * 0.2 * n * 3600;
  // Tested after the arithmetic, because dividing doubles by a zero area gives infinity or NaN and
  // does not stop the program. A width under 20 can make the area negative, which is refused too.
  if (!(area > 0) || !finite({v, initial, initial * 2.2, recommended})) {
    program().msgBox(forms::msg::badParametersLong);
    return;
  }
  int row = -1;
  for (int i = 0; i < 3; ++i)
    if (Option1[i].value()) row = i;
  if (row >= 0) {
    filterResult(row, 0).setText(forms::fullText(initial));
    // Taken from the unrounded text, since the rounding comes last: 50.4 gives 110.88 and shows
    // 111, where a rounded 50 would give 110.
    filterResult(row, 1).setText(forms::fullText(forms::val(filterResult(row, 0).text()) * 2.2));
    filterResult(row, 2).setText(forms::fullText(recommended));
  }
  for (int i = 0; i < 3; ++i)
    for (int c = 0; c < 3; ++c) filterResult(i, c).setText(forms::formatText(filterResult(i, c).text(), "0"));
}

// A new airflow is the one event that picks a count; a later change of filter size leaves Combo5
// as it is.
void Form3::Text1_Change() {
  markNonNumeric(Text1);
  if (!forms::isNumeric(Text1.text())) return;
  pickFilterCount();
}

// Finds the velocity u that one filter alone would have, then takes the first listed count that
// brings u / count under 0.22. Width and length lose 40 mm here, against 20 in Command1_Click.
// With both at 595, 8 bags of 600 and 10000 m³/h, the area is 5.661 m² and u about 0.49: 2 filters
// allow 0.44, 3 allow 0.66, so the count is 3.
void Form3::pickFilterCount() {
  const double l = num(Combo1), w = num(Combo3), d = num(Combo4), bags = num(Combo2);
  const double area40 = (2 * bags * d * (w - 40) + d * (l - 40)) / 1e6;
  if (!(area40 > 0)) return;  // no media area yet: the count stays
  const double u = num(Text1) / area40 / 3600;
  if (!std::isfinite(u)) return;
  int count = 1;
  for (int c : kFilterCounts)
    if (u < 0.22 * c) {
      count = c;
      break;
    }
  Combo5.setText(std::to_string(count));
}

void Form3::Combo1_Change() {
  markNonNumeric(Combo1);
  if (!forms::isNumeric(Combo1.text())) return;
  const double l = num(Combo1);
  if (l == 400) Combo2.setText("6");
  if (l == 595) Combo2.setText("8");
}

// ---------------------------------------------------------------- straight duct

void Form3::Command13_Click() {
  // All five boxes are checked whichever shape is in use, so a word in Combo8 also holds back a
  // rectangular duct.
  flagNonNumericInputs({Text11.text(), Text12.text(), Combo6.text(), Combo7.text(), Combo8.text()}, Text26);
}

namespace {
bool flagClear(const forms::TextBox& flag) { return forms::val(flag.text()) == 0; }
}  // namespace

// The press refreshes Text26 and must come before flagClear reads it, or the test would use the
// state before this edit. The edited box picks the shape here, not the option buttons. Zero sizes
// are passed over because the formulas divide by them.
void Form3::ductInputChanged(forms::ComboBox& own, bool round) {
  markNonNumeric(own);
  Command13.press();
  if (!flagClear(Text26) || !(num(Text11) > 0)) return;
  if (round ? num(Combo8) > 0 : num(Combo6) > 0 && num(Combo7) > 0) recomputeDuctFriction(round);
}

void Form3::ductTextChanged(forms::TextBox& own) {
  markNonNumeric(own);
  Command13.press();
  if (!flagClear(Text26) || !(num(Text11) > 0)) return;
  if (Option2.value()) {
    if (num(Combo6) > 0 && num(Combo7) > 0) recomputeDuctFriction(false);
  } else if (Option3.value() && num(Combo8) > 0) {
    recomputeDuctFriction(true);
  }
}

void Form3::Option2_Click() {
  Combo6.setEnabled(true);
  Combo7.setEnabled(true);
  Combo8.setEnabled(false);
  if (flagClear(Text26) && num(Combo6) > 0 && num(Combo7) > 0 && num(Text11) > 0) recomputeDuctFriction(false);
}

void Form3::Option3_Click() {
  Combo6.setEnabled(false);
  Combo7.setEnabled(false);
  Combo8.setEnabled(true);
  if (flagClear(Text26) && num(Combo8) > 0 && num(Text11) > 0) recomputeDuctFriction(true);
}

// Sizes are in mm and q in m³/h, hence the factors 1e6, 2000 and 3600. A 500 by 400 duct at 3600
// m³/h gives v = 5 m/s and de = 2 * 500 * 400 / 900, about 444 mm. Callers check first that the
// airflow and the sizes in use are above zero.
void Form3::recomputeDuctFriction(bool round) {
  const double q = num(Text11), a = num(Combo6), b = num(Combo7), d = num(Combo8);
  const double v = round ? q / (3.14 * (d / 2000) * (d / 2000)) / 3600 : q * 1e6 / a / b / 3600;
  const double de = round ? d : 2 * a * b / (a + b);
  const double vr = forms::val(forms::fullText(v));  // the velocity as its box holds it
  const double re = (0.001 * de) * vr / 15.06e-6;
  // If vr reads back as 0, re is 0 and this becomes infinite, so the check below leaves the boxes
  // alone.
  const double lambda = 0.0055 * (1 + std::cbrt(3000 / de + 1e6 / re));
  const double pd = vr * vr * 1.204 / 2;
  const double perMetre = pd * lambda / (0.001 * de);
  const double resistance = 4 * perMetre * num(Text12);
  // An input beyond the range of the arithmetic recomputes nothing.
  if (!finite({v, vr, re, lambda, perMetre, resistance}) || forms::fullText(v).empty()) return;
  // Friction per metre on the scale of the resistance: 4 R, times the length gives Text16.
  Text14.setText(forms::format(vr, "0.00"));
  // Each box is rounded on its own from the full value. A friction of 1.234 shows 1.23, and 100 m
  // of it shows 123.40, not 123.00.
  Text15.setText(forms::format(4 * perMetre, "0.00"));
  Text16.setText(forms::format(resistance, "0.00"));
}

// ---------------------------------------------------------------- fittings

void Form3::Combo14_Change() { applyFittingType(); }
void Form3::Combo15_Change() { applyFittingSubtype(); }

namespace {
struct SubtypeView {
  const char* name;
  int image;  // 1 to 6
  bool d1, r, w;  // D1, R, W and W1 shown (D and a always)
};
constexpr SubtypeView kSubtypes[6] = {
    {"矩形弯管", 6, false, true, false},  {"圆形弯管", 5, false, true, false},
    {"矩形扩散管", 4, true, false, true}, {"矩形收敛管", 3, true, false, true},
    {"圆形扩散管", 1, true, false, false}, {"圆形收敛管", 2, true, false, false},
};
}  // namespace

void Form3::applyFittingType() {
  const std::string type = Combo14.text();
  std::vector<const char*> entries;
  if (type == "弯管") entries = {"矩形弯管", "圆形弯管"};
  else if (type == "变径") entries = {"矩形扩散管", "矩形收敛管", "圆形扩散管", "圆形收敛管"};
  else if (type == "三通") entries = {"T型分流三通", "T型汇流三通", "Y型分流三通", "Y型汇流三通"};
  else return;
  Combo15.clear();
  for (const char* e : entries) Combo15.addItem(e);
  // This write can run Combo15_Change, which sets the view for a bend or a transition. Tees have
  // no row in kSubtypes, so the code below sets the view for all three types.
  Combo15.setText(entries.front());
  forms::Image* images[6] = {&Image1, &Image2, &Image3, &Image4, &Image5, &Image6};
  // 6 and 4 are the pictures of the first entries, 矩形弯管 and 矩形扩散管, which Combo15 now shows. 0
  // matches no i + 1 and hides all six.
  const int shown = type == "弯管" ? 6 : type == "变径" ? 4 : 0;
  for (int i = 0; i < 6; ++i) images[i]->setVisible(i + 1 == shown);
  Label6.setVisible(type == "三通");
  const bool bend = type == "弯管", transition = type == "变径";
  Text23.setVisible(bend || transition);
  Text27.setVisible(bend || transition);
  Text28.setVisible(bend);
  Text25.setVisible(transition);
  Text29.setVisible(transition);
  Text30.setVisible(transition);
  // Command14_Click refuses zero, so each box the new type needs must be filled in again before a
  // loss appears.
  for (forms::TextBox* t : {&Text13, &Text23, &Text25, &Text27, &Text28, &Text29, &Text30, &Text31}) t->setText("0");
}

void Form3::applyFittingSubtype() {
  const std::string sub = Combo15.text();
  const SubtypeView* view = nullptr;
  for (const SubtypeView& s : kSubtypes)
    if (sub == s.name) view = &s;
  if (!view) return;  // a tee or any other text keeps boxes and result
  forms::Image* images[6] = {&Image1, &Image2, &Image3, &Image4, &Image5, &Image6};
  for (int i = 0; i < 6; ++i) images[i]->setVisible(i + 1 == view->image);
  Label6.setVisible(false);
  Text23.setVisible(true);
  Text27.setVisible(true);
  Text25.setVisible(view->d1);
  Text28.setVisible(view->r);
  Text29.setVisible(view->w);
  Text30.setVisible(view->w);
  for (forms::TextBox* t : {&Text13, &Text23, &Text25, &Text27, &Text28, &Text29, &Text30, &Text31}) t->setText("0");
}

void Form3::Command14_Click() {
  const std::string sub = Combo15.text();
  const Family family = familyOf(sub);
  // Each list names the boxes shown for its family. The hidden ones are set to 0 and would fail
  // the test below, so listing one would block the calculation.
  std::vector<const forms::TextBox*> inputs;
  switch (family) {
    case Family::None: return;
    case Family::Bend: inputs = {&Text13, &Text23, &Text27, &Text28}; break;
    case Family::RectTransition: inputs = {&Text13, &Text23, &Text25, &Text27, &Text29, &Text30}; break;
    case Family::RoundTransition: inputs = {&Text13, &Text23, &Text25, &Text27}; break;
    case Family::Tee: inputs = {&Text13}; break;
  }
  const char* invalid = family == Family::Bend ? "请输入正确值" : forms::msg::badParameters;
  for (const forms::TextBox* t : inputs)
    if (!forms::isNumeric(t->text()) || !(num(*t) > 0)) {
      program().msgBox(invalid);
      return;
    }
  const double v = num(Text13), d = num(Text23), d1 = num(Text25), a = num(Text27), r = num(Text28),
               w = num(Text29), w1 = num(Text30);
  // a is in degrees and the formula uses half of it: 60 gives sin 30° = 0.5. With n 0.5, wall then
  // gives 0.03 * 0.75 / 4 = 0.005625. Tees do not call wall, so their zero angle is never divided
  // by.
  const double s = std::sin(a * 3.14159 / 180 / 2);
  auto wall = [s](double n) { return 0.03 * (1 - (1 - n) * (1 - n)) / (8 * s); };
  double zeta = 0;
  switch (family) {
    case Family::Bend:
      if (d / 2 >= r) {
        program().msgBox("尺寸R应大于尺寸D的一半");
        return;
      }
      // With a 90 and d equal to r, zeta is 0.131 + 0.163 = 0.294. At 10 m/s the loss is 0.294 *
      // 1.2 * 100 / 2 = 17.64, shown as 17.6.
      zeta = (a / 90) * (0.131 + 0.163 * std::pow(d / r, 2.5));
      break;
    case Family::RectTransition:
    case Family::RoundTransition: {
      const bool diffuser = sub == "矩形扩散管" || sub == "圆形扩散管";
      const double in = family == Family::RectTransition ? d * w : d;
      const double out = family == Family::RectTransition ? d1 * w1 : d1;
      // A diffuser must widen and a converger narrow along the flow; equal ends are refused for
      // both. This keeps n between 0 and 1 below.
      if (diffuser ? !(out > in) : !(out < in)) {
        program().msgBox("请注意进风方向");
        return;
      }
      double n = diffuser ? in / out : out / in;
      // Round fittings compare diameters, so squaring turns the ratio into one of areas: 200 to
      // 400 gives 0.5 and then 0.25.
      if (family == Family::RoundTransition) n *= n;
      zeta = wall(n) + (diffuser ? 0 : 0.15 * (1 - n));
      break;
    }
    case Family::Tee:
      // The tee factors are fixed, and the last 2 is for Y型汇流三通. At 5 m/s T型汇流三通 gives 3 * 1.2 *
      // 25 / 2 = 45.0.
      zeta = sub == "T型分流三通" ? 2 : sub == "T型汇流三通" ? 3 : sub == "Y型分流三通" ? 1 : 2;
      break;
    case Family::None: return;
  }
  const double loss = zeta * 1.2 * v * v / 2;
  if (!std::isfinite(loss)) {
    program().msgBox(invalid);
    return;
  }
  Text31.setText(forms::format(loss, "0.0"));
}

// ---------------------------------------------------------------- coils

int Form3::coilPosition() const {
  // The order counts twice: the index picks the result box in coilResult and is cast to
  // CoilPosition in sizeCoil.
  const forms::OptionButton* positions[5] = {&Option4, &Option5, &Option6, &Option7, &Option8};
  for (int k = 0; k < 5; ++k)
    if (positions[k]->value()) return k;
  return -1;
}

forms::TextBox& Form3::coilResult(int position) {
  forms::TextBox* results[5] = {&Text18, &Text19, &Text20, &Text21, &Text22};
  return *results[position];
}

void Form3::setCoilBoxEnabled() {
  Combo12.setEnabled(Option9.value() && (Option6.value() || Option8.value()));
}

void Form3::Text17_Change(int) {
  CoilAirflowBox& box = Text17[0];
  markNonNumeric(box);
  if (!forms::isNumeric(box.text())) return;
  sizeCoil(true);
}

// Until both a position and a unit type are chosen, the coil boxes stay as they are. An airflow
// write and an option click share this path, and fromAirflow decides which texts an oversize coil
// gets.
void Form3::sizeCoil(bool fromAirflow) {
  const int position = coilPosition();
  if (position < 0 || (!Option9.value() && !Option10.value())) return;
  const UnitType unit = Option10.value() ? UnitType::LowDewPoint : UnitType::Combined;
  const auto size = findSizingBand(unit, static_cast<CoilPosition>(position), forms::val(Text17[0].text()),
                                   fromAirflow ? SizingTrigger::Airflow : SizingTrigger::Option);
  if (size) {
    Combo9.setText(std::to_string(size->length));
    Combo10.setText(std::to_string(size->height));
    Combo11.setText(std::to_string(size->rows));
    Combo12.setText(std::to_string(size->box));
  } else {
    // These words are not numbers, so Command6_Click refuses to run until real sizes are entered.
    Combo9.setText("超大");
    Combo10.setText(fromAirflow ? "请输入" : "");
    Combo11.setText("");
    Combo12.setText(fromAirflow ? "超大" : "");
  }
  // Also where a box already held its text: each shows the colour of its
  // text, which clears a doubled-coil marker.
  markNonNumeric(Combo9);
  markNonNumeric(Combo10);
  markNonNumeric(Combo11);
}

// Lets a picked box number override the automatic size for the same airflow. The pick is raised to
// the smallest box of the band and then compared with the natural one: from there up the natural
// coil is used, below it the doubled coil, marked red.
void Form3::Combo12_Click() {
  if (!Option6.value() && !Option8.value()) {
    Combo12.setEnabled(false);
    return;
  }
  Combo12.setEnabled(true);
  if (!forms::isNumeric(Combo12.text())) return;
  const OverrideBand band = findOverrideBand(forms::val(Text17[0].text()));
  if (band.oversize()) {
    Combo12.setText("超大箱号");
    Combo9.setText("超大");
    Combo10.setText("请输入");
    markNonNumeric(Combo9);
    markNonNumeric(Combo10);
    return;
  }
  int box = static_cast<int>(forms::val(Combo12.text()));
  // With a band minimum of 4, a pick of 3 becomes 4, in the box as well as in the choice below. A
  // minimum of 0 sets no limit.
  if (band.minimumBox > 0 && box < band.minimumBox) {
    box = band.minimumBox;
    Combo12.setText(std::to_string(box));
  }
  // Bands 1 and 2 have no smaller box: every pick gives the natural size.
  const bool natural = band.naturalBox > 0 && (box >= band.naturalBox || band.minimumBox == 0);
  const forms::Color colour = natural ? forms::kColorWindowText : forms::kColorRed;
  Combo9.setText(std::to_string(natural ? band.naturalLength : band.doubledLength));
  // The colour goes on after the text, since the change handler of the box calls markNonNumeric,
  // which would wipe the red.
  Combo9.setForeColor(colour);
  Combo10.setText(std::to_string(natural ? band.naturalHeight : band.doubledHeight));
  Combo10.setForeColor(colour);
}

void Form3::Command6_Click() {
  forms::TextBox& airflow = Text17[0];
  for (const std::string* t : {&airflow.text(), &Combo9.text(), &Combo10.text(), &Combo11.text()})
    if (!forms::isNumeric(*t) || !(forms::val(*t) > 0)) {
      program().msgBox(forms::msg::badParameters);
      return;
    }
  const double height = num(Combo10);
  // One tube for each 38 mm of height: 760 gives 20, and a doubled coil 40. An edit of Combo9
  // resets its colour and with it the doubling, while an edit of Combo10 does not.
  const double tubes = Combo9.foreColor() == forms::kColorRed ? 2 * height / 38 : height / 38;
  const workbooks::CoilResistanceCells cells = coilResistanceCells(program());
  // The four inputs go into the sheet before airDrop is read, because the sheet works out the drop
  // from them.
  cells.faceLength().setValue(num(Combo9));
  cells.tubesPerRow().setValue(tubes);
  cells.airflow().setValue(std::string_view(airflow.text()));
  cells.rows().setValue(std::string_view(Combo11.text()));
  // With no position chosen the drop goes to the first box, Text18, since coilResult must not be
  // given -1.
  forms::TextBox& result = coilResult(coilPosition() < 0 ? 0 : coilPosition());
  // The sheet's drop with the allowance for condensate on the fins.
  const double drop = forms::val(cells.airDrop().text());
  result.setText(forms::fullText(drop * 1.3));
  result.setText(forms::formatText(result.text(), "0"));
  // Closed last, as airDrop is read from the workbook above. The input checks return before the
  // workbook is used.
  coilWorkbook(program()).close();
}

// ---------------------------------------------------------------- hand-over

// The fan pressure window takes the three filter final resistances and the
// five coil resistances.
void Form3::Command5_Click() {
  // The texts go over as the boxes show them, filters first and then coils in the order of
  // coilPosition. A cleared box goes over as an empty text.
  importResistances(program(), *this,
                    {Text3.text(), Text6.text(), Text9.text(),
                     {Text18.text(), Text19.text(), Text20.text(), Text21.text(), Text22.text()}});
}

}  // namespace aridex
