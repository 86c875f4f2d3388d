#pragma once
// Zip files built byte by byte, as no zip library writes them: each entry
// with the bytes, sizes and CRC-32 it is given (true or not), then the
// directory, and a zip64 end record when there are more entries than the
// end record can count.

#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zipbytes {

// An entry as it goes into the file: its bytes as stored (deflated when
// method is 8), the CRC-32 and inflated size it declares.
struct EntryView {
  std::string_view name, data;
  std::uint32_t crc = 0;
  std::uint64_t size = 0;
  std::uint16_t method = 8;
};

inline void put16(std::string& s, unsigned v) {
  s += static_cast<char>(v & 255);
  s += static_cast<char>((v >> 8) & 255);
}
inline void put32(std::string& s, std::uint32_t v) {
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}

inline std::uint32_t crcOf(std::string_view bytes) {
  return static_cast<std::uint32_t>(
      ::crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<z_size_t>(bytes.size())));
}

inline std::string zip(const std::vector<EntryView>& entries) {
  std::string out, dir;
  for (const EntryView& e : entries) {
    const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
    auto header = [&](std::string& s, bool central) {
      put32(s, central ? 0x02014b50 : 0x04034b50);
      if (central) put16(s, 20);
      put16(s, 20);
      put16(s, 0x0800);  // UTF-8 names
      put16(s, e.method);
      put16(s, 0);
      put16(s, 0x21);
      put32(s, e.crc);
      put32(s, static_cast<std::uint32_t>(e.data.size()));
      put32(s, static_cast<std::uint32_t>(e.size));
      put16(s, static_cast<unsigned>(e.name.size()));
      put16(s, 0);
      if (central) {
        put16(s, 0);
        put16(s, 0);
        put16(s, 0);
        put32(s, 0);
        put32(s, offset);
      }
      s += e.name;
    };
    header(out, false);
    out += e.data;
    header(dir, true);
  }
  const std::uint32_t dirOffset = static_cast<std::uint32_t>(out.size());
  out += dir;
  // More entries than the end record can count: the zip64 end record
  // counts them, and its locator points to it.
  const bool many = entries.size() >= 0xFFFF;
  if (many) {
    const std::uint32_t at = static_cast<std::uint32_t>(out.size());
    auto put64 = [&](std::uint64_t v) {
      put32(out, static_cast<std::uint32_t>(v));
      put32(out, static_cast<std::uint32_t>(v >> 32));
    };
    put32(out, 0x06064b50);
    put64(44);
    put16(out, 45);
    put16(out, 45);
    put32(out, 0);
    put32(out, 0);
    put64(entries.size());
    put64(entries.size());
    put64(dir.size());
    put64(dirOffset);
    put32(out, 0x07064b50);
    put32(out, 0);
    put64(at);
    put32(out, 1);
  }
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  put16(out, many ? 0xFFFF : static_cast<unsigned>(entries.size()));
  put16(out, many ? 0xFFFF : static_cast<unsigned>(entries.size()));
  put32(out, static_cast<std::uint32_t>(dir.size()));
  put32(out, dirOffset);
  put16(out, 0);
  return out;
}

// A package of the parts, in their order, every one stored as it is.
inline std::string storedZip(const std::vector<std::pair<std::string_view, std::string_view>>& parts) {
  std::vector<EntryView> entries;
  entries.reserve(parts.size());
  for (const auto& [name, bytes] : parts) entries.push_back({name, bytes, crcOf(bytes), bytes.size(), 0});
  return zip(entries);
}

}  // namespace zipbytes
