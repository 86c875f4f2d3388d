#include "platform/spreadsheet/partreader.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string_view>

namespace platform::xlsx {
namespace {

constexpr unsigned kParse = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata;
// Text parsed at a time, and the most one chunk may hold (a single row or
// string item larger than this is beyond any workbook of the program).
constexpr std::size_t kChunkText = 256u << 10;
constexpr std::uint64_t kMaxChunkText = 16u << 20;
constexpr std::size_t kRead = 64u << 10;

// What a byte is to plainElements: a blank, a letter that may begin an
// ASCII name, one that may go on with it, or one that ends a run of
// character data or of a quoted value ('<', '&', a NUL, either quote, and
// a tab, carriage return or line feed, which the parser turns into blanks).
enum : unsigned char { kBlank = 1, kNameStart = 2, kNameChar = 4, kStopsText = 8, kStopsValue = 16 };
constexpr std::array<unsigned char, 256> kByteKinds = [] {
  std::array<unsigned char, 256> k{};
  for (char c : {' ', '\t', '\r', '\n'}) k[static_cast<unsigned char>(c)] = kBlank;
  for (int c = 0; c < 256; ++c) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
    if (letter) k[static_cast<std::size_t>(c)] |= kNameStart | kNameChar;
    if ((c >= '0' && c <= '9') || c == '-' || c == '.') k[static_cast<std::size_t>(c)] |= kNameChar;
  }
  for (char c : {'<', '&', '\0'}) k[static_cast<unsigned char>(c)] |= kStopsText | kStopsValue;
  for (char c : {'"', '\'', '\t', '\r', '\n'}) k[static_cast<unsigned char>(c)] |= kStopsValue;
  return k;
}();
bool is(char c, unsigned char kind) { return (kByteKinds[static_cast<unsigned char>(c)] & kind) != 0; }
bool blank(char c) { return is(c, kBlank); }

// The length of the character reference at text[i] ('&'), or 0 when it is
// none of the named ones and no plain numeric one.
std::size_t referenceAt(std::string_view text, std::size_t i) {
  const std::string_view rest = text.substr(i + 1, 8);
  for (std::string_view named : {"amp;", "lt;", "gt;", "quot;", "apos;"})
    if (rest.substr(0, named.size()) == named) return named.size() + 1;
  if (rest.empty() || rest[0] != '#') return 0;
  const bool hex = rest.size() > 1 && rest[1] == 'x';
  std::size_t j = hex ? 2 : 1, digits = 0;
  for (; j < rest.size() && digits < 6; ++j, ++digits) {
    const char c = rest[j];
    const bool digit = (c >= '0' && c <= '9') || (hex && ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'));
    if (!digit) break;
  }
  return digits && j < rest.size() && rest[j] == ';' ? j + 2 : 0;
}

// Where the bytes of a text that stop each scan of plainElements end: one
// past the last byte that stops it, or the text's start when none does. A
// scan that starts before that end meets a byte that stops it, so it
// needs no test of the text's end on each byte.
struct ScanEnds {
  const char *solid, *nameStop, *valueStop, *textStop;
  ScanEnds(const char* s, const char* e) {
    auto after = [&](auto stops) {
      const char* p = e;
      while (p > s && !stops(p[-1])) --p;
      return p;
    };
    solid = after([](char c) { return !blank(c); });
    nameStop = after([](char c) { return !is(c, kNameChar); });
    valueStop = after([](char c) { return is(c, kStopsValue); });
    textStop = after([](char c) { return is(c, kStopsText); });
  }
};

// The end of the name characters from p on (the text's end when they
// run to it).
const char* nameCharsEnd(const char* p, const char* e, const ScanEnds& ends) {
  if (p >= ends.nameStop) return e;
  while (is(*p, kNameChar)) ++p;
  return p;
}

// Whether the text of a run kept whole is its elements one after another,
// each but the last ending where the next begins (the text before each
// start is an end tag of the wanted name, which closes an element at the
// run's top level: nothing else ends so), from the text's start to its end.
bool elementsAbut(std::string_view text, const std::vector<std::pair<long, std::size_t>>& starts,
                  const std::string& name) {
  const std::string close = "</" + name + ">";
  auto closesAt = [&](std::size_t at) {
    return at >= close.size() && text.compare(at - close.size(), close.size(), close) == 0;
  };
  bool abut = !starts.empty() && starts.front().second == 0 && closesAt(text.size());
  for (std::size_t i = 1; abut && i < starts.size(); ++i) abut = closesAt(starts[i].second);
  return abut;
}

}  // namespace

bool plainElements(std::string_view text, std::string_view wanted, std::vector<PlainElement>& out) {
  const char* const s = text.data();
  const char* const e = s + text.size();
  // The names of the elements open, outermost first: the first kHeld here
  // (a row and its cells are three deep), any deeper in `deeper`.
  constexpr std::size_t kHeld = 16;
  std::array<std::string_view, kHeld> held;
  std::vector<std::string_view> deeper;
  std::size_t depth = 0;
  const ScanEnds ends(s, e);
  const char* p = s;
  bool any = false;
  while (p < e) {
    if (*p != '<') {
      if (!depth) {  // between the run's elements: blanks only
        if (!blank(*p)) return false;
        ++p;
        continue;
      }
      if (*p == '\0') return false;
      if (*p == '&') {
        const std::size_t r = referenceAt(text, static_cast<std::size_t>(p - s));
        if (!r) return false;
        p += r;
        continue;
      }
      if (++p >= ends.textStop) return false;  // the element does not close
      while (!is(*p, kStopsText)) ++p;
      continue;
    }
    if (e - p < 2) return false;
    if (p[1] == '/') {  // an end tag, of the innermost element open: its name and '>'
      if (!depth) return false;
      const std::string_view top = depth <= kHeld ? held[depth - 1] : deeper.back();
      if (static_cast<std::size_t>(e - p) <= top.size() + 2 || p[top.size() + 2] != '>') return false;
      for (std::size_t k = 0; k < top.size(); ++k)  // names are short: no call
        if (p[k + 2] != top[k]) return false;
      if (depth-- > kHeld) deeper.pop_back();
      p += top.size() + 3;
      continue;
    }
    // A comment, a declaration, an instruction or no name says no.
    if (!is(p[1], kNameStart)) return false;
    const char* const nameEnd = nameCharsEnd(p + 2, e, ends);
    const std::string_view name(p + 1, static_cast<std::size_t>(nameEnd - p - 1));
    if (!depth && name != wanted) return false;
    const bool kept = depth <= 1;
    // The attributes: one blank or more, name="value" or name='value'.
    const char* j = nameEnd;
    bool empty = false, hasR = false, sawR = false;
    std::string_view r;
    for (;;) {
      const char* const before = j;
      if (j >= ends.solid) return false;
      while (blank(*j)) ++j;
      if (*j == '>') break;
      if (*j == '/') {
        if (e - j < 2 || j[1] != '>') return false;
        empty = true;
        break;
      }
      if (j == before || !is(*j, kNameStart)) return false;
      const char* const attr = j;
      const char* const attrEnd = nameCharsEnd(j + 1, e, ends);
      if (e - attrEnd < 2 || *attrEnd != '=') return false;
      const char quote = attrEnd[1];
      if (quote != '"' && quote != '\'') return false;
      bool exact = true;  // no reference, tab, carriage return or line feed
      for (j = attrEnd + 2;; ++j) {
        if (j >= ends.valueStop) return false;
        while (!is(*j, kStopsValue)) ++j;
        const char v = *j;
        if (v == quote) break;
        if (v == '<' || v == '\0') return false;
        if (v != '&') {  // the other quote, or a blank the parser turns into a space
          exact = exact && v != '\t' && v != '\r' && v != '\n';
          continue;
        }
        const std::size_t ref = referenceAt(text, static_cast<std::size_t>(j - s));
        if (!ref) return false;
        exact = false;
        j += ref - 1;
      }
      if (kept && !sawR && attrEnd - attr == 1 && *attr == 'r') {
        // The first attribute named r, as exactAttribute reads it.
        sawR = true;
        r = std::string_view(attrEnd + 2, static_cast<std::size_t>(j - attrEnd - 2));
        hasR = exact;
      }
      ++j;
    }
    if (kept) {
      // Written field by field: a whole element built aside and copied in
      // stalls on the store of its last byte.
      PlainElement& el = out.emplace_back();
      el.begin = static_cast<std::size_t>(p - s);
      el.name = name;
      el.attributes = std::string_view(nameEnd, static_cast<std::size_t>(j - nameEnd));
      el.r = hasR ? r : std::string_view();
      el.top = !depth;
      el.hasR = hasR;
    }
    any = any || !depth;
    p = j + (empty ? 2 : 1);
    if (!empty) {
      if (depth >= kHeld) deeper.push_back(name);
      else held[depth] = name;
      ++depth;
    }
  }
  return any && !depth;
}

std::optional<std::string_view> exactAttribute(std::string_view attributes, std::string_view name) {
  // The attributes are as plainElements took them: blanks, a name, '=', a
  // quoted value without '<'.
  const char* p = attributes.data();
  const char* const end = p + attributes.size();
  while (p < end) {
    while (p < end && blank(*p)) ++p;
    const char* const at = p;
    while (p < end && *p != '=') ++p;
    if (end - p < 2) return std::nullopt;
    const bool match = static_cast<std::size_t>(p - at) == name.size() && std::equal(at, p, name.begin());
    const char quote = p[1];
    const char* const value = p += 2;
    bool exact = true;
    for (; p < end && *p != quote; ++p) exact = exact && *p != '&' && *p != '\t' && *p != '\r' && *p != '\n';
    if (p >= end) return std::nullopt;
    if (match)
      return exact ? std::optional(std::string_view(value, static_cast<std::size_t>(p - value))) : std::nullopt;
    ++p;
  }
  return std::nullopt;
}

// Finds the wanted elements in the inflated text as it comes: markup is
// told apart (declarations, comments, character data, end and start tags
// with their quoted attributes), elements are followed to their end tags
// (whose names must match), and only the text of the current run of wanted
// elements is kept. What lies before the container and after it is parsed
// as the whole part would be.
class ElementView::Scanner {
 public:
  Scanner(zip::LazyPackage& pkg, const std::string& part, const std::string& container, const std::string& child)
      : pkg_(pkg), part_(part), container_(container), child_(child) {}

  // From the part's start into the container; its prefix found.
  bool start(std::string& prefix) {
    if (!open(0)) return false;
    Tag& t = tag_;
    do {
      if (!nextTag(pos_, t)) return fail();
      pos_ = t.end;
    } while (t.kind == Other);
    if (t.kind != Start) return fail();
    docName_ = t.name;
    const auto colon = t.name.find(':');
    prefix = colon == std::string::npos ? std::string() : t.name.substr(0, colon + 1);
    wanted_ = prefix + child_;
    close_ = "</" + wanted_ + ">";
    holder_ = container_.empty() ? docName_ : prefix + container_;
    if (t.empty) return finish({}, 0);
    if (container_.empty()) return opened("</" + docName_ + ">");
    for (;;) {
      if (!nextTag(pos_, t)) return fail();
      pos_ = t.end;
      if (t.kind == Other) continue;
      if (t.kind == End) return finish({}, 0);  // the document element holds no container
      if (t.name == holder_) {
        if (t.empty) return finish({}, 0);
        return opened("</" + holder_ + "></" + docName_ + ">");
      }
      // What comes before the container is kept to be parsed with it.
      if (!t.empty && !skip(pos_, t.name, 0)) return false;
    }
  }

  // The text before the container's content closed as a document (the
  // container then holds nothing), as start() found it; empty when the
  // part holds no container or an empty one.
  const std::string& head() const { return head_; }

  // Keeps all text from where a run is asked for on, so that gap() and
  // tail() can give what lies around the runs.
  void keepAll() { keepAll_ = true; }
  // With keepAll: the text between the run chunk() gave and the one
  // before it (or the container's start); once chunk() has said false at
  // the container's end, the text between the last run and the container's
  // end tag. Valid until the next call.
  const std::string& gap() const { return gap_; }
  // With keepAll, once the container has ended: its end tag and all that
  // follows it.
  const std::string& tail() const { return tail_; }

  // At an offset between two wanted elements found before, in a part
  // whose document element start() found of that name.
  bool resume(std::uint64_t offset, const std::string& prefix, const std::string& document) {
    wanted_ = prefix + child_;
    close_ = "</" + wanted_ + ">";
    docName_ = document;
    holder_ = container_.empty() ? docName_ : prefix + container_;
    return open(offset);
  }
  // After start(): the document element's name, and the offset of the
  // container's content.
  const std::string& document() const { return docName_; }
  std::uint64_t at() const { return pos_; }

  // The next run of wanted elements, from the first one's start tag to the
  // last one's end, at least `want` bytes unless the container ends first.
  // A quick run is taken without following its tags: it ends at the first
  // end tag of a wanted element `want` bytes on, and is a run of whole
  // elements only if it parses (which the caller finds; else it rewinds
  // and asks again, not quick).
  // The text stays valid until the next call.
  bool chunk(std::size_t want, std::string_view& text, std::uint64_t& offset, bool quick) {
    if (ended_ && keepAll_) gap_ = std::move(trail_);
    if (ended_ || failed_) return false;
    // Only what follows the last run is kept while the view waits.
    if (pos_ > base_) {
      buf_.erase(0, static_cast<std::size_t>(pos_ - base_));
      base_ = floor_ = pos_;
      // The room of an element larger than a run goes; that of a run stays
      // for the next one.
      if (buf_.capacity() > buf_.size() + 4 * kChunkText) buf_.shrink_to_fit();
    }
    runStart_ = pos_;
    if (quick && quickRun(want, text, offset)) return true;
    std::uint64_t first = kNone, last = 0, i = pos_;
    Tag& t = tag_;
    for (;;) {
      floor_ = first == kNone ? i : first;
      if (!nextTag(i, t)) return fail();
      if (t.kind == Other) {
        i = t.end;
        continue;
      }
      if (t.kind == End) {  // the container closes
        if (t.name != holder_) return fail();
        if (first != kNone) lastRun_.assign(buf_, static_cast<std::size_t>(first - base_), static_cast<std::size_t>(last - first));
        if (keepAll_) {
          keep(gap_, runStart_, first == kNone ? t.begin : first);
          keep(trail_, first == kNone ? t.begin : last, t.begin);
        }
        if (!finish("<" + docName_ + (container_.empty() ? ">" : "><" + holder_ + ">"), t.begin)) return false;
        break;
      }
      const bool wanted = t.name == wanted_;
      std::uint64_t e = t.end;
      if (!t.empty && !skip(e, t.name, first != kNone ? first : wanted ? t.begin : kNone)) return false;
      if (wanted) {
        if (first == kNone) first = t.begin;
        last = e;
      }
      i = e;
      if (keepAll_ && i - runStart_ > 2 * kMaxChunkText) return fail();
      if (first != kNone && i - first > kMaxChunkText) return fail();  // a run no chunk may hold
      if (first != kNone && last - first >= want) break;
    }
    pos_ = i;
    if (first == kNone) return false;
    offset = first;
    if (keepAll_ && !ended_) keep(gap_, runStart_, first);
    if (ended_) {
      // The run was kept apart before the rest was read and checked.
      std::string().swap(buf_);
      base_ = floor_ = pos_;
      text = lastRun_;
    } else {
      text = std::string_view(buf_).substr(static_cast<std::size_t>(first - base_), static_cast<std::size_t>(last - first));
    }
    return true;
  }

  // The text read from here on is given to `w` too (from the part's
  // start: before start()).
  void watch(ElementWatch* w) { watch_ = w; }

  // Back to the start of the run last given (still at hand).
  void rewind() { pos_ = runStart_; }

  // The next n bytes as they stand (a chunk read again).
  bool raw(std::size_t n, std::string& out) {
    if (!need(pos_, n)) return fail();
    out.assign(buf_, static_cast<std::size_t>(pos_ - base_), n);
    return true;
  }

  bool ended() const { return ended_; }
  bool failed() const { return failed_; }
  // The failure was the stream's: the part's bytes do not inflate.
  bool damaged() const { return damaged_; }

 private:
  static constexpr std::uint64_t kNone = ~0ull;
  enum Kind { Start, End, Other };
  struct Tag {
    Kind kind = Other;
    std::string name;
    bool empty = false;
    std::uint64_t begin = 0, end = 0;
  };

  bool fail() {
    failed_ = true;
    return false;
  }

  bool quickRun(std::size_t want, std::string_view& text, std::uint64_t& offset) {
    const std::uint64_t from = pos_;
    floor_ = from;
    std::uint64_t i = from + want;
    for (;;) {
      if (base_ + buf_.size() >= i + close_.size()) {
        const std::size_t at = std::string_view(buf_).find(close_, static_cast<std::size_t>(i - base_));
        if (at != std::string_view::npos) {
          const std::uint64_t end = base_ + at + close_.size();
          text = std::string_view(buf_).substr(static_cast<std::size_t>(from - base_), static_cast<std::size_t>(end - from));
          offset = from;
          pos_ = end;
          if (keepAll_) gap_.clear();
          return true;
        }
        i = std::max(i, base_ + buf_.size() - close_.size() + 1);
      }
      if (base_ + buf_.size() - from > kMaxChunkText || !more()) return false;
    }
  }

  // Text the whole part holds parses as the whole part would.
  bool wellFormed(const std::string& text) {
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size(), kParse, pugi::encoding_utf8)) return fail();
    return true;
  }
  // The rest of the part from `from` on, after `opening` (the tags open
  // there), parses; then the stream has ended.
  bool finish(const std::string& opening, std::uint64_t from) {
    floor_ = from;
    while (more())
      if (base_ + buf_.size() - from > kMaxChunkText) return fail();
    if (failed_) return false;
    if (!wellFormed(opening + buf_.substr(static_cast<std::size_t>(from - base_)))) return false;
    if (keepAll_) tail_ = buf_.substr(static_cast<std::size_t>(from - base_));
    ended_ = true;
    return true;
  }

  // The head closed with `closing` parses as the whole part would.
  bool opened(const std::string& closing) {
    head_ = buf_.substr(0, static_cast<std::size_t>(pos_)) + closing;
    if (wellFormed(head_)) return true;
    head_.clear();
    return false;
  }

  // The text from `from` to `to` (at hand) into `out`.
  void keep(std::string& out, std::uint64_t from, std::uint64_t to) {
    out.assign(buf_, static_cast<std::size_t>(from - base_), static_cast<std::size_t>(to - from));
  }

  bool open(std::uint64_t offset) {
    in_ = pkg_.stream(part_, offset);
    if (!in_) {
      damaged_ = pkg_.contains(part_);  // a missing part is none
      return fail();
    }
    buf_.clear();
    size_ = pkg_.declaredSize(part_);
    base_ = pos_ = floor_ = offset;
    eof_ = false;
    return true;
  }

  // More text; what lies before the floor is dropped first.
  bool more() {
    if (eof_ || failed_) return false;
    const std::uint64_t floor = keepAll_ ? std::min(floor_, runStart_) : floor_;
    if (floor > base_ && floor - base_ >= (1u << 20)) {
      buf_.erase(0, static_cast<std::size_t>(floor - base_));
      base_ = floor;
    }
    // Never more than the rest of the part and a byte to find its end.
    const std::size_t at = buf_.size();
    const std::uint64_t next = base_ + at;
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(kRead, size_ > next ? size_ - next + 1 : 1));
    const long r = in_->appendTo(buf_, want);
    if (watch_ && r >= 0) watch_->feed(std::string_view(buf_).substr(at), r == 0);
    if (r < 0) {
      damaged_ = true;
      return fail();
    }
    if (r == 0) eof_ = true;
    return r > 0;
  }
  // The n bytes from offset i are at hand.
  bool need(std::uint64_t i, std::size_t n) {
    while (base_ + buf_.size() < i + n)
      if (!more()) return false;
    return true;
  }
  char at(std::uint64_t i) const { return buf_[static_cast<std::size_t>(i - base_)]; }
  bool startsWith(std::uint64_t i, std::string_view s) {
    return need(i, s.size()) && std::string_view(buf_).substr(static_cast<std::size_t>(i - base_), s.size()) == s;
  }
  // The offset of the next `c` at or after i.
  bool findChar(std::uint64_t& i, char c) {
    for (;;) {
      if (i < base_ + buf_.size()) {
        const char* from = buf_.data() + (i - base_);
        const void* hit = std::memchr(from, c, buf_.size() - static_cast<std::size_t>(i - base_));
        if (hit) {
          i += static_cast<std::uint64_t>(static_cast<const char*>(hit) - from);
          return true;
        }
        i = base_ + buf_.size();
      }
      if (!more()) return false;
    }
  }
  bool findText(std::uint64_t& i, std::string_view s) {
    for (;;) {
      if (!findChar(i, s.front())) return false;
      if (startsWith(i, s)) return true;
      if (failed_ || !need(i, s.size())) return false;
      ++i;
    }
  }
  // The name from offset j to the first blank, '/' or '>'.
  bool name(std::uint64_t& j, std::string& out) {
    const std::uint64_t from = j;
    for (bool more = true; more;) {
      if (!need(j, 1)) return false;
      const char* p = buf_.data() + (j - base_);
      const char* e = buf_.data() + buf_.size();
      while (p < e && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n' && *p != '/' && *p != '>') ++p;
      more = p == e;
      j = base_ + static_cast<std::uint64_t>(p - buf_.data());
    }
    if (j == from) return false;
    out.assign(buf_, static_cast<std::size_t>(from - base_), static_cast<std::size_t>(j - from));
    return true;
  }

  // The markup at or after i; false at the end of the text or when it is
  // malformed.
  bool nextTag(std::uint64_t i, Tag& t) {
    if (!findChar(i, '<')) return false;
    t.begin = i;
    t.empty = false;
    t.name.clear();
    if (!need(i, 2)) return false;
    const char c = at(i + 1);
    std::uint64_t j = i + 2;
    if (c == '?' || c == '!') {
      t.kind = Other;
      std::string_view close = "?>";
      std::size_t skipOpen = 2;
      if (c == '!' && startsWith(i, "<!--")) {
        close = "-->";
        skipOpen = 4;
      } else if (c == '!' && startsWith(i, "<![CDATA[")) {
        close = "]]>";
        skipOpen = 9;
      } else if (c == '!') {
        close = ">";  // a declaration; one with an internal subset is not read
      }
      j = i + skipOpen;
      if (!findText(j, close)) return false;
      if (close == ">")
        for (std::uint64_t k = i; k < j; ++k)
          if (at(k) == '[') return false;
      t.end = j + close.size();
      return true;
    }
    if (c == '/') {
      t.kind = End;
      if (!name(j, t.name)) return false;
      while (need(j, 1) && (at(j) == ' ' || at(j) == '\t' || at(j) == '\r' || at(j) == '\n')) ++j;
      if (!need(j, 1) || at(j) != '>') return false;
      t.end = j + 1;
      return true;
    }
    t.kind = Start;
    // The name, then the first '>' outside quoted attribute values; the
    // text is scanned where it lies and read on as it runs out.
    j = i + 1;
    if (!name(j, t.name)) return false;
    char quote = 0;
    for (bool more = true; more;) {
      if (!need(j, 1)) return false;
      const char* p = buf_.data() + (j - base_);
      const char* e = buf_.data() + buf_.size();
      for (; p < e; ++p) {
        const char ch = *p;
        if (quote) {
          if (ch == quote) quote = 0;
        } else if (ch == '"' || ch == '\'') {
          quote = ch;
        } else if (ch == '>') {
          break;
        } else if (ch == '<') {
          return false;
        }
      }
      more = p == e;
      j = base_ + static_cast<std::uint64_t>(p - buf_.data());
    }
    t.empty = at(j - 1) == '/';
    t.end = j + 1;
    return true;
  }

  // From just after the start tag of `element` to just after its end tag.
  // Text kept from `keepFrom` on (a run being gathered) may not grow past
  // the bound.
  bool skip(std::uint64_t& i, const std::string& element, std::uint64_t keepFrom = kNone) {
    open_.assign(1, element);
    Tag& t = inner_;
    while (!open_.empty()) {
      if (keepFrom == kNone) floor_ = i;
      if (!nextTag(i, t)) return fail();
      if (t.kind == Start && !t.empty) open_.push_back(t.name);
      if (t.kind == End) {
        if (t.name != open_.back()) return fail();
        open_.pop_back();
      }
      i = t.end;
      if (keepFrom != kNone && i - keepFrom > kMaxChunkText) return fail();
      if (keepAll_ && i - runStart_ > 2 * kMaxChunkText) return fail();
    }
    return true;
  }

  zip::LazyPackage& pkg_;
  const std::string part_, container_, child_;
  std::string wanted_, close_, docName_, holder_;
  std::unique_ptr<zip::LazyPackage::Stream> in_;
  ElementWatch* watch_ = nullptr;
  std::string buf_, lastRun_, head_, gap_, trail_, tail_;
  Tag tag_, inner_;
  std::vector<std::string> open_;
  std::uint64_t base_ = 0, pos_ = 0, floor_ = 0, runStart_ = 0;
  std::uint64_t size_ = 0;  // of the part, as its directory declares it
  bool eof_ = false, ended_ = false, failed_ = false, damaged_ = false, keepAll_ = false;
};

// The text of the pieces a view keeps, one after another in blocks of
// 8 MB (or one piece's size) that live as long as the view: kept text is
// never let go of piece by piece, and each 4 KB page of a piece's own room
// would fault and be cleared as it was first written (the faults alone
// took a sixth of the time spread edits over a sheet of 400 000 rows
// took). The blocks after the first take huge pages where the system
// gives them on request, each 2 MB of a block as the text reaches it:
// only a view that has kept 8 MB already keeps more, and room the text
// has not reached is never asked for in huge pages (the system may make
// such a region resident 2 MB at a time at any moment, even one page of
// it written).
class ElementView::Room {
 public:
  Room() = default;
  Room(const Room&) = delete;
  Room& operator=(const Room&) = delete;
  ~Room() {
    for (const Block& b : blocks_) std::free(b.data);
  }
  // A copy of the text, where it stays.
  std::string_view keep(std::string_view text) {
    if (blocks_.empty() || blocks_.back().size - blocks_.back().used < text.size()) {
      const std::size_t size = std::max(kBlock, (text.size() + kHuge - 1) / kHuge * kHuge);
      void* data = std::aligned_alloc(kHuge, size);
      if (!data) throw std::bad_alloc();
      blocks_.push_back({static_cast<char*>(data), size, 0, blocks_.empty() ? size : 0});
    }
    Block& b = blocks_.back();
    if (b.huge < b.used + text.size()) {  // the regions the text reaches, asked for in huge pages first
      const std::size_t to = std::min(b.size, (b.used + text.size() + kHuge - 1) / kHuge * kHuge);
      (void)::madvise(b.data + b.huge, to - b.huge, MADV_HUGEPAGE);
      b.huge = to;
    }
    char* at = b.data + b.used;
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    b.used += text.size();
    return {at, text.size()};
  }
  // Gives back the room of the text kept last, when `text` is it.
  void drop(std::string_view text) {
    if (!blocks_.empty() && !text.empty() && text.data() + text.size() == blocks_.back().data + blocks_.back().used)
      blocks_.back().used -= text.size();
  }

 private:
  static constexpr std::size_t kHuge = 2u << 20, kBlock = 8u << 20;
  struct Block {
    char* data;
    std::size_t size, used;
    std::size_t huge;  // the room up to here is asked for in huge pages (all of the first block: none)
  };
  std::vector<Block> blocks_;
};

struct ElementView::Chunk {
  std::uint64_t offset = 0, length = 0;
  long first = 0, end = 0;  // the keys it covers: [first, end)
  std::string text;         // parsed in place
  std::unique_ptr<pugi::xml_document> doc;
  std::vector<std::pair<long, pugi::xml_node>> keyed;
  std::uint64_t lastUse = 0;
  // Kept (keepPieces): the text as stored, and where each element of it
  // begins, by key, with its summary (ElementView::summarize); `plain`
  // when the elements follow one another with nothing between them (each
  // but the last ends where the next begins). The text lies in the view's
  // room.
  std::string_view stored;
  std::vector<std::pair<long, std::size_t>> starts;
  std::vector<std::uint64_t> summaries;
  bool plain = false;
};

ElementView::ElementView(zip::LazyPackage& pkg, std::string part, std::string container, std::string child,
                         long firstKey, Keys keys, ViewBudget& budget)
    : pkg_(pkg),
      part_(std::move(part)),
      container_(std::move(container)),
      child_(std::move(child)),
      firstKey_(firstKey),
      keys_(std::move(keys)),
      budget_(budget) {
  budget_.views.push_back(this);
}

ElementView::~ElementView() {
  for (auto& c : chunks_) {
    if (c->doc) budget_.used -= c->length;
    budget_.kept -= c->stored.size();
  }
  budget_.views.erase(std::remove(budget_.views.begin(), budget_.views.end(), this), budget_.views.end());
}

ElementView::Chunk* ElementView::chunkFor(long key, bool parsed) {
  if (broken_) return nullptr;
  auto it = std::upper_bound(chunks_.begin(), chunks_.end(), key,
                             [](long k, const std::unique_ptr<Chunk>& c) { return k < c->end; });
  Chunk* c = it != chunks_.end() ? it->get() : nullptr;
  while (!c && !ended_ && !broken_ && readChunk(parsed))
    if (key < chunks_.back()->end) c = chunks_.back().get();
  if (!c || key < c->first) return nullptr;
  if (!parsed && !c->doc && !c->stored.empty()) return c;
  if (!c->doc && !load(*c, parsed)) return nullptr;
  if (!c->doc) return c;  // kept as text
  c->lastUse = ++budget_.clock;
  return c;
}

std::string_view ElementView::textAt(const Chunk& c, long key) const {
  auto it = std::lower_bound(c.starts.begin(), c.starts.end(), key,
                             [](const std::pair<long, std::size_t>& p, long k) { return p.first < k; });
  if (it == c.starts.end() || it->first != key) return {};
  const std::size_t to = it + 1 == c.starts.end() ? c.stored.size() : (it + 1)->second;
  return c.stored.substr(it->second, to - it->second);
}

std::string_view ElementView::storedText(long key) {
  if (replaced_.find && replaced_.find(key)) return {};
  Chunk* c = chunkFor(key, false);
  return c && !c->doc ? textAt(*c, key) : std::string_view();
}

pugi::xml_node ElementView::alone(Chunk& c, long key) {
  const std::string_view text = textAt(c, key);
  if (text.empty()) return {};
  singleText_.assign(text);
  if (!single_.load_buffer_inplace(singleText_.data(), singleText_.size(), kParse | pugi::parse_fragment,
                                   pugi::encoding_utf8))
    return {};
  const pugi::xml_node e = single_.child((prefix_ + child_).c_str());
  if (e) keys_(e, key - 1);  // numbered as in its piece
  return e;
}

pugi::xml_node ElementView::find(long key) {
  if (replaced_.find)
    if (pugi::xml_node r = replaced_.find(key)) return r;
  Chunk* c = chunkFor(key, false);
  if (!c) return {};
  if (!c->doc) return alone(*c, key);
  auto it = std::lower_bound(c->keyed.begin(), c->keyed.end(), key,
                             [](const std::pair<long, pugi::xml_node>& p, long k) { return p.first < k; });
  return it != c->keyed.end() && it->first == key ? it->second : pugi::xml_node();
}

bool ElementView::visit(long from, long to, const std::function<bool(long key, pugi::xml_node element)>& fn) {
  // Replaced keys in order, each given once, before the stored ones above
  // them; a stored element of a replaced key is passed over.
  long next = replaced_.next ? replaced_.next(from - 1) : LONG_MAX;
  auto replacedUpTo = [&](long k) {
    for (; next <= k && next <= to; next = replaced_.next(next))
      if (!fn(next, replaced_.find(next))) return false;
    return true;
  };
  auto isReplaced = [&](long k) { return replaced_.find && replaced_.find(k); };
  for (long key = from; key <= to;) {
    Chunk* c = chunkFor(key);
    if (!c) break;
    for (const auto& [k, e] : c->keyed) {
      if (k < key || k > to) continue;
      if (!replacedUpTo(k)) return false;
      if (!isReplaced(k) && !fn(k, e)) return false;
    }
    key = c->end;
  }
  return broken_ || replacedUpTo(to);
}

void XmlPut::write(const void* data, std::size_t size) {
  if (ok_) ok_ = put_(zip::withCarriageReturnReferences(std::string(static_cast<const char*>(data), size)));
}

bool ElementView::rewrite(const zip::LazyPackage::Put& put,
                          const std::function<void(long key, std::uint64_t summary)>& each) {
  if (broken_) return false;
  // A piece before the last kept one whose text is not kept (the first,
  // read for the part's head before the view kept pieces) is read again on
  // its own, so that the part is not read again from its start.
  std::size_t lastKept = chunks_.size();
  while (lastKept > 0 && chunks_[lastKept - 1]->stored.empty()) --lastKept;
  for (std::size_t i = 0; keep_ && i + 1 < lastKept; ++i) {
    Chunk& c = *chunks_[i];
    if (!c.stored.empty() || budget_.kept + c.length > budget_.keptLimit) continue;
    if (c.doc) evict(c);
    if (!load(c, false)) return false;
  }
  // The pieces whose text the view keeps, from the container's start on
  // with nothing between them, are written from there; the part is read
  // from the end of the last of them.
  std::size_t kept = 0;
  std::uint64_t from = contentAt_;
  for (; kept < chunks_.size() && !chunks_[kept]->stored.empty() && chunks_[kept]->offset == from; ++kept)
    from += chunks_[kept]->length;
  Scanner in(pkg_, part_, container_, child_);
  in.keepAll();
  std::string prefix = prefix_;
  auto stop = [&] {
    broken_ = true;
    damaged_ = in.damaged();
    return false;
  };
  if (kept ? !in.resume(from, prefix_, document_) : !in.start(prefix) || in.head().empty()) return stop();
  const std::string name = prefix + child_;
  long next = replaced_.next ? replaced_.next(firstKey_ - 1) : LONG_MAX;
  XmlPut out(put);
  auto summary = [&](pugi::xml_node n) -> std::uint64_t { return summary_ ? summary_(n) : 0; };
  auto print = [&](pugi::xml_node n) {
    n.print(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.ok();
  };
  // The replacements up to key `k` (all of them for LONG_MAX). The stored
  // elements are met in the order of their keys, each after the
  // replacements up to its key: one is replaced when its key is the last
  // replacement given (`given`).
  long given = LONG_MIN;
  auto replacedUpTo = [&](long k) {
    for (; next <= k && next != LONG_MAX; next = replaced_.next(next)) {
      pugi::xml_node r = replaced_.find(next);
      each(next, summary(r));
      if (!print(r)) return false;
      given = next;
    }
    return true;
  };
  long key = firstKey_ - 1;
  std::string copy;
  // A run of elements as stored: as it stands when it holds no replaced
  // key; else the stored nodes of the keys not replaced, and the text
  // between them, as they stand, the replacements printed in their place.
  // Null when the text does not parse (0 when put said false).
  auto write = [&](std::string_view text) -> std::optional<bool> {
    // A run without a replaced key, whose keys and summaries its text
    // gives, is written as it stands without being parsed.
    if (indexText(text, key) && next > textKeyed_.back()) {
      for (std::size_t i = 0; i < textKeyed_.size(); ++i) each(textKeyed_[i], summary_ ? textSummaries_[i] : 0);
      key = textKeyed_.back();
      return put(text);
    }
    copy.assign(text);
    pugi::xml_document doc;
    if (!doc.load_buffer_inplace(copy.data(), copy.size(), kParse | pugi::parse_fragment, pugi::encoding_utf8))
      return std::nullopt;
    // The keys of the run, as the view numbers them.
    std::vector<std::pair<long, pugi::xml_node>> keyed;
    for (pugi::xml_node e : doc.children(name.c_str())) {
      key = keys_(e, key);
      keyed.emplace_back(key, e);
    }
    if (next > key) {  // no replaced key before the run's last one
      for (const auto& [k, e] : keyed) each(k, summary(e));
      return put(text);
    }
    // Where each node begins in the text (parsed in place, an element's
    // name lies after its '<', a text's value where it begins); a node of
    // another kind, which the stream does not place, has the run printed.
    std::vector<std::size_t> starts;
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
      const char* p = n.type() == pugi::node_element  ? n.name() - 1
                      : n.type() == pugi::node_pcdata ? n.value()
                                                      : nullptr;
      const std::ptrdiff_t at = p ? p - copy.data() : -1;
      if (at < 0 || static_cast<std::size_t>(at) >= text.size() ||
          (starts.size() && at <= static_cast<std::ptrdiff_t>(starts.back())) ||
          (n.type() == pugi::node_element && text[static_cast<std::size_t>(at)] != '<')) {
        starts.clear();
        break;
      }
      starts.push_back(static_cast<std::size_t>(at));
    }
    const bool asStored = !starts.empty();
    std::size_t at = 0, i = 0, pending = 0;  // the text [pending, start of node i) not yet put
    auto flush = [&](std::size_t to) {
      const bool ok = to <= pending || put(text.substr(pending, to - pending));
      pending = to;
      return ok;
    };
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling(), ++i) {
      const std::size_t begin = asStored ? starts[i] : 0,
                        end = asStored && i + 1 < starts.size() ? starts[i + 1] : text.size();
      if (at < keyed.size() && keyed[at].second == n) {
        const long k = keyed[at++].first;
        if (next <= k) {
          if (asStored && !flush(begin)) return false;
          if (!replacedUpTo(k)) return false;
        }
        if (k == given) {  // given above in its place
          pending = end;
          continue;
        }
        each(k, summary(n));
      }
      if (!asStored && !print(n)) return false;
    }
    return !asStored || flush(text.size());
  };
  // A kept piece of elements one after another, from its text and what the
  // first parse of it found: the stored elements as they stand, the
  // replacements printed in place of those of their keys and before the
  // first of a greater key, as `write` writes it.
  auto writePlain = [&](const Chunk& c) {
    const std::string_view text = c.stored;
    auto summaryAt = [&](std::size_t i) { return i < c.summaries.size() ? c.summaries[i] : 0; };
    const long last = c.starts.back().first;
    if (next > last) {
      for (std::size_t i = 0; i < c.starts.size(); ++i) each(c.starts[i].first, summaryAt(i));
      key = last;
      return put(text);
    }
    std::size_t pending = 0;  // the text [pending, start of element i) not yet put
    for (std::size_t i = 0; i < c.starts.size(); ++i) {
      const auto [k, begin] = c.starts[i];
      const std::size_t end = i + 1 < c.starts.size() ? c.starts[i + 1].second : text.size();
      if (next <= k) {
        if (begin > pending && !put(text.substr(pending, begin - pending))) return false;
        pending = std::max(pending, begin);
        if (!replacedUpTo(k)) return false;
      }
      if (k == given) {  // given above in its place
        pending = end;
        continue;
      }
      each(k, summaryAt(i));
    }
    key = last;
    return pending >= text.size() || put(text.substr(pending));
  };
  for (std::size_t c = 0; c < kept; ++c) {
    if (chunks_[c]->plain) {
      if (!writePlain(*chunks_[c])) return false;
      continue;
    }
    const std::optional<bool> written = write(chunks_[c]->stored);
    if (!written) return stop();
    if (!*written) return false;
  }
  for (;;) {
    std::string_view text;
    std::uint64_t offset = 0;
    std::optional<bool> written;
    for (bool quick = true;; quick = false) {
      if (!in.chunk(kChunkText, text, offset, quick)) break;
      // The text before the run (none before a quick one, which is read
      // again when it does not parse: it ends inside an element).
      if (!put(in.gap())) return false;
      if ((written = write(text))) break;
      if (!quick) return stop();
      in.rewind();
    }
    if (in.failed()) return stop();
    if (!written) break;  // the container has ended
    if (!*written) return false;
  }
  if (!put(in.gap())) return false;
  return replacedUpTo(LONG_MAX) && put(in.tail());
}

bool ElementView::readChunk(bool nodes) {
  auto stop = [&](bool broken) {
    (broken ? broken_ : ended_) = true;
    damaged_ = broken && scanner_->damaged();
    scanner_.reset();
    return false;
  };
  if (!scanner_) {
    scanner_ = std::make_unique<Scanner>(pkg_, part_, container_, child_);
    if (chunks_.empty()) scanner_->watch(watch_.get());
    const bool ok = chunks_.empty()
                        ? scanner_->start(prefix_)
                        : scanner_->resume(chunks_.back()->offset + chunks_.back()->length, prefix_, document_);
    if (!ok) return stop(true);
    if (chunks_.empty()) {
      head_ = scanner_->head();
      document_ = scanner_->document();
      contentAt_ = scanner_->at();
    }
  }
  auto c = std::make_unique<Chunk>();
  bool taken = false;
  for (bool quick = true;; quick = false) {
    std::string_view text;
    if (!scanner_->chunk(kChunkText, text, c->offset, quick)) return stop(scanner_->failed());
    c->length = text.size();
    c->first = chunks_.empty() ? firstKey_ : chunks_.back()->end;
    if (firstText_ && (taken = firstText_(text, c->first, c->end))) break;
    if ((!nodes && keepAsText(*c, text)) || parse(*c, std::string(text))) break;
    // A quick run that does not parse ends inside an element, or is malformed.
    if (!quick) return stop(true);
    scanner_->rewind();
  }
  chunks_.push_back(std::move(c));
  if (!taken && chunks_.back()->doc) {
    charge(*chunks_.back());
    if (firstRead_)
      for (const auto& [key, e] : chunks_.back()->keyed) firstRead_(key, e);
  }
  if (scanner_->ended()) {
    ended_ = true;
    scanner_.reset();
  }
  return true;
}

bool ElementView::indexText(std::string_view text, long previous) {
  plain_.clear();
  textKeyed_.clear();
  textSummaries_.clear();
  if (!textKeys_ || !plainElements(text, prefix_ + child_, plain_) ||
      !textKeys_(plain_, previous, textKeyed_, textSummaries_))
    return false;
  const auto tops = static_cast<std::size_t>(
      std::count_if(plain_.begin(), plain_.end(), [](const PlainElement& e) { return e.top; }));
  if (!tops || textKeyed_.size() != tops || textSummaries_.size() != tops) return false;
  for (long k : textKeyed_) {
    if (k <= previous) return false;
    previous = k;
  }
  return true;
}

bool ElementView::keepAsText(Chunk& c, std::string_view text) {
  if (!keep_ || firstRead_ || !c.stored.empty() || budget_.kept + text.size() > budget_.keptLimit ||
      !indexText(text, c.first - 1))
    return false;
  c.starts.clear();
  for (const PlainElement& e : plain_)
    if (e.top) c.starts.emplace_back(textKeyed_[c.starts.size()], e.begin);
  c.end = textKeyed_.back() + 1;
  c.summaries.clear();
  if (summary_) c.summaries = textSummaries_;
  c.plain = elementsAbut(text, c.starts, prefix_ + child_);
  c.stored = room().keep(text);
  budget_.kept += c.stored.size();
  return true;
}

bool ElementView::parse(Chunk& c, std::string text) {
  const bool keep = keep_ && c.stored.empty() && budget_.kept + text.size() <= budget_.keptLimit;
  if (keep) c.stored = room().keep(text);
  c.text = std::move(text);
  c.doc = std::make_unique<pugi::xml_document>();
  c.keyed.clear();
  if (!c.doc->load_buffer_inplace(c.text.data(), c.text.size(), kParse | pugi::parse_fragment, pugi::encoding_utf8)) {
    c.doc.reset();
    std::string().swap(c.text);
    if (keep) letGoOfStored(c);
    return false;
  }
  const std::string name = prefix_ + child_;
  long key = c.first - 1;
  for (pugi::xml_node e : c.doc->children(name.c_str())) {
    key = keys_(e, key);
    c.keyed.emplace_back(key, e);
  }
  c.end = key + 1;
  if (keep) {
    // The text is parsed in place: an element's name lies after its '<'.
    c.starts.clear();
    for (const auto& [k, e] : c.keyed) {
      const std::ptrdiff_t at = e.name() - c.text.data() - 1;
      if (at < 0 || static_cast<std::size_t>(at) >= c.stored.size() || c.stored[static_cast<std::size_t>(at)] != '<')
        break;
      c.starts.emplace_back(k, static_cast<std::size_t>(at));
    }
    if (c.starts.size() == c.keyed.size()) {
      budget_.kept += c.stored.size();
      c.summaries.clear();
      if (summary_)
        for (const auto& [k, e] : c.keyed) c.summaries.push_back(summary_(e));
      c.plain = elementsAbut(c.stored, c.starts, name);
    } else {
      letGoOfStored(c);
      c.starts.clear();
    }
  }
  return true;
}

ElementView::Room& ElementView::room() {
  if (!room_) room_ = std::make_unique<Room>();
  return *room_;
}

void ElementView::letGoOfStored(Chunk& c) {
  room().drop(c.stored);
  c.stored = {};
}

void ElementView::keepPieces() {
  keep_ = true;
  // A piece parsed before without its text kept is read again when next
  // asked for, to be kept.
  for (auto& c : chunks_)
    if (c->doc && c->stored.empty()) evict(*c);
}

bool ElementView::load(Chunk& c, bool nodes) {
  // A piece whose text is kept is parsed from there.
  std::string text(c.stored);
  Scanner again(pkg_, part_, container_, child_);
  const bool read = !text.empty() ||
                    (again.resume(c.offset, prefix_, document_) && again.raw(static_cast<std::size_t>(c.length), text));
  if (!read || !((!nodes && keepAsText(c, text)) || parse(c, std::move(text)))) {
    broken_ = true;
    damaged_ = again.damaged();
    return false;
  }
  if (c.doc) charge(c);
  return true;
}

void ElementView::charge(Chunk& c) {
  budget_.used += c.length;
  c.lastUse = ++budget_.clock;
  while (budget_.used > budget_.limit) {
    Chunk* oldest = nullptr;
    for (ElementView* v : budget_.views)
      for (auto& o : v->chunks_)
        if (o->doc && o.get() != &c && (!oldest || o->lastUse < oldest->lastUse)) oldest = o.get();
    if (!oldest) break;
    for (ElementView* v : budget_.views)
      for (auto& o : v->chunks_)
        if (o.get() == oldest) v->evict(*o);
  }
}

void ElementView::evict(Chunk& c) {
  c.doc.reset();
  std::string().swap(c.text);
  std::vector<std::pair<long, pugi::xml_node>>().swap(c.keyed);
  budget_.used -= c.length;
}

bool tooLargeToParse(zip::LazyPackage& pkg, const std::string& part) {
  if (pkg.tooLargeToRead(part)) return true;
  // What the parser makes of the text, at most: a node for each element
  // (a '<' that opens no end tag) and each run of text (a '>' that no '<'
  // follows), an attribute for each '='.
  constexpr std::uint64_t kNode = 64, kAttribute = 40, kMostPerByte = 26;  // "a<x/>" is two nodes in five bytes
  const std::uint64_t size = pkg.declaredSize(part);
  if (size <= kMaxParsedTree / kMostPerByte) return false;
  std::unique_ptr<zip::LazyPackage::Stream> in = pkg.stream(part);
  if (!in) return false;
  std::uint64_t cost = size;
  char piece[kRead], last = 0;
  for (;;) {
    const long r = in->read(piece, sizeof piece);
    if (r <= 0) return false;  // the end, or damage the read finds
    for (long i = 0; i < r; ++i) {
      const char c = piece[i];
      if (last == '<' && c != '/') cost += kNode;
      else if (last == '>' && c != '<') cost += kNode;
      if (c == '=') cost += kAttribute;
      last = c;
    }
    if (cost > kMaxParsedTree) return true;
  }
}

void ElementWatch::feed(std::string_view piece, bool last) {
  if (found_ || ended_) return;
  fed_ += piece.size();
  ended_ = last;
  if (!pattern_.empty()) return search(piece);
  // The document element's prefix: the first tag that is no declaration.
  held_.append(piece);
  std::size_t i = 0;
  while ((i = held_.find('<', i)) != std::string::npos && i + 1 < held_.size() &&
         (held_[i + 1] == '?' || held_[i + 1] == '!'))
    ++i;
  const std::size_t end =
      i == std::string::npos || i + 1 >= held_.size() ? std::string::npos : held_.find_first_of(" \t\r\n/>", i);
  constexpr std::size_t kMostHeld = 1u << 20;
  if (end == std::string::npos || end > kMostHeld) {
    found_ = held_.size() > kMostHeld || end != std::string::npos;
    return;
  }
  const std::string name = held_.substr(i + 1, end - i - 1);
  const auto colon = name.find(':');
  pattern_ =
      std::string("<").append(colon == std::string::npos ? std::string() : name.substr(0, colon + 1)).append(local_);
  std::string text = held_.substr(i);
  std::string().swap(held_);
  search(text);
}

void ElementWatch::search(std::string_view text) {
  // A match is the pattern followed by a blank, '/' or '>'; one that the
  // text ends with waits for the next piece (the text's end is none).
  const std::size_t n = pattern_.size();
  auto match = [&](std::string_view t, std::size_t limit) {
    // Found by the pattern's last byte, which is rare in a sheet, where
    // every tag begins with '<'.
    const char last = pattern_.back();
    for (std::size_t j = n - 1; j < t.size(); ++j) {
      const void* hit = std::memchr(t.data() + j, last, t.size() - j);
      if (!hit) break;
      j = static_cast<std::size_t>(static_cast<const char*>(hit) - t.data());
      const std::size_t i = j + 1 - n;  // where the pattern would begin
      if (i >= limit || j + 1 == t.size()) break;
      if (t.compare(i, n, pattern_) == 0 && std::strchr(" \t\r\n/>", t[j + 1])) return true;
    }
    return false;
  };
  // Matches that begin in the bytes held from the pieces before.
  if (!held_.empty()) {
    const std::string joined = held_ + std::string(text.substr(0, n));
    if (match(joined, held_.size())) {
      found_ = true;
      return;
    }
  }
  if (match(text, std::string_view::npos)) {
    found_ = true;
    return;
  }
  if (text.size() >= n) {
    held_.assign(text.substr(text.size() - n));
  } else {
    held_.append(text);
    if (held_.size() > n) held_.erase(0, held_.size() - n);
  }
}

bool elementMayOccur(zip::LazyPackage& pkg, const std::string& part, const std::string& local,
                     const ElementWatch* read) {
  ElementWatch watch = read && read->local() == local ? *read : ElementWatch(local);
  if (watch.found()) return true;
  if (watch.ended()) return false;
  std::unique_ptr<zip::LazyPackage::Stream> in = pkg.stream(part, watch.fed());
  if (!in) return false;
  char piece[kRead];
  while (!watch.found() && !watch.ended()) {
    const long r = in->read(piece, sizeof piece);
    if (r < 0) return true;  // the caller finds the damage when it reads the part
    watch.feed(std::string_view(piece, static_cast<std::size_t>(r)), r == 0);
  }
  return watch.found();
}

}  // namespace platform::xlsx
