// The picture reader on arbitrary bytes: JPEG, PNG and BMP by content.
// Whatever it reads is written back as PNG and read again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/pictures.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto pic = platform::decodePicture(bytes);
  if (!pic || static_cast<std::size_t>(pic->width) * static_cast<std::size_t>(pic->height) > 1u << 20) return 0;
  if (auto png = platform::encodePng(*pic)) {
    auto back = platform::decodePicture(*png);
    if (!back || back->pixels != pic->pixels) __builtin_trap();
  }
  return 0;
}
