#include "platform/spreadsheet/package.h"

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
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

// The central directory: names and declared sizes are checked before any
// entry is inflated.
bool readDirectory(zip_t* za, std::vector<zip_stat_t>& stats) {
  zip_int64_t n = zip_get_num_entries(za, 0);
  if (n < 0 || static_cast<zip_uint64_t>(n) > kMaxEntries) return false;
  zip_uint64_t declared = 0, stored = 0;
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
        escapingName(st.name))
      return false;
    if ((st.valid & ZIP_STAT_SIZE) && (st.valid & ZIP_STAT_COMP_SIZE)) {
      declared += st.size;
      stored += st.comp_size;
      // Many small entries together count as one.
      auto bomb = [](zip_uint64_t size, zip_uint64_t comp) { return size > kRatioFloor && size / kMaxRatio > comp; };
      // Compressing never grows data by more than a little (deflate a few
      // bytes a block, the other methods a percent or so): an entry stored
      // larger than it declares to inflate to lies about its size.
      const bool liar = st.comp_size > st.size + st.size / 64 + 1024;
      if (st.size > kMaxPart || declared > kMaxTotal || bomb(st.size, st.comp_size) || bomb(declared, stored) || liar)
        return false;
    }
    stats.push_back(st);
  }
  return true;
}

// A new, empty archive written into memory; `mem` holds what zip_close
// writes (read it with takeWritten). Null when either cannot be made.
zip_t* openWriter(zip_source_t*& mem) {
  zip_error_t err;
  zip_error_init(&err);
  mem = zip_source_buffer_create(nullptr, 0, 0, &err);
  if (!mem) {
    zip_error_fini(&err);
    return nullptr;
  }
  zip_source_keep(mem);
  zip_t* za = zip_open_from_source(mem, ZIP_TRUNCATE, &err);
  zip_error_fini(&err);
  if (!za) {
    zip_source_free(mem);
    zip_source_free(mem);
    mem = nullptr;
  }
  return za;
}

// The bytes of a package that zip_close has written into `mem`, which it
// then frees.
std::optional<std::string> takeWritten(zip_source_t* mem) {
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
  std::vector<zip_stat_t> stats;
  bool ok = readDirectory(za, stats);
  const zip_int64_t n = static_cast<zip_int64_t>(stats.size());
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
  zip_source_t* mem = nullptr;
  zip_t* za = openWriter(mem);
  if (!za) return std::nullopt;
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
  return takeWritten(mem);
}

}  // namespace platform::xlsx

// ---------------------------------------------------------------------------
// LazyPackage

namespace platform::xlsx {
namespace {

std::string lowerName(std::string_view n) {
  std::string r(n);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return r;
}

constexpr time_t kStoredTime = 315532800 + 43200;  // 1980-01-01, as office programs write

// A part still in the archive, inflated as it is read; more bytes than the
// directory declared is a damaged part.
class ZipStream : public LazyPackage::Stream {
 public:
  ZipStream(zip_file_t* f, std::uint64_t declared, bool* damaged) : f_(f), left_(declared), damaged_(damaged) {}
  ~ZipStream() override { zip_fclose(f_); }
  long read(char* buf, std::size_t n) override {
    if (failed_) return -1;
    zip_int64_t r = zip_fread(f_, buf, n);
    if (r < 0 || static_cast<std::uint64_t>(r) > left_) {
      failed_ = true;
      *damaged_ = true;
      return -1;
    }
    left_ -= static_cast<std::uint64_t>(r);
    return static_cast<long>(r);
  }

 private:
  zip_file_t* f_;
  std::uint64_t left_;
  bool* damaged_;
  bool failed_ = false;
};

class MemoryStream : public LazyPackage::Stream {
 public:
  explicit MemoryStream(std::string bytes) : bytes_(std::move(bytes)) {}
  long read(char* buf, std::size_t n) override {
    const std::size_t k = std::min(n, bytes_.size() - pos_);
    std::memcpy(buf, bytes_.data() + pos_, k);
    pos_ += k;
    return static_cast<long>(k);
  }

 private:
  std::string bytes_;
  std::size_t pos_ = 0;
};

}  // namespace

struct LazyPackage::Archive {
  zip_t* za = nullptr;
  ~Archive() {
    if (za) zip_discard(za);
  }
};

LazyPackage::LazyPackage() = default;
LazyPackage::~LazyPackage() = default;

void LazyPackage::clear() {
  archive_.reset();
  std::string().swap(source_);
  parts_.clear();
  byName_.clear();
  damaged_ = false;
}

bool LazyPackage::open(std::string bytes) {
  clear();
  source_ = std::move(bytes);
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(source_.data(), source_.size(), 0, &err);
  zip_t* za = src ? zip_open_from_source(src, ZIP_RDONLY, &err) : nullptr;
  zip_error_fini(&err);
  if (!za) {
    if (src) zip_source_free(src);
    clear();
    return false;
  }
  archive_ = std::make_unique<Archive>();
  archive_->za = za;
  std::vector<zip_stat_t> stats;
  if (!readDirectory(za, stats)) {
    clear();
    return false;
  }
  for (const zip_stat_t& st : stats) {
    std::string name = st.name;
    if (name.empty() || name.back() == '/') continue;
    // An entry that needs a password or a method the library lacks could
    // never be read.
    if (((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) ||
        ((st.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(st.comp_method, 0))) {
      clear();
      return false;
    }
    std::string key = lowerName(name);
    if (byName_.count(key)) continue;  // a repeated name: the first one holds
    Part p;
    p.name = std::move(name);
    p.index = st.index;
    p.declared = (st.valid & ZIP_STAT_SIZE) ? st.size : kMaxPart;
    p.inSource = true;
    byName_.emplace(std::move(key), parts_.size());
    parts_.push_back(std::move(p));
  }
  return true;
}

LazyPackage::Part* LazyPackage::part(std::string_view name) {
  auto it = byName_.find(lowerName(name));
  return it == byName_.end() ? nullptr : &parts_[it->second];
}
const LazyPackage::Part* LazyPackage::part(std::string_view name) const {
  auto it = byName_.find(lowerName(name));
  return it == byName_.end() ? nullptr : &parts_[it->second];
}

bool LazyPackage::contains(std::string_view name) const { return part(name) != nullptr; }

std::uint64_t LazyPackage::declaredSize(std::string_view name) const {
  const Part* p = part(name);
  if (!p) return 0;
  return p->changed || p->kept ? p->bytes.size() : p->declared;
}

bool LazyPackage::inflate(const Part& p, std::string& out) {
  out.clear();
  std::unique_ptr<Stream> in = stream(p.name);
  if (!in) return false;
  char buf[65536];
  for (;;) {
    long r = in->read(buf, sizeof buf);
    if (r < 0) {
      out.clear();
      return false;
    }
    if (r == 0) return true;
    out.append(buf, static_cast<std::size_t>(r));
  }
}

const std::string* LazyPackage::find(std::string_view name) {
  Part* p = part(name);
  if (!p) return nullptr;
  if (!p->changed && !p->kept) {
    if (p->unreadable || !inflate(*p, p->bytes)) {
      p->unreadable = true;
      return nullptr;
    }
    p->kept = true;
  }
  return &p->bytes;
}

bool LazyPackage::read(std::string_view name, std::string& out) {
  Part* p = part(name);
  if (!p) return false;
  if (p->changed || p->kept) {
    out = p->bytes;
    return true;
  }
  return inflate(*p, out);
}

void LazyPackage::set(const std::string& name, std::string bytes) {
  if (Part* p = part(name)) {
    p->bytes = std::move(bytes);
    p->changed = true;
    return;
  }
  Part p;
  p.name = name;
  p.bytes = std::move(bytes);
  p.changed = true;
  byName_.emplace(lowerName(name), parts_.size());
  parts_.push_back(std::move(p));
}

bool LazyPackage::remove(std::string_view name) {
  auto it = byName_.find(lowerName(name));
  if (it == byName_.end()) return false;
  Part& p = parts_[it->second];
  p.removed = true;
  std::string().swap(p.bytes);
  byName_.erase(it);
  return true;
}

std::vector<std::string> LazyPackage::names() const {
  std::vector<std::string> out;
  for (const Part& p : parts_)
    if (!p.removed) out.push_back(p.name);
  return out;
}

std::unique_ptr<LazyPackage::Stream> LazyPackage::stream(std::string_view name) {
  Part* p = part(name);
  if (!p) return nullptr;
  if (p->changed || p->kept) return std::make_unique<MemoryStream>(p->bytes);
  zip_file_t* f = archive_ ? zip_fopen_index(archive_->za, p->index, 0) : nullptr;
  if (!f) {
    damaged_ = true;
    return nullptr;
  }
  return std::make_unique<ZipStream>(f, p->declared, &damaged_);
}

std::optional<std::string> LazyPackage::write(std::string_view first) {
  zip_source_t* mem = nullptr;
  zip_t* za = openWriter(mem);
  if (!za) return std::nullopt;
  std::vector<const Part*> order;
  if (const Part* f = part(first)) order.push_back(f);
  for (const Part& p : parts_)
    if (!p.removed && &p != (order.empty() ? nullptr : order.front())) order.push_back(&p);
  bool ok = true;
  for (const Part* p : order) {
    const bool copied = p->inSource && !p->changed;
    zip_source_t* s = copied ? zip_source_zip(za, archive_->za, p->index, ZIP_FL_COMPRESSED, 0, -1)
                             : zip_source_buffer(za, p->bytes.data(), p->bytes.size(), 0);
    if (!s) {
      ok = false;
      break;
    }
    zip_int64_t idx = zip_file_add(za, p->name.c_str(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (idx < 0) {
      zip_source_free(s);
      ok = false;
      break;
    }
    if (!copied) zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), ZIP_CM_DEFLATE, 6);
    zip_file_set_mtime(za, static_cast<zip_uint64_t>(idx), kStoredTime, 0);
  }
  if (!ok || zip_close(za) != 0) {
    zip_discard(za);
    zip_source_free(mem);
    return std::nullopt;
  }
  return takeWritten(mem);
}

}  // namespace platform::xlsx
