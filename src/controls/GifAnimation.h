#pragma once
// The decoded animation of one animated picture control: the parsed model,
// the frame strip (every frame's palette indices side by side) and the
// composition canvas that applies disposal methods and transparent colours.
//
// Every file is untrusted. The parse never reads past the source, spans
// that run past its end are cut there, and a picture whose canvas or strip
// would pass the limits below is refused, so a load allocates a bounded
// amount of memory whatever the file says.

#include <cstdint>
#include <span>
#include <vector>

#include "controls/GifReader.h"

namespace controls {

// Largest composed picture (pixels) and largest frame strip (indices).
constexpr std::int64_t kMaxCanvasPixels = std::int64_t{1} << 24;
constexpr std::int64_t kMaxStripPixels = std::int64_t{1} << 26;

class GifAnimation {
 public:
  std::vector<std::uint8_t> SourceBytes;
  GifParse model;

  // Frame strip, top row first: frame i (1-based) at columns StripX(i) ..
  // StripX(i) + ImageWidth(i) − 1, rows 0 .. ImageHeight(i) − 1.
  std::vector<std::uint8_t> strip;
  int stripWidth = 0, stripHeight = 0;
  int decodedFrames = 0;  // frames 1..decodedFrames are in the strip

  bool hasCanvas = false;
  bool needsMask = false;
  // Composition: 0xAARRGGBB, alpha 0 where what lies under the control shows.
  std::vector<std::uint32_t> canvas;
  std::vector<std::uint32_t> shown;  // the picture of the frame last composed
  int shownFrame = 0;

  int frameCount() const { return static_cast<int>(model.frames.size()); }
  int canvasWidth() const { return model.header.CanvasWidth; }
  int canvasHeight() const { return model.header.CanvasHeight; }
  FrameInfo& frame(int n) { return model.frames[static_cast<std::size_t>(n - 1)]; }
  const FrameInfo& frame(int n) const { return model.frames[static_cast<std::size_t>(n - 1)]; }
  // Whether the frame's indices lie in the strip: a frame without pixels,
  // or one that does not fit, has no strip area to read or flip.
  bool inStrip(const FrameInfo& f) const {
    return !strip.empty() && f.StripX >= 0 && f.ImageWidth > 0 && f.ImageHeight > 0 &&
           static_cast<std::int64_t>(f.StripX) + f.ImageWidth <= stripWidth && f.ImageHeight <= stripHeight;
  }

  // Parses SourceBytes and sets up the strip (all frames side by side, or
  // frame 1 alone when `firstFrameOnly`) and the canvas (when `withCanvas`
  // and the frames need one). Returns the frame count, 0 when the picture
  // is refused; nothing is decoded yet.
  int prepare(bool firstFrameOnly, bool withCanvas);
  // Decodes frames first..last (1-based) into the strip; StripX of each
  // becomes its strip column. Frames must be decoded in order.
  void decode(int first, int last);
  // Composes frame n (decoded) over the canvas and keeps its picture in
  // `shown`; frame 1 starts from a clear canvas. Disposal 2 and 3 are
  // applied after the frame was taken, ready for the next one.
  void compose(int n);
  // Flips frames first..last (positions and decoded strip areas); bit 0 of
  // `d` left-right, bit 1 top-bottom; with `includeCanvas` the canvas and
  // the shown picture too.
  void mirror(int d, int first, int last, bool includeCanvas);
  // Frees everything (the source too).
  void clear();

  // The picture of one frame alone (its own size, transparent colour as
  // alpha 0), from the strip; empty when the frame is not decoded.
  std::vector<std::uint32_t> framePixels(int n) const;

 private:
  void drawFrameInto(std::vector<std::uint32_t>& target, int n) const;
  std::vector<std::uint32_t> saved_;  // the rectangle under a disposal-3 frame
};

}  // namespace controls
