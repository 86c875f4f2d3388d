#pragma once
// The GIF writer: one frame of the loaded animation as a complete one-image
// GIF89a stream (the frame alone, its colour table as the 256-entry global
// table, its transparent colour), and the animation writer the build tools
// use for pictures of our own.

#include <cstdint>
#include <optional>
#include <vector>

#include "controls/GifReader.h"

namespace controls {

// One frame's indices: width × height bytes, row r at pixels + r × stride.
struct IndexView {
  const std::uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  std::size_t stride = 0;
};

// The one-image stream of a frame: `colors` is the frame's colour table
// (entries as 0x00RRGGBB, entry 256 the count); a transparent index adds a
// graphic control extension. Empty when the frame cannot be written.
std::vector<std::uint8_t> writeFrameStream(const IndexView& frame, const ColorTable& colors,
                                           std::optional<std::uint8_t> transparentIndex);

// One frame of an animation written by writeAnimation.
struct AnimationFrame {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<std::uint8_t> indices;  // width × height, top row first
  int delayCentiseconds = 0;
  int disposal = 0;
  std::optional<std::uint8_t> transparentIndex;
  std::vector<std::uint32_t> localColors;  // 0x00RRGGBB, a power of two from 2 to 256; empty: the global table
  bool withControlExtension = true;
};

struct Animation {
  int width = 0, height = 0;                // logical screen
  std::vector<std::uint32_t> globalColors;  // 0x00RRGGBB, a power of two from 2 to 256, or empty
  std::optional<int> loops;                 // a looping block when set (0 endless)
  std::vector<AnimationFrame> frames;
};

// A GIF89a file of the animation; empty when a frame or a table is malformed.
std::vector<std::uint8_t> writeAnimation(const Animation& a);

}  // namespace controls
