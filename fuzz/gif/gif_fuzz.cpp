// libFuzzer target of the GIF reader: parse, decode every frame, compose
// them in playing order and write frame 1 back; the written stream must
// read back to the same indices.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "controls/GifAnimation.h"
#include "controls/GifWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Pictures near the size limits spend a run clearing megabytes; the parse
  // alone is checked for them (the limits have tests of their own).
  controls::GifParse parsed;
  if (controls::parseGif({data, size}, parsed) == 0) return 0;
  std::int64_t stripPixels = 0;
  for (const controls::FrameInfo& f : parsed.frames)
    stripPixels += static_cast<std::int64_t>(f.ImageWidth) * parsed.header.CanvasHeight;
  if (static_cast<std::int64_t>(parsed.header.CanvasWidth) * parsed.header.CanvasHeight > (1 << 16) ||
      stripPixels > (1 << 18))
    return 0;

  controls::GifAnimation a;
  a.SourceBytes.assign(data, data + size);
  const int n = a.prepare(false, true);
  if (n == 0) return 0;
  a.decode(1, n);
  // Composition copies the canvas once a frame; keep a run within bounds.
  const std::int64_t work = static_cast<std::int64_t>(a.canvasWidth()) * a.canvasHeight() * n;
  if (work <= (std::int64_t{1} << 20))
    for (int k = 1; k <= n; ++k) a.compose(k);
  a.mirror(3, 1, n, true);

  const controls::FrameInfo& f = a.frame(1);
  if (f.ImageWidth < 1 || f.ImageHeight < 1 ||
      static_cast<std::size_t>(f.ColorTableNo) >= a.model.tables.ColorTables.size())
    return 0;
  const controls::IndexView view{a.strip.data() + f.StripX, f.ImageWidth, f.ImageHeight,
                                 static_cast<std::size_t>(a.stripWidth)};
  controls::GifAnimation back;
  back.SourceBytes = controls::writeFrameStream(view, a.model.tables.ColorTables[static_cast<std::size_t>(f.ColorTableNo)],
                                                std::nullopt);
  if (back.prepare(true, false) != 1) std::abort();
  back.decode(1, 1);
  for (int y = 0; y < f.ImageHeight; ++y)
    for (int x = 0; x < f.ImageWidth; ++x)
      if (back.strip[static_cast<std::size_t>(y) * static_cast<std::size_t>(f.ImageWidth) + static_cast<std::size_t>(x)] !=
          view.pixels[static_cast<std::size_t>(y) * view.stride + static_cast<std::size_t>(x)])
        std::abort();
  return 0;
}
