// Workbooks far larger than the program writes, built once before timing
// (small on disk): a sheet of a million rows whose scheme cells are read,
// 15 000 empty sheets of which the first 50 are read, and a zip of
// 100 000 entries refused at open. peak_MB is the most an iteration added
// to the resident memory (measured outside the timing).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "large_workbooks.h"
#include "platform/files.h"
#include "platform/spreadsheet/xlsx.h"
#include "support/headless.h"

namespace {

using namespace platform::xlsx;
namespace fs = std::filesystem;

void peak(benchmark::State& state, long kilobytes) { state.counters["peak_MB"] = static_cast<double>(kilobytes) / 1024.0; }

// The peak memory of the timed part of an iteration, set up untimed.
struct Untimed {
  benchmark::State& state;
  long& most;
  std::unique_ptr<largebooks::PeakMemory> memory;
  Untimed(benchmark::State& s, long& m) : state(s), most(m) {
    state.PauseTiming();
    memory = std::make_unique<largebooks::PeakMemory>();
    state.ResumeTiming();
  }
  ~Untimed() {
    state.PauseTiming();
    most = std::max(most, memory->grownKilobytes());
    state.ResumeTiming();
  }
};

// Opens the workbook of those bytes and reads what `read` reads, each round;
// `read` gives false where the workbook is not as made. Without `read` the
// file must be refused.
void openAndRead(benchmark::State& state, const std::string& bytes, const std::function<bool(Workbook&)>& read) {
  testsupport::TempDir dir("xlsx-large-bench");
  const fs::path file = dir.path() / "项目.xlsx";
  platform::writeFileAtomic(file, bytes);
  long most = 0;
  for (auto _ : state) {
    Untimed measured(state, most);
    Application app;
    Opened o = app.open(file);
    if (!read) {
      if (o) state.SkipWithError("the file was opened");
      continue;
    }
    if (!o) {
      state.SkipWithError("open failed");
      break;
    }
    if (!read(*o.workbook)) {
      state.SkipWithError("a sheet is missing");
      break;
    }
  }
  state.counters["file_MB"] = static_cast<double>(fs::file_size(file)) / (1 << 20);
  peak(state, most);
}

void BM_OpenMillionRowsReadSchemeCells(benchmark::State& state) {
  openAndRead(state, largebooks::millionRowProject(1), [](Workbook& wb) {
    Worksheet& big = *wb.worksheet(1);
    benchmark::DoNotOptimize(big.range("T4").value());
    for (const char* a : {"T5", "V9", "T9"}) benchmark::DoNotOptimize(big.range(a).text());
    benchmark::DoNotOptimize(wb.worksheet(2)->range("T5").text());
    return true;
  });
}
BENCHMARK(BM_OpenMillionRowsReadSchemeCells)->Unit(benchmark::kMillisecond);

void BM_OpenFifteenThousandSheetsReadFifty(benchmark::State& state) {
  openAndRead(state, largebooks::emptySheetsProject(15000), [](Workbook& wb) {
    for (int i = 1; i <= 50; ++i)
      for (const char* a : {"T4", "T5", "V9", "T9"}) benchmark::DoNotOptimize(wb.worksheet(i)->range(a).value());
    return wb.worksheet("方案15000") != nullptr;
  });
}
BENCHMARK(BM_OpenFifteenThousandSheetsReadFifty)->Unit(benchmark::kMillisecond);

void BM_RefuseHundredThousandEntries(benchmark::State& state) {
  openAndRead(state, largebooks::manyEntries(100'000), nullptr);
}
BENCHMARK(BM_RefuseHundredThousandEntries)->Unit(benchmark::kMillisecond);

}  // namespace
