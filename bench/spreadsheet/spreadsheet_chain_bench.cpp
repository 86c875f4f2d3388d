// Saves that compute formulas. The user-data workbook holding a chain of
// 20 000 formulas that rests on the cell the construction library writes
// (sheet2, row 69, the first slot's heat-transfer coefficient), each
// formula adding 1 to the one below it: opened with its password, the slot
// written, saved encrypted; the same with a second chain reading upwards
// and a reference cycle beside them, as the recalculation test builds it.
// Every save computes the chains anew; peak_MB is the most a save added to
// the resident memory. And the first save after opening a workbook another
// program wrote (as openpyxl writes them: no cached value in any formula),
// which computes every formula it holds.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>

#include "large_workbooks.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "platform/spreadsheet/xlsx.h"
#include "support/headless.h"

namespace {

namespace fs = std::filesystem;
using namespace platform::xlsx;

constexpr int kCount = 20'000, kTop = 100, kZ = 26, kAB = 28;

void saveUserDataWithChains(benchmark::State& state, bool twoChainsAndACycle) {
  platform::IniSettings ini;
  ini.merge(fs::path(ARIDEX_SOURCE_DIR) / "data/Aridex.ini");
  const std::string password = workbookPassword(ini);
  testsupport::TempDir dir("xlsx-chain-bench");
  const fs::path file = dir.path() / fs::u8path("用户数据.xlsx");
  {
    Application app;
    Opened o = app.open(fs::path(ARIDEX_BIN_DIR) / fs::u8path("用户数据.xlsx"), password);
    bool ok = o && largebooks::addFormulaChain(*o.workbook->worksheet("sheet1"), kZ, kTop, kCount, 1, "sheet2!R69");
    if (ok && twoChainsAndACycle) {
      Worksheet& ws = *o.workbook->worksheet("sheet1");
      ok = largebooks::addFormulaChain(ws, kAB, kTop, kCount, -1, "sheet2!R69") &&
           ws.range("AA1").setFormula("AA2+1", Value::of(5)) && ws.range("AA2").setFormula("AA1+1", Value::of(6)) &&
           ws.range("AA3").setFormula("AA1*2", Value::of(7)) &&
           ws.range("AA4").setFormula("IF(B3>0,1,AA4)", Value::of(1));
    }
    if (!ok || !o.workbook->saveAs(file)) {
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
    if (twoChainsAndACycle)
      for (int i = 1; i <= 12; ++i) slots.cells(3, i + 1).setValue(std::string_view("砖"));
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
  Worksheet& ws = *o.workbook->worksheet("sheet1");
  if (ws.cells(kTop, kZ).value() != Value::of(coefficient + kCount) ||
      (twoChainsAndACycle && ws.cells(kTop + kCount - 1, kAB).value() != Value::of(coefficient + kCount)))
    state.SkipWithError("the chain's value is wrong");
  state.counters["formulas"] = twoChainsAndACycle ? 2 * kCount + 4 : kCount;
  state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
}
void BM_SaveUserDataWithFormulaChain(benchmark::State& state) { saveUserDataWithChains(state, false); }
void BM_SaveUserDataWithTwoFormulaChainsAndACycle(benchmark::State& state) { saveUserDataWithChains(state, true); }
BENCHMARK(BM_SaveUserDataWithFormulaChain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveUserDataWithTwoFormulaChainsAndACycle)->Unit(benchmark::kMillisecond);

// A workbook as openpyxl writes one: eight sheets of 500 rooms, a name in
// an inline string and three numbers each, with four formulas a row
// (arithmetic, IF, ROUND, SUM) whose cached values are empty, and a summary
// sheet that adds up each sheet.
constexpr int kSheets = 8, kRows = 500;

std::string foreignWorkbook() {
  std::vector<largebooks::SheetPart> sheets;
  unsigned x = 2024;
  for (int s = 1; s <= kSheets; ++s) {
    largebooks::DeflatedPart out(largebooks::sheetPart(s));
    out << largebooks::kSheetHead;
    for (int r = 2; r < 2 + kRows; ++r) {
      const std::string n = std::to_string(r);
      std::string row = "<row r=\"" + n + "\">" + largebooks::inlineText("A" + n, "房间" + n);
      for (char c : {'B', 'C', 'D'}) {
        x = x * 1103515245u + 12345u;
        row += std::string("<c r=\"") + c + n + "\" t=\"n\"><v>" + std::to_string(x % 1000) + "." +
               std::to_string(x % 7) + "</v></c>";
      }
      row += "<c r=\"E" + n + "\"><f>B" + n + "*C" + n + "/100+D" + n + "</f><v></v></c>";
      row += "<c r=\"F" + n + "\"><f>IF(E" + n + "&gt;100,E" + n + "-100,0)</f><v></v></c>";
      row += "<c r=\"G" + n + "\"><f>ROUND(E" + n + "/3,2)</f><v></v></c>";
      row += "<c r=\"H" + n + "\"><f>SUM(B" + n + ":D" + n + ")</f><v></v></c></row>";
      out << row;
    }
    out << largebooks::kSheetTail;
    sheets.push_back({"项目" + std::to_string(s), out.finish()});
  }
  largebooks::DeflatedPart summary(largebooks::sheetPart(kSheets + 1));
  summary << largebooks::kSheetHead;
  const std::string last = std::to_string(kRows + 1);
  for (int s = 1; s <= kSheets; ++s) {
    const std::string n = std::to_string(s), sheet = "'项目" + n + "'!";
    summary << "<row r=\"" + n + "\"><c r=\"A" + n + "\"><f>SUM(" + sheet + "E2:E" + last + ")</f><v></v></c><c r=\"B" +
                   n + "\"><f>MAX(" + sheet + "F2:F" + last + ")</f><v></v></c></row>";
  }
  summary << largebooks::kSheetTail;
  sheets.push_back({"汇总", summary.finish()});
  return largebooks::workbook(std::move(sheets));
}

void BM_FirstSaveOfForeignWorkbook(benchmark::State& state) {
  testsupport::TempDir dir("xlsx-foreign-bench");
  const fs::path file = dir.path() / "foreign.xlsx";
  const std::string bytes = foreignWorkbook();
  double x = 1;
  for (auto _ : state) {
    state.PauseTiming();
    if (!platform::writeFileAtomic(file, bytes)) state.SkipWithError("the workbook was not written");
    state.ResumeTiming();
    Application app;
    Opened o = app.open(file);
    if (!o || !o.workbook->worksheet(1)->range("B2").setValue(x += 1) || !o.workbook->save()) {
      state.SkipWithError("the save failed");
      break;
    }
  }
  Application app;
  Opened o = app.open(file);
  if (!o || o.workbook->worksheet("汇总")->range("A1").value().isEmpty())
    state.SkipWithError("the summary holds no value");
  state.counters["formulas"] = kSheets * kRows * 4 + 2 * kSheets;
  state.counters["file_kB"] = static_cast<double>(bytes.size()) / 1024.0;
}
BENCHMARK(BM_FirstSaveOfForeignWorkbook)->Unit(benchmark::kMillisecond);

}  // namespace
