// The project window with a saved project of 49 combined-unit schemes of
// ten handbook rooms each: the 50th scheme is added (the file opened, the
// template sheet copied, filled and its formulas recomputed, the file saved
// atomically). The hand-over writes the block into the encrypted user-data
// workbook (opened, decrypted and checked, saved encrypted again under the
// password salt it had) and is measured on its own.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "loads/Form12.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "schemes/Form34.h"
#include "schemes/Form37.h"
#include "selection/Form13.h"
#include "support/headless.h"
#include "workbooks/Form8.h"

namespace {

namespace fs = std::filesystem;
namespace xl = platform::xlsx;

void prepare(testsupport::HeadlessProgram& h) {
  fs::copy_file(fs::path(ARIDEX_BIN_DIR) / fs::u8path("工程模板.xlsx"), h.programFolder() / fs::u8path("工程模板.xlsx"));
  forms::Program& p = h.program();
  aridex::Form12& f12 = p.form<aridex::Form12>();
  f12.Text42.setText("项目1");
  f12.Text91.setText("1");
  f12.Text92.setText("10");
  for (int n = 1; n <= 131; ++n)
    if (auto* box = dynamic_cast<forms::TextBox*>(p.form<aridex::Form13>().control("Text" + std::to_string(n))))
      box->setText(forms::fullText(n + 0.25));
  workbooks::CalculationWorkbook& rooms = p.form<aridex::Form8>().OLE4.object();
  for (int k = 1; k <= 10; ++k)
    for (int c = 1; c <= 110; ++c) rooms.setValue(4, k + 2, c, platform::CellValue::of(k * 1000 + c));
}

void addScheme(forms::Program& p, int i) {
  p.form<aridex::Form12>().Text53.setText("方案" + std::to_string(i));
  aridex::Form34& snap = p.form<aridex::Form34>();
  snap.Text164.setText("20261216090503");
  snap.Text163.setText("1");
  p.form<aridex::Form37>().Command5.press();
}

void BM_AddFiftiethSchemeToSavedProject(benchmark::State& state) {
  testsupport::HeadlessProgram h;
  prepare(h);
  forms::Program& p = h.program();
  aridex::Form37& store = p.form<aridex::Form37>();
  store.show();
  for (int i = 1; i <= 49; ++i) addScheme(p, i);
  store.Text6.setText("项目1");
  store.Command1.press();
  const fs::path file = fs::u8path(store.Text5.text());
  for (auto _ : state) {
    addScheme(p, 50);
    state.PauseTiming();
    if (store.Text1.text() != "50") state.SkipWithError("the 50th scheme was not added");
    store.List1[2].setListIndex(49);
    store.Command7.press();
    state.ResumeTiming();
  }
  state.counters["file_kB"] = static_cast<double>(fs::file_size(file)) / 1024.0;
  state.counters["sheets"] = 53;
  state.counters["messages"] = static_cast<double>(h.dialogs().messages().size());
}
BENCHMARK(BM_AddFiftiethSchemeToSavedProject)->Unit(benchmark::kMillisecond);

void BM_HandOverIntoEncryptedUserData(benchmark::State& state) {
  testsupport::HeadlessProgram h;
  prepare(h);
  forms::Program& p = h.program();
  platform::IniSettings ini;
  ini.merge(fs::path(ARIDEX_SOURCE_DIR) / "data/Aridex.ini");
  h.settings().values["workbookPassword"] = xl::workbookPassword(ini);
  const fs::path userData = h.driveD() / "Aridex-文档保存" / "用户数据" / "用户数据.xlsx";
  fs::create_directories(userData.parent_path());
  fs::copy_file(fs::path(ARIDEX_BIN_DIR) / fs::u8path("用户数据.xlsx"), userData);
  aridex::Form37& store = p.form<aridex::Form37>();
  store.show();
  addScheme(p, 1);
  store.Text6.setText("项目1");
  store.Command1.press();
  store.Image1.userClick();
  store.Combo1.setText("无");
  store.Combo6.setText("无");
  for (auto _ : state) store.Command17.press();
  state.counters["started"] = static_cast<double>(h.process().started.size());
  state.counters["messages"] = static_cast<double>(h.dialogs().messages().size());
}
BENCHMARK(BM_HandOverIntoEncryptedUserData)->Unit(benchmark::kMillisecond);

}  // namespace
