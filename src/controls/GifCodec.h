#pragma once
// LZW coding of GIF image data: the bounds-checked decoder that turns one
// image span into palette indices, and the hashed encoder of the writer.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace controls {

// Decodes the image that starts at the image separator of `span` (image
// descriptor, optional local colour table, minimum code size, data
// sub-blocks) into `width` × `height` indices at `dst`, row r at
// dst + r × stride; interlaced images are put back in row order. Reads
// never leave the span. Damaged data (a bad code, a minimum code size
// outside 1..8, data that end early) stop the decoding: the pixels decoded
// so far stay, the others keep what they held. Returns whether every pixel
// was decoded.
bool decodeImage(std::span<const std::uint8_t> span, int width, int height, std::uint8_t* dst,
                 std::size_t stride);

// The writer's LZW encoder: minimum code size 8, a clear code first, the
// end code last, packed least significant bit first into sub-blocks of 254
// data bytes and a shorter last one (no empty sub-block, no terminator).
// Pixels row by row from the top, row r at pixels + r × stride.
std::vector<std::uint8_t> lzwEncode(const std::uint8_t* pixels, int width, int height, std::size_t stride);

}  // namespace controls
