// Reading and writing the shell's largest pictures: the brochure (500 ×
// 8669, progressive JPEG) and a window capture written as JPEG.
#include <benchmark/benchmark.h>

#include "platform/files.h"
#include "platform/pictures.h"

namespace {

const std::filesystem::path kBrochure = std::filesystem::path(ARIDEX_PICTURES_DIR) / "pictures" / "brochure.jpg";

void BM_DecodeBrochure(benchmark::State& state) {
  const auto bytes = platform::readFile(kBrochure);
  if (!bytes) {
    state.SkipWithError("brochure.jpg not drawn");
    return;
  }
  for (auto _ : state) {
    auto pic = platform::decodePicture(*bytes);
    benchmark::DoNotOptimize(pic);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes->size()));
}
BENCHMARK(BM_DecodeBrochure)->Unit(benchmark::kMillisecond);

void BM_EncodeCaptureJpeg(benchmark::State& state) {
  forms::Picture p;
  p.width = 1280;
  p.height = 800;
  p.pixels.resize(static_cast<std::size_t>(p.width) * p.height);
  for (std::size_t i = 0; i < p.pixels.size(); ++i) p.pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u);
  for (auto _ : state) {
    auto bytes = platform::encodeJpeg(p, {90, false});
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_EncodeCaptureJpeg)->Unit(benchmark::kMillisecond);

}  // namespace
