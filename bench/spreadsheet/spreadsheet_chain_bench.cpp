// A save of the user-data workbook holding a chain of 20 000 formulas
// that rests on the cell the construction library writes (sheet2, row 69,
// the first slot's heat-transfer coefficient), each formula adding 1 to
// the one below it: opened with its password, the slot written, saved
// encrypted. Every save computes the chain anew; peak_MB is the most a
// save added to the resident memory.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>

#include "large_workbooks.h"
#include "platform/settings.h"
#include "platform/spreadsheet/xlsx.h"
#include "support/headless.h"

namespace {

namespace fs = std::filesystem;
using namespace platform::xlsx;

void BM_SaveUserDataWithFormulaChain(benchmark::State& state) {
  platform::IniSettings ini;
  ini.merge(fs::path(ARIDEX_SOURCE_DIR) / "data/Aridex.ini");
  const std::string password = workbookPassword(ini);
  testsupport::TempDir dir("xlsx-chain-bench");
  const fs::path file = dir.path() / fs::u8path("用户数据.xlsx");
  constexpr int kCount = 20'000;
  {
    Application app;
    Opened o = app.open(fs::path(ARIDEX_BIN_DIR) / fs::u8path("用户数据.xlsx"), password);
    if (!o || !largebooks::addFormulaChain(*o.workbook->worksheet("sheet1"), 26, 100, kCount, 1, "sheet2!R69") ||
        !o.workbook->saveAs(file)) {
      state.SkipWithError("the workbook was not written");
      return;
    }
  }
  double coefficient = 0.5;
  long peak = 0;
  for (auto _ : state) {
    largebooks::PeakMemory memory;
    Application app;
    Opened o = app.open(file, password);
    Worksheet& slots = *o.workbook->worksheet("sheet2");
    slots.cells(69, 15).setValue(Value::ofText("砖墙"));
    slots.cells(69, 16).setValue(Value::ofText("外墙"));
    slots.cells(69, 17).setValue(240.0);
    slots.cells(69, 18).setValue(coefficient += 0.25);
    for (int c = 19; c <= 22; ++c) slots.cells(69, c).setValue(c * 10.0);
    if (!o.workbook->save()) state.SkipWithError("the save failed");
    peak = std::max(peak, memory.grownKilobytes());
  }
  Application app;
  Opened o = app.open(file, password);
  if (o.workbook->worksheet("sheet1")->cells(100, 26).value() != Value::of(coefficient + kCount))
    state.SkipWithError("the chain's value is wrong");
  state.counters["formulas"] = kCount;
  state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
}
BENCHMARK(BM_SaveUserDataWithFormulaChain)->Unit(benchmark::kMillisecond);

}  // namespace
