/*
 * Reads and writes compound files, containers that keep several named byte streams in chains of
 * fixed-size sectors. For reading, open checks the header and loads the FAT, then the directory,
 * the mini FAT and the mini stream, whose sectors are found through that FAT; stream looks up an
 * entry by name and has chain gather its bytes. For writing, writeCompoundFile sizes the regions
 * first, hands out consecutive sectors, and fills in the FAT and header once the positions are
 * known. Both directions keep non-empty streams under 4096 bytes in 64-byte mini sectors.
 */
#include "platform/spreadsheet/compoundfile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>

namespace platform::xlsx {
namespace {

constexpr unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
// These markers are the highest 32-bit values, above any table size here, so a plain "s >=
// fat.size()" test rejects them as sector numbers.
constexpr unsigned kFree = 0xFFFFFFFFu, kEnd = 0xFFFFFFFEu, kFatSect = 0xFFFFFFFDu, kDifSect = 0xFFFFFFFCu;
constexpr unsigned kNoStream = 0xFFFFFFFFu;
constexpr unsigned long long kMaxStream = 1ull << 31;  // far above any workbook

// Little-endian read. Past the end it yields kEnd, so a table cut short by the end of the file
// reads as chain ends instead of failing here.
unsigned le32(std::string_view b, std::size_t at) {
  if (at + 4 > b.size()) return kEnd;
  auto u = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(b[at + i])); };
  return u(0) | (u(1) << 8) | (u(2) << 16) | (u(3) << 24);
}
unsigned le16(std::string_view b, std::size_t at) {
  if (at + 2 > b.size()) return 0;
  return static_cast<unsigned char>(b[at]) | (static_cast<unsigned>(static_cast<unsigned char>(b[at + 1])) << 8);
}
void put32(std::string& b, std::size_t at, unsigned v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
void put16(std::string& b, std::size_t at, unsigned v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

// Folds ASCII letters only: "book" matches "BOOK", but accented letters must match exactly. Lookup
// and tree order share this folding, so names that compare equal in one do so in the other.
char16_t upper(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }
bool sameName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}
// The order of the directory's red-black tree: shorter names first, then
// by upper-cased code units.
bool nameLess(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return a.size() < b.size();
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return upper(a[i]) < upper(b[i]);
  return false;
}

}  // namespace

bool isCompoundFile(std::string_view bytes) {
  return bytes.size() >= 512 && std::memcmp(bytes.data(), kSignature, 8) == 0;
}

// Collects the sector numbers of a whole chain. A start of kEnd succeeds with an empty list, so
// callers that need data must check for that. The length limit stops a chain that loops back on
// itself.
bool CompoundFileReader::fatChain(const std::vector<unsigned>& fat, unsigned start, std::vector<unsigned>& out) const {
  out.clear();
  unsigned s = start;
  while (s != kEnd) {
    if (s >= fat.size() || out.size() > fat.size()) return false;  // out of range or a loop
    out.push_back(s);
    s = fat[s];
  }
  return true;
}

// Call stream only after this has returned true: a failure part way can leave some tables already
// filled.
bool CompoundFileReader::open(std::string_view bytes) {
  bytes_ = bytes;
  fat_.clear();
  miniFat_.clear();
  entries_.clear();
  miniStream_.clear();
  if (!isCompoundFile(bytes)) return false;
  if (le16(bytes, 0x1C) != 0xFFFE) return false;
  unsigned major = le16(bytes, 0x1A);
  sectorShift_ = le16(bytes, 0x1E);
  miniShift_ = le16(bytes, 0x20);
  if (!((major == 3 && sectorShift_ == 9) || (major == 4 && sectorShift_ == 12))) return false;
  if (miniShift_ != 6) return false;
  const std::size_t sector = std::size_t{1} << sectorShift_;
  if (bytes.size() < sector) return false;
  // Counts the sectors after the header, including a partial last one. With 512-byte sectors, 1300
  // bytes give (788 + 511) / 512 = 2, the second holding just 276 bytes.
  sectorCount_ = (bytes.size() - sector + sector - 1) / sector;
  unsigned fatSectors = le32(bytes, 0x2C);
  unsigned dirStart = le32(bytes, 0x30);
  cutoff_ = le32(bytes, 0x38);
  unsigned miniFatStart = le32(bytes, 0x3C);
  unsigned miniFatSectors = le32(bytes, 0x40);
  unsigned difatStart = le32(bytes, 0x44);
  unsigned difatSectors = le32(bytes, 0x48);
  // The counts come from the file, so they are bounded by its real sector count before they steer
  // loops or reserve memory.
  if (cutoff_ != 4096 || fatSectors > sectorCount_ || difatSectors > sectorCount_ || miniFatSectors > sectorCount_)
    return false;

  // The sectors of the FAT: 109 in the header, the rest in the DIFAT chain.
  std::vector<unsigned> fatList;
  for (unsigned i = 0; i < 109 && fatList.size() < fatSectors; ++i) fatList.push_back(le32(bytes, 0x4C + 4 * i));
  unsigned d = difatStart;
  // The last word of a DIFAT sector links to the next one, which leaves 127 FAT sector numbers in
  // a 512-byte sector.
  const std::size_t perDifat = sector / 4 - 1;
  for (unsigned n = 0; fatList.size() < fatSectors; ++n) {
    if (n >= difatSectors || d >= sectorCount_) return false;
    // Sector 0 follows the header, which fills one sector-sized slot, hence the + 1 wherever a
    // sector number becomes a file offset.
    std::size_t base = (std::size_t{d} + 1) << sectorShift_;
    for (std::size_t i = 0; i < perDifat && fatList.size() < fatSectors; ++i) fatList.push_back(le32(bytes, base + 4 * i));
    d = le32(bytes, base + 4 * perDifat);
  }
  fat_.reserve(fatList.size() * (sector / 4));
  for (unsigned s : fatList) {
    if (s >= sectorCount_) return false;
    std::size_t base = (std::size_t{s} + 1) << sectorShift_;
    for (std::size_t i = 0; i < sector / 4; ++i) fat_.push_back(le32(bytes, base + 4 * i));
  }
  // FAT sectors usually describe more sectors than the file has. Dropping the surplus means a
  // number below fat_.size() also names a sector that begins inside the file.
  if (fat_.size() > sectorCount_) fat_.resize(static_cast<std::size_t>(sectorCount_));

  // Directory entries, 128 bytes each.
  std::vector<unsigned> dirChain;
  if (!fatChain(fat_, dirStart, dirChain) || dirChain.empty()) return false;
  for (unsigned s : dirChain) {
    std::size_t base = (std::size_t{s} + 1) << sectorShift_;
    for (std::size_t off = 0; off + 128 <= sector; off += 128) {
      std::size_t at = base + off;
      if (at + 128 > bytes.size()) return false;
      Entry e;
      // The stored length is in bytes and counts the terminator. It is capped at the 64-byte
      // field, and a zero unit ends the name early.
      unsigned nameBytes = le16(bytes, at + 64);
      if (nameBytes > 64) nameBytes = 64;
      for (unsigned i = 0; i + 1 < nameBytes; i += 2) {
        char16_t c = static_cast<char16_t>(le16(bytes, at + i));
        if (c == 0) break;
        e.name.push_back(c);
      }
      e.type = static_cast<unsigned char>(bytes[at + 66]);
      e.start = le32(bytes, at + 116);
      e.size = le32(bytes, at + 120);
      // The upper half of the size is used only with 4096-byte sectors; with 512-byte sectors it
      // is ignored.
      if (sectorShift_ == 12) e.size |= static_cast<unsigned long long>(le32(bytes, at + 124)) << 32;
      entries_.push_back(std::move(e));
    }
  }
  if (entries_.empty() || entries_[0].type != 5) return false;

  // The mini FAT and the mini stream (the root entry's data).
  std::vector<unsigned> mfChain;
  if (miniFatStart != kEnd && miniFatStart != kFree) {
    if (!fatChain(fat_, miniFatStart, mfChain)) return false;
    for (unsigned s : mfChain) {
      std::size_t base = (std::size_t{s} + 1) << sectorShift_;
      for (std::size_t i = 0; i < sector / 4; ++i) miniFat_.push_back(le32(bytes, base + 4 * i));
    }
  }
  const Entry& root = entries_[0];
  if (root.size > 0 && root.start != kEnd) {
    // The mini stream is itself an ordinary FAT chain, so it is read with mini false. It must be
    // loaded before any small stream can be fetched.
    auto ms = chain(root.start, root.size, false);
    if (!ms) return false;
    miniStream_ = std::move(*ms);
  }
  return true;
}

// Gathers size bytes by following the FAT or the mini FAT. The size decides where to stop, not the
// end mark: 1000 bytes in 512-byte sectors take 512, then 488, and later links are not followed. A
// chain that ends too soon, or takes more steps than the table has entries, gives nullopt.
std::optional<std::string> CompoundFileReader::chain(unsigned start, unsigned long long size, bool mini) const {
  if (size > kMaxStream) return std::nullopt;
  const auto& fat = mini ? miniFat_ : fat_;
  const std::size_t unit = std::size_t{1} << (mini ? miniShift_ : sectorShift_);
  // Sizes are compared with the data at hand before the reserve below, so a false size cannot
  // cause a huge allocation.
  if (size > bytes_.size() && !mini) return std::nullopt;
  if (mini && size > miniStream_.size()) return std::nullopt;
  std::string out;
  out.reserve(static_cast<std::size_t>(size));
  unsigned s = start;
  std::size_t steps = 0;
  while (out.size() < size) {
    if (s >= fat.size() || ++steps > fat.size()) return std::nullopt;
    std::size_t want = std::min<std::size_t>(unit, static_cast<std::size_t>(size - out.size()));
    if (mini) {
      std::size_t at = std::size_t{s} << miniShift_;
      if (at + want > miniStream_.size()) return std::nullopt;
      out.append(miniStream_, at, want);
    } else {
      std::size_t at = (std::size_t{s} + 1) << sectorShift_;
      if (at + want > bytes_.size()) return std::nullopt;
      out.append(bytes_.substr(at, want));
    }
    s = fat[s];
  }
  return out;
}

// Searches the entries in file order and ignores the tree links, so the first of several equal
// names wins. An empty stream returns an empty string without using its start sector; nullopt
// means either not found or not readable.
std::optional<std::string> CompoundFileReader::stream(std::u16string_view name) const {
  for (std::size_t i = 1; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    if (e.type != 2 || !sameName(e.name, name)) continue;
    if (e.size == 0) return std::string();
    return chain(e.start, e.size, e.size < cutoff_);
  }
  return std::nullopt;
}

std::string writeCompoundFile(const std::vector<std::pair<std::u16string, std::string>>& streams) {
  constexpr std::size_t S = 512, M = 64;
  const std::size_t n = streams.size();
  // Small streams go to the mini stream, the others to sectors of their own.
  std::string mini;
  std::vector<unsigned> miniFat;
  std::vector<unsigned> start(n, kEnd);
  for (std::size_t i = 0; i < n; ++i) {
    const std::string& data = streams[i].second;
    if (data.empty() || data.size() >= 4096) continue;
    // The mini stream is padded to whole 64-byte units after each stream, so the current miniFat
    // size is also the next stream's first mini sector. A 100-byte stream takes two units and its
    // chain reads first + 1, kEnd.
    unsigned first = static_cast<unsigned>(miniFat.size());
    std::size_t count = (data.size() + M - 1) / M;
    for (std::size_t k = 0; k < count; ++k)
      miniFat.push_back(k + 1 < count ? static_cast<unsigned>(first + k + 1) : kEnd);
    start[i] = first;
    mini += data;
    mini.resize(miniFat.size() * M, '\0');
  }
  auto sectorsOf = [&](std::size_t bytes) { return (bytes + S - 1) / S; };
  std::size_t miniSectors = sectorsOf(mini.size());
  std::size_t bigSectors = 0;
  for (const auto& s : streams)
    if (s.second.size() >= 4096) bigSectors += sectorsOf(s.second.size());
  std::size_t miniFatSectors = sectorsOf(miniFat.size() * 4);
  // Four 128-byte entries fit a sector, and the root takes one: three streams need one sector,
  // four need two.
  std::size_t dirSectors = (n + 1 + 3) / 4;
  std::size_t body = miniSectors + bigSectors + miniFatSectors + dirSectors;
  std::size_t fatSectors = 0, difatSectors = 0;
  // FAT and DIFAT sectors need FAT entries too, so the counts are repeated until they settle. A
  // body of 128 sectors first gives one FAT sector; counting that one makes 129 entries, so two
  // are needed, and the next round confirms it.
  for (;;) {
    std::size_t f = (body + fatSectors + difatSectors + 127) / 128;
    std::size_t d = f > 109 ? (f - 109 + 126) / 127 : 0;
    if (f == fatSectors && d == difatSectors) break;
    fatSectors = f;
    difatSectors = d;
  }
  const std::size_t total = body + fatSectors + difatSectors;
  std::vector<unsigned> fat(fatSectors * 128, kFree);
  std::string out((total + 1) * S, '\0');
  unsigned next = 0;
  // Hands out the next run of sectors and chains them in order. A count of zero takes nothing and
  // returns kEnd, which write then skips.
  auto place = [&](std::size_t count) {
    unsigned first = next;
    for (std::size_t k = 0; k < count; ++k) fat[first + k] = k + 1 < count ? static_cast<unsigned>(first + k + 1) : kEnd;
    next += static_cast<unsigned>(count);
    return count ? first : kEnd;
  };
  // The data may be shorter than its run, because out was zero-filled; it must not be longer than
  // the sectors placed for it.
  auto write = [&](unsigned sector, std::string_view data) {
    if (sector != kEnd) std::memcpy(&out[(std::size_t{sector} + 1) * S], data.data(), data.size());
  };
  unsigned miniStart = place(miniSectors);
  write(miniStart, mini);
  for (std::size_t i = 0; i < n; ++i) {
    const std::string& data = streams[i].second;
    if (data.size() < 4096) continue;
    start[i] = place(sectorsOf(data.size()));
    write(start[i], data);
  }
  unsigned miniFatStart = place(miniFatSectors);
  {
    std::string b(miniFatSectors * S, '\0');
    // Slots after the last mini sector are marked free, since a zero would read as a link to mini
    // sector 0.
    for (std::size_t k = 0; k < miniFatSectors * 128; ++k) put32(b, 4 * k, k < miniFat.size() ? miniFat[k] : kFree);
    write(miniFatStart, b);
  }
  // Directory: the root, then the streams as a balanced tree whose deepest
  // partial level is red (every path has the same count of black nodes).
  unsigned dirStart = place(dirSectors);
  // Only the tree follows name order. Directory entries keep the input order, stream i having id i
  // + 1 because 0 is the root.
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return nameLess(streams[a].first, streams[b].first); });
  std::vector<unsigned> left(n + 1, kNoStream), right(n + 1, kNoStream), color(n + 1, 1);
  std::vector<int> depth(n + 1, 0);
  // With five streams, levels of one and two nodes are complete, so fullDepth is 2 and the two
  // nodes at depth 2 become red. With seven, three levels are complete and every node stays black.
  int fullDepth = 0;
  while ((std::size_t{2} << fullDepth) - 1 <= n) ++fullDepth;  // levels that are complete
  // Takes the middle of the half-open range [lo, hi) as the parent and builds each half below it.
  // Halving keeps sibling subtrees within one node in size, so only the deepest level can be
  // partial, as the colouring requires.
  std::function<unsigned(std::size_t, std::size_t, int)> build = [&](std::size_t lo, std::size_t hi, int dp) -> unsigned {
    if (lo >= hi) return kNoStream;
    std::size_t mid = (lo + hi) / 2;
    unsigned id = static_cast<unsigned>(order[mid] + 1);
    depth[id] = dp;
    left[id] = build(lo, mid, dp + 1);
    right[id] = build(mid + 1, hi, dp + 1);
    color[id] = dp >= fullDepth ? 0 : 1;
    return id;
  };
  unsigned rootChild = build(0, n, 0);
  {
    std::string b(dirSectors * S, '\0');
    auto entry = [&](std::size_t idx, std::u16string_view name, int type, unsigned l, unsigned r, unsigned child,
                     unsigned first, std::size_t size, unsigned col) {
      std::size_t at = idx * 128;
      for (std::size_t k = 0; k < name.size() && k < 31; ++k) put16(b, at + 2 * k, name[k]);
      // The length counts the terminator in bytes, so an 8-unit name stores 18. Names are cut at
      // 31 units to leave room for that terminator.
      put16(b, at + 64, static_cast<unsigned>((std::min<std::size_t>(name.size(), 31) + 1) * 2));
      b[at + 66] = static_cast<char>(type);
      b[at + 67] = static_cast<char>(col);
      put32(b, at + 68, l);
      put32(b, at + 72, r);
      put32(b, at + 76, child);
      put32(b, at + 116, first);
      put32(b, at + 120, static_cast<unsigned>(size));
    };
    // The root's start and size describe the mini stream, padding included; this is where open
    // looks for it.
    entry(0, u"Root Entry", 5, kNoStream, kNoStream, rootChild, mini.empty() ? kEnd : miniStart, mini.size(), 1);
    for (std::size_t i = 0; i < n; ++i) {
      unsigned id = static_cast<unsigned>(i + 1);
      entry(id, streams[i].first, 2, left[id], right[id], kNoStream, start[i], streams[i].second.size(), color[id]);
    }
    // Unused slots in the last directory sector need explicit empty links, because zero would
    // point at the root entry.
    for (std::size_t k = n + 1; k < dirSectors * 4; ++k) {
      put32(b, k * 128 + 68, kNoStream);
      put32(b, k * 128 + 72, kNoStream);
      put32(b, k * 128 + 76, kNoStream);
    }
    write(dirStart, b);
  }
  // FAT and DIFAT sectors are marked by kind instead of being chained, so they bypass place. The
  // marks must be set before the table is serialised below.
  unsigned fatStart = next;
  for (std::size_t k = 0; k < fatSectors; ++k) fat[fatStart + k] = kFatSect;
  next += static_cast<unsigned>(fatSectors);
  unsigned difatStart = difatSectors ? next : kEnd;
  for (std::size_t k = 0; k < difatSectors; ++k) fat[next + k] = kDifSect;
  next += static_cast<unsigned>(difatSectors);
  {
    std::string b(fatSectors * S, '\0');
    for (std::size_t k = 0; k < fat.size(); ++k) put32(b, 4 * k, fat[k]);
    write(fatStart, b);
  }
  // Header.
  std::memcpy(&out[0], kSignature, 8);
  put16(out, 0x18, 0x3E);
  // Major version 3 goes with a sector shift of 9, a pairing open insists on, along with the mini
  // shift of 6 and the 4096 cutoff.
  put16(out, 0x1A, 3);
  put16(out, 0x1C, 0xFFFE);
  put16(out, 0x1E, 9);
  put16(out, 0x20, 6);
  put32(out, 0x2C, static_cast<unsigned>(fatSectors));
  put32(out, 0x30, dirStart);
  put32(out, 0x38, 4096);
  put32(out, 0x3C, miniFatSectors ? miniFatStart : kEnd);
  put32(out, 0x40, static_cast<unsigned>(miniFatSectors));
  put32(out, 0x44, difatStart);
  put32(out, 0x48, static_cast<unsigned>(difatSectors));
  // The header lists the first 109 FAT sectors, with unused slots marked free.
  for (std::size_t k = 0; k < 109; ++k) put32(out, 0x4C + 4 * k, k < fatSectors ? static_cast<unsigned>(fatStart + k) : kFree);
  for (std::size_t d = 0; d < difatSectors; ++d) {
    std::size_t at = (std::size_t{difatStart} + d + 1) * S;
    for (std::size_t k = 0; k < 127; ++k) {
      // DIFAT sector d carries on where the header stopped, at FAT sector 109 + 127 * d. With 110
      // FAT sectors, one DIFAT sector holds a single number and 126 free slots, and its last word
      // is kEnd.
      std::size_t f = 109 + d * 127 + k;
      put32(out, at + 4 * k, f < fatSectors ? static_cast<unsigned>(fatStart + f) : kFree);
    }
    put32(out, at + 4 * 127, d + 1 < difatSectors ? static_cast<unsigned>(difatStart + d + 1) : kEnd);
  }
  return out;
}

}  // namespace platform::xlsx
