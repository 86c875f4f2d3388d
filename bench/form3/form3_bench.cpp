// The resistance window's costs: one grade load (open the encrypted
// user-data workbook, decrypt and check it, read one row, close; the
// password spun once in the process), the first grade load in a fresh
// process (the password spun anew), and the low-dew-point selection's whole
// sequence of three filter and three coil runs (three grade loads among
// them).

#include <benchmark/benchmark.h>

#include "components/Form3.h"
#include "form3_fixture.h"
#include "platform/spreadsheet/keycache.h"

namespace {

// G4 and F5 picked in turn: every pick loads its defaults from the user
// data. With `cold`, each pick is the first open of the process: the spun
// password is forgotten before it.
void gradeLoads(benchmark::State& state, bool cold) {
  testsupport::HeadlessProgram h;
  form3test::installTemplate(h);
  aridex::Form3& f = h.program().form<aridex::Form3>();
  f.show();
  int grade = 0;
  for (auto _ : state) {
    if (cold) platform::xlsx::SpunHashCache::process().clear();
    f.Combo13.pick(grade);
    grade = 1 - grade;
  }
  if (!h.dialogs().messages().empty()) state.SkipWithError("a message was shown");
}

void BM_GradeLoad(benchmark::State& state) { gradeLoads(state, false); }
BENCHMARK(BM_GradeLoad)->Unit(benchmark::kMillisecond);

void BM_GradeLoadFirstInProcess(benchmark::State& state) { gradeLoads(state, true); }
BENCHMARK(BM_GradeLoadFirstInProcess)->Unit(benchmark::kMillisecond);

void BM_LowDewPointSequence(benchmark::State& state) {
  testsupport::HeadlessProgram h;
  form3test::installTemplate(h);
  aridex::Form3& f = h.program().form<aridex::Form3>();
  const form3test::SelectionInputs in{"5000", "4200", "6000", 2, 3, false};
  for (auto _ : state) benchmark::DoNotOptimize(form3test::driveLowDewPoint(f, in));
  if (!h.dialogs().messages().empty()) state.SkipWithError("a message was shown");
}
BENCHMARK(BM_LowDewPointSequence)->Unit(benchmark::kMillisecond);

}  // namespace
