// Workbooks far larger than the program writes, built once before timing
// (small on disk): a sheet of a million rows whose scheme cells are read,
// 15 000 empty sheets of which the first 50 are read, a zip of 100 000
// entries refused at open, and one sheet of 400 000 rows of five cells as
// LibreOffice and openpyxl lay it out, of which A1's value or formula is
// read, or one cell changed and the workbook saved (saved_MB: the file
// saved), beside a bare inflate (and deflate) of that sheet's part: a read
// of A1 costs at most a fifth of the bare inflate and 100 MB, the change
// and save at most four times the bare inflate and deflate. The value of a
// formula openpyxl wrote without one, in 100 000 and 400 000 rows with
// formula columns, costs at most five times reading its formula and 100 MB;
// 1 000 and 16 000 changes spread over the 400 000 rows and a save cost at
// most four times the bare inflate, and grow with the changes. A value
// written to a sheet of 100 MB of empty elements is refused at the cost of
// counting them. peak_MB is the most an iteration added to the resident
// memory (measured outside the timing). The benchmarks of the large
// sheet's part are timed by the wall clock, and cpu_ms is the CPU time of
// the whole process (all threads) an iteration's timed part took.

#include <benchmark/benchmark.h>
#include <isa-l/igzip_lib.h>
#include <sys/resource.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "large_workbooks.h"
#include "platform/files.h"
#include "platform/spreadsheet/partreader.h"
#include "platform/spreadsheet/sheet.h"
#include "platform/spreadsheet/xlsx.h"
#include "support/headless.h"

namespace {

using namespace platform::xlsx;
namespace fs = std::filesystem;

// The CPU time of the process (every thread) from its making to its end,
// added to `total` (seconds).
struct ProcessCpu {
  double& total;
  static double now() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
  }
  double from = now();
  explicit ProcessCpu(double& t) : total(t) {}
  ~ProcessCpu() { total += now() - from; }
  ProcessCpu(const ProcessCpu&) = delete;
  ProcessCpu& operator=(const ProcessCpu&) = delete;
};

// cpu_ms: the process CPU time an iteration took, on average.
void cpu(benchmark::State& state, double seconds) {
  state.counters["cpu_ms"] = state.iterations() ? seconds * 1000 / static_cast<double>(state.iterations()) : 0;
}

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

// The sheet of 400 000 rows of five cells, in a workbook of that layout
// (argument 0 LibreOffice, 1 openpyxl), built once.
const std::string& officeBook(int layout) {
  static const std::string books[] = {largebooks::officeWorkbook(largebooks::Layout::LibreOffice, 400'000),
                                      largebooks::officeWorkbook(largebooks::Layout::Openpyxl, 400'000)};
  return books[layout];
}
const char* layoutName(int layout) { return layout == 0 ? "LibreOffice" : "openpyxl"; }

// The sheet's part as stored (deflated) in the workbook, found by walking
// the local headers (the part is too large to be read whole); its inflated
// size in `size`.
std::string storedSheet(int layout, std::uint64_t* size = nullptr) {
  const std::string& book = officeBook(layout);
  const auto le = [&](std::size_t i, int n) {
    std::uint64_t v = 0;
    for (int k = n - 1; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(book[i + static_cast<std::size_t>(k)]);
    return static_cast<std::size_t>(v);
  };
  for (std::size_t at = 0; book.compare(at, 4, "PK\x03\x04") == 0;) {
    const std::size_t stored = le(at + 18, 4), name = le(at + 26, 2), extra = le(at + 28, 2);
    const std::size_t data = at + 30 + name + extra;
    if (book.compare(at + 30, name, "xl/worksheets/sheet1.xml") == 0) {
      if (size) *size = le(at + 22, 4);
      return book.substr(data, stored);
    }
    at = data + stored;
  }
  return {};
}

// Inflates the stored part, and deflates what it gives at level 6 when
// asked, or by igzip at its level 1 when `fast` too (as the layer saves a
// part of more than 8 MB).
void inflatePart(const std::string& stored, bool deflateToo, bool fast = false) {
  z_stream in{}, out{};
  inflateInit2(&in, -15);
  if (deflateToo && !fast) deflateInit2(&out, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  isal_zstream quick;
  std::vector<std::uint8_t> level(ISAL_DEF_LVL1_DEFAULT);
  if (deflateToo && fast) {
    isal_deflate_init(&quick);
    quick.level = 1;
    quick.level_buf = level.data();
    quick.level_buf_size = static_cast<std::uint32_t>(level.size());
  }
  std::string text(1 << 16, '\0'), packed(1 << 16, '\0');
  in.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stored.data()));
  in.avail_in = static_cast<uInt>(stored.size());
  int ret = Z_OK;
  while (ret == Z_OK) {
    in.next_out = reinterpret_cast<Bytef*>(text.data());
    in.avail_out = static_cast<uInt>(text.size());
    ret = inflate(&in, Z_NO_FLUSH);
    if (!deflateToo) continue;
    if (fast) {
      quick.next_in = reinterpret_cast<std::uint8_t*>(text.data());
      quick.avail_in = static_cast<std::uint32_t>(text.size() - in.avail_out);
      quick.end_of_stream = ret == Z_STREAM_END;
      do {
        quick.next_out = reinterpret_cast<std::uint8_t*>(packed.data());
        quick.avail_out = static_cast<std::uint32_t>(packed.size());
        isal_deflate(&quick);
      } while (quick.avail_out == 0 || quick.avail_in > 0);
      continue;
    }
    out.next_in = reinterpret_cast<Bytef*>(text.data());
    out.avail_in = static_cast<uInt>(text.size() - in.avail_out);
    const int flush = ret == Z_STREAM_END ? Z_FINISH : Z_NO_FLUSH;
    do {
      out.next_out = reinterpret_cast<Bytef*>(packed.data());
      out.avail_out = static_cast<uInt>(packed.size());
      deflate(&out, flush);
    } while (out.avail_out == 0);
  }
  benchmark::DoNotOptimize(in.total_out);
  inflateEnd(&in);
  if (deflateToo && !fast) deflateEnd(&out);
}

void BM_InflateLargeSheet(benchmark::State& state) {
  std::uint64_t size = 0;
  const std::string stored = storedSheet(static_cast<int>(state.range(0)), &size);
  double seconds = 0;
  for (auto _ : state) {
    ProcessCpu measured(seconds);
    inflatePart(stored, false);
  }
  cpu(state, seconds);
  state.counters["part_MB"] = static_cast<double>(size) / (1 << 20);
  state.counters["stored_MB"] = static_cast<double>(stored.size()) / (1 << 20);
  state.SetLabel(layoutName(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_InflateLargeSheet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// What reading the rows of the part from their text costs, against its
// bare inflate: the text inflated untimed, then read in pieces of about
// 256 KB ending at a row's end, as a sheet taking spread edits reads it.
void BM_ReadRowsFromTextOfLargeSheet(benchmark::State& state) {
  const std::string stored = storedSheet(1);
  std::string text;
  {
    z_stream in{};
    inflateInit2(&in, -15);
    std::string out(1 << 16, '\0');
    in.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stored.data()));
    in.avail_in = static_cast<uInt>(stored.size());
    for (int ret = Z_OK; ret == Z_OK;) {
      in.next_out = reinterpret_cast<Bytef*>(out.data());
      in.avail_out = static_cast<uInt>(out.size());
      ret = inflate(&in, Z_NO_FLUSH);
      text.append(out, 0, out.size() - in.avail_out);
    }
    inflateEnd(&in);
  }
  const std::size_t from = text.find("<row "), to = text.rfind("</sheetData>");
  std::vector<std::string_view> pieces;
  for (std::size_t at = from; at < to;) {
    const std::size_t end = at + (256u << 10) >= to ? to : text.find("</row>", at + (256u << 10)) + 6;
    pieces.push_back(std::string_view(text).substr(at, end - at));
    at = end;
  }
  std::vector<platform::xlsx::PlainElement> plain;
  std::vector<long> keys;
  std::vector<std::uint64_t> summaries;
  for (auto _ : state) {
    long previous = 0;
    for (std::string_view piece : pieces) {
      plain.clear();
      keys.clear();
      summaries.clear();
      if (!platform::xlsx::plainElements(piece, "row", plain) ||
          !platform::xlsx::detail::rowKeysFromText(plain, previous, keys, summaries)) {
        state.SkipWithError("a piece did not read");
        return;
      }
      previous = keys.back();
    }
    benchmark::DoNotOptimize(previous);
  }
  state.counters["pieces"] = static_cast<double>(pieces.size());
}
BENCHMARK(BM_ReadRowsFromTextOfLargeSheet)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadA1OfLargeSheet(benchmark::State& state) {
  const int layout = static_cast<int>(state.range(0));
  openAndRead(state, officeBook(layout),
              [](Workbook& wb) { return wb.worksheet("数据") && wb.worksheet("数据")->range("A1").text() == "名称"; });
  state.SetLabel(layoutName(layout));
}
BENCHMARK(BM_ReadA1OfLargeSheet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The formula of A1 (none: A1 holds a text), read as its value is.
void BM_ReadA1FormulaOfLargeSheet(benchmark::State& state) {
  const int layout = static_cast<int>(state.range(0));
  openAndRead(state, officeBook(layout),
              [](Workbook& wb) { return wb.worksheet("数据") && wb.worksheet("数据")->range("A1").formula().empty(); });
  state.SetLabel(layoutName(layout));
}
BENCHMARK(BM_ReadA1FormulaOfLargeSheet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_InflateAndDeflateLargeSheet(benchmark::State& state) {
  const std::string stored = storedSheet(static_cast<int>(state.range(0)));
  for (auto _ : state) inflatePart(stored, true);
  state.SetLabel(layoutName(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_InflateAndDeflateLargeSheet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same, deflated as a save deflates the part (by igzip at its level
// 1): what any save of a changed part costs at least.
void BM_InflateAndDeflateLargeSheetAsSaved(benchmark::State& state) {
  const std::string stored = storedSheet(static_cast<int>(state.range(0)));
  double seconds = 0;
  for (auto _ : state) {
    ProcessCpu measured(seconds);
    inflatePart(stored, true, true);
  }
  cpu(state, seconds);
  state.SetLabel(layoutName(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_InflateAndDeflateLargeSheetAsSaved)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One changed cell deep in the sheet and a save; each round saves the
// file as it was made.
void BM_ChangeOneCellOfLargeSheetAndSave(benchmark::State& state) {
  const int layout = static_cast<int>(state.range(0));
  testsupport::TempDir dir("xlsx-large-bench");
  const fs::path file = dir.path() / "数据.xlsx";
  long most = 0;
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    platform::writeFileAtomic(file, officeBook(layout));
    state.ResumeTiming();
    Untimed measured(state, most);
    ProcessCpu taken(seconds);
    Application app;
    Opened o = app.open(file);
    if (!o || !o.workbook->worksheet("数据")->range("C200000").setValue(21.5) || !o.workbook->save()) {
      state.SkipWithError("the change was not saved");
      break;
    }
  }
  state.counters["file_MB"] = static_cast<double>(officeBook(layout).size()) / (1 << 20);
  state.counters["saved_MB"] = static_cast<double>(fs::file_size(file)) / (1 << 20);
  peak(state, most);
  cpu(state, seconds);
  state.SetLabel(layoutName(layout));
}
BENCHMARK(BM_ChangeOneCellOfLargeSheetAndSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The value of K2 (B2*2+C2, a formula openpyxl wrote without its value)
// in a sheet of 100 000 or 400 000 rows of openpyxl's layout with two
// formula columns, against reading its formula: the value costs at most
// five times the formula and 100 MB.
const std::string& formulaBook(int rows) {
  static std::map<int, std::string> books;
  auto it = books.find(rows);
  if (it == books.end())
    it = books.emplace(rows, largebooks::officeWorkbook(largebooks::Layout::Openpyxl, rows, true)).first;
  return it->second;
}

void BM_ReadFormulaOfFormulaColumn(benchmark::State& state) {
  openAndRead(state, formulaBook(static_cast<int>(state.range(0))),
              [](Workbook& wb) { return wb.worksheet("数据")->range("K2").formula() == "B2*2+C2"; });
}
BENCHMARK(BM_ReadFormulaOfFormulaColumn)->Arg(100'000)->Arg(400'000)->Unit(benchmark::kMillisecond);

void BM_ReadValueOfFormulaColumn(benchmark::State& state) {
  openAndRead(state, formulaBook(static_cast<int>(state.range(0))),
              [](Workbook& wb) { return wb.worksheet("数据")->range("K2").value().isNumber(); });
}
BENCHMARK(BM_ReadValueOfFormulaColumn)->Arg(100'000)->Arg(400'000)->Unit(benchmark::kMillisecond);

// 1 000 or 16 000 changes spread over the 400 000 rows of openpyxl's
// layout, in an order that jumps back and forth, and a save, against one
// bare inflate of the part (BM_InflateLargeSheet/1): at most four times it,
// and linear in the changes.
void BM_SpreadChangesOfLargeSheetAndSave(benchmark::State& state) {
  const int changes = static_cast<int>(state.range(0));
  std::vector<int> rows;
  for (int i = 0; i < changes; ++i) rows.push_back(2 + static_cast<int>(static_cast<long>(i) * 399'998 / changes));
  std::shuffle(rows.begin(), rows.end(), std::mt19937(7));
  testsupport::TempDir dir("xlsx-large-bench");
  const fs::path file = dir.path() / "数据.xlsx";
  long most = 0;
  double seconds = 0, editing = 0, saving = 0;
  for (auto _ : state) {
    state.PauseTiming();
    platform::writeFileAtomic(file, officeBook(1));
    state.ResumeTiming();
    Untimed measured(state, most);
    ProcessCpu taken(seconds);
    Application app;
    const auto start = std::chrono::steady_clock::now();
    Opened o = app.open(file);
    bool written = static_cast<bool>(o);
    for (int r : rows)
      if (written) written = static_cast<bool>(o.workbook->worksheet("数据")->cells(r, 3).setValue(r * 0.5));
    const auto edited = std::chrono::steady_clock::now();
    if (!written || !o.workbook->save()) {
      state.SkipWithError("the changes were not saved");
      break;
    }
    editing += std::chrono::duration<double, std::milli>(edited - start).count();
    saving += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - edited).count();
  }
  // The open and the changes, and the save, apart (real time).
  if (state.iterations()) {
    state.counters["edits_ms"] = editing / static_cast<double>(state.iterations());
    state.counters["save_ms"] = saving / static_cast<double>(state.iterations());
  }
  state.counters["saved_MB"] = static_cast<double>(fs::file_size(file)) / (1 << 20);
  peak(state, most);
  cpu(state, seconds);
}
BENCHMARK(BM_SpreadChangesOfLargeSheetAndSave)->Arg(1000)->Arg(16'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// One value written to a sheet whose 100 MB of empty elements (a file of
// about 100 KB) lie after its rows (argument 0) or among them (1), and the
// save: refused as too large, at the cost of counting them.
void BM_WriteValueToSheetOfEmptyElements(benchmark::State& state) {
  const bool among = state.range(0) == 1;
  openAndRead(state,
              largebooks::workbook({{"空", largebooks::emptyElementsSheet(largebooks::sheetPart(1), 100, among)}}),
              [](Workbook& wb) {
                const Status written = wb.worksheet(1)->range("B1").setValue(2.5);
                benchmark::DoNotOptimize(written ? wb.save() : written);
                return true;
              });
  state.SetLabel(among ? "among the rows" : "after the rows");
}
BENCHMARK(BM_WriteValueToSheetOfEmptyElements)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
