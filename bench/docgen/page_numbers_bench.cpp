// The page-number pass of a finished three-scheme document (a combined
// unit, a low-dew-point system, an air-handling unit, with their pictures)
// against a bare headless conversion of the same document to PDF, with a
// profile made as the pass makes its own and with an empty profile (which
// runs the office program's first-start self-test). The time is the
// elapsed time: the work is done by the office program's processes, whose
// CPU time per iteration is the counter child_cpu_s.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>

#include "docgen/scrivex_fixture.h"
#include "platform/document/office.h"
#include "platform/document/pagination.h"
#include "platform/process.h"

namespace {

using namespace scrivexfixture;
namespace fs = std::filesystem;
namespace docx = platform::docx;

double childCpuSeconds() {
  rusage u{};
  ::getrusage(RUSAGE_CHILDREN, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The finished document, made once, and kept while the benchmarks run.
struct Finished {
  Generator g;
  docx::Document doc;
  fs::path file;
  Finished() {
    Handoff d;
    d.projectPath = g.project().string();
    std::vector<Scheme> schemes = {scheme("组合机方案", "组合机", 4), scheme("低露点方案", "低露点", 3),
                                   scheme("空调箱方案", "空调箱", 2)};
    const auto shots = g.h.driveD() / "Aridex-文档保存" / "方案截图" / d.projectName;
    fs::create_directories(shots);
    const std::string picture = jpeg(1024, 640, 96);
    for (std::size_t i = 0; i < schemes.size(); ++i) {
      const std::string stamp = "2026010112000" + std::to_string(i);
      schemes[i].set("T3", stamp);
      platform::writeFileAtomic(shots / (stamp + ".jpg"), picture);
    }
    writeProject(g.project(), schemes);
    for (const char* name : {"页眉图片.jpg", "封面图片.jpg"}) platform::writeFileAtomic(g.h.driveD() / name, picture);
    d.headerPicture = (g.h.driveD() / "页眉图片.jpg").string();
    d.coverPicture = (g.h.driveD() / "封面图片.jpg").string();
    doc = g.start(d);
    file = g.output();
  }
};

Finished& finished() {
  static Finished f;
  return f;
}

void report(benchmark::State& state, double cpu) {
  state.counters["child_cpu_s"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}

// What Scrivex does while it shows "正在计算目录页码".
void BM_PageNumberPass(benchmark::State& state) {
  Finished& f = finished();
  docx::RenderTools tools;
  double cpu = 0;
  for (auto _ : state) {
    const double before = childCpuSeconds();
    std::string error;
    auto pages = docx::measureHeadingPages(f.doc, tools, f.g.h.process(), &error);
    cpu += childCpuSeconds() - before;
    if (!pages) {
      state.SkipWithError(("no pages measured: " + error).c_str());
      break;
    }
  }
  report(state, cpu);
}

// soffice --headless --convert-to pdf of the saved document, each start
// with a new profile: primed as the pass primes its own, or empty.
void bareConversion(benchmark::State& state, bool primed) {
  Finished& f = finished();
  const std::string office = docx::findProgram("soffice");
  double cpu = 0;
  for (auto _ : state) {
    state.PauseTiming();
    testsupport::TempDir dir("bare-conversion");
    const fs::path profile = dir.path() / "profile";
    if (primed) docx::writeOfficeProfile(profile, docx::officeVersion(office));
    state.ResumeTiming();
    const double before = childCpuSeconds();
    const bool ok = platform::runProgram({office, docx::officeProfileArgument(profile), "--headless", "--norestore",
                                          "--convert-to", "pdf", "--outdir", dir.path().string(), f.file.string()},
                                         300);
    cpu += childCpuSeconds() - before;
    if (!ok) {
      state.SkipWithError("the conversion failed");
      break;
    }
  }
  report(state, cpu);
}
void BM_BareConversionPrimedProfile(benchmark::State& state) { bareConversion(state, true); }
void BM_BareConversionEmptyProfile(benchmark::State& state) { bareConversion(state, false); }

BENCHMARK(BM_PageNumberPass)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_BareConversionPrimedProfile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_BareConversionEmptyProfile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
