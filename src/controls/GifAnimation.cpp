/*
 * Turns the bytes of a GIF held in memory into pictures ready to show. Control runs from prepare,
 * which parses the source and sizes the buffers, through decode, which unpacks palette indices
 * into one shared strip, to compose, which looks up colours and layers a frame on the canvas.
 * decodedFrames is the boundary between two meanings of StripX: a strip column up to that frame, a
 * source position after it. Decoding therefore goes in ascending order, and so must composing when
 * a canvas exists, because each picture builds on what the one before left.
 */
#include "controls/GifAnimation.h"

#include <algorithm>

#include "controls/GifCodec.h"

namespace controls {

// Drops the results of an earlier call first, so a refusal leaves the buffers empty. A refusal for
// size comes after the parse and leaves the model filled, so callers go by the returned 0 and not
// by frameCount().
int GifAnimation::prepare(bool firstFrameOnly, bool withCanvas) {
  strip.clear();
  canvas.clear();
  shown.clear();
  saved_.clear();
  stripWidth = stripHeight = 0;
  decodedFrames = 0;
  shownFrame = 0;
  hasCanvas = needsMask = false;
  const int n = parseGif(SourceBytes, model);
  if (n == 0) return 0;
  // Offset and size are 16-bit each, so a side can reach 131070 and the product needs 64 bits.
  const std::int64_t cw = model.header.CanvasWidth, ch = model.header.CanvasHeight;
  if (cw < 1 || ch < 1 || cw * ch > kMaxCanvasPixels) return 0;

  // Frames lie side by side, so widths add up and the tallest frame sets the height: 10×5 and 20×8
  // give a 30×8 strip.
  std::int64_t w = 0, h = 0;
  bool anyTransparent = false, allRestoreBackground = true;
  for (const FrameInfo& f : model.frames) {
    w += f.ImageWidth;
    h = std::max<std::int64_t>(h, f.ImageHeight);
    anyTransparent = anyTransparent || f.HasTransparency;
    allRestoreBackground = allRestoreBackground && f.DisposalMethod == 2;
    needsMask = needsMask || f.DisposalMethod == 2 || f.DisposalMethod == 3;
  }
  // Later frames then get columns at or beyond the strip's right edge, where inStrip turns them
  // away.
  if (firstFrameOnly || n == 1) {
    w = model.frames[0].ImageWidth;
    h = model.frames[0].ImageHeight;
  }
  // Tested in 64 bits, before narrowing and before anything is allocated.
  if (w * h > kMaxStripPixels) return 0;
  stripWidth = static_cast<int>(w);
  stripHeight = static_cast<int>(h);
  strip.assign(static_cast<std::size_t>(w * h), 0);

  // A canvas is needed only when a frame can show what an earlier one left. If every frame has
  // disposal 2, its area is wiped before the next, so compose can draw each on an empty picture.
  if (withCanvas && !firstFrameOnly && n > 1 && !allRestoreBackground) {
    const FrameInfo& f1 = model.frames[0];
    // Even without disposal 2 or 3, pixels can stay at alpha 0 when the first frame is
    // transparent, or when it does not fill the canvas and a transparent frame exists.
    if (f1.HasTransparency || (anyTransparent && (f1.ImageWidth != cw || f1.ImageHeight != ch)))
      needsMask = true;
    hasCanvas = true;
    canvas.assign(static_cast<std::size_t>(cw * ch), 0);
  }
  return n;
}

void GifAnimation::decode(int first, int last) {
  const std::span<const std::uint8_t> src(SourceBytes);
  // Frames already in the strip are not decoded again: with 3 done, decode(1, 5) handles 4 and 5.
  for (int i = std::max(first, decodedFrames + 1); i <= last && i <= frameCount(); ++i) {
    FrameInfo& f = frame(i);
    // Reads the previous frame's StripX as a column, which holds only once that frame has been
    // through this loop. Widths 10, 20 and 5 give columns 0, 10 and 30.
    const int x = i == 1 ? 0 : frame(i - 1).StripX + frame(i - 1).ImageWidth;
    f.StripX = x;
    // Counted even when the frame has no strip area or its data are damaged, so that the chain of
    // columns goes on.
    decodedFrames = i;
    if (!inStrip(f)) continue;
    const ImageSpan& s = model.spans[static_cast<std::size_t>(i - 1)];
    // A span whose sub-blocks ran past the end of the source stops there.
    const std::size_t start = static_cast<std::size_t>(s.SpanStart - 1);
    if (start >= src.size()) continue;
    const std::size_t len = std::min<std::size_t>(static_cast<std::size_t>(s.SpanLength), src.size() - start);
    // The result is not checked: a damaged frame keeps the pixels it got, and the rest stay at
    // index 0 from prepare.
    decodeImage(src.subspan(start, len), f.ImageWidth, f.ImageHeight, strip.data() + x,
                static_cast<std::size_t>(stripWidth));
  }
}

// The target must have canvas size. Transparent pixels are skipped, not written, so what the
// target held before shows through them.
void GifAnimation::drawFrameInto(std::vector<std::uint32_t>& target, int n) const {
  if (n < 1 || n > decodedFrames) return;
  const FrameInfo& f = frame(n);
  const std::size_t t = static_cast<std::size_t>(f.ColorTableNo);
  if (t >= model.tables.ColorTables.size()) return;
  const ColorTable& colors = model.tables.ColorTables[t];
  const int cw = canvasWidth(), ch = canvasHeight();
  // Clips at the right and bottom only. Left and top must not be negative, which holds for parsed
  // values and after mirror, since the canvas encloses every frame.
  const int w = std::min(f.ImageWidth, cw - f.ImageLeft), h = std::min(f.ImageHeight, ch - f.ImageTop);
  if (!inStrip(f)) return;
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* src = strip.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(stripWidth) +
                              static_cast<std::size_t>(f.StripX);
    std::uint32_t* dst = target.data() + static_cast<std::size_t>(f.ImageTop + y) * static_cast<std::size_t>(cw) +
                         static_cast<std::size_t>(f.ImageLeft);
    for (int x = 0; x < w; ++x) {
      const std::uint8_t idx = src[x];
      if (f.HasTransparency && idx == f.TransparentIndex) continue;
      // Table entries leave the top byte 0, so 0x00102030 becomes the opaque 0xFF102030.
      dst[x] = 0xFF000000u | static_cast<std::uint32_t>(colors[idx]);
    }
  }
}

void GifAnimation::compose(int n) {
  if (n < 1 || n > frameCount()) return;
  const std::size_t size = static_cast<std::size_t>(canvasWidth()) * static_cast<std::size_t>(canvasHeight());
  shownFrame = n;
  // Without a canvas the frame is drawn alone on a transparent picture, so frames can be composed
  // in any order.
  if (!hasCanvas) {
    shown.assign(size, 0);
    drawFrameInto(shown, n);
    return;
  }
  const FrameInfo& f = frame(n);
  const int cw = canvasWidth();
  const int w = std::min(f.ImageWidth, cw - f.ImageLeft), h = std::min(f.ImageHeight, canvasHeight() - f.ImageTop);
  auto rows = [&](auto fn) {
    for (int y = 0; y < h; ++y)
      fn(canvas.data() + static_cast<std::size_t>(f.ImageTop + y) * static_cast<std::size_t>(cw) +
             static_cast<std::size_t>(f.ImageLeft),
         y);
  };
  if (n == 1) std::fill(canvas.begin(), canvas.end(), 0u);
  // Must run before the frame is drawn: disposal 3 puts back the pixels that lay under it.
  if (f.DisposalMethod == 3 && w > 0 && h > 0) {
    saved_.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    rows([&](std::uint32_t* p, int y) { std::copy(p, p + w, saved_.begin() + static_cast<std::ptrdiff_t>(y) * w); });
  }
  drawFrameInto(canvas, n);
  // The picture is taken before disposal, which only prepares the canvas for the next frame.
  shown = canvas;
  if (w <= 0 || h <= 0) return;
  if (f.DisposalMethod == 2) rows([&](std::uint32_t* p, int) { std::fill(p, p + w, 0u); });
  if (f.DisposalMethod == 3 && saved_.size() == static_cast<std::size_t>(w) * static_cast<std::size_t>(h))
    rows([&](std::uint32_t* p, int y) {
      std::copy(saved_.begin() + static_cast<std::ptrdiff_t>(y) * w, saved_.begin() + static_cast<std::ptrdiff_t>(y + 1) * w, p);
    });
}

namespace {
// Works on strip indices as well as 32-bit pixels; stride counts elements, not bytes. The middle
// row of an odd height stays put: with h = 5, rows 0 and 4 swap, then 1 and 3.
template <class T>
void flipArea(T* base, std::size_t stride, int w, int h, int d) {
  if (w <= 0 || h <= 0) return;
  if (d & 1)
    for (int y = 0; y < h; ++y) std::reverse(base + static_cast<std::size_t>(y) * stride, base + static_cast<std::size_t>(y) * stride + w);
  if (d & 2)
    for (int y = 0; y < h / 2; ++y)
      std::swap_ranges(base + static_cast<std::size_t>(y) * stride, base + static_cast<std::size_t>(y) * stride + w,
                       base + static_cast<std::size_t>(h - 1 - y) * stride);
}
}  // namespace

// Positions change for undecoded frames too, but strip pixels only for decoded ones, so a frame
// should be decoded before it is mirrored. Flipping twice restores the start: on a canvas 100
// wide, a frame 20 wide moves from left 10 to 70 and back. saved_ needs no flip, as compose fills
// and uses it within one call.
void GifAnimation::mirror(int d, int first, int last, bool includeCanvas) {
  d &= 3;
  if (d == 0) return;
  const int cw = canvasWidth(), ch = canvasHeight();
  for (int i = std::max(first, 1); i <= last && i <= frameCount(); ++i) {
    FrameInfo& f = frame(i);
    if (d & 1) f.ImageLeft = cw - f.ImageWidth - f.ImageLeft;
    if (d & 2) f.ImageTop = ch - f.ImageHeight - f.ImageTop;
    if (i <= decodedFrames && inStrip(f))
      flipArea(strip.data() + f.StripX, static_cast<std::size_t>(stripWidth), f.ImageWidth, f.ImageHeight, d);
  }
  if (includeCanvas && hasCanvas) flipArea(canvas.data(), static_cast<std::size_t>(cw), cw, ch, d);
  if (includeCanvas && !shown.empty()) flipArea(shown.data(), static_cast<std::size_t>(cw), cw, ch, d);
}

void GifAnimation::clear() {
  SourceBytes.clear();
  SourceBytes.shrink_to_fit();
  model = GifParse{};
  strip.clear();
  strip.shrink_to_fit();
  canvas.clear();
  canvas.shrink_to_fit();
  shown.clear();
  saved_.clear();
  stripWidth = stripHeight = decodedFrames = shownFrame = 0;
  hasCanvas = needsMask = false;
}

std::vector<std::uint32_t> GifAnimation::framePixels(int n) const {
  std::vector<std::uint32_t> out;
  if (n < 1 || n > decodedFrames) return out;
  const FrameInfo& f = frame(n);
  const std::size_t t = static_cast<std::size_t>(f.ColorTableNo);
  if (t >= model.tables.ColorTables.size()) return out;
  // After a first-frame-only prepare, later frames with pixels fail here; reading them would leave
  // their strip rows.
  if (static_cast<std::int64_t>(f.StripX) + f.ImageWidth > stripWidth || f.ImageHeight > stripHeight) return out;
  const ColorTable& colors = model.tables.ColorTables[t];
  out.assign(static_cast<std::size_t>(f.ImageWidth) * static_cast<std::size_t>(f.ImageHeight), 0);
  for (int y = 0; y < f.ImageHeight; ++y)
    for (int x = 0; x < f.ImageWidth; ++x) {
      const std::uint8_t idx =
          strip[static_cast<std::size_t>(y) * static_cast<std::size_t>(stripWidth) + static_cast<std::size_t>(f.StripX + x)];
      // Skipped pixels keep the 0 from assign, which is alpha 0.
      if (f.HasTransparency && idx == f.TransparentIndex) continue;
      out[static_cast<std::size_t>(y) * static_cast<std::size_t>(f.ImageWidth) + static_cast<std::size_t>(x)] =
          0xFF000000u | static_cast<std::uint32_t>(colors[idx]);
    }
  return out;
}

}  // namespace controls
