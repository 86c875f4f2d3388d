/*
 * Converts between moist-air quantities by closed formulas, moisture content in g/kg (hence 622),
 * and tabulates saturation pressure for a stepped temperature on first use.
 */
#include "psychro/ChartMath.h"

#include <array>

#include "psychro/Relations.h"

namespace aridex::chart {

double saturationMoistureContent(double t, double B) {
  const double ps = psychro::waterSaturationPressure(t);
  return 622 * ps / (B - ps);
}

double moistureContentAtHumidity(double t, double phi, double B) {
  const double pv = psychro::waterSaturationPressure(t) * phi / 100;
  return 622 * pv / (B - pv);
}

// Solves d = 622 * pv / (B - pv) for pv: d = 10 at B = 101325 gives about 1603.
double vapourPressure(double d, double B) { return B * d / (d + 622); }

double enthalpy(double t, double d) { return 1.01 * t + 0.001 * d * (2501 + 1.84 * t); }

double moistureContentOfEnthalpy(double h, double t) { return (h - 1.01 * t) / (0.001 * (2501 + 1.84 * t)); }

namespace {
struct CounterTable {
  std::array<double, kCounterValues> ps{};
  CounterTable() {
    double t = kCounterStart;
    for (int k = 0; k < kCounterValues; ++k) {
      ps[static_cast<std::size_t>(k)] = psychro::waterSaturationPressure(t);
      // Added up step by step, so entry k carries the rounding of k additions, which kCounterStart
      // + k * kCounterStep might not.
      t += kCounterStep;
    }
  }
};
}  // namespace

double saturationPressureAtCounter(int k, double t) {
  static const CounterTable table;
  // Within the table t is ignored, so k and t must belong together; any other k is computed from
  // t.
  if (k >= 0 && k < kCounterValues) return table.ps[static_cast<std::size_t>(k)];
  return psychro::waterSaturationPressure(t);
}

}  // namespace aridex::chart
