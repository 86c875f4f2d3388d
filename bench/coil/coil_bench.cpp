// The coil and plate exchanger windows' ratings as the user runs them: one press of "计算" with
// the design inputs (inlet air through the calculator, the whole outlet
// search on the coil workbook, the outlet state and every result box).

#include <benchmark/benchmark.h>

#include "components/Form17.h"
#include "components/form29.h"
#include "support/headless.h"

namespace {

void rate(benchmark::State& state, int type) {
  testsupport::HeadlessProgram h;
  auto& f = h.program().form<aridex::Form17>();
  f.Option1[type].setValue(true);
  if (type == 1) f.Text9.setText("5");
  if (type == 2) f.Text9.setText("10");
  for (auto _ : state) f.Command1.press();
  if (!h.dialogs().messages().empty()) state.SkipWithError("the rating showed a message");
  benchmark::DoNotOptimize(f.Text15.text());
}

void BM_CoolingCoilRating(benchmark::State& state) { rate(state, 0); }
void BM_HotWaterCoilRating(benchmark::State& state) { rate(state, 1); }
void BM_SteamCoilRating(benchmark::State& state) { rate(state, 2); }
BENCHMARK(BM_CoolingCoilRating)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HotWaterCoilRating)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SteamCoilRating)->Unit(benchmark::kMicrosecond);

// The plate exchanger with its design inputs: the hot side condenses, so
// the search trims the hot outlet moisture at every step.
void BM_PlateExchangerCondensing(benchmark::State& state) {
  testsupport::HeadlessProgram h;
  auto& f = h.program().form<aridex::form29>();
  for (auto _ : state) f.Command1.press();
  if (!h.dialogs().messages().empty() || f.Text17.text() == "0") state.SkipWithError("not a condensing rating");
  benchmark::DoNotOptimize(f.Text13.text());
}
BENCHMARK(BM_PlateExchangerCondensing)->Unit(benchmark::kMicrosecond);

}  // namespace
