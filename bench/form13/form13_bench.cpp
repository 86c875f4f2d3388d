// One full "重新计算" of the combined unit: 广州 by the handbook method with
// ten rooms, a return-air unit whose summer moisture load needs primary
// return air (the return-air search runs), winter mode on the wheel, and the
// room check of all ten rooms.

#include <benchmark/benchmark.h>

#include "forms/text.h"
#include "loads/Form12.h"
#include "loads/Form14.h"
#include "selection/Form13.h"
#include "shell/WindowFlags.h"
#include "support/headless.h"

namespace {

void BM_CombinedUnitRun(benchmark::State& state) {
  testsupport::HeadlessProgram h;
  forms::Program& p = h.program();
  auto& weather = p.form<aridex::Form14>();
  weather.show();
  aridex::setFlag(p, aridex::flag::Form14, true);
  weather.Command1.press();  // 广州 to the load window
  auto& loads = p.form<aridex::Form12>();
  loads.Text4.setText("30");
  for (int i = 0; i < 10; ++i) loads.Command3.press();
  loads.Command1.press();  // 下一步: the routing runs the selection once
  // A summer moisture load above what the fresh air alone lets the wheel take.
  loads.Text46.setText(forms::fullText(forms::val(loads.Text46.text()) * 1.15));
  auto& unit = p.form<aridex::Form13>();
  const long before = unit.searchIterations();
  long runs = 0;
  for (auto _ : state) {
    unit.Command4.press();
    ++runs;
  }
  state.counters["search_steps"] = runs ? static_cast<double>(unit.searchIterations() - before) / runs : 0;
  state.counters["return_air"] = forms::val(unit.Text11.text());
  state.counters["rooms"] = unit.List3.listCount() - 1;
  state.counters["winter_wheel"] = forms::val(unit.Text119.text());
  benchmark::DoNotOptimize(unit.Text93.text());
}
BENCHMARK(BM_CombinedUnitRun)->Unit(benchmark::kMillisecond);

}  // namespace
