#include "components/Form2.h"

#include <cmath>
#include <string>

#include "forms/messages.h"
#include "forms/text.h"
#include "kit/InputConventions.h"
#include "kit/WindowFlags.h"

namespace aridex {

namespace {

using forms::format;
using forms::fullText;
using forms::val;

// The circle constant of the belt formulas.
constexpr double kPi = 3.14;
// More teeth than any pulley of a wheel drive has: a design speed out of reach.
constexpr long kTeethCap = 10000;

double pulleyDiameter(long z, double p) { return static_cast<double>(z) * p / kPi; }
double wheelSpeed(double d, double N, double D, double i) { return N * 60 * d / D / i; }
double beltLength(double C, double D, double d) { return 2 * C + kPi * (D + d) / 2 + (D - d) * (D - d) / (4 * C); }
// A whole number of pitches, halves away from zero (the format "0").
double pitches(double length, double p) { return val(format(length / p, "0")); }

const forms::Color kBack = forms::rgb(192, 255, 192);

}  // namespace

Form2::Form2(forms::Program& p) : Form(p, "Form2") {
  setCaption("同步带计算");
  setBorderStyle(forms::FixedSingle);
  setMaxButton(false);
  setStartUpPosition(forms::StartCenterScreen);
  layout();
  Combo1.onChange = [this] { updateCentreDistance(); };
  Combo1.onClick = [this] { updateCentreDistance(); };
  for (forms::ComboBox* c : {&Combo2, &Combo3}) {
    c->onChange = [c] { markNonNumeric(*c); };
    c->onClick = [c] { markNonNumeric(*c); };
  }
  for (forms::TextBox* t : {&Text1, &Text4, &Text5}) t->onChange = [t] { markNonNumeric(*t); };
  Command1.onClick = [this] { Command1_Click(); };
  Command2.onClick = [this] { Command2_Click(); };
}

void Form2::layout() {
  setClientSize(9000, 5520);
  setBackColor(kBack);
  struct FrameSpec {
    forms::Frame* f;
    const char* caption;
    int left, top, width, height;
  };
  const FrameSpec frames[] = {{&Frame1, "转轮属性", 120, 60, 2880, 1620},
                              {&Frame2, "皮带轮属性", 3060, 60, 2880, 1620},
                              {&Frame3, "皮带属性", 6000, 60, 2880, 1620},
                              {&Frame4, "电机属性", 120, 1740, 8760, 780},
                              {&Frame5, "选型", 120, 2580, 8760, 2820}};
  for (const FrameSpec& s : frames) {
    s.f->setCaption(s.caption);
    s.f->move(s.left, s.top, s.width, s.height);
    s.f->setBackColor(kBack);
  }
  // Caption and box, three rows a frame.
  int label = 0;
  auto row = [&](forms::Control& box, forms::Frame& frame, const char* caption, int r, int col = 0) {
    forms::Label& l = Label1[label++];
    l.setContainer(&frame);
    l.setCaption(caption);
    l.setBackColor(kBack);
    l.move(120 + col * 4320, 300 + r * 420, 1500, 300);
    box.move(1620 + col * 4320, 270 + r * 420, 1140, 330);
  };
  const char* diameters[] = {"650",  "770",  "800",  "950",  "965",  "1050", "1220", "1250", "1370",
                             "1500", "1525", "1650", "1800", "1940", "2000", "2200", "2400"};
  for (const char* d : diameters) Combo1.addItem(d);
  Combo1.setText("800");
  row(Combo1, Frame1, "转轮直径mm", 0);
  row(Text1, Frame1, "设计转速r/h", 1);
  Text1.setText("12");
  row(Text4, Frame1, "中心距mm", 2);
  Text4.setText("625");
  row(Text5, Frame2, "节距mm", 0);
  Text5.setText("10");
  row(Text2, Frame2, "带轮齿数", 1);
  Text2.setText("30");
  row(Text3, Frame2, "带轮直径mm", 2);
  row(Text6, Frame3, "理论长度mm", 0);
  row(Text7, Frame3, "实际长度mm", 1);
  for (const char* n : {"1300", "1400", "1450"}) Combo2.addItem(n);
  Combo2.setText("1450");
  row(Combo2, Frame4, "电机转速r/min", 0);
  for (const char* i : {"750", "900", "1200"}) Combo3.addItem(i);
  Combo3.setText("750");
  row(Combo3, Frame4, "速比", 0, 1);

  // The selection table: two rows, four columns.
  const char* columns[] = {"转轮实际转速r/h", "皮带轮齿数", "硅胶转轮皮带长度mm", "自制转轮皮带长度mm"};
  const char* tips[] = {"", "", "增加4节", "增加6节"};
  forms::TextBox* cells[2][4] = {{&Text8, &Text9, &Text10, &Text11}, {&Text12, &Text13, &Text14, &Text15}};
  for (int c = 0; c < 4; ++c) {
    forms::Label& l = Label1[label++];
    l.setContainer(&Frame5);
    l.setCaption(columns[c]);
    l.setToolTipText(tips[c]);
    l.setBackColor(kBack);
    l.setAlignment(forms::AlignCenter);
    l.move(1020 + c * 1920, 300, 1860, 300);
  }
  for (int r = 0; r < 2; ++r) {
    forms::Label& l = Label1[label++];
    l.setContainer(&Frame5);
    l.setCaption(r == 0 ? "选型1" : "选型2");
    l.setBackColor(kBack);
    l.move(120, 690 + r * 450, 840, 300);
    for (int c = 0; c < 4; ++c) cells[r][c]->move(1020 + c * 1920, 660 + r * 450, 1860, 330);
  }
  for (forms::TextBox* t : {&Text2, &Text3, &Text6, &Text7, &Text8, &Text9, &Text10, &Text11, &Text12, &Text13,
                            &Text14, &Text15})
    t->setEnabled(false);
  Label14.setBackColor(kBack);
  Label14.move(120, 1620, 6600, 300);
  Command1.setCaption("计算");
  Command1.move(7380, 2160, 1215, 435);
  Command2.setCaption("计算");
  Command2.move(6000, 2160, 1215, 435);
  Command2.setVisible(false);
}

void Form2::updateCentreDistance() {
  if (forms::isNumeric(Combo1.text())) {
    Combo1.setForeColor(forms::kColorWindowText);
    Text4.setText(format(val(Combo1.text()) / 2 + 200, "0"));
  } else {
    Combo1.setForeColor(forms::kColorRed);
  }
}

void Form2::Command1_Click() {
  for (const std::string* t : {&Combo1.text(), &Combo2.text(), &Combo3.text(), &Text1.text(), &Text4.text(),
                               &Text5.text()}) {
    if (!forms::isNumeric(*t)) {
      program().msgBox(forms::msg::badParameters);
      return;
    }
  }
  Drive d{val(Combo1.text()), val(Text4.text()), val(Text5.text()), val(Combo2.text()), val(Combo3.text()), 5};
  // Every length and speed divides by these or grows with them.
  if (!(d.D > 0 && d.C > 0 && d.p > 0 && d.N > 0 && d.i > 0)) {
    program().msgBox(forms::msg::badParameters);
    return;
  }
  const double design = val(Text1.text());
  double dia = pulleyDiameter(d.z, d.p);
  double n = wheelSpeed(dia, d.N, d.D, d.i);
  if (n >= design) {
    program().msgBox("带轮直径过小，请提高速比");
  } else {
    while (n < design) {
      if (++d.z > kTeethCap) {
        program().msgBox(forms::msg::noConvergence);
        return;
      }
      dia = pulleyDiameter(d.z, d.p);
      n = wheelSpeed(dia, d.N, d.D, d.i);
    }
    last_ = d;
    Text2.setText(std::to_string(d.z));
    Text3.setText(format(dia, "0.00"));
    Text6.setText(format(beltLength(d.C, d.D, dia), "0.00"));
    const double m = pitches(val(Text6.text()), d.p);
    Text7.setText(fullText(d.p * (m + 1)));
    Text8.setText(format(wheelSpeed(val(Text3.text()), d.N, d.D, d.i), "0.00"));
    Text9.setText(Text2.text());
    Text10.setText(fullText(d.p * (m + 5)));
    Text11.setText(fullText(d.p * (m + 7)));
    Command2.press();
  }
  Label14.setCaption(d.D < 1200   ? "电机功率60W  皮带轮孔径φ15，键宽5"
                     : d.D < 1999 ? "电机功率90W  皮带轮孔径φ15，键宽5"
                                  : "电机功率140W  皮带轮孔径φ20，键宽6");
}

void Form2::Command2_Click() {
  const Drive& d = last_;
  if (d.z < 1) return;  // no search has run
  const long z2 = d.z - 1;
  const double d2 = pulleyDiameter(z2, d.p);
  Text12.setText(format(wheelSpeed(d2, d.N, d.D, d.i), "0.00"));
  Text13.setText(std::to_string(z2));
  const double m2 = pitches(beltLength(d.C, d.D, d2), d.p);
  Text14.setText(fullText(d.p * (m2 + 5)));
  Text15.setText(fullText(d.p * (m2 + 7)));
}

void Form2::Form_Unload(int&) { endProcessIfLastWindow(program(), flag::Form2); }

}  // namespace aridex
