#pragma once
// The rules of the low-dew-point selection that are plain arithmetic: wheel
// sizes, airflow steps, classes and tables of the resistances, fans and
// powers, and the line of the per-room check.

#include <string>

namespace aridex::lowdew {

// Front-coil setpoint class for the option block: the workbook's thresholds
// (<10.2 10, <11.2 11, <12.2 12, <13.2 13, else 14).
int setpointClass(double setpoint);
// Inlet moisture class on the grid 2, 1.8 .. 0.06 g/kg.
double gridClass(double d);
// 2000 * sqrt(Q * 360 / S / 3.14 / v / 3600) / 0.97 mm.
double wheelDiameter(double q, double sector, double velocity);
// (D / 50 rounded half away from zero + 1) * 50.
double roundWheelSize(double d);
// (x / 100 rounded half away from zero + 1) * 100.
double roundAirflow(double x);
// (1.2 d_r (M - S) + 1.2 S d1) / (M + S) / 1.2.
double mixedInletEstimate(double d1, double dr, double s, double m);
// Rear zoning 40/50/60 as "280/40/40", "260/50/50", "240/60/60"; "" otherwise.
std::string zoningText(double zoning);
// Rear regeneration temperature by thickness 200/300/400: "125", "135", "145"; "" otherwise.
std::string rearRegenerationTemperature(double thickness);

// Wheel size class 1..6 (bounds 850, 1100, 1400, 1700, 2050 mm, inclusive below).
int wheelSizeClass(double size);
struct FilterSet {
  int count, length;
};
FilterSet filterSetByWheelClass(int wheelClass);
// Pa: steam 500, electric 250, both 750, none 0.
double regenerationHeaterAllowance(bool steam, bool electric);
// kW: pressure * airflow * 1.2 / 3600 / 1000 / 0.8 / 0.95.
double fanShaftPower(double pressure, double airflow);
// kW: below 1200 mm 0.06, below 1990 mm 0.09, else 0.14.
double wheelDrivePower(double size);

// The line of one room from its 13 fields f[1] .. f[13], padded to the
// columns of the list header (a pad below zero gives no blanks).
std::string roomCheckLine(const std::string (&f)[14]);

}  // namespace aridex::lowdew
