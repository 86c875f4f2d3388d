// Loading the start-up animation: parse, decode the 36 frames, compose
// them, and write one frame back as a picture.

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>

#include "controls/GifAnimation.h"
#include "controls/GifWriter.h"

namespace {

const std::vector<std::uint8_t>& startUp() {
  static const std::vector<std::uint8_t> bytes = [] {
    std::ifstream in(ARIDEX_STARTUP_GIF, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }();
  return bytes;
}

void BM_ParseStartUp(benchmark::State& state) {
  controls::GifParse p;
  for (auto _ : state) benchmark::DoNotOptimize(controls::parseGif(startUp(), p));
}
BENCHMARK(BM_ParseStartUp);

void BM_DecodeStartUp(benchmark::State& state) {
  for (auto _ : state) {
    controls::GifAnimation a;
    a.SourceBytes = startUp();
    const int n = a.prepare(false, true);
    a.decode(1, n);
    benchmark::DoNotOptimize(a.strip.data());
  }
  state.SetItemsProcessed(state.iterations() * 36);
}
BENCHMARK(BM_DecodeStartUp)->Unit(benchmark::kMillisecond);

void BM_ComposeStartUp(benchmark::State& state) {
  controls::GifAnimation a;
  a.SourceBytes = startUp();
  const int n = a.prepare(false, true);
  a.decode(1, n);
  for (auto _ : state) {
    for (int k = 1; k <= n; ++k) a.compose(k);
    benchmark::DoNotOptimize(a.shown.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ComposeStartUp)->Unit(benchmark::kMillisecond);

void BM_WriteFrame(benchmark::State& state) {
  controls::GifAnimation a;
  a.SourceBytes = startUp();
  a.decode(1, a.prepare(false, true));
  const controls::FrameInfo& f = a.frame(1);
  const controls::IndexView view{a.strip.data() + f.StripX, f.ImageWidth, f.ImageHeight,
                                 static_cast<std::size_t>(a.stripWidth)};
  for (auto _ : state)
    benchmark::DoNotOptimize(controls::writeFrameStream(view, a.model.tables.ColorTables[0], f.TransparentIndex));
}
BENCHMARK(BM_WriteFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
