#pragma once
// The moist-air quantities the t-d chart evaluates itself (everything else
// comes from the engine Form9 and the quartic solver Form10). B is the
// barometric pressure of the chart in Pa, t a dry bulb in °C, d a moisture
// content in g/kg dry air, h an enthalpy in kJ/kg dry air.

namespace aridex::chart {

// d_s(t) = 622·ps(t) / (B − ps(t)).
double saturationMoistureContent(double t, double B);
// pv = ps(t)·φ/100, d = 622·pv / (B − pv).
double moistureContentAtHumidity(double t, double phi, double B);
// pv = B·d / (d + 622).
double vapourPressure(double d, double B);
// h = 1.01·t + 0.001·d·(2501 + 1.84·t).
double enthalpy(double t, double d);
// d = (h − 1.01·t) / (0.001·(2501 + 1.84·t)).
double moistureContentOfEnthalpy(double h, double t);

// The chart's temperature counter: −20, then repeated additions of 0.02 in
// double precision (so the run to 80 ends at 79.98, the first value past 80
// being 80.0000000000009). Every curve walks the same values, so the
// saturation pressure at the first kCounterValues of them is kept in a table.
constexpr int kCounterValues = 5002;
constexpr double kCounterStart = -20;
constexpr double kCounterStep = 0.02;
// ps at the k-th counter value t (computed when k lies past the table).
double saturationPressureAtCounter(int k, double t);

}  // namespace aridex::chart
