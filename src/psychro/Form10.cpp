#include "psychro/Form10.h"

#include <cmath>

#include "forms/layout.h"
#include "forms/text.h"

namespace aridex {
namespace {

// DewPointLowFit: dew point °C as a quartic of ln pv.
constexpr double kDewPointLowFit[5] = {-60.56972115, 7.348057049, 0.2522072333, 9.432719638e-3, 3.317541466e-4};
// SaturationPressureFit: ln p as a quartic of the temperature °C.
constexpr double kSaturationPressureFit[5] = {Form10::kSaturationFitAtZero, 7.179779607e-2, -2.707465661e-4,
                                              7.233608602e-7, -9.266684668e-11};

double realCubeRoot(double v) {
  if (v == 0) return 0;
  return (v < 0 ? -1.0 : 1.0) * std::pow(std::fabs(v), 1.0 / 3.0);
}

}  // namespace

Form10::Form10(forms::Program& p) : Form(p, "Form10") {
  forms::applyLayout(*this);  // data/layouts/Form10.txt
  Command1.onClick = [this] { Command1_Click(); };
  Command2.onClick = [this] { Command2_Click(); };
  Command3.onClick = [this] { Command3_Click(); };
}

void Form10::Command1_Click() { solve(kDewPointLowFit, forms::val(Text5.text())); }

void Form10::Command2_Click() {
  double p = forms::val(Text6.text());
  if (!(p > 0)) {
    Text1.setText("");
    Text2.setText("");
    return;
  }
  solve(kSaturationPressureFit, std::log(p));
}

void Form10::Command3_Click() {
  double p = forms::val(Text7.text());
  if (!(p > 0)) {
    Text1.setText("");
    Text2.setText("");
    return;
  }
  solve(kSaturationPressureFit, std::log(p));
}

void Form10::solve(const double (&c)[5], double y) {
  // Binomial form A·x⁴ + 4B·x³ + 6C·x² + 4D·x + E = 0.
  const double A = c[4], B = c[3] / 4, C = c[2] / 6, D = c[1] / 4, E = c[0] - y;
  const double H = std::pow(B, 2) - A * C;
  const double I = A * E - 4 * B * D + 3 * std::pow(C, 2);
  const double G = std::pow(A, 2) * D - 3 * A * B * C + 2 * std::pow(B, 3);
  const double J = (4 * std::pow(H, 3) - std::pow(A, 2) * H * I - std::pow(G, 2)) / std::pow(A, 3);
  const double delta = std::pow(I, 3) - 27 * std::pow(J, 2);
  double x1 = std::nan(""), x2 = std::nan("");
  // Δ ≥ 0: no real root (or the double root at the minimum of the fit); the
  // result boxes are left empty.
  if (delta < 0) {
    const double r = std::sqrt(-delta / 27);
    const double U = realCubeRoot(-J - r);
    const double V = realCubeRoot(-J + r);
    const double S = H + A * (U + V) / 2;
    const double sigma = std::sqrt(S);
    const double s = G < 0 ? -1.0 : 1.0;
    const double W = std::sqrt(std::fabs(G) / sigma - S + 3 * H);
    x1 = (-B - s * sigma + W) / A;
    x2 = (-B - s * sigma - W) / A;
  }
  // fullText writes a value that is not finite as the empty text.
  Text1.setText(forms::fullText(x1));
  Text2.setText(forms::fullText(x2));
}

}  // namespace aridex
