#pragma once
// Zip packages no office program writes, built byte by byte: entries that
// inflate to hundreds of megabytes from a few hundred kilobytes (with honest
// or lying declared sizes) and entries whose names leave the package.

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/zip/package.h"
#include "spreadsheet_fixture.h"
#include "zip_bytes.h"

namespace hostile {

struct Entry {
  std::string name;
  std::string data;           // as stored (deflated when method is 8)
  std::uint32_t crc = 0;
  std::uint64_t size = 0;     // declared inflated size
  std::uint16_t method = 8;
};

inline std::string zip(const std::vector<Entry>& entries) {
  std::vector<zipbytes::EntryView> views;
  views.reserve(entries.size());
  for (const Entry& e : entries) views.push_back({e.name, e.data, e.crc, e.size, e.method});
  return zipbytes::zip(views);
}

inline Entry stored(const std::string& name, const std::string& bytes) {
  Entry e;
  e.name = name;
  e.data = bytes;
  e.size = bytes.size();
  e.method = 0;
  e.crc = zipbytes::crcOf(bytes);
  return e;
}

// Raw deflate of the bytes at the level (and zlib's memory level), ended
// by the flush: Z_FINISH a whole stream, Z_FULL_FLUSH one that goes on.
inline std::string deflated(const std::string& bytes, int level = 6, int flush = Z_FINISH, int memLevel = 8) {
  z_stream z{};
  deflateInit2(&z, level, Z_DEFLATED, -15, memLevel, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, static_cast<uLong>(bytes.size())) + 16, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, flush);
  out.resize(out.size() - z.avail_out);
  deflateEnd(&z);
  return out;
}

// An entry of `megabytes` MB of blanks: one deflated megabyte, repeated.
inline Entry bomb(const std::string& name, unsigned megabytes) {
  const std::string mb(1u << 20, ' ');
  const std::string block = deflated(mb, 9, Z_FULL_FLUSH, 9);
  Entry e;
  e.name = name;
  for (unsigned i = 0; i < megabytes; ++i) e.data += block;
  e.data += std::string("\x03\x00", 2);  // the final, empty block
  e.size = static_cast<std::uint64_t>(megabytes) << 20;
  const uLong one = ::crc32(0, reinterpret_cast<const Bytef*>(mb.data()), static_cast<uInt>(mb.size()));
  uLong crc = 0;
  for (unsigned i = 0; i < megabytes; ++i) crc = ::crc32_combine(crc, one, static_cast<z_off_t>(mb.size()));
  e.crc = static_cast<std::uint32_t>(crc);
  return e;
}

// The hand-written workbook with one more entry.
inline std::string workbookWith(const Entry& extra) {
  std::vector<Entry> entries;
  for (const auto& [name, bytes] : fixture::package().parts) entries.push_back(stored(name, bytes));
  entries.push_back(extra);
  return zip(entries);
}

}  // namespace hostile
