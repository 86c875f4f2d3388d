#include "workbooks/CoilWorkbook.h"

#include <cmath>
#include <numbers>

#include "forms/program.h"
#include "forms/text.h"
#include "workbooks/Form8.h"
#include "workbooks/SheetValue.h"
#include "workbooks/WorkbookData.h"

namespace workbooks {
namespace {

using namespace sheetmath;

// Marks of written formula cells lie this many columns to the right of the
// cell, outside every table of the sheets.
constexpr int kMark = 10000;

constexpr double kPi = std::numbers::pi;

// Spreadsheet functions with their error values.
Num minOf(const Num& a, const Num& b) {
  if (!a.ok()) return a;
  if (!b.ok()) return b;
  return a.v <= b.v ? a : b;
}
// ROUND(x, 1): half away from zero on the 15-digit decimal form.
Num roundTenth(const Num& a) { return a.ok() ? Num(forms::roundSheet(a.v, 1)) : a; }

// A number with a finite check (a product may overflow).
Num fin(const Num& a) { return a.ok() && !std::isfinite(a.v) ? Num::error(kNum) : a; }

// Counterflow effectiveness of a plate exchanger from the number of transfer
// units of the cold stream and the capacity ratio hot over cold. The
// relation holds on the stream with the smaller capacity: its number of
// transfer units and the smaller capacity over the larger; equal capacities
// take its limit NTU / (1 + NTU). No capacity ratio above 0, no result.
Num counterflowEffectiveness(const Num& coldNtu, const Num& hotOverCold) {
  if (!coldNtu.ok()) return coldNtu;
  if (!hotOverCold.ok()) return hotOverCold;
  if (!(hotOverCold.v > 0)) return Num::error(kNum);
  const bool coldSmaller = hotOverCold.v >= 1;
  const Num ntu = coldSmaller ? coldNtu : coldNtu / hotOverCold;
  const Num cr = coldSmaller ? Num(1) / hotOverCold : hotOverCold;
  if (cr.v == 1) return ntu / (Num(1) + ntu);
  const Num e = expOf(-(ntu * (Num(1) - cr)));
  return (Num(1) - e) / (Num(1) - cr * e);
}

// Tube table of the coil sheets: wall thickness, tube pitch, row pitch and
// the half-wavelength of the corrugated fin by the tube outer diameter, held
// as text.
struct Tube {
  double d0;
  const char *delta, *s1, *s2, *xf;
};
constexpr Tube kTubes[] = {{9.52, "0.3", "25.4", "22", "5.5"},
                           {12.7, "0.34", "31.75", "27.5", "6.875"},
                           {15.88, "0.46", "38", "33", "8.25"}};

// AirPropertyTable of the coil sheets (rows 117 to 134): °C, Prandtl number,
// dynamic viscosity Pa·s, density kg/m³.
struct AirRow {
  double t, pr, mu, rho;
};
constexpr AirRow kAirTable[] = {
    {-40, 0.728, 1.52E-5, 1.515}, {-30, 0.723, 1.57E-5, 1.453}, {-20, 0.716, 1.62E-5, 1.395},
    {-10, 0.712, 1.67E-5, 1.342}, {0, 0.707, 1.72E-5, 1.293},   {10, 0.705, 1.76E-5, 1.247},
    {20, 0.703, 1.81E-5, 1.205},  {30, 0.701, 1.86E-5, 1.165},  {40, 0.699, 1.91E-5, 1.128},
    {50, 0.698, 1.96E-5, 1.093},  {60, 0.696, 2.01E-5, 1.06},   {70, 0.694, 2.06E-5, 1.029},
    {80, 0.692, 2.11E-5, 1},      {90, 0.69, 2.15E-5, 0.972},   {100, 0.688, 2.19E-5, 0.946},
    {120, 0.686, 2.28E-5, 0.898}, {140, 0.684, 2.37E-5, 0.854}, {160, 0.682, 2.45E-5, 0.815}};
constexpr int kAirFirstRow = 117;

// PlateCoefficientTable: the coefficient of one side, W/(m²·K), at the
// channel velocities 0.1 to 5.0 m/s.
constexpr double kPlateCoefficients[50] = {
    24.98,  27.92,  30.82,  33.69,  36.52,  39.32,  42.09,  44.82,  47.50,  50.12,
    52.69,  55.23,  57.74,  60.21,  62.65,  65.05,  67.42,  69.75,  72.03,  74.27,
    76.48,  78.64,  80.77,  82.86,  84.91,  86.93,  88.92,  90.89,  92.82,  94.73,
    96.61,  98.47,  100.30, 102.11, 103.91, 105.68, 107.43, 109.20, 111.00, 112.81,
    114.62, 116.42, 118.21, 120.01, 121.79, 123.56, 125.33, 127.09, 128.83, 130.54};

// The look-up temperature of the air table, raised to a table row.
constexpr double kBandBounds[8] = {11, 21, 31, 41, 61, 81, 101, 121};
constexpr double kBandRows[9] = {10, 20, 30, 40, 60, 80, 100, 120, 140};

// SteamPropertySheet rows: the tenths of a megapascal sit where the table of
// hundredths would put them (0.10 MPa in row 3, 1.00 MPa in row 93); the
// 1.1 MPa row lies below the look-up row.
constexpr int kSteamFirstRow = 3, kSteamLastRow = 93, kSteamExtraRow = 99;
int steamRow(double p) {
  const long hundredths = std::lround(p * 100);
  if (hundredths == 110) return kSteamExtraRow;
  return kSteamFirstRow + static_cast<int>(hundredths - 10);
}

// A cooling-sheet address on a coil sheet: from row 329 on, the hot-water
// and steam sheets sit four rows higher.
At coilSheetAt(int sheet, const char* cell) {
  At x = at(cell);
  if (sheet != CoilWorkbook::CoolingCoil && x.r >= 329) x.r -= 4;
  return x;
}

}  // namespace

// ---------------------------------------------------------------- cells of one sheet

struct CoilWorkbook::Calc {
  CoilWorkbook& wb;
  int s;
  bool overridden(At a) const { return wb.raw(s, a.r, a.c + kMark).isNumber(); }
  Num in(At a) const { return fromCell(wb.raw(s, a.r, a.c)); }
  Num in(const char* a) const { return in(at(a)); }
  // A formula cell: its value, unless a caller wrote the cell.
  Num f(At a, const Num& v) const {
    if (!overridden(a)) wb.put(s, a.r, a.c, toCell(fin(v)));
    return in(a);
  }
  Num f(const char* a, const Num& v) const { return f(at(a), v); }
  // A formula cell whose value is a cell value (text).
  Num fc(At a, CellValue v) const {
    if (!overridden(a)) wb.put(s, a.r, a.c, std::move(v));
    return in(a);
  }
  void text(const char* a, const char* t) const {
    At x = at(a);
    wb.put(s, x.r, x.c, CellValue::ofText(t));
  }
  void num(const char* a, double v) const {
    At x = at(a);
    wb.put(s, x.r, x.c, CellValue::of(v));
  }
};

CoilWorkbook::CoilWorkbook() {
  for (const char* name : {"表冷计算", "热水盘管", "蒸汽盘管", "板式热回收器", "冷凝器计算", "蒸发器计算",
                           "蒸汽性能参数", "热管计算", "工质物性参数"})
    addSheet(name);
  putStoredState();
  putHeatPipeStoredState();
  dirty_.fill(true);
  storeState();
}

void CoilWorkbook::written(int sheet, int row, int col) {
  if (sheet < 1 || sheet > 9) return;
  if (col < kMark) put(sheet, row, col + kMark, CellValue::of(1));
  dirty_[static_cast<std::size_t>(sheet)] = true;
}

void CoilWorkbook::putStoredState() {
  // Coil sheets 1 to 3: the cooling sheet's stored inputs, then each
  // sheet's own differences.
  for (int s : {CoolingCoil, HotWaterCoil, SteamCoil}) {
    Calc c{*this, s};
    const bool cool = s == CoolingCoil;
    c.text("B1", "初始参数");
    c.text("F1", "计算过程");
    c.text("B33", "输出参数");
    c.num("C5", 15.88);
    c.num("C9", 0.115);
    c.num("C10", 2.6);
    c.num("C12", 2);
    c.num("C13", 13);
    c.num("C14", 8);
    c.num("C15", 750);
    c.num("C16", 1);
    c.num("C19", 2300);
    c.num("C20", 35);
    c.num("C21", 30.9);
    c.num("C26", 1000);
    c.num("C27", 4.19);
    c.num("C28", 0.574);
    c.num("C29", 1.306E-6);
    put(s, 116, 2, CellValue::ofText("空气的普朗特数"));
    put(s, 116, 3, CellValue::ofText("空气温度"));
    put(s, 116, 4, CellValue::ofText("动力粘度"));
    put(s, 116, 5, CellValue::ofText("空气密度"));
    for (int i = 0; i < 18; ++i) {
      const AirRow& a = kAirTable[i];
      put(s, kAirFirstRow + i, 2, CellValue::of(a.pr));
      put(s, kAirFirstRow + i, 3, CellValue::of(a.t));
      put(s, kAirFirstRow + i, 4, CellValue::of(a.mu));
      put(s, kAirFirstRow + i, 5, CellValue::of(a.rho));
    }
    c.text("B141", "温度判定");
    At l = coilSheetAt(s, "I344"), f = coilSheetAt(s, "I345");
    put(s, l.r, l.c, CellValue::of(398));
    put(s, f.r, f.c, CellValue::of(204));
    if (s != SteamCoil) {
      c.text("C52", "进水温度");
      c.text("D52", "出水温度");
      c.text("E52", "水流量");
      c.text("D54", cool ? "表冷器冷量" : "热水盘管热量");
      c.num("C53", cool ? 7 : 80);
      c.num("D53", cool ? 13 : 60);
      c.num("C55", cool ? 20 : 73);
    }
    if (cool) {
      c.text("C453", "出风温度");
      c.num("C454", 21);
    }
  }
  Calc hot{*this, HotWaterCoil};
  hot.num("C13", 20);
  hot.num("C15", 1850);
  hot.num("C19", 8500);
  Calc steam{*this, SteamCoil};
  steam.num("C10", 2.4);
  steam.num("C13", 16);
  steam.num("C14", 10);
  steam.num("C15", 600);
  steam.num("C19", 3200);
  steam.num("C20", 30);
  steam.num("C21", 24.6);
  steam.num("C22", 80);
  steam.num("I340", 15.2);
  steam.text("C445", "蒸汽压力");
  steam.num("C446", 0.5);
  steam.text("C447", "蒸汽温度");
  steam.text("D447", "气化潜热");
  steam.text("E447", "蒸汽用量");
  steam.num("C450", 133.2);

  // Sheet 4: the plate exchanger's stored inputs and its two tables.
  Calc plate{*this, PlateRecovery};
  const struct {
    const char* cell;
    double v;
  } plateInputs[] = {{"B1", 15},     {"B2", 32.74},   {"B3", 6.96},   {"B4", 1000},   {"B5", 1.22},
                     {"B8", 33.77},  {"B15", 35},     {"B16", 100.69}, {"B17", 25.67}, {"B18", 1000},
                     {"B19", 1.13},  {"B22", 102.26}, {"B29", 28.25},  {"B36", 23},    {"B37", 40.93},
                     {"D1", 0.35},   {"D2", 0.35},    {"D3", 0.5},     {"D4", 0.0035}, {"D5", 0.0005},
                     {"D6", 238}};
  for (const auto& x : plateInputs) plate.num(x.cell, x.v);
  const struct {
    const char *cell, *label;
  } plateLabels[] = {{"A1", "冷风温度℃"},        {"A2", "冷风焓值kj/kg"},   {"A3", "含湿量g/kg"},
                     {"A4", "冷风风量CMH"},      {"A5", "冷风密度kg/m3"},   {"A8", "冷风升高一度焓值kj/kg"},
                     {"A15", "热风温度℃"},       {"A16", "热风焓值kj/kg"},  {"A17", "含湿量"},
                     {"A18", "热风风量CMH"},     {"A19", "热风密度kg/m3"},  {"A20", "热风总质量kg"},
                     {"A22", "热风升高一度焓值kj/kj"}, {"A29", "假想热风出风温度℃"}, {"A30", "热风出风焓值kj/kg"},
                     {"A31", "热风出风含湿量g/kg"}, {"A33", "换热量kj"},     {"A36", "冷风假想出风温度℃"},
                     {"A37", "冷风出风焓值kj/kg"}, {"A38", "冷风出风含湿量g/kg"}, {"C1", "热换器长m冷风"},
                     {"C2", "热换器宽m热风"},    {"C3", "热换器高m"},       {"C4", "间距m"},
                     {"C5", "材料厚度"},         {"C6", "材料导热系数"},    {"C10", "冷风实际风速m/s"},
                     {"C11", "热风实际风速m/s"}, {"K3", "U="},              {"K33", "Es="},
                     {"K41", "Eg="},             {"K47", "效率差值"},       {"K74", "P冷="},
                     {"K75", "P热="},            {"P1", "风速m/s"},         {"Q1", "换热系数w/m2*℃"}};
  for (const auto& x : plateLabels) plate.text(x.cell, x.label);
  for (int i = 0; i < 50; ++i) {
    const int r = 2 + i;
    // The velocity of the 1.0 m/s row is stored as 0.999999999999999.
    put(PlateRecovery, r, 16, CellValue::of(i == 9 ? 0.999999999999999 : forms::val(forms::format((i + 1) / 10.0, "0.0"))));
    put(PlateRecovery, r, 17, CellValue::of(kPlateCoefficients[i]));
  }
  const char* const viscosityHeads[] = {"空气的普朗特数", "空气温度", "动力粘度", "空气密度"};
  for (int col = 7; col <= 10; ++col) put(PlateRecovery, 95, col, CellValue::ofText(viscosityHeads[col - 7]));
  for (int i = 0; i < 18; ++i) {
    put(PlateRecovery, 96 + i, 8, CellValue::of(kAirTable[i].t));
    put(PlateRecovery, 96 + i, 9, CellValue::of(kAirTable[i].mu));
  }

  // Sheet 7: the steam table and its look-up row.
  Calc t{*this, SteamProperties};
  const char* const heads[] = {"压力", "压力\n绝压", "导热系数", "饱和\n温度", "水的比焓 (hf)", "蒸发比焓 (hfg)",
                               "蒸汽比焓 (hg)", "蒸汽密度", "蒸气比容 (vg)", "水的比熵 (sf)", "蒸发比熵 (sfg)",
                               "蒸汽比熵 (sg)", "蒸汽比热 (cv)", "蒸汽比热 (cp)", "声速", "蒸汽动力粘度",
                               "等熵系数 (k)", "蒸汽压缩系数", "运动粘度"};
  const char* const units[] = {"MPa",     "bar ",    "W/m*K",   "°C",      "kJ/kg", "kJ/kg", "kJ/kg",
                               "kg/m³",   "m³/kg",   "kJ/kg K", "kJ/kg K", "kJ/kg K", "kJ/kg K", "kJ/kg K",
                               "m/s",     "Pa s",    "",        "",        ""};
  for (int col = 1; col <= 19; ++col) {
    put(SteamProperties, 1, col, CellValue::ofText(heads[col - 1]));
    if (*units[col - 1]) put(SteamProperties, 2, col, CellValue::ofText(units[col - 1]));
    put(SteamProperties, 94, col, CellValue::of(col));
  }
  for (const auto& row : dataRows("steam_properties.tsv")) {
    if (row.size() < 7 || !forms::isNumeric(row[0])) continue;
    const double p = forms::val(row[0]);
    const int r = steamRow(p);
    const double bar = forms::roundSheet(p * 10, 1);
    put(SteamProperties, r, 1, CellValue::of(bar / 10));
    put(SteamProperties, r, 2, CellValue::of(bar));
    put(SteamProperties, r, 3, CellValue::of(forms::val(row[1])));
    put(SteamProperties, r, 4, CellValue::of(forms::val(row[2])));
    put(SteamProperties, r, 6, CellValue::of(forms::val(row[3])));
    put(SteamProperties, r, 8, CellValue::of(forms::val(row[4])));
    put(SteamProperties, r, 14, CellValue::of(forms::val(row[5])));
    put(SteamProperties, r, 16, CellValue::of(forms::val(row[6])));
    put(SteamProperties, r, 19, CellValue::of(forms::val(row[6]) / forms::val(row[4])));
  }
  t.num("A95", 1);
  const char* const lookupHeads[] = {"压力", "导热系数", "饱和温度", "气化潜热", "密度", "定压比热", "运动粘度"};
  for (int col = 1; col <= 7; ++col) put(SteamProperties, 96, col, CellValue::ofText(lookupHeads[col - 1]));
}

// ---------------------------------------------------------------- recalculation

void CoilWorkbook::recalculate() {
  // The steam sheet and the steam table refer to each other's cells.
  if (dirty_[SteamCoil] || dirty_[SteamProperties]) {
    dirty_[SteamCoil] = dirty_[SteamProperties] = true;
    calcSteamLookup();
  }
  for (int s : {CoolingCoil, HotWaterCoil, SteamCoil})
    if (dirty_[static_cast<std::size_t>(s)]) calcCoil(s);
  if (dirty_[PlateRecovery]) calcPlate();
  if (dirty_[HeatPipe] || dirty_[FluidProperties]) calcHeatPipe();
  dirty_.fill(false);
}

void CoilWorkbook::calcSteamLookup() {
  Calc t{*this, SteamProperties};
  // The key is the steam sheet's absolute pressure rounded to the table's
  // two decimals (a sum such as 0.7 + 0.1 misses the table's 0.8 in the last
  // binary digit), matched exactly against column A.
  const Num key = t.f("A97", fromCell(raw(SteamCoil, 446, 3)));
  int row = 0;
  if (key.ok()) {
    const double k = forms::roundSheet(key.v, 2);
    for (int r = kSteamFirstRow; r <= kSteamExtraRow && !row; ++r) {
      if (r > kSteamLastRow && r != kSteamExtraRow) continue;
      const CellValue& a = raw(SteamProperties, r, 1);
      if (a.isNumber() && a.number == k) row = r;
    }
  }
  const int cols[6] = {3, 4, 6, 8, 14, 19};  // C D F H N S
  const char* const cells[6] = {"B97", "C97", "D97", "E97", "F97", "G97"};
  for (int i = 0; i < 6; ++i) {
    Num v = !key.ok() ? key : row ? fromCell(raw(SteamProperties, row, cols[i])) : Num::error(kNA);
    t.f(cells[i], v);
  }
}

// ---------------------------------------------------------------- one coil sheet, step by step

// The calculation of a coil sheet (1 to 3) in its steps. Each step writes its
// formula cells and keeps the values that later steps read; the steps run in
// the order calcCoil calls them (the capacity before the tube side, whose
// flow it gives).
struct CoilWorkbook::CoilRun {
  const Calc c;
  const bool cool, steam;

  CoilRun(CoilWorkbook& wb, int s) : c{wb, s}, cool(s == CoolingCoil), steam(s == SteamCoil) {}

  // Cells by their address on the cooling sheet (coilSheetAt).
  At m(const char* cell) const { return coilSheetAt(c.s, cell); }
  Num in(const char* cell) const { return c.in(m(cell)); }
  Num f(const char* cell, const Num& v) const { return c.f(m(cell), v); }

  // Section 1 and 2: the coil and the air.
  Num d0, delta, S1, S2, Xf, df, Sfin, Pd, N1, N2, L0, Ls, G, t1, ts1;
  // The tube side: inlet, fluid properties and the reference temperature.
  Num tw1, rhoW, cW, lamW, nuW, tSat;
  // Step 1.
  Num di, db, b, fcell, gap, eps, ff, fb, fo, tau, a, Fy, F;
  // Step 2.
  Num vy, vmax, de, Re, rho, Gm, GmIn, cp, alphaA;
  // Steps 4 to 8.
  Num E1, d1, h1, trial, t2, h2, xi, wet, lamT, phi0;
  // Step 12, step 3 and steps 13 to 15.
  Num Q, W, vw, alphaW, K, tw2, dpa, dpw;

  void readCoil();
  void readTubeSide();
  void referenceTemperature();
  void structure();
  void airSide();
  void contactFactor();
  void inletAir();
  void trialOutlet();
  void wetSurfaceFactor();
  void finEfficiency();
  void capacityAndFlow();
  void tubeSide();
  void trialDeviation();
  void tubeOutlet();
  void airDrop();
  void tubeDrop();
  void results() const;
};

// Section 1: the coil, with the tube table chosen by the outer diameter.
void CoilWorkbook::CoilRun::readCoil() {
  d0 = c.in("C5");
  const Tube* tube = nullptr;
  if (d0.ok())
    for (const Tube& t : kTubes)
      if (d0.v == t.d0) tube = &t;
  auto tubeCell = [&](const char* address, const char* Tube::*field) {
    if (!d0.ok()) return c.fc(at(address), toCell(d0));
    return c.fc(at(address), CellValue::ofText(tube ? tube->*field : ""));
  };
  delta = tubeCell("C6", &Tube::delta);
  S1 = tubeCell("C7", &Tube::s1);
  S2 = tubeCell("C8", &Tube::s2);
  Xf = tubeCell("C11", &Tube::xf);
  df = c.in("C9");
  Sfin = c.in("C10");
  Pd = c.in("C12");
  N1 = c.in("C13");
  N2 = c.in("C14");
  L0 = c.in("C15");
  Ls = c.in("C16");
  G = c.in("C19");
  t1 = c.in("C20");
  ts1 = c.in("C21");
}

// Tube-side inlet and fluid properties.
void CoilWorkbook::CoilRun::readTubeSide() {
  if (steam) {
    tw1 = c.in("C22");
    const Calc t{c.wb, SteamProperties};
    rhoW = c.f("C26", t.in("E97"));
    cW = c.f("C27", t.in("F97"));
    lamW = c.f("C28", t.in("B97"));
    nuW = c.f("C29", t.in("G97"));
  } else {
    tw1 = c.f("C22", c.in("C53"));
    rhoW = c.in("C26");
    cW = c.in("C27");
    lamW = c.in("C28");
    nuW = c.in("C29");
  }
}

// The temperature that the effectiveness is measured against: the water
// inlet, or the steam's saturation temperature.
void CoilWorkbook::CoilRun::referenceTemperature() {
  if (steam) {
    const Calc t{c.wb, SteamProperties};
    tSat = c.f("C448", t.in("C97"));
    c.f("D448", t.in("D97"));
  } else if (!cool) {
    tSat = c.f("C448", c.in("C53"));
    c.f("D448", c.in("D53"));
  }
}

// Step 1, coil structure.
void CoilWorkbook::CoilRun::structure() {
  di = f("I9", d0 - delta * 2.0);
  db = f("I14", d0 + df * 2.0);
  b = f("I20", N2 * S2);
  fcell = f("I27", Num(kPi / 4) * powOf(di / 1000.0, 2.0));
  const Num Sf = f("I34", Sfin);
  gap = Sf - df;
  const Num fmin = f("I42", (S1 - db) * gap / 1e6);
  const Num fmin1 = f("I49", S1 * Sf / 1e6);
  eps = f("I55", fmin / fmin1);
  ff = f("I62", (S1 * S2 - Num(kPi) * db * db / 4.0) * 2.0 / (Sf * 1000.0));
  fb = f("I69", Num(kPi) * db * gap / 1000.0 / Sf);
  fo = f("I75", ff + fb);
  const Num fi = f("I82", Num(kPi) * di / 1000.0);
  tau = f("I88", fo / fi);
  a = f("I95", fo * 1000.0 / S1);
  Fy = f("I102", S1 * N1 * L0 / 1e6);
  F = f("I108", a * Fy * N2);
}

// Step 2, air side.
void CoilWorkbook::CoilRun::airSide() {
  vy = f("I120", G / (Fy * 3600.0));
  vmax = f("I126", vy / eps);
  de = f("I134", (S1 - db) * gap * 2.0 / ((S1 - db) + gap) / 1000.0);
  const Num look = c.f("B140", cool ? c.in("C53") + 5.0 : steam ? tSat - 5.0 : c.in("C53") - 5.0);
  const Num band = c.f("B142", classOf(look, kBandBounds, kBandRows));
  int airRow = 0;
  if (band.ok())
    for (int i = 0; i < 18 && !airRow; ++i)
      if (c.in(At{kAirFirstRow + i, 3}).v == band.v) airRow = kAirFirstRow + i;
  auto table = [&](int col) { return !band.ok() ? band : airRow ? c.in(At{airRow, col}) : Num::error(kNA); };
  const Num mu = c.f("B137", table(4));
  const Num rhoT = c.f("C137", cool ? table(5) + 0.05 : table(5));
  const Num nuQ = c.f("D137", mu / rhoT);
  const Num prT = c.f("C140", table(2));
  const Num nu = f("I139", nuQ);
  Re = f("I146", vmax * de / nu);
  const Num j = f("I158", Num(0.394) * powOf(Re, -0.357) * powOf(S1 / S2, -0.272) * powOf(gap / db, -0.205) *
                              powOf(Xf / Pd, -0.558) * powOf(Pd / gap, -0.133));
  rho = f("I165", rhoT);
  Gm = f("I168", G * rho / 3600.0);
  // The air that passes: the airflow at its inlet state, weighed with the
  // inlet air's density (I166, written by the rating window; until then the
  // sheet's density). The capacity, the water it takes and the ratio of the
  // two capacities weigh this air; the coefficients and the drops keep the
  // density of the air in the coil.
  GmIn = f("I169", G * f("I166", rho) / 3600.0);
  const Num Grho = f("I175", Gm / Fy);
  const Num Pr = f("I181", prT);
  cp = f("I182", 1.013);
  alphaA = f("I190", Num(1000) * j * Grho * cp * powOf(Pr, -2.0 / 3.0));
}

// Step 4, contact factor.
void CoilWorkbook::CoilRun::contactFactor() {
  E1 = f("I244", Num(1) - expOf(-(alphaA * a * N2 / (Num(1000) * cp * rho * vy))));
}

// Step 5, inlet air from the dry and wet bulb (written over by the ratings).
void CoilWorkbook::CoilRun::inletAir() {
  const Num T1 = f("I255", t1 + 273.15), Ts1 = f("I256", ts1 + 273.15);
  const Num c1 = f("I264", -5800.2206), c2 = f("I265", 1.3914993), c3 = f("I266", -0.04860239),
            c4 = f("I267", 4.1764768E-5), c5 = f("I268", -1.4452093E-8), c6 = f("I269", 6.5459673);
  auto lnSat = [&](const Num& T) { return c1 / T + c2 + c3 * T + c4 * T * T + c5 * T * T * T + c6 * lnOf(T); };
  f("I271", lnSat(T1));
  const Num lnS = f("I272", lnSat(Ts1));
  f("I274", expOf(in("I271")));
  const Num pS = f("I275", expOf(lnS));
  const Num A = f("I282", 6.635E-4), B = f("I283", 101325);
  const Num pq1 = f("I286", pS - A * B * (t1 - ts1));
  d1 = f("I293", Num(0.622) * pq1 / (B - pq1));
  h1 = f("I299", Num(1.01) * t1 + d1 * (Num(2501) + Num(1.86) * t1));
}

// Step 6, the outlet state of the trial.
void CoilWorkbook::CoilRun::trialOutlet() {
  if (cool) trial = f("I452", c.in("C454"));
  else trial = c.f("I448", c.s == HotWaterCoil ? c.f("C450", c.in("C55")) : c.in("C450"));
  t2 = c.f("I308", trial);
  const Num hK = Num(1.01) * t2 + d1 * (Num(2501) + Num(1.86) * t2);
  if (cool) {
    const Num ts2 = c.f("I315", t2 - (Num(1) - E1) * (t1 - ts1));
    const Num k = c.f("K324", hK);
    const Num l = c.f("L324", Num(-7.495628) + Num(0.7937629) * ts2 + Num(16.93575) * expOf(Num(0.053106) * ts2));
    h2 = c.f("I324", minOf(k, l));
  } else {
    h2 = c.f("I320", c.f("I316", hK));
  }
}

// Step 7, wet-surface factor (the heating sheets only show it).
void CoilWorkbook::CoilRun::wetSurfaceFactor() {
  xi = f("I335", (h1 - h2) / cp / (t1 - t2));
  wet = cool ? xi : Num(1);
}

// Step 8, fin efficiency and overall coefficient.
void CoilWorkbook::CoilRun::finEfficiency() {
  lamT = in("I344");
  const Num lamF = in("I345");
  const Num mfin = f("I353", sqrtOf(Num(2000) * wet * alphaA / (lamF * df)));
  const Num R = f("I364", S1 / 2000.0), r0 = f("I365", d0 / 2000.0);
  const Num le = f("I368", (Num(1.065) * R - r0) * (Num(1) + Num(0.85) * log10Of(Num(1.065) * R / r0)));
  const Num x = f("I373", mfin * le);
  const Num th = f("I380", (expOf(x) - expOf(-x)) / (expOf(x) + expOf(-x)));
  const Num etaF = f("I387", th / x);
  phi0 = f("I394", (etaF * ff + fb) / fo);
}

// Step 12 and the tube-side flow: the capacity depends on the air side only.
void CoilWorkbook::CoilRun::capacityAndFlow() {
  Q = f("I466", cool ? GmIn * (h1 - h2) : GmIn * absOf(h1 - h2));
  if (steam) {
    const Num heat = c.f("D450", Q);
    const Num use = c.f("E448", heat * 60.0 / c.in("D448"));
    W = c.f("C23", use * 1000.0 / rhoW);
  } else {
    const Num heat = c.f("D55", Q);
    f("D454", heat);
    const Num flow = c.f("E53", cool ? Num(60) * heat / cW / (c.in("D53") - c.in("C53"))
                                     : Num(60) * heat / cW / (c.in("C53") - c.in("D53")));
    if (cool) {
      f("C452", c.in("C53"));
      f("D452", c.in("D53"));
    }
    W = c.f("C23", f("E452", flow));
  }
}

// Step 3, tube side.
void CoilWorkbook::CoilRun::tubeSide() {
  const Num fw = f("I203", Ls * N1 * fcell);
  vw = f("I210", W / (fw * 60.0 * 1000.0));
  const Num aw = f("I218", lamW / (rhoW * cW * 1000.0));
  const Num psi = f("I225", Num(0.021) * lamW / powOf(nuW, 0.37) / powOf(aw, 0.43));
  alphaW = f("I232", psi * powOf(vw, 0.8) / powOf(di / 1000.0, 0.2));
  K = f("I404", Num(1) / (Num(1) / (wet * alphaA * phi0) + tau * delta / 1000.0 / lamT + tau / alphaW));
}

// Steps 9 to 11, effectiveness and the deviation of the trial.
void CoilWorkbook::CoilRun::trialDeviation() {
  const Num beta = f("I418", K * F / (Num(1000) * wet * Gm * cp));
  const Num gamma = f("I426", steam ? h1 / h2 : Num(60) * wet * cp * GmIn / (W * cW));
  const Num ex = expOf(-(beta * (Num(1) - gamma)));
  const Num Eg1 = f("I433", (Num(1) - ex) / (Num(1) - gamma * ex));
  const Num Eg = f("I443", cool ? (t1 - t2) / (t1 - tw1) : (t1 - trial) / (t1 - tSat));
  const Num dev = f("I450", Eg - Eg1);
  const Num absDev = f("I454", absOf(dev));
  {
    At k = m("K454");
    if (!absDev.ok()) c.wb.put(c.s, k.r, k.c, toCell(absDev));
    else c.wb.put(c.s, k.r, k.c, CellValue::ofText(absDev.v >= 0.001 ? "重新假设" : "假设合适"));
  }
  if (!steam) c.f("C57", absDev);
}

// Step 13, tube-side outlet.
void CoilWorkbook::CoilRun::tubeOutlet() {
  tw2 = f("I477", cool ? tw1 + Num(60) * Q / (W * cW) : tw1 - Num(60) * Q / (W * cW));
}

// Step 14, air-side drop of the dry coil.
void CoilWorkbook::CoilRun::airDrop() {
  const Num mu1 = f("I524", Num(1) / powOf(Num(1.8) * log10Of(Re) - 1.5, 2.0));
  const Num dp1 = f("I532", mu1 * (b / (de * 1000.0)) * rho * vmax * vmax / 2.0);
  const Num mu2 = f("I538", (Num(4) + Num(6.6) * N2) * powOf(Re, -0.25));
  const Num dp2 = f("I546", mu2 * rho * vmax * vmax / 2.0);
  dpa = f("I552", dp1 + dp2);
}

// Step 15, tube-side drop.
void CoilWorkbook::CoilRun::tubeDrop() {
  const Num L = f("I564", N1 * N2 * L0 / 1000.0);
  const Num N3 = f("I570", N1 * Ls);
  const Num L1 = f("I576", L / N3);
  const Num ReW = f("I583", vw * di / 1000.0 / nuW);
  const Num lamf = f("I590", Num(0.3164) / powOf(ReW, 0.25));
  const Num dpf = f("I598", lamf * Num(1000) * L1 * rhoW * vw * vw / di / 2.0);
  const Num z = f("I602", 4), m1 = f("I606", 1);
  const Num Rq = f("I612", S1 / 2.0);
  const Num m2 = f("I619", Num(0.094) * Rq / di);
  const Num dpm = f("I628", z * (m1 + m2) * rhoW * vw * vw / 2.0);
  dpw = f("I635", (dpf + dpm) / 1000.0);
}

// Results.
void CoilWorkbook::CoilRun::results() const {
  c.f("C36", Q);
  c.f("C37", t2);
  if (cool) c.f("C38", c.in("I315"));
  c.f("C39", tw2);
  c.f("C40", h1);
  c.f("C41", h2);
  c.f("C42", tau);
  c.f("C43", phi0);
  c.f("C44", xi);
  c.f("C45", alphaA);
  c.f("C46", alphaW);
  c.f("C47", K);
  c.f("C48", F);
  c.f("C49", dpa);
  c.f("C50", dpw);
}

void CoilWorkbook::calcCoil(int s) {
  CoilRun run(*this, s);
  run.readCoil();
  run.readTubeSide();
  run.referenceTemperature();
  run.structure();
  run.airSide();
  run.contactFactor();
  run.inletAir();
  run.trialOutlet();
  run.wetSurfaceFactor();
  run.finEfficiency();
  run.capacityAndFlow();
  run.tubeSide();
  run.trialDeviation();
  run.tubeOutlet();
  run.airDrop();
  run.tubeDrop();
  run.results();
}

void CoilWorkbook::calcPlate() {
  const Calc c{*this, PlateRecovery};
  auto in = [&](const char* a) { return c.in(a); };
  auto f = [&](const char* a, const Num& v) { return c.f(a, v); };
  const Num t1 = in("B1"), h1 = in("B2"), d1 = in("B3"), V1 = in("B4"), rho1 = in("B5"), h1up = in("B8");
  const Num t2 = in("B15"), h2 = in("B16"), V2 = in("B18"), rho2 = in("B19"), h2up = in("B22");
  const Num L = in("D1"), Wd = in("D2"), H = in("D3"), sp = in("D4"), th = in("D5"), lam = in("D6");
  f("B31", in("B17"));
  const Num t2out = in("B29"), trial = in("B36"), h1out = in("B37");
  // Capacities of both streams.
  const Num m1 = f("B6", V1 * rho1);
  const Num H1 = f("B7", m1 * h1);
  const Num H1up = f("B9", h1up * m1);
  const Num cp1 = f("B10", (H1up - H1) / m1);
  const Num s1 = f("B13", V1 * rho1 / 3600.0);
  const Num m2 = f("B20", V2 * rho2);
  const Num H2 = f("B21", m2 * h2);
  const Num H2up = f("B23", h2up * m2);
  const Num cp2 = f("B24", (H2up - H2) / m2);
  const Num s2 = f("B27", V2 * rho2 / 3600.0);
  // Channels: every other one per stream, the plates taken out of the height.
  const Num open = H - H * th / sp;
  const Num A1 = f("D8", open * L / 2.0), A2 = f("D9", open * Wd / 2.0);
  const Num v1 = f("D10", V1 / A1 / 3600.0), v2 = f("D11", V2 / A2 / 3600.0);
  const Num r1 = f("B11", roundTenth(v1)), r2 = f("B25", roundTenth(v2));
  auto coefficient = [&](const Num& v) -> Num {
    if (!v.ok()) return v;
    if (v.v == 1) return fromCell(raw(PlateRecovery, 11, 17));  // the 1.0 m/s row (50.12)
    for (int r = 2; r <= 51; ++r)
      if (raw(PlateRecovery, r, 16).number == v.v) return fromCell(raw(PlateRecovery, r, 17));
    return Num::error(kNA);
  };
  const Num a1 = f("B12", coefficient(r1)), a2 = f("B26", coefficient(r2));
  const Num U = f("L3", Num(1) / (Num(1) / a1 + Num(1) / a2 + th / lam));
  // Heat-transfer area of the core: the plates stand one per spacing (the
  // spacing is the pitch, the gap between two plates the spacing less the
  // thickness, as the channel areas and hydraulic diameters take it), so the
  // height holds H / spacing channels, cold and hot in turn. Every plate
  // between two channels has cold air on one face and hot air on the other;
  // of the H / spacing plates the outermost is a wall of the core, so
  // H / spacing − 1 plates of L × W carry the heat.
  const Num area = f("L9", (H / sp - Num(1)) * L * Wd);
  const Num q = f("B33", m1 * (h1out - h1));
  const Num h2out = f("B30", (H2 - q) / m2);
  const Num wet = f("L20", (h2 - h2out) / cp1 / (t2 - t2out));
  // Number of transfer units of the cold stream, U·A over its capacity, both
  // in watts: U in W/(m²·K), the capacity in kW/K taken to W/K.
  const Num ntu = f("L11", U * area / (s1 * cp1 * 1000.0));
  const Num ratio = f("L25", wet * s2 * cp2 / s1 / cp1);
  const Num Es = f("L33", counterflowEffectiveness(ntu, ratio));
  // The trial's effectiveness: the heat moved over the most the smaller
  // stream can take, (t2 − t1) times its capacity. The smaller stream is the
  // one whose temperature changes more, so this is the larger of the two
  // changes over the difference of the inlets; above 1 an outlet would pass
  // the other stream's inlet.
  const Num Eg = f("L41", maxOf(trial - t1, t2 - t2out) / (t2 - t1));
  f("L47", Es - Eg);
  f("B38", d1);
  // Friction drops of the dry channels.
  const Num gap = sp - th;
  const Num dh1 = f("L53", Num(2) * gap * L / (gap + L)), dh2 = f("L54", Num(2) * gap * Wd / (gap + Wd));
  const Num b1 = f("G121", classOf(f("G119", t1 + 5.0), kBandBounds, kBandRows));
  const Num b2 = f("H121", classOf(f("H119", t2 + 5.0), kBandBounds, kBandRows));
  auto viscosity = [&](const Num& band) -> Num {
    if (!band.ok()) return band;
    for (int r = 96; r <= 113; ++r)
      if (raw(PlateRecovery, r, 8).number == band.v) return fromCell(raw(PlateRecovery, r, 9));
    return Num::error(kNA);
  };
  const Num nu1 = f("I116", f("G116", viscosity(b1)) / rho1);
  const Num nu2 = f("L116", f("J116", viscosity(b2)) / rho2);
  const Num Re1 = f("L60", v1 * dh1 / nu1), Re2 = f("L61", v2 * dh2 / nu2);
  const Num k1 = f("L67", Num(1) / powOf(Num(1.8) * log10Of(Re1) - 1.5, 2.0));
  const Num k2 = f("L68", Num(1) / powOf(Num(1.8) * log10Of(Re2) - 1.5, 2.0));
  f("L74", k1 * Wd * rho1 * v1 * v1 / dh1);
  f("L75", k2 * L * rho2 * v2 * v2 / dh2);
}

}  // namespace workbooks

namespace aridex {

workbooks::CoilWorkbook& coilWorkbook(forms::Program& p) { return p.form<Form8>().OLE1.as<workbooks::CoilWorkbook>(); }

workbooks::CoilResistanceCells coilResistanceCells(forms::Program& p) {
  return workbooks::CoilResistanceCells(coilWorkbook(p));
}

}  // namespace aridex
