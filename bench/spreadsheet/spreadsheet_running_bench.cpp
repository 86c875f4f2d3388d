// A running total of 20 000 rows as LibreOffice writes it (B = SUM($A$1:An),
// every total stored), opened, its first number changed and saved, against
// the same sheet with the totals as constants: the totals are computed
// anew at the save, each taking in only its own row beyond the one above
// it. Both files are written once by LibreOffice (soffice headless) from
// workbooks made here; the benchmarks are skipped without it.

#include <benchmark/benchmark.h>

#include <charconv>
#include <optional>

#include "large_workbooks.h"
#include "platform/files.h"
#include "platform/spreadsheet/xlsx.h"
#include "support/headless.h"

namespace {

namespace fs = std::filesystem;
using namespace platform::xlsx;

constexpr int kRows = 20'000;

std::string number(double x) {
  char buf[32];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, x).ptr);
}

// The workbook LibreOffice is given: the numbers, and the totals as
// formulas (no value stored) or as constants.
std::string source(bool formulas) {
  largebooks::DeflatedPart sheet(largebooks::sheetPart(1));
  sheet << largebooks::kSheetHead;
  double total = 0;
  for (int r = 1; r <= kRows; ++r) {
    const std::string n = std::to_string(r);
    const double x = ((r * 37) % 101) / 4.0;
    total += x;
    sheet << "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + number(x) + "</v></c><c r=\"B" + n + "\">" +
                 (formulas ? "<f>SUM($A$1:A" + n + ")</f>" : "<v>" + number(total) + "</v>") + "</c></row>";
  }
  sheet << largebooks::kSheetTail;
  return largebooks::workbook({{"累计", sheet.finish()}});
}

// The two files as LibreOffice writes them, made once: formulas first.
struct Made {
  testsupport::TempDir dir{"xlsx-running-bench"};
  std::optional<std::string> formulas, constants;
  Made() {
    const fs::path in = dir.path() / "in", out = dir.path() / "out";
    fs::create_directories(in);
    if (!platform::writeFileAtomic(in / "formulas.xlsx", source(true)) ||
        !platform::writeFileAtomic(in / "constants.xlsx", source(false)))
      return;
    // A profile that has LibreOffice compute every formula of the files it reads.
    const testsupport::ShellResult r = testsupport::runShell(
        testsupport::officeCommand(dir.path() / "profile", true) + " --convert-to xlsx --outdir " +
        testsupport::shellQuoted(out.string()) + " " + testsupport::shellQuoted((in / "formulas.xlsx").string()) + " " +
        testsupport::shellQuoted((in / "constants.xlsx").string()));
    if (r.code != 0) return;
    formulas = platform::readFile(out / "formulas.xlsx");
    constants = platform::readFile(out / "constants.xlsx");
  }
};
const Made& made() {
  static const Made m;
  return m;
}

void openChangeSave(benchmark::State& state, const std::optional<std::string>& bytes, bool formulas) {
  if (!bytes) {
    state.SkipWithError("LibreOffice (soffice) did not write the workbook");
    return;
  }
  testsupport::TempDir dir("xlsx-running-bench");
  const fs::path file = dir.path() / "累计.xlsx";
  double x = 1;
  for (auto _ : state) {
    state.PauseTiming();
    if (!platform::writeFileAtomic(file, *bytes)) state.SkipWithError("the workbook was not written");
    state.ResumeTiming();
    Application app;
    Opened o = app.open(file);
    if (!o || !o.workbook->worksheet(1)->range("A1").setValue(x += 1) || !o.workbook->save()) {
      state.SkipWithError("the save failed");
      break;
    }
  }
  Application app;
  Opened o = app.open(file);
  double total = x;
  for (int r = 2; r <= kRows; ++r) total += ((r * 37) % 101) / 4.0;
  if (formulas && (!o || o.workbook->worksheet(1)->cells(kRows, 2).value() != Value::of(total)))
    state.SkipWithError("the last total is wrong");
  state.counters["rows"] = kRows;
  state.counters["file_kB"] = static_cast<double>(bytes->size()) / 1024.0;
}

void BM_LibreOfficeRunningTotalOpenChangeSave(benchmark::State& state) { openChangeSave(state, made().formulas, true); }
void BM_LibreOfficeTotalsAsConstantsOpenChangeSave(benchmark::State& state) {
  openChangeSave(state, made().constants, false);
}
BENCHMARK(BM_LibreOfficeRunningTotalOpenChangeSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibreOfficeTotalsAsConstantsOpenChangeSave)->Unit(benchmark::kMillisecond);

}  // namespace
