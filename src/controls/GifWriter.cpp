#include "controls/GifWriter.h"

#include "controls/GifCodec.h"

namespace controls {
namespace {

void putWord(std::vector<std::uint8_t>& out, int v) {
  out.push_back(static_cast<std::uint8_t>(v & 255));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 255));
}

// The size field of a table of n colours (n a power of two, 2..256); -1 otherwise.
int sizeField(std::size_t n) {
  for (int k = 0; k < 8; ++k)
    if (n == (2u << k)) return k;
  return -1;
}

void putTable(std::vector<std::uint8_t>& out, const std::vector<std::uint32_t>& colors) {
  for (std::uint32_t c : colors) {
    out.push_back(static_cast<std::uint8_t>((c >> 16) & 255));
    out.push_back(static_cast<std::uint8_t>((c >> 8) & 255));
    out.push_back(static_cast<std::uint8_t>(c & 255));
  }
}

}  // namespace

std::vector<std::uint8_t> writeFrameStream(const IndexView& frame, const ColorTable& colors,
                                           std::optional<std::uint8_t> transparentIndex) {
  std::vector<std::uint8_t> out;
  if (!frame.pixels || frame.width < 1 || frame.height < 1 || frame.width > 65535 || frame.height > 65535)
    return out;
  const std::int32_t count = colors[256];
  if (count < 0 || count > 256) return out;
  out.reserve(static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height) / 2 + 801);
  const std::uint8_t header[6] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61};
  out.insert(out.end(), header, header + 6);
  putWord(out, frame.width);
  putWord(out, frame.height);
  out.push_back(0x87);
  out.push_back(0);
  out.push_back(0);
  out.resize(13 + 768, 0);
  for (std::int32_t j = 0; j < count; ++j) {
    const std::int32_t c = colors[static_cast<std::size_t>(j)];
    out[static_cast<std::size_t>(13 + 3 * j)] = static_cast<std::uint8_t>((c / 65536) & 255);
    out[static_cast<std::size_t>(14 + 3 * j)] = static_cast<std::uint8_t>((c / 256) & 255);
    out[static_cast<std::size_t>(15 + 3 * j)] = static_cast<std::uint8_t>(c & 255);
  }
  if (transparentIndex) {
    const std::uint8_t gce[8] = {0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, *transparentIndex, 0x00};
    out.insert(out.end(), gce, gce + 8);
  }
  out.push_back(0x2C);
  putWord(out, 0);
  putWord(out, 0);
  putWord(out, frame.width);
  putWord(out, frame.height);
  out.push_back(0x00);
  out.push_back(8);
  const std::vector<std::uint8_t> data = lzwEncode(frame.pixels, frame.width, frame.height, frame.stride);
  out.insert(out.end(), data.begin(), data.end());
  out.push_back(0x00);
  out.push_back(0x3B);
  return out;
}

std::vector<std::uint8_t> writeAnimation(const Animation& a) {
  std::vector<std::uint8_t> out;
  if (a.width < 0 || a.height < 0 || a.width > 65535 || a.height > 65535) return {};
  const int globalField = a.globalColors.empty() ? -1 : sizeField(a.globalColors.size());
  if (!a.globalColors.empty() && globalField < 0) return {};
  const std::uint8_t header[6] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61};
  out.insert(out.end(), header, header + 6);
  putWord(out, a.width);
  putWord(out, a.height);
  out.push_back(globalField < 0 ? 0x70 : static_cast<std::uint8_t>(0xF0 | globalField));
  out.push_back(0);
  out.push_back(0);
  if (globalField >= 0) putTable(out, a.globalColors);
  if (a.loops) {
    const std::uint8_t app[14] = {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    out.insert(out.end(), app, app + 14);
    out.push_back(3);
    out.push_back(1);
    putWord(out, *a.loops);
    out.push_back(0);
  }
  for (const AnimationFrame& f : a.frames) {
    if (f.width < 0 || f.height < 0 || f.width > 65535 || f.height > 65535 || f.left < 0 || f.top < 0 ||
        f.left > 65535 || f.top > 65535 || f.disposal < 0 || f.disposal > 7 ||
        f.indices.size() != static_cast<std::size_t>(f.width) * static_cast<std::size_t>(f.height))
      return {};
    const int localField = f.localColors.empty() ? -1 : sizeField(f.localColors.size());
    if (!f.localColors.empty() && localField < 0) return {};
    if (globalField < 0 && localField < 0) return {};
    if (f.withControlExtension || f.transparentIndex) {
      out.push_back(0x21);
      out.push_back(0xF9);
      out.push_back(4);
      out.push_back(static_cast<std::uint8_t>((f.disposal << 2) | (f.transparentIndex ? 1 : 0)));
      putWord(out, f.delayCentiseconds);
      out.push_back(f.transparentIndex.value_or(0));
      out.push_back(0);
    }
    out.push_back(0x2C);
    putWord(out, f.left);
    putWord(out, f.top);
    putWord(out, f.width);
    putWord(out, f.height);
    out.push_back(localField < 0 ? 0x00 : static_cast<std::uint8_t>(0x80 | localField));
    if (localField >= 0) putTable(out, f.localColors);
    out.push_back(8);
    if (f.width > 0 && f.height > 0) {
      const std::vector<std::uint8_t> data =
          lzwEncode(f.indices.data(), f.width, f.height, static_cast<std::size_t>(f.width));
      out.insert(out.end(), data.begin(), data.end());
    }
    out.push_back(0);
  }
  out.push_back(0x3B);
  return out;
}

}  // namespace controls
