// Open a four-sheet workbook, change 100 cells, save it; plain and
// encrypted (agile, the password spun 100000 rounds once in the process and
// kept by every save). The open of the encrypted workbook alone, in steady
// state and as the first open of a fresh process (the spin forgotten before
// each).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "hostile_packages.h"

#include "platform/files.h"
#include "platform/spreadsheet/keycache.h"
#include "platform/spreadsheet/xlsx.h"
#include "spreadsheet_fixture.h"
#include "support/headless.h"

namespace {

using namespace platform::xlsx;

// Four sheets of 40 rows by 12 columns of numbers and texts.
struct Files {
  testsupport::TempDir dir{"xlsx-bench"};
  std::filesystem::path plain = dir.path() / "plain.xlsx", secret = dir.path() / "secret.xlsx";
  Files() {
    auto src = dir.path() / "src.xlsx";
    platform::writeFileAtomic(src, fixture::bytes());
    Application app;
    Workbook& wb = *app.open(src).workbook;
    wb.worksheet(1)->copyBefore(*wb.worksheet(1))->rename("方案一");
    for (int s = 1; s <= 4; ++s)
      for (int r = 10; r < 50; ++r)
        for (int c = 1; c <= 12; ++c) {
          auto cell = wb.worksheet(s)->cells(r, c);
          if (c % 3 == 0) cell.setValue("文字" + std::to_string(r * c));
          else cell.setValue(r * 0.5 + c);
        }
    wb.saveAs(plain);
    wb.setPassword("KWQPZM708193-bench");
    wb.saveAs(secret);
  }
};

Files& files() {
  static Files f;
  return f;
}

void openChangeSave(benchmark::State& state, bool encrypted) {
  const auto& src = encrypted ? files().secret : files().plain;
  auto work = files().dir.path() / (encrypted ? "work-secret.xlsx" : "work-plain.xlsx");
  platform::copyFile(src, work, true);
  const std::string pw = encrypted ? "KWQPZM708193-bench" : "";
  int round = 0;
  for (auto _ : state) {
    Application app;
    Opened o = app.open(work, pw);
    if (!o) {
      state.SkipWithError("open failed");
      break;
    }
    for (int k = 0; k < 100; ++k) {
      Worksheet* ws = o.workbook->worksheet(1 + k % 4);
      ws->cells(10 + k % 40, 1 + k % 12).setValue(std::to_string(round + k) + ".25");
    }
    if (!o.workbook->save()) {
      state.SkipWithError("save failed");
      break;
    }
    ++round;
  }
}

void BM_OpenChange100Save(benchmark::State& state) { openChangeSave(state, false); }
void BM_OpenChange100SaveEncrypted(benchmark::State& state) { openChangeSave(state, true); }

void openEncrypted(benchmark::State& state, bool firstInProcess) {
  const auto& secret = files().secret;
  for (auto _ : state) {
    if (firstInProcess) SpunHashCache::process().clear();
    Application app;
    Opened o = app.open(secret, "KWQPZM708193-bench");
    if (!o) {
      state.SkipWithError("open failed");
      break;
    }
    benchmark::DoNotOptimize(o.workbook->worksheet(1)->range("B3").number());
  }
}
void BM_OpenEncrypted(benchmark::State& state) { openEncrypted(state, false); }
void BM_OpenEncryptedFirstInProcess(benchmark::State& state) { openEncrypted(state, true); }
// A 600 KB package whose one entry inflates to 600 MB (honest sizes) or
// declares 4 KB and inflates to 600 MB (lying sizes): the time to refuse
// it and the peak memory of the process so far.
void openBomb(benchmark::State& state, bool lying) {
  hostile::Entry e = hostile::bomb("xl/media/image9.png", 600);
  if (lying) e.size = 4096;
  const std::string bytes = hostile::workbookWith(e);
  for (auto _ : state) {
    Status st;
    auto wb = Workbook::fromBytes(bytes, {}, st);
    if (wb) state.SkipWithError("the bomb was opened");
    benchmark::DoNotOptimize(wb);
  }
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  state.counters["package_KB"] = static_cast<double>(bytes.size()) / 1024;
  state.counters["peak_RSS_MB"] = static_cast<double>(u.ru_maxrss) / 1024;
}
void BM_OpenZipBomb(benchmark::State& state) { openBomb(state, false); }
void BM_OpenZipBombLyingSizes(benchmark::State& state) { openBomb(state, true); }

BENCHMARK(BM_OpenChange100Save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenChange100SaveEncrypted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenEncrypted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenEncryptedFirstInProcess)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenZipBomb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenZipBombLyingSizes)->Unit(benchmark::kMillisecond);

}  // namespace
