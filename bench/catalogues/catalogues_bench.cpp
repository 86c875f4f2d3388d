// Opening wall page 1 (243 markers placed, the 1119 x 5819 table picture
// loaded) and closing it again, as "选择围护" does; and the decoding of the
// table picture alone, which the first opening pays.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "envelope/Form19.h"
#include "loads/Form18.h"
#include "platform/pictures.h"
#include "support/headless.h"

namespace {

void BM_OpenWallPage1(benchmark::State& state) {
  testsupport::HeadlessProgram h;
  h.settings().values["programFolder"] = ARIDEX_PICTURES_DIR;
  aridex::Form18& f = h.program().form<aridex::Form18>();
  f.show();
  for (auto _ : state) {
    f.Command3.press();
    aridex::Form19* page = h.program().ifLoaded<aridex::Form19>();
    if (!page || page->markers().size() != 243 || !page->Picture1.picture()) state.SkipWithError("not opened");
    benchmark::DoNotOptimize(page);
    page->unload();
    h.program().collect();
  }
}
BENCHMARK(BM_OpenWallPage1)->Unit(benchmark::kMillisecond);

void BM_DecodeWallPage1Picture(benchmark::State& state) {
  const std::filesystem::path file = std::filesystem::path(ARIDEX_PICTURES_DIR) / "pictures" / "catalogue-wall1.jpg";
  for (auto _ : state) {
    forms::PicturePtr pic = platform::loadPicture(file);
    if (!pic || pic->height != 5819) state.SkipWithError("no picture");
    benchmark::DoNotOptimize(pic);
  }
}
BENCHMARK(BM_DecodeWallPage1Picture)->Unit(benchmark::kMillisecond);

}  // namespace
