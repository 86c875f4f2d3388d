#include "platform/spreadsheet/package.h"

#include <zip.h>

#include <cstdio>
#include <vector>

namespace platform::xlsx {
namespace {

constexpr zip_uint64_t kMaxEntries = 20000;
constexpr zip_uint64_t kMaxPart = 256ull << 20;
constexpr zip_uint64_t kMaxTotal = 512ull << 20;
// Office parts (XML) deflate well, but not a thousandfold: an entry larger
// than a megabyte that inflates to more than 200 times its stored size is a
// zip bomb, refused before anything is inflated.
constexpr zip_uint64_t kRatioFloor = 1ull << 20;
constexpr zip_uint64_t kMaxRatio = 200;

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// A part name that would leave the package when unpacked or written back:
// absolute ("/x", "\\x", "C:x") or climbing with "..".
bool escapingName(std::string_view name) {
  if (name.empty()) return false;
  if (name.front() == '/' || name.front() == '\\') return true;
  if (name.size() >= 2 && name[1] == ':') return true;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = name.find_first_of("/\\", start);
    std::string_view seg = name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (seg == "..") return true;
    if (end == std::string_view::npos) return false;
    start = end + 1;
  }
}

}  // namespace

const std::string* Package::find(std::string_view name) const {
  for (const auto& p : parts)
    if (sameName(p.first, name)) return &p.second;
  return nullptr;
}

std::string* Package::find(std::string_view name) {
  for (auto& p : parts)
    if (sameName(p.first, name)) return &p.second;
  return nullptr;
}

void Package::set(const std::string& name, std::string bytes) {
  if (auto* p = find(name)) *p = std::move(bytes);
  else parts.emplace_back(name, std::move(bytes));
}

bool Package::remove(std::string_view name) {
  for (auto it = parts.begin(); it != parts.end(); ++it)
    if (sameName(it->first, name)) {
      parts.erase(it);
      return true;
    }
  return false;
}

bool readPackage(std::string_view bytes, Package& out) {
  out.parts.clear();
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &err);
  if (!src) {
    zip_error_fini(&err);
    return false;
  }
  zip_t* za = zip_open_from_source(src, ZIP_RDONLY, &err);
  if (!za) {
    zip_source_free(src);
    zip_error_fini(&err);
    return false;
  }
  zip_error_fini(&err);
  bool ok = true;
  zip_int64_t n = zip_get_num_entries(za, 0);
  if (n < 0 || static_cast<zip_uint64_t>(n) > kMaxEntries) ok = false;
  // The central directory first: names and declared sizes are checked
  // before any entry is inflated.
  std::vector<zip_stat_t> stats;
  zip_uint64_t declared = 0, stored = 0;
  for (zip_int64_t i = 0; ok && i < n; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
        escapingName(st.name)) {
      ok = false;
      break;
    }
    if ((st.valid & ZIP_STAT_SIZE) && (st.valid & ZIP_STAT_COMP_SIZE)) {
      declared += st.size;
      stored += st.comp_size;
      // Many small entries together count as one.
      auto bomb = [](zip_uint64_t size, zip_uint64_t comp) { return size > kRatioFloor && size / kMaxRatio > comp; };
      if (st.size > kMaxPart || declared > kMaxTotal || bomb(st.size, st.comp_size) || bomb(declared, stored))
        ok = false;
    }
    stats.push_back(st);
  }
  zip_uint64_t total = 0;
  for (zip_int64_t i = 0; ok && i < n; ++i) {
    const zip_stat_t& st = stats[static_cast<std::size_t>(i)];
    std::string name = st.name;
    if (name.empty() || name.back() == '/') continue;
    if (out.find(name)) continue;  // a repeated name: the first one holds
    zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
    if (!f) {
      ok = false;
      break;
    }
    std::string data;
    char buf[65536];
    for (;;) {
      zip_int64_t r = zip_fread(f, buf, sizeof buf);
      if (r < 0) {
        ok = false;
        break;
      }
      if (r == 0) break;
      data.append(buf, static_cast<std::size_t>(r));
      total += static_cast<zip_uint64_t>(r);
      // Declared sizes can lie: an entry that inflates past its declared
      // size, or past the limits, stops here.
      const bool pastDeclared = (st.valid & ZIP_STAT_SIZE) && data.size() > st.size;
      if (pastDeclared || data.size() > kMaxPart || total > kMaxTotal) {
        ok = false;
        break;
      }
    }
    zip_fclose(f);
    if (ok) out.parts.emplace_back(std::move(name), std::move(data));
  }
  zip_discard(za);
  if (!ok) out.parts.clear();
  return ok;
}

std::optional<std::string> writePackage(const Package& p, bool compress) {
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* mem = zip_source_buffer_create(nullptr, 0, 0, &err);
  if (!mem) {
    zip_error_fini(&err);
    return std::nullopt;
  }
  zip_source_keep(mem);
  zip_t* za = zip_open_from_source(mem, ZIP_TRUNCATE, &err);
  zip_error_fini(&err);
  if (!za) {
    zip_source_free(mem);
    zip_source_free(mem);
    return std::nullopt;
  }
  bool ok = true;
  for (const auto& [name, data] : p.parts) {
    zip_source_t* s = zip_source_buffer(za, data.data(), data.size(), 0);
    if (!s) {
      ok = false;
      break;
    }
    zip_int64_t idx = zip_file_add(za, name.c_str(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (idx < 0) {
      zip_source_free(s);
      ok = false;
      break;
    }
    zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, compress ? 6 : 0);
    zip_file_set_mtime(za, static_cast<zip_uint64_t>(idx), 315532800 + 43200, 0);  // 1980-01-01, as office programs write
  }
  if (!ok) {
    zip_discard(za);
    zip_source_free(mem);
    return std::nullopt;
  }
  if (zip_close(za) != 0) {
    zip_discard(za);
    zip_source_free(mem);
    return std::nullopt;
  }
  std::optional<std::string> out;
  if (zip_source_open(mem) == 0) {
    zip_source_seek(mem, 0, SEEK_END);
    zip_int64_t size = zip_source_tell(mem);
    zip_source_seek(mem, 0, SEEK_SET);
    if (size >= 0) {
      std::string data(static_cast<std::size_t>(size), '\0');
      zip_int64_t got = size ? zip_source_read(mem, data.data(), static_cast<zip_uint64_t>(size)) : 0;
      if (got == size) out = std::move(data);
    }
    zip_source_close(mem);
  }
  zip_source_free(mem);
  return out;
}

}  // namespace platform::xlsx
