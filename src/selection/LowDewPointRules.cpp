#include "selection/LowDewPointRules.h"

#include <cmath>

#include "forms/text.h"
#include "workbooks/RotorSelectionWorkbook.h"

namespace aridex::lowdew {

namespace {

double roundAway(double x) { return forms::val(forms::format(x, "0")); }

}  // namespace

int setpointClass(double setpoint) {
  return static_cast<int>(workbooks::RotorSelectionWorkbook::temperatureClass(setpoint));
}

double gridClass(double d) { return workbooks::RotorSelectionWorkbook::gridClass(d); }

double wheelDiameter(double q, double sector, double velocity) {
  return 2000 * std::sqrt(q * 360 / sector / 3.14 / velocity / 3600) / 0.97;
}

double roundWheelSize(double d) { return (roundAway(d / 50) + 1) * 50; }

double roundAirflow(double x) { return (roundAway(x / 100) + 1) * 100; }

double mixedInletEstimate(double d1, double dr, double s, double m) {
  return (1.2 * dr * (m - s) + 1.2 * s * d1) / (m + s) / 1.2;
}

std::string zoningText(double zoning) {
  if (zoning == 40) return "280/40/40";
  if (zoning == 50) return "260/50/50";
  if (zoning == 60) return "240/60/60";
  return {};
}

std::string rearRegenerationTemperature(double thickness) {
  if (thickness == 200) return "125";
  if (thickness == 300) return "135";
  if (thickness == 400) return "145";
  return {};
}

int wheelSizeClass(double size) {
  if (size < 850) return 1;
  if (size < 1100) return 2;
  if (size < 1400) return 3;
  if (size < 1700) return 4;
  if (size < 2050) return 5;
  return 6;
}

FilterSet filterSetByWheelClass(int wheelClass) {
  static const FilterSet sets[6] = {{2, 400}, {6, 400}, {7, 400}, {8, 595}, {15, 400}, {12, 595}};
  return sets[wheelClass < 1 ? 0 : wheelClass > 6 ? 5 : wheelClass - 1];
}

double regenerationHeaterAllowance(bool steam, bool electric) { return (steam ? 500 : 0) + (electric ? 250 : 0); }

double fanShaftPower(double pressure, double airflow) { return pressure * airflow * 1.2 / 3600 / 1000 / 0.8 / 0.95; }

double wheelDrivePower(double size) {
  if (size < 1200) return 0.06;
  if (size < 1990) return 0.09;
  return 0.14;
}

std::string roomCheckLine(const std::string (&f)[14]) {
  long w[14] = {};
  for (int i = 1; i <= 13; ++i) w[i] = static_cast<long>(forms::charCount(f[i]));
  if (forms::inStr(f[8], "于") > 0) {
    w[8] += 2;
    w[9] = w[10] = w[11] = 8;
  }
  using forms::space;
  return f[1] + space(22 - w[1] - w[2]) + f[2] + space(15 - w[3]) + f[3] + space(17 - w[4]) + f[4] +
         space(16 - w[5]) + f[5] + space(19 - w[6] - w[5]) + f[6] + space(16 - w[7]) + f[7] + space(14 - w[8]) +
         f[8] + space(19 - w[9]) + f[9] + space(16 - w[10]) + f[10] + space(17 - w[11]) + f[11] +
         space(16 - w[12]) + f[12] + space(13 - w[13]) + f[13];
}

}  // namespace aridex::lowdew
