/*
 * Unpacks GIF image data into palette indices and packs indices into LZW data. The decoder draws
 * bytes from the data sub-blocks, joins them into codes of growing width, expands each code
 * through a string table and writes the pixels in the image's row order. The encoder finds the
 * longest known string through a hash table, emits its code and lets a packer cut the bits into
 * sub-blocks. The two share no state, but both must widen codes at the same point of the stream,
 * so a change to the table growth of one has to be matched in the other.
 */
#include "controls/GifCodec.h"

#include <array>
#include <cstring>

namespace controls {
namespace {

// Bytes of the data sub-blocks, one after the other, never past the span.
class SubBlockBytes {
 public:
  SubBlockBytes(std::span<const std::uint8_t> s, std::size_t start) : s_(s), pos_(start) {}
  // The next data byte; false at the terminator or the end of the span.
  bool next(std::uint8_t& out) {
    // left_ counts the data bytes still due in the current sub-block; at 0 the next byte is a
    // size. The bytes 2, A, B, 1, C, 0 yield A, B, C and then false.
    if (left_ == 0) {
      if (done_ || pos_ >= s_.size()) return false;
      left_ = s_[pos_++];
      if (left_ == 0) {
        // Keeps later calls from taking bytes after the terminator for a new sub-block.
        done_ = true;
        return false;
      }
    }
    if (pos_ >= s_.size()) return false;
    --left_;
    out = s_[pos_++];
    return true;
  }

 private:
  std::span<const std::uint8_t> s_;
  std::size_t pos_;
  unsigned left_ = 0;
  bool done_ = false;
};

// Row order of an interlaced image: passes from rows 0, 4, 2, 1 by 8, 8, 4, 2.
class RowOrder {
 public:
  RowOrder(int height, bool interlaced) : h_(height), interlaced_(interlaced) {}
  int row() const { return row_; }
  // Moves to the next row; false when no row is left.
  bool advance() {
    if (!interlaced_) return ++row_ < h_;
    static constexpr int kStart[4] = {0, 4, 2, 1};
    static constexpr int kStep[4] = {8, 8, 4, 2};
    // A height of 10 gives the rows 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
    row_ += kStep[pass_];
    // A loop, because short images have empty passes: with height 3, row 0 is followed by row 2,
    // as the pass starting at row 4 has none.
    while (row_ >= h_) {
      if (++pass_ >= 4) return false;
      row_ = kStart[pass_];
    }
    return true;
  }

 private:
  int h_;
  bool interlaced_;
  int row_ = 0, pass_ = 0;
};

}  // namespace

bool decodeImage(std::span<const std::uint8_t> span, int width, int height, std::uint8_t* dst,
                 std::size_t stride) {
  // Ten descriptor bytes and the minimum code size are the least an image can have.
  if (span.size() < 11 || span[0] != 0x2C) return false;
  const std::uint8_t packed = span[9];
  std::size_t pos = 10;
  // Steps over the local colour table, which the parser has already read. Low bits of 1 mean 4
  // entries, so 12 bytes.
  if (packed & 0x80) pos += 3u * (2u << (packed & 7));
  if (pos >= span.size()) return false;
  const int minSize = span[pos++];
  if (minSize < 1 || minSize > 8) return false;
  if (width <= 0 || height <= 0) return true;

  SubBlockBytes bytes(span, pos);
  RowOrder rows(height, (packed & 0x40) != 0);
  std::int64_t remaining = static_cast<std::int64_t>(width) * height;
  int x = 0;
  std::uint8_t* line = dst + static_cast<std::size_t>(rows.row()) * stride;
  // When the last row is full, line stays where it is, but remaining is then 0 and nothing more is
  // put.
  auto put = [&](std::uint8_t v) {
    line[x] = v;
    --remaining;
    if (++x == width) {
      x = 0;
      if (rows.advance()) line = dst + static_cast<std::size_t>(rows.row()) * stride;
    }
  };

  // A string is its prefix code plus one suffix. first spares a walk down the chain for the
  // leading index, and length tells where in stack the string ends. An entry is one longer than an
  // earlier one, so no string outgrows the 4096 places.
  std::array<std::uint16_t, 4096> prefix{};
  std::array<std::uint8_t, 4096> suffix{};
  std::array<std::uint8_t, 4096> first{};
  std::array<std::uint16_t, 4096> length{};
  std::array<std::uint8_t, 4096> stack{};
  // For a minimum size of 8, clear is 256, end is 257, the first free entry is 258 and codes start
  // 9 bits wide.
  const int clear = 1 << minSize, end = clear + 1;
  for (int i = 0; i < clear; ++i) {
    suffix[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    first[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    length[static_cast<std::size_t>(i)] = 1;
  }
  int codeSize = minSize + 1, next = clear + 2, prev = -1;
  std::uint32_t acc = 0;
  int bits = 0;
  // Ends as soon as all pixels are filled, so a missing end code after them does no harm.
  while (remaining > 0) {
    while (bits < codeSize) {
      std::uint8_t b;
      if (!bytes.next(b)) return false;
      // The first byte supplies the lowest bits, so new bytes go above those still waiting.
      acc |= static_cast<std::uint32_t>(b) << bits;
      bits += 8;
    }
    const int code = static_cast<int>(acc & ((1u << codeSize) - 1));
    acc >>= codeSize;
    bits -= codeSize;
    if (code == clear) {
      codeSize = minSize + 1;
      next = clear + 2;
      prev = -1;
      continue;
    }
    if (code == end) return false;
    int emit;
    // The first code after a clear must be a plain index. It adds no entry, since there is no
    // previous string to extend.
    if (prev < 0) {
      if (code > clear) return false;  // nothing to refer to yet
      emit = code;
    } else if (code < next) {
      emit = code;
      // The new entry is the previous string plus the first index of this one. A full table stays
      // frozen until a clear code, while its codes remain usable.
      if (next < 4096) {
        prefix[static_cast<std::size_t>(next)] = static_cast<std::uint16_t>(prev);
        suffix[static_cast<std::size_t>(next)] = first[static_cast<std::size_t>(code)];
        first[static_cast<std::size_t>(next)] = first[static_cast<std::size_t>(prev)];
        length[static_cast<std::size_t>(next)] = static_cast<std::uint16_t>(length[static_cast<std::size_t>(prev)] + 1);
        ++next;
      }
    } else if (code == next && next < 4096) {
      // The code names the very entry being made, so its last index must equal its first. Three
      // pixels of index 7 can arrive as 7, 258: the second code stands for 7 7.
      prefix[static_cast<std::size_t>(next)] = static_cast<std::uint16_t>(prev);
      suffix[static_cast<std::size_t>(next)] = first[static_cast<std::size_t>(prev)];
      first[static_cast<std::size_t>(next)] = first[static_cast<std::size_t>(prev)];
      length[static_cast<std::size_t>(next)] = static_cast<std::uint16_t>(length[static_cast<std::size_t>(prev)] + 1);
      emit = next++;
    } else {
      return false;  // a code beyond the table
    }
    // Once entry 511 is added, next is 512 and the following code has 10 bits. With a minimum size
    // of 1, next starts at 4, so the width goes from 2 to 3 right after the first code.
    if (next == (1 << codeSize) && codeSize < 12) ++codeSize;
    prev = code;
    // The string of `emit`, last character first.
    int n = length[static_cast<std::size_t>(emit)];
    for (int c = emit, k = n; k > 0; --k) {
      stack[static_cast<std::size_t>(k - 1)] = suffix[static_cast<std::size_t>(c)];
      c = prefix[static_cast<std::size_t>(c)];
    }
    // A string may be longer than the room left; the surplus is dropped.
    for (int k = 0; k < n && remaining > 0; ++k) put(stack[static_cast<std::size_t>(k)]);
  }
  return true;
}

// ---------------------------------------------------------------- encoder

namespace {

constexpr int kHashSize = 5003;
constexpr int kHashShift = 4;  // 5003 doubled 4 times reaches 65536

// block_[0] is kept for the size byte, so fill_ starts at 1 and marks the next free place.
class BitPacker {
 public:
  explicit BitPacker(std::vector<std::uint8_t>& out) : out_(out) {}
  int width = 9;
  void emit(int code) {
    // At most 7 bits wait here between calls. Code 256 followed by 5, both 9 bits wide, gives the
    // bytes 0 and 11 and leaves 2 bits.
    acc_ |= static_cast<std::uint64_t>(code) << bits_;
    bits_ += width;
    while (bits_ >= 8) {
      block_[fill_] = static_cast<std::uint8_t>(acc_ & 255);
      acc_ >>= 8;
      bits_ -= 8;
      // The block now holds 254 data bytes. fill_ goes to 0 because the increment below brings it
      // back to 1.
      if (fill_ == 254) {
        block_[0] = 254;
        out_.insert(out_.end(), block_.begin(), block_.begin() + 255);
        fill_ = 0;
      }
      ++fill_;
    }
  }
  void flush() {
    if (bits_ > 0) {
      block_[fill_++] = static_cast<std::uint8_t>(acc_ & 255);
      bits_ = 0;
      acc_ = 0;
    }
    // Writing a block without data would produce a size of 0, which readers take for the
    // terminator.
    if (fill_ == 1) return;
    block_[0] = static_cast<std::uint8_t>(fill_ - 1);
    out_.insert(out_.end(), block_.begin(), block_.begin() + fill_);
    fill_ = 1;
  }

 private:
  std::vector<std::uint8_t>& out_;
  std::array<std::uint8_t, 255> block_{};
  std::size_t fill_ = 1;
  std::uint64_t acc_ = 0;
  int bits_ = 0;
};

}  // namespace

std::vector<std::uint8_t> lzwEncode(const std::uint8_t* pixels, int width, int height, std::size_t stride) {
  std::vector<std::uint8_t> out;
  if (width <= 0 || height <= 0) return out;
  out.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) / 2 + 64);
  std::vector<std::int32_t> keys(kHashSize, -1), codes(kHashSize, 0);
  BitPacker bp(out);
  int largest = 511, nextCode = 258;
  bp.emit(256);
  // The first pixel seeds the string, so the scan of row 0 starts at column 1. Strings run on
  // across row ends.
  std::int32_t prefix = pixels[0];
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = pixels + static_cast<std::size_t>(y) * stride;
    for (int x = (y == 0 ? 1 : 0); x < width; ++x) {
      const std::int32_t c = row[x];
      // The prefix stays below 4096, so it fills the low 12 bits and each pair has its own key:
      // index 1 after prefix 2 gives 4098.
      const std::int32_t key = (c << 12) + prefix;
      int i = (c << kHashShift) ^ prefix;
      if (i >= kHashSize) i = 0;
      if (keys[static_cast<std::size_t>(i)] == key) {
        prefix = codes[static_cast<std::size_t>(i)];
        continue;
      }
      if (keys[static_cast<std::size_t>(i)] >= 0) {
        // The step is fixed for each search. As 5003 is prime, it reaches every slot before
        // repeating, and a clear comes long before the table could fill.
        const int d = i == 0 ? 1 : kHashSize - i;
        bool found = false;
        do {
          i -= d;
          if (i < 0) i += kHashSize;
          if (keys[static_cast<std::size_t>(i)] == key) {
            prefix = codes[static_cast<std::size_t>(i)];
            found = true;
            break;
          }
        } while (keys[static_cast<std::size_t>(i)] > 0);
        if (found) continue;
      }
      // The longer string is unknown: its known part goes out, the pair gets the next code, and
      // the current pixel begins a new string.
      bp.emit(prefix);
      prefix = c;
      codes[static_cast<std::size_t>(i)] = nextCode;
      keys[static_cast<std::size_t>(i)] = key;
      // Creating entry 512 widens the next code to 10 bits. The decoder's table lags one entry
      // behind, so it widens at the same code.
      if (nextCode > largest) {
        if (nextCode == 4096) {
          // The clear code still goes out 12 bits wide, before the width drops to 9. nextCode is
          // set to 257 because the increment below makes it 258.
          bp.emit(256);
          std::fill(keys.begin(), keys.end(), -1);
          bp.width = 9;
          nextCode = 257;
        } else {
          bp.width += 1;
        }
        largest = (1 << bp.width) - 1;
      }
      ++nextCode;
    }
  }
  // The string still being matched has not been sent yet.
  bp.emit(prefix);
  bp.emit(257);
  bp.flush();
  return out;
}

}  // namespace controls
