// "导入项目" of project workbooks far beyond what the program writes,
// built once before timing: a million rows behind the scheme cells (about
// 10 MB on disk), the same with four columns (33 MB), 15 000 empty sheets,
// and 50 schemes whose texts lie spread over a string table of 2 000 000
// items (5 MB). Each iteration opens the file, lists its schemes and
// closes it; peak_MB is the most the import added to the resident memory.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>

#include "platform/files.h"
#include "platform/large_workbooks.h"
#include "platform/paths.h"
#include "schemes/Form37.h"
#include "support/headless.h"

namespace {

namespace fs = std::filesystem;

std::string build(int which) {
  switch (which) {
    case 0: return largebooks::millionRowProject(1);
    case 1: return largebooks::millionRowProject(4);
    case 2: return largebooks::emptySheetsProject(15000);
    default: return largebooks::spreadStringsProject(50, 2'000'000);
  }
}

void BM_ImportProject(benchmark::State& state) {
  testsupport::HeadlessProgram h;
  const fs::path file = h.driveD() / "Aridex-文档保存" / "工程项目" / fs::u8path("大项目.xlsx");
  fs::create_directories(file.parent_path());
  {
    const std::string bytes = build(static_cast<int>(state.range(0)));
    platform::writeFileAtomic(file, bytes);
  }
  aridex::Form37& store = h.program().form<aridex::Form37>();
  store.show();
  long peak = 0;
  for (auto _ : state) {
    h.dialogs().answerFile(platform::utf8(file));
    largebooks::PeakMemory memory;
    store.Command6.press();
    peak = std::max(peak, memory.grownKilobytes());
  }
  if (store.Text6.text() != "大项目") state.SkipWithError("the project was not imported");
  state.counters["file_MB"] = static_cast<double>(fs::file_size(file)) / (1 << 20);
  state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
  state.counters["sheets"] = std::stod(store.Text1.text());
  state.counters["listed"] = store.List1[0].listCount();
}
BENCHMARK(BM_ImportProject)
    ->ArgName("million_rows_4cols_15000_sheets_spread_strings")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
