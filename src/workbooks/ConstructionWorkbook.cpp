#include "workbooks/ConstructionWorkbook.h"

#include <array>
#include <cmath>
#include <string>

namespace workbooks {

namespace construction {

CellRef layerCell(int layer, int field) {
  static constexpr CellRef kFields[7] = {{NameRow, 0},        {DensityRow, 0}, {StorageRow, 0},
                                         {PermeabilityRow, 0}, {NameRow, 12},  {DensityRow, 12},
                                         {StorageRow, 12}};
  return {kFields[field].row, kFields[field].col + layer};
}

}  // namespace construction

namespace {

using namespace construction;

constexpr const char* kValue = "#VALUE!";
constexpr const char* kDiv0 = "#DIV/0!";
constexpr const char* kNum = "#NUM!";

// A formula value: a number or an error value, errors spreading as in a
// spreadsheet (the first error met wins).
struct V {
  double x = 0;
  const char* err = nullptr;
  bool ok() const { return err == nullptr; }
};
V nv(double x) { return {x, nullptr}; }
V fail(const char* e) { return {0, e}; }
V operator+(V a, V b) { return !a.ok() ? a : !b.ok() ? b : nv(a.x + b.x); }
V operator-(V a, V b) { return !a.ok() ? a : !b.ok() ? b : nv(a.x - b.x); }
V operator*(V a, V b) { return !a.ok() ? a : !b.ok() ? b : nv(a.x * b.x); }
V operator/(V a, V b) {
  if (!a.ok()) return a;
  if (!b.ok()) return b;
  return b.x == 0 ? fail(kDiv0) : nv(a.x / b.x);
}
V power(V a, double e) {
  if (!a.ok()) return a;
  if (a.x < 0) return fail(kNum);
  if (a.x == 0 && e < 0) return fail(kDiv0);
  return nv(std::pow(a.x, e));
}

// A cell as a formula operand: empty counts 0, a text "#VALUE!".
V operand(const CellValue& c) {
  switch (c.type) {
    case CellValue::Type::Number: return nv(c.number);
    case CellValue::Type::Empty: return nv(0);
    case CellValue::Type::Error: return fail(c.text == kDiv0 ? kDiv0 : c.text == kNum ? kNum : kValue);
    default: return fail(kValue);
  }
}

CellValue cell(V v) { return v.ok() ? CellValue::of(v.x) : CellValue::error(v.err); }

constexpr int kSheet = 1;
constexpr double kHeatStorageAtLoad[12] = {11.37, 12.72, 3.33, 2.81, 11.37, 1.6, 1.7, 1.8, 1.9, 2, 2.1, 2.2};
constexpr double kSummerSaturationAtLoad[11] = {5568, 5486, 3167, 3110, 3062, 3011, 2963, 2911, 2864, 2816, 2770};
constexpr double kWinterSaturationAtLoad[11] = {478, 713, 1862, 1930, 2002, 2076, 2963, 2911, 2864, 2816, 2770};

std::string interfaceText(int j) { return std::to_string(j) + "-" + std::to_string(j + 1); }

}  // namespace

ConstructionWorkbook::ConstructionWorkbook() {
  addSheet("用户定义围护");
  auto text = [this](int r, int c, const char* t) { put(kSheet, r, c, CellValue::ofText(t)); };
  auto number = [this](int r, int c, double x) { put(kSheet, r, c, CellValue::of(x)); };
  const char* row1[18] = {"序号", "名称", "类型", "厚度", "传热系数", "热容量", "质量", "蒸汽渗透阻", "类型",
                          "夏外温度", "夏外汽压", "冬外温度", "冬外汽压", "室内温度", "室内汽压",
                          "夏平均开摄氏度", "冬平均开摄氏度", "惰性值"};
  for (int c = 0; c < 18; ++c) text(1, c + 1, row1[c]);
  number(2, 10, 35);
  number(2, 11, 4270);
  number(2, 12, -5);
  number(2, 13, 580);
  number(2, 14, 22);
  number(2, 15, 1000);
  text(17, 1, "名称");
  text(17, 13, "厚度");
  text(20, 1, "干密度");
  text(20, 13, "导热系数");
  text(23, 1, "蓄热系数");
  text(23, 13, "比热容");
  text(26, 1, "蒸汽渗透系数");
  for (int i = 1; i <= kLayers; ++i) {
    for (int r : {18, 21, 24, 27}) {
      number(r, i, i);
      if (r != 27) number(r, i + 12, i);
    }
    text(NameRow, i, kEmptyLayer);
    number(NameRow, i + 12, 1e-10);
    number(DensityRow, i, 0);
    number(DensityRow, i + 12, 1);
    number(StorageRow, i, kHeatStorageAtLoad[i - 1]);
    number(StorageRow, i + 12, 1);
    number(PermeabilityRow, i, 0.000021);
  }
  for (int j = 1; j <= 11; ++j) {
    number(8, j + 12, kSummerSaturationAtLoad[j - 1]);
    number(15, j + 12, kWinterSaturationAtLoad[j - 1]);
  }
  text(3, 24, "夏季");
  text(10, 24, "冬季");
  text(3, 25, "外层");
  for (int r : {8, 15}) {
    text(r, 25, "冷凝面饱和汽压");
    text(r, 26, "外层");
    text(r, 27, "内层");
    text(r, 28, "冷凝量(G/㎡*h)");
  }
  storeState();
}

void ConstructionWorkbook::recalculate() {
  auto in = [this](int r, int c) { return operand(raw(kSheet, r, c)); };
  auto out = [this](int r, int c, V v) { put(kSheet, r, c, cell(v)); };

  const V J2 = in(2, 10), K2 = in(2, 11), L2 = in(2, 12), M2 = in(2, 13), N2 = in(2, 14), O2 = in(2, 15);
  const V P2 = (J2 + N2) / nv(2) + nv(274.15);
  const V Q2 = (L2 + N2) / nv(2) + nv(274.15);
  out(2, 16, P2);
  out(2, 17, Q2);

  std::array<V, kLayers + 1> Rs{}, Rw{}, H{};
  V sumD = nv(0), sumRs = nv(0), sumRw = nv(0), sumC = nv(0), sumM = nv(0), sumH = nv(0), sumDelta = nv(0);
  airLayerUndefined_ = false;
  for (int i = 1; i <= kLayers; ++i) {
    const CellValue& name = raw(kSheet, NameRow, i);
    const bool air = name.isText() && name.text == kAirLayer;
    const V delta = in(NameRow, i + 12), rho = in(DensityRow, i), lambda = in(DensityRow, i + 12);
    const V S = in(StorageRow, i), c = in(StorageRow, i + 12);
    const V conduction = delta / lambda / nv(1000);
    auto convection = [&](V T) {
      return delta / (nv(0.972) * power(delta / nv(1000), 1.5) * power(T - nv(274.15), 0.5)) / nv(1000);
    };
    auto radiation = [&](V T) {
      return delta / (nv(5.03) * (nv(2) * T * T + nv(8)) * nv(2) * T * nv(1e-8) * delta / nv(1000)) /
             nv(1000);
    };
    const V convS = convection(P2), convW = convection(Q2), radS = radiation(P2), radW = radiation(Q2);
    out(32, i, conduction);
    out(35, i, convS);
    out(38, i, convW);
    out(41, i, radS);
    out(44, i, radW);
    const V airS = conduction + convS + radS, airW = conduction + convW + radW;
    out(47, i, airS);
    out(50, i, airW);
    if (air && ((!convS.ok() && convS.err == std::string(kNum)) || (!convW.ok() && convW.err == std::string(kNum)) ||
                (P2.ok() && P2.x - 274.15 <= 0) || (Q2.ok() && Q2.x - 274.15 <= 0)))
      airLayerUndefined_ = true;
    Rs[i] = air ? airS : conduction;
    Rw[i] = air ? airW : conduction;
    const V D = air ? nv(0) : Rs[i] * S;
    // Vapour resistance by the permeability cell.
    const CellValue& mu = raw(kSheet, PermeabilityRow, i);
    V h;
    if (air) {
      h = nv(0);
    } else if (mu.isText() && (mu.text == "不防水" || mu.text == "不确定" || mu.text == "--" || mu.text == "-")) {
      h = nv(0);
    } else if (mu.isText() && mu.text == "防水") {
      h = nv(4000);
    } else {
      h = delta / operand(mu) / nv(1000);
    }
    H[i] = h;
    const V m = rho * delta / nv(1000);
    const V C = c * m;
    out(4, i, Rs[i]);
    out(6, i, Rw[i]);
    out(8, i, delta);
    out(10, i, D);
    out(12, i, h);
    out(14, i, C);
    out(16, i, m);
    sumDelta = sumDelta + delta;
    sumRs = sumRs + Rs[i];
    sumRw = sumRw + Rw[i];
    sumD = sumD + D;
    sumC = sumC + C;
    sumM = sumM + m;
    sumH = sumH + h;
  }
  out(2, 4, sumDelta);
  out(2, 5, nv(0.8) / (sumRs + nv(0.15)));
  out(2, 6, sumC);
  out(2, 7, sumM);
  out(2, 8, sumH);
  out(2, 18, sumD);
  if (sumD.ok()) {
    const double d = sumD.x;
    out(2, 9, nv(d <= 1.5 ? 4 : d < 4.15 ? 3 : d < 6 ? 2 : 1));
  } else {
    out(2, 9, sumD);
  }

  // Interfaces j = 1..11.
  V partRs = nv(0), partRw = nv(0), partH = nv(0);
  std::array<V, 12> Z{}, satS{}, satW{};
  std::array<V, 12> flagS{}, flagW{};
  for (int j = 1; j <= 11; ++j) {
    partRs = partRs + Rs[j];
    partRw = partRw + Rw[j];
    partH = partH + H[j];
    const int col = j + 12;
    out(4, col, J2 - (J2 - N2) / (sumRs + nv(0.15)) * (nv(0.04) + partRs));
    out(11, col, L2 - (L2 - N2) / (sumRw + nv(0.15)) * (nv(0.04) + partRw));
    const V ps = K2 - (K2 - O2) / sumH * partH;
    const V pw = M2 - (M2 - O2) / sumH * partH;
    out(6, col, ps);
    out(13, col, pw);
    satS[j] = in(8, col);
    satW[j] = in(15, col);
    auto flag = [](V p, V sat) { return !p.ok() ? p : !sat.ok() ? sat : nv(p.x > sat.x ? 1 : 0); };
    flagS[j] = flag(ps, satS[j]);
    flagW[j] = flag(pw, satW[j]);
    out(9, col, flagS[j]);
    out(16, col, flagW[j]);
    Z[j] = partH;
    out(3, 25 + j, partH);
  }

  // The condensing interface of a season: the first flag found in the order
  // of search, or none; an error in a flag before it is the result.
  auto result = [&](int row, const std::array<V, 12>& flags, const std::array<V, 12>& sat, V outsideP, bool outermost) {
    int found = 0;
    V error = nv(0);
    for (int step = 0; step < 11 && found == 0; ++step) {
      const int j = outermost ? step + 1 : 11 - step;
      if (!flags[j].ok()) {
        error = flags[j];
        break;
      }
      if (flags[j].x == 1) found = j;
    }
    if (!error.ok()) {
      for (int c = 24; c <= 28; ++c) out(row, c, error);
      return;
    }
    if (found) put(kSheet, row, 24, CellValue::ofText(interfaceText(found)));
    else out(row, 24, nv(0));
    const V Y = found ? sat[found] : nv(0);
    const V Zc = found ? Z[found] : nv(0);
    const V AA = sumH - Zc;
    out(row, 25, Y);
    out(row, 26, Zc);
    out(row, 27, AA);
    const bool zeroTest = outermost;  // summer only
    if (zeroTest && Y.ok() && Y.x == 0) out(row, 28, nv(0));
    else out(row, 28, (O2 - Y) / AA - (Y - outsideP) / Zc);
  };
  result(9, flagS, satS, K2, true);
  result(16, flagW, satW, M2, false);
}

}  // namespace workbooks
