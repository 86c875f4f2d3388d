#pragma once
// The GIF87a/GIF89a stream reader of the animated picture control. It walks
// the block structure of a file held in memory and fills the frame table,
// the colour tables, the loop count, the canvas size and the byte span of
// every image; the compressed image data stay in the source bytes.
//
// Positions (SpanStart, StripX before decoding) are 1-based in the source,
// as the frame decoder and the tests count them.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace controls {

struct FrameInfo {
  std::int32_t ImageLeft = 0;
  std::int32_t ImageTop = 0;
  std::int32_t ImageWidth = 0;
  std::int32_t ImageHeight = 0;
  std::int32_t DelayMs = 0;       // hundredths of the graphic control extension × 10
  std::int32_t ColorTableNo = 0;  // 0 global, k the k-th local table
  // Before decoding: 1-based source position of the frame's first byte
  // (its graphic control extension, or its image separator); after
  // decoding: the frame's first column in the frame strip.
  std::int32_t StripX = 0;
  std::uint8_t TransparentIndex = 0;
  std::uint8_t HasTransparency = 0;
  std::uint8_t DisposalMethod = 0;  // 0 none, 1 keep, 2 background, 3 previous
};

struct ImageSpan {
  std::int32_t SpanLength = 0;  // image separator up to and including the data terminator
  std::int32_t SpanStart = 0;   // 1-based position of the image separator
};

// One colour table column: entries 0..255 as 0x00RRGGBB, entry 256 the count.
using ColorTable = std::array<std::int32_t, 257>;

struct ColorTableSet {
  std::int32_t LoadedTable = 0;
  std::vector<ColorTable> ColorTables;  // [0] the global table (count 0 when absent)
};

struct AnimationHeader {
  std::int32_t CanvasWidth = 0;
  std::int32_t CanvasHeight = 0;
  std::int32_t Loops = 0;
  float DisplayScaleX = 0;
  float DisplayScaleY = 0;
};

// Frame numbers are 16-bit in the stored model: the span table may not pass
// 32767 entries, which leaves at most this many frames.
constexpr int kMaxFrames = 32764;

struct GifParse {
  AnimationHeader header;
  std::vector<FrameInfo> frames;
  std::vector<ImageSpan> spans;
  ColorTableSet tables;
  bool hasGlobalTable = false;
};

// Parses the source into `out` (reset first) and returns the number of
// frames found; 0 for a wrong signature or an image without any colour
// table. Reading past the end ends the parse with the frames completed.
int parseGif(std::span<const std::uint8_t> source, GifParse& out);

}  // namespace controls
