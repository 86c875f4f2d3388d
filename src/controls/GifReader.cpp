/*
 * Walks the blocks of a GIF in memory and records where each image lies and how it is to be shown,
 * without unpacking any pixels. A cursor class does the bounds checks and throws when a needed
 * byte is missing; parseGif catches that and keeps the frames finished so far. Display settings
 * precede their image in the stream, so they wait in a pending frame until an image takes them
 * over. The canvas size comes from the extent of the frames, not from the size stated in the file.
 */
#include "controls/GifReader.h"

#include <algorithm>
#include <cstring>

namespace controls {
namespace {

// Reading past the end of the source ("End of File"); the parse catches it.
struct EndOfFile {};

// pos is 1-based and may move beyond the end, since skips do not throw; the next byte() or word()
// then does.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> s) : src_(s), last_(static_cast<std::int64_t>(s.size())) {}

  std::int64_t pos = 1;  // 1-based

  std::uint8_t byte() {
    if (pos > last_) throw EndOfFile{};
    return src_[static_cast<std::size_t>(pos++ - 1)];
  }
  std::int32_t word() {
    // Checked for both bytes at once, so a failed read leaves pos unchanged. The low byte comes
    // first: 0x2C 0x01 reads as 300.
    if (pos + 1 > last_) throw EndOfFile{};
    std::int32_t v = src_[static_cast<std::size_t>(pos - 1)] | (src_[static_cast<std::size_t>(pos)] << 8);
    pos += 2;
    return v;
  }
  // n bytes into buf; a block cut short leaves zeros and the position.
  void block(std::size_t n, std::vector<std::uint8_t>& buf) {
    buf.assign(n, 0);
    if (pos + static_cast<std::int64_t>(n) - 1 > last_) return;
    if (n) std::memcpy(buf.data(), src_.data() + (pos - 1), n);
    pos += static_cast<std::int64_t>(n);
  }
  void colorTable(ColorTableSet& set, std::size_t t, int k) {
    const int n = 1 << k;
    // Tables not yet filled have a count of 0, as slot 0 does in a file with local tables only.
    if (set.ColorTables.size() < t + 1) set.ColorTables.resize(t + 1, ColorTable{});
    // The table and at least one following byte must be present.
    if (last_ < pos + 3 * n) throw EndOfFile{};
    ColorTable& c = set.ColorTables[t];
    for (int i = 0; i < n; ++i) {
      const std::uint8_t* p = src_.data() + (pos - 1);
      c[static_cast<std::size_t>(i)] = (p[0] << 16) | (p[1] << 8) | p[2];
      pos += 3;
    }
    // Entries from n to 255 remain 0, so an index beyond the table's count reads as black.
    c[256] = n;
  }
  // Each step jumps over the size byte and its data, and the last one over the terminator.
  // Truncated data can leave pos past the end without an error.
  void skipSubBlocks() {
    while (pos <= last_ && src_[static_cast<std::size_t>(pos - 1)] != 0) pos += src_[static_cast<std::size_t>(pos - 1)] + 1;
    pos += 1;
  }

 private:
  std::span<const std::uint8_t> src_;
  std::int64_t last_;
};

// Only got is folded to lower case, so want must be given in lower case.
bool equalsIgnoringCase(const std::vector<std::uint8_t>& got, const char* want) {
  const std::size_t n = std::strlen(want);
  if (got.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    std::uint8_t c = got[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<std::uint8_t>(c - 'A' + 'a');
    if (c != static_cast<std::uint8_t>(want[i])) return false;
  }
  return true;
}

}  // namespace

int parseGif(std::span<const std::uint8_t> source, GifParse& out) {
  out = GifParse{};
  Reader r(source);
  std::vector<std::uint8_t> buf;
  FrameInfo pending;
  try {
    r.block(6, buf);
    if (!equalsIgnoringCase(buf, "gif89a") && !equalsIgnoringCase(buf, "gif87a")) return 0;
    // Byte 11 holds the screen flags and byte 14 is the first after the 13 header bytes. The
    // stated screen size in between is passed over.
    r.pos = 11;
    const std::uint8_t screen = r.byte();
    r.pos = 14;
    if (screen & 0x80) {
      out.tables.LoadedTable = 0;
      r.colorTable(out.tables, 0, (screen & 7) + 1);
      out.hasGlobalTable = true;
    }
    for (;;) {
      const std::uint8_t b = r.byte();
      // Stray zero bytes between blocks are tolerated.
      if (b == 0x00) continue;
      if (b == 0x21) {
        const std::uint8_t label = r.byte();
        if (label == 0xFF) {
          const std::uint8_t n = r.byte();
          r.block(n, buf);
          if (equalsIgnoringCase(buf, "netscape2.0")) {
            const std::uint8_t s = r.byte();
            if (s == 3) {
              // Skips the sub-block's id byte; the loop count follows it, and pos then stands on
              // the terminator.
              r.pos += 1;
              out.header.Loops = r.word();
            } else {
              // Puts the size byte back so that skipSubBlocks starts at a sub-block boundary.
              r.pos -= 1;
            }
          }
          r.skipSubBlocks();
        } else if (label == 0xF9) {
          pending = FrameInfo{};
          // Two bytes have been read since the block began, so this is the position of its 0x21.
          pending.StripX = static_cast<std::int32_t>(r.pos - 2);
          r.byte();  // block size, 4 assumed
          const std::uint8_t packed = r.byte();
          int disposal = (packed >> 2) & 7;
          // Unknown methods count as none, and so does "previous" before the first frame, where
          // nothing earlier exists to restore.
          if (disposal > 3 || (disposal == 3 && out.frames.empty())) disposal = 0;
          pending.DisposalMethod = static_cast<std::uint8_t>(disposal);
          // Stored in hundredths of a second: 5 becomes 50 ms.
          pending.DelayMs = r.word() * 10;
          pending.HasTransparency = packed & 1;
          if (pending.HasTransparency)
            pending.TransparentIndex = r.byte();
          else
            r.pos = pending.StripX + 7;
          r.skipSubBlocks();
        } else {
          r.skipSubBlocks();
        }
        continue;
      }
      // The trailer ends the parse here, and so does any unknown byte.
      if (b != 0x2C) break;

      ImageSpan span;
      span.SpanStart = static_cast<std::int32_t>(r.pos - 1);
      // Zero means that no control block came first; real positions here are at least 14.
      if (pending.StripX == 0) pending.StripX = span.SpanStart;
      pending.ImageLeft = r.word();
      pending.ImageTop = r.word();
      pending.ImageWidth = r.word();
      pending.ImageHeight = r.word();
      const std::uint8_t packed = r.byte();
      if (packed & 0x80) {
        out.tables.LoadedTable += 1;
        pending.ColorTableNo = out.tables.LoadedTable;
        r.colorTable(out.tables, static_cast<std::size_t>(out.tables.LoadedTable), (packed & 7) + 1);
      } else if (!out.hasGlobalTable) {
        // Without any colour table the whole file is refused, including frames already collected.
        out.frames.clear();
        out.spans.clear();
        return 0;
      }
      r.byte();  // minimum code size, checked by the decoder
      r.skipSubBlocks();
      if (static_cast<int>(out.frames.size()) >= kMaxFrames) break;
      // pos is just past the terminator, so the length includes it. With truncated data the length
      // can exceed the source, and GifAnimation::decode cuts it.
      span.SpanLength = static_cast<std::int32_t>(r.pos - span.SpanStart);
      out.spans.push_back(span);
      out.frames.push_back(pending);
      // A frame 100 wide at left 10 needs a canvas at least 110 wide.
      out.header.CanvasWidth = std::max(out.header.CanvasWidth, pending.ImageLeft + pending.ImageWidth);
      out.header.CanvasHeight = std::max(out.header.CanvasHeight, pending.ImageTop + pending.ImageHeight);
      // Keeps the delay, transparency and disposal of this frame from leaking into the next.
      pending = FrameInfo{};
    }
  } catch (const EndOfFile&) {
    // the frames completed before the end remain
  }
  return static_cast<int>(out.frames.size());
}

}  // namespace controls
