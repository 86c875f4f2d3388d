// The generator run for a project of 50 schemes (the most a project
// holds): hand-over, frame, styles and the project chapter's four tables,
// up to the saved document; without the office rendering of the table of
// contents, which is a separate program's start.

#include <benchmark/benchmark.h>

#include "docgen/scrivex_fixture.h"

namespace {

using namespace scrivexfixture;

std::vector<Scheme> fiftySchemes() {
  std::vector<Scheme> s;
  const char* types[] = {"组合机", "低露点", "空调箱"};
  for (int i = 0; i < 50; ++i) s.push_back(scheme("方案" + std::to_string(i + 1), types[i % 3], 1 + i % 10));
  return s;
}

void BM_GeneratorRun50Schemes(benchmark::State& state) {
  Generator g;
  Handoff d;
  d.projectPath = g.project().string();
  writeProject(g.project(), fiftySchemes());
  writeUserData(g.h, d);
  for (auto _ : state) {
    std::filesystem::remove(g.output());
    g.h.program().form<scrivex::Form38>();
    if (scrivex::lastRun().savedFile.empty()) {
      state.SkipWithError(("no document saved: " + (g.h.dialogs().texts().empty() ? std::string() : g.h.dialogs().texts().back())).c_str());
      break;
    }
  }
}
BENCHMARK(BM_GeneratorRun50Schemes)->Unit(benchmark::kMillisecond);

// The same run with a plain user-data workbook: the share of the password
// (the key derivation of the encrypted workbook) in the figure above.
void BM_GeneratorRun50SchemesPlainHandoff(benchmark::State& state) {
  Generator g;
  Handoff d;
  d.projectPath = g.project().string();
  writeProject(g.project(), fiftySchemes());
  writeUserData(g.h, d);
  g.h.settings().values["workbookPassword"] = "";
  {
    platform::xlsx::Application app;
    auto opened = app.open(g.h.driveD() / "Aridex-文档保存" / "用户数据" / "用户数据.xlsx", kPassword);
    opened.workbook->setPassword("");
    opened.workbook->save();
  }
  for (auto _ : state) {
    std::filesystem::remove(g.output());
    g.h.program().form<scrivex::Form38>();
    if (scrivex::lastRun().savedFile.empty()) {
      state.SkipWithError(("no document saved: " + (g.h.dialogs().texts().empty() ? std::string() : g.h.dialogs().texts().back())).c_str());
      break;
    }
  }
}
BENCHMARK(BM_GeneratorRun50SchemesPlainHandoff)->Unit(benchmark::kMillisecond);

}  // namespace
