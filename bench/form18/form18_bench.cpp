// The building load window as the user fills it: adding the 30th envelope
// element to 29 (three air states, the element's cells, a full
// recalculation of the workbook and the totals read back) and the 15th
// window to 14; the recalculation of the workbook alone; and the export of a
// full room.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "loads/BuildingLoadExport.h"
#include "loads/Form14.h"
#include "loads/Form18.h"
#include "support/headless.h"
#include "workbooks/Form8.h"
#include "workbooks/LoadWorkbook.h"

namespace {

int indexOf(const forms::ListPart& list, const std::string& item) {
  for (int i = 0; i < list.listCount(); ++i)
    if (list.list(i) == item) return i;
  return 0;
}

aridex::Form18& openWithSite(testsupport::HeadlessProgram& h) {
  auto& f = h.program().form<aridex::Form18>();
  f.show();
  f.Command1.press();
  auto& w = h.program().form<aridex::Form14>();
  w.List1.setListIndex(indexOf(w.List1, "广东省"));
  w.List2.setListIndex(indexOf(w.List2, "广州"));
  w.Command2.press();
  return f;
}

void envelope(aridex::Form18& f, bool inner) {
  (inner ? f.Option2 : f.Option1).setValue(true);
  f.Text7.setText("3");
  f.Text54.setText("2");
  f.Text8.setText("0.75");
  f.Text9.setText("4");
  f.Text73.setText("5000");
  f.Command2.press();
}

// Times the add alone; the delete that takes the element out again is not timed.
void timeAdd(benchmark::State& state, forms::CommandButton& add, forms::CommandButton& remove) {
  for (auto _ : state) {
    add.press();
    state.PauseTiming();
    remove.press();
    state.ResumeTiming();
  }
}

void BM_AddThirtiethEnvelopeElement(benchmark::State& state) {
  testsupport::HeadlessProgram h;
  aridex::Form18& f = openWithSite(h);
  f.Image1.onClick();
  for (int i = 0; i < 20; ++i) envelope(f, false);
  for (int i = 0; i < 9; ++i) envelope(f, true);
  f.Option2.setValue(true);
  timeAdd(state, f.Command2, f.Command4);  // the 30th, an inner wall
  benchmark::DoNotOptimize(f.List2.list(0));
}
BENCHMARK(BM_AddThirtiethEnvelopeElement)->Unit(benchmark::kMicrosecond);

void BM_AddFifteenthWindow(benchmark::State& state) {
  testsupport::HeadlessProgram h;
  aridex::Form18& f = openWithSite(h);
  f.Image4.onClick();
  for (int i = 0; i < 10; ++i) f.Command8.press();
  f.Option30.setValue(true);
  for (int i = 0; i < 4; ++i) f.Command8.press();
  timeAdd(state, f.Command8, f.Command9);  // the 15th, an inner window
  benchmark::DoNotOptimize(f.List4.list(0));
}
BENCHMARK(BM_AddFifteenthWindow)->Unit(benchmark::kMicrosecond);

void BM_WorkbookRecalculation(benchmark::State& state) {
  workbooks::LoadWorkbook wb;
  workbooks::Sheet s = wb.sheet(workbooks::loadsheet::Envelope);
  int i = 0;
  for (auto _ : state) {
    s.cells(53, 3).setValue(static_cast<double>(1 + (i++ % 5)));
    benchmark::DoNotOptimize(wb.sheet(workbooks::loadsheet::WindowDoor).range("AX83").number());
  }
}
BENCHMARK(BM_WorkbookRecalculation)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The export of a full room (30 envelope elements, 15 windows, 5 doors):
// the template's decryption (its password spun once in the process), the
// rows inserted and filled, the sheets deleted and the file saved.
void BM_ExportFullRoom(benchmark::State& state) {
  testsupport::HeadlessProgram h;
  std::filesystem::copy_file(std::filesystem::path(ARIDEX_BIN_DIR) / "模板.xlsx", h.programFolder() / "模板.xlsx");
  aridex::Form18& f = openWithSite(h);
  f.Image1.onClick();
  for (int i = 0; i < 20; ++i) envelope(f, false);
  for (int i = 0; i < 10; ++i) envelope(f, true);
  f.Image4.onClick();
  for (int i = 0; i < 10; ++i) f.Command8.press();
  f.Option30.setValue(true);
  for (int i = 0; i < 5; ++i) f.Command8.press();
  f.Image6.onClick();
  for (int i = 0; i < 5; ++i) f.Command18.press();
  const std::filesystem::path target = h.driveD() / "export.xlsx";
  for (auto _ : state) {
    auto status = aridex::writeLoadExport(h.program(), f, "2026/12/16", target);
    if (!status) state.SkipWithError(status.reason().c_str());
  }
}
BENCHMARK(BM_ExportFullRoom)->Unit(benchmark::kMillisecond);

}  // namespace
namespace {

// The part of the export that opens the encrypted template (read,
// decrypted and checked; its password spun once in the process) on its own.
void BM_OpenEncryptedTemplate(benchmark::State& state) {
  testsupport::HeadlessProgram h;
  const std::string password = h.settings().value("workbookPassword", "");
  for (auto _ : state) {
    platform::xlsx::Application app;
    auto opened = app.open(std::filesystem::path(ARIDEX_BIN_DIR) / "模板.xlsx", password);
    if (!opened) state.SkipWithError(opened.status.reason().c_str());
  }
}
BENCHMARK(BM_OpenEncryptedTemplate)->Unit(benchmark::kMillisecond);

}  // namespace
