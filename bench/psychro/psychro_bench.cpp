// One air state through the engine's controls (tick once, then write, press
// and read per state), per pair; and one computeAirState through the
// calculator (tick, write, press, read, untick and clear).
#include <benchmark/benchmark.h>

#include <string>

#include "psychro/AirState.h"
#include "psychro/Form9.h"
#include "psychro/Relations.h"
#include "support/headless.h"

namespace {

struct Pair {
  int a, b;
  const char* x;
  const char* y;
  const char* name;
};

const Pair kPairs[] = {
    {0, 1, "20", "14", "dry bulb, wet bulb"},         {0, 2, "20", "10", "dry bulb, dew point"},
    {0, 3, "20", "50", "dry bulb, relative humidity"}, {0, 4, "20", "7.2624", "dry bulb, moisture content"},
    {0, 5, "20", "38.63", "dry bulb, enthalpy"},      {1, 2, "20", "10", "wet bulb, dew point"},
    {1, 3, "20", "50", "wet bulb, relative humidity"}, {1, 4, "20", "7", "wet bulb, moisture content"},
    {2, 3, "10", "50", "dew point, relative humidity"}, {2, 5, "10", "40", "dew point, enthalpy"},
    {3, 4, "50", "7.2624", "relative humidity, moisture content"},
    {3, 5, "50", "38.6305", "relative humidity, enthalpy"},
    {4, 5, "7.2624", "38.6305", "moisture content, enthalpy"},
};

void BM_EngineState(benchmark::State& st) {
  const Pair& p = kPairs[st.range(0)];
  testsupport::HeadlessProgram h;
  aridex::Form9& f = h.program().form<aridex::Form9>();
  f.Check1[p.a].setValue(1);
  f.Check1[p.b].setValue(1);
  std::string out;
  for (auto _ : st) {
    f.Text1[p.a].setText(p.x);
    f.Text1[p.b].setText(p.y);
    f.Command1.press();
    for (int i = 0; i < 10; ++i) out = f.output(i).caption();
    benchmark::DoNotOptimize(out);
  }
  st.SetLabel(p.name);
}
BENCHMARK(BM_EngineState)->DenseRange(0, 12);

void BM_ComputeAirState(benchmark::State& st) {
  testsupport::HeadlessProgram h;
  for (auto _ : st) {
    auto s = aridex::computeAirState(h.program(), aridex::AirProperty::RelativeHumidity, "20", "50");
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_ComputeAirState);

// The wet-bulb search of a 30 °C wet bulb: table search against the walk.
void BM_WetBulbSearch30(benchmark::State& st) {
  const double h = aridex::psychro::saturatedEnthalpy(30, 101325);
  for (auto _ : st) benchmark::DoNotOptimize(aridex::psychro::wetBulbSearch(h, 101325));
}
BENCHMARK(BM_WetBulbSearch30);

void BM_WetBulbSearch30Stepwise(benchmark::State& st) {
  const double h = aridex::psychro::saturatedEnthalpy(30, 101325);
  for (auto _ : st) benchmark::DoNotOptimize(aridex::psychro::wetBulbSearchStepwise(h, 101325));
}
BENCHMARK(BM_WetBulbSearch30Stepwise);

}  // namespace
