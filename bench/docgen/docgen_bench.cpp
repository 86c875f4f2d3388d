// The generator run for a project of 50 schemes (the most a project
// holds): hand-over, frame, styles and the project chapter's four tables,
// up to the saved document; without the office rendering of the table of
// contents, which is a separate program's start.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>

#include "docgen/scrivex_fixture.h"
#include "platform/large_workbooks.h"

namespace {

using namespace scrivexfixture;

// One generator run per iteration, each saving a fresh document; the most
// memory a run grew by in `peak` where given (kilobytes).
void runs(benchmark::State& state, Generator& g, long* peak = nullptr) {
  for (auto _ : state) {
    std::filesystem::remove(g.output());
    std::optional<largebooks::PeakMemory> memory;
    if (peak) memory.emplace();
    g.h.program().form<scrivex::Form38>();
    if (peak) *peak = std::max(*peak, memory->grownKilobytes());
    if (g.lastRun().savedFile.empty()) {
      state.SkipWithError("no document saved");
      break;
    }
  }
}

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
  runs(state, g);
}
BENCHMARK(BM_GeneratorRun50Schemes)->Unit(benchmark::kMillisecond);

// The same run with the project's texts spread over a string table of
// 2 000 000 items (5 MB on disk), in an order that jumps back and forth.
void BM_GeneratorRun50SchemesSpreadStrings(benchmark::State& state) {
  Generator g;
  Handoff d;
  d.projectPath = g.project().string();
  writeProject(g.project(), fiftySchemes());
  platform::writeFileAtomic(g.project(), largebooks::spreadStrings(*platform::readFile(g.project()), 2'000'000));
  writeUserData(g.h, d);
  long peak = 0;
  runs(state, g, &peak);
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(g.project())) / (1 << 20);
  state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
}
BENCHMARK(BM_GeneratorRun50SchemesSpreadStrings)->Unit(benchmark::kMillisecond);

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
  runs(state, g);
}
BENCHMARK(BM_GeneratorRun50SchemesPlainHandoff)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// A whole document: 50 schemes each with its process picture, two company
// pictures, header and cover pictures and two instruction documents.
void BM_WholeDocument50Schemes(benchmark::State& state) {
  Generator g;
  Handoff d;
  d.projectPath = g.project().string();
  std::vector<Scheme> schemes = fiftySchemes();
  const auto shots = g.h.driveD() / "Aridex-文档保存" / "方案截图" / d.projectName;
  std::filesystem::create_directories(shots);
  const std::string picture = jpeg(1024, 640, 96);
  for (std::size_t i = 0; i < schemes.size(); ++i) {
    const std::string stamp = "202601011200" + std::string(i < 10 ? "0" : "") + std::to_string(i);
    schemes[i].set("T3", stamp);
    platform::writeFileAtomic(shots / (stamp + ".jpg"), picture);
  }
  writeProject(g.project(), schemes);
  for (const char* name : {"营业执照.jpg", "资质证书.jpg", "页眉图片.jpg", "封面图片.jpg"})
    platform::writeFileAtomic(g.h.driveD() / name, picture);
  d.pictures = {(g.h.driveD() / "营业执照.jpg").string(), (g.h.driveD() / "资质证书.jpg").string()};
  d.headerPicture = (g.h.driveD() / "页眉图片.jpg").string();
  d.coverPicture = (g.h.driveD() / "封面图片.jpg").string();
  for (const char* name : {"安装说明.docx", "维护说明.docx"}) {
    platform::writeFileAtomic(g.h.driveD() / name, instructionDocument(name));
    d.documents.push_back((g.h.driveD() / name).string());
  }
  writeUserData(g.h, d);
  runs(state, g);
}
BENCHMARK(BM_WholeDocument50Schemes)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Appending an instruction document whose one paragraph is built `depth`
// deep: the time grows with the depth, not with its square (4 times the
// depth, about 4 times the time).
void appends(benchmark::State& state, const std::string& package) {
  for (auto _ : state) {
    platform::docx::Document doc;
    std::vector<int> leftOut;
    if (!doc.appendDocument(package, "###", "3", nullptr, &leftOut)) {
      state.SkipWithError("the document was refused");
      break;
    }
    benchmark::DoNotOptimize(doc.body.data());
  }
  state.SetComplexityN(state.range(0));
}

// Hyperlinks nested `depth` deep, each naming an existing relationship.
void BM_AppendNestedLinks(benchmark::State& state) {
  appends(state, nestedLinksDocument(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_AppendNestedLinks)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// Hyperlinks nested as deep whose relationship is missing: each keeps its text.
void BM_AppendNestedDeadLinks(benchmark::State& state) {
  appends(state, nestedDocument("<w:hyperlink r:id=\"rId9\">", "<w:r><w:t>链接</w:t></w:r>", "</w:hyperlink>",
                                static_cast<int>(state.range(0))));
}
BENCHMARK(BM_AppendNestedDeadLinks)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// Text boxes nested as deep, each paragraph holding "###".
void BM_AppendNestedTextBoxes(benchmark::State& state) {
  appends(state,
          nestedDocument("<w:r><w:t>第###章</w:t></w:r><w:r><w:pict><w:txbxContent><w:p>", "<w:r><w:t>框</w:t></w:r>",
                         "</w:p></w:txbxContent></w:pict></w:r>", static_cast<int>(state.range(0))));
}
BENCHMARK(BM_AppendNestedTextBoxes)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// As many "###" in one paragraph, each split over two runs.
void BM_AppendSplitMarks(benchmark::State& state) {
  appends(state, nestedDocument("<w:r><w:t>第#</w:t></w:r><w:r><w:t>##章</w:t></w:r>", "", "",
                                static_cast<int>(state.range(0))));
}
BENCHMARK(BM_AppendSplitMarks)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
