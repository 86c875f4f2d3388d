/*
 * Sizes a belt drive by trial. Command1_Click reads the six inputs, adds teeth to the pulley one
 * at a time until the wheel reaches the design speed, writes the first selection and keeps the
 * drive in last_. It then presses Command2, whose handler works out the pulley one tooth smaller
 * from last_ alone, so last_ must be stored before the press.
 */
#include "components/Form2.h"

#include <cmath>
#include <string>

#include "forms/layout.h"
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

}  // namespace

Form2::Form2(forms::Program& p) : Form(p, "Form2") {
  // Label1's items sit in the frames: three in Frame1 and in Frame2, two in
  // Frame3 and in Frame4, the last six in Frame5.
  forms::Frame* frames[10] = {&Frame1, &Frame1, &Frame1, &Frame2, &Frame2, &Frame2, &Frame3, &Frame3, &Frame4, &Frame4};
  for (int i = 0; i < 16; ++i) Label1[i].setContainer(i < 10 ? frames[i] : &Frame5);
  forms::applyLayout(*this);  // data/layouts/Form2.txt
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

void Form2::updateCentreDistance() {
  if (forms::isNumeric(Combo1.text())) {
    Combo1.setForeColor(forms::kColorWindowText);
    // Half the diameter plus 200, as a whole number: 1000 gives 700. It replaces a centre distance
    // typed by hand.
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
  // Five teeth already reach the design speed, so nothing is searched. The result boxes and last_
  // keep what they held, while the motor note below is still written.
  if (n >= design) {
    program().msgBox("带轮直径过小，请提高速比");
  } else {
    // Speed grows in step with the teeth, so the search stops at the smallest count that passes.
    // With D 1000, p 3.14, N 1000 and i 60 the speed equals the tooth count, and a design speed of
    // 8.5 stops at 9.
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
    // Pitches are counted from the length as shown. With p 10 and Text6 at 2003.40, m is 200, so
    // the belts come to 2010 here and to 2050 and 2070 below.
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
  // A finished search has added at least one tooth to the starting five, so z2 is 5 or more and
  // its speed lies below the design speed.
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
