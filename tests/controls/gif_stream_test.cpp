// The GIF stream reader, the LZW decoder and the one-frame writer.

#include <gtest/gtest.h>

#include <random>

#include "controls/GifAnimation.h"
#include "controls/GifCodec.h"
#include "controls/GifReader.h"
#include "controls/GifWriter.h"
#include "gif_fixtures.h"

using controls::GifParse;
using controls::parseGif;
using giftest::Bytes;
using giftest::Stream;

namespace {

int parse(const Bytes& b, GifParse& out) { return parseGif(b, out); }
int frames(const Bytes& b) {
  GifParse p;
  return parseGif(b, p);
}

}  // namespace

TEST(GifReader, SignatureInAnyCaseOfTheTwoVersions) {
  struct Case {
    std::string sig;
    int frames;
  } cases[] = {{"GIF89a", 1}, {"gif89a", 1}, {"GiF87A", 1}, {"gif87a", 1}, {"GIF88a", 0}, {"GIF\xC9" "9a", 0}};
  for (const Case& c : cases) {
    Bytes b = Stream().header(c.sig, 4, 4).image(0, 0, 4, 4).trailer().b;
    EXPECT_EQ(frames(b), c.frames) << c.sig;
  }
  EXPECT_EQ(frames(Bytes{'G', 'I', 'F', '8', '9'}), 0);
  EXPECT_EQ(frames(Bytes{}), 0);
}

TEST(GifReader, CanvasHoldsEveryImageWhateverTheLogicalScreen) {
  GifParse p;
  ASSERT_EQ(parse(Stream().header("GIF89a", 500, 400).image(10, 20, 100, 80).trailer().b, p), 1);
  EXPECT_EQ(p.header.CanvasWidth, 110);
  EXPECT_EQ(p.header.CanvasHeight, 100);
  EXPECT_EQ(p.frames[0].ImageLeft, 10);
  EXPECT_EQ(p.frames[0].ImageTop, 20);
}

TEST(GifReader, GraphicControlExtensionFields) {
  GifParse p;
  Bytes b = Stream()
                .header("GIF89a", 2, 2)
                .gce(0x1D, 0xFFFF, 1)
                .image(0, 0, 2, 2)
                .gce(0x0C, 7)
                .image(0, 0, 2, 2)
                .gce(0x0C)
                .image(0, 0, 2, 2)
                .trailer()
                .b;
  ASSERT_EQ(parse(b, p), 3);
  EXPECT_EQ(p.frames[0].DisposalMethod, 0);  // field 7 is not a method
  EXPECT_EQ(p.frames[0].HasTransparency, 1);
  EXPECT_EQ(p.frames[0].TransparentIndex, 1);
  EXPECT_EQ(p.frames[0].DelayMs, 655350);
  EXPECT_EQ(p.frames[1].DisposalMethod, 3);
  EXPECT_EQ(p.frames[1].DelayMs, 70);
  EXPECT_EQ(p.frames[1].HasTransparency, 0);

  // Restore-previous on the first image is dropped.
  ASSERT_EQ(parse(Stream().header("GIF89a", 2, 2).gce(0x0C).image(0, 0, 2, 2).trailer().b, p), 1);
  EXPECT_EQ(p.frames[0].DisposalMethod, 0);
}

TEST(GifReader, OnlyTheLastControlExtensionBeforeAnImageApplies) {
  GifParse p;
  Bytes b = Stream()
                .header("GIF89a", 2, 2)
                .gce(0x09, 50, 1)
                .gce(0x04, 20)
                .image(0, 0, 2, 2)
                .image(0, 0, 2, 2)
                .trailer()
                .b;
  ASSERT_EQ(parse(b, p), 2);
  EXPECT_EQ(p.frames[0].DelayMs, 200);
  EXPECT_EQ(p.frames[0].DisposalMethod, 1);
  EXPECT_EQ(p.frames[0].HasTransparency, 0);
  // The second image has none of its own.
  EXPECT_EQ(p.frames[1].DelayMs, 0);
  EXPECT_EQ(p.frames[1].DisposalMethod, 0);
  EXPECT_EQ(p.frames[1].HasTransparency, 0);
  // Start positions: the introducer of the extension that applies, or the separator.
  const int secondGce = 13 + 6 + 8 + 1;  // 1-based
  EXPECT_EQ(p.frames[0].StripX, secondGce);
  EXPECT_EQ(p.frames[1].StripX, p.spans[1].SpanStart);
  EXPECT_EQ(p.spans[0].SpanStart, secondGce + 8);
  EXPECT_EQ(b[static_cast<std::size_t>(p.spans[1].SpanStart - 1)], 0x2C);
  EXPECT_EQ(b[static_cast<std::size_t>(p.spans[0].SpanStart + p.spans[0].SpanLength - 2)], 0x00);
}

TEST(GifReader, LoopingBlock) {
  struct Case {
    std::string id;
    std::vector<int> sub;
    int loops;
  } cases[] = {
      {"netscape2.0", {1, 0, 0}, 0},
      {"NETSCAPE2.0", {1, 5, 0}, 5},
      {"NETSCAPE2.0", {1, 0xFF, 0xFF}, 65535},
      {"NETSCAPE2.0", {1, 5, 0, 0}, 7},  // a 4-byte sub-block is skipped whole
      {"ANIMEXTS1.0", {1, 5, 0}, 7},     // other identifiers are skipped
  };
  for (const Case& c : cases) {
    Stream s;
    s.header("GIF89a", 2, 2).loops("NETSCAPE2.0", {1, 7, 0});
    s.raw({0x21, 0xFF, static_cast<int>(c.id.size())}).text(c.id).raw({static_cast<int>(c.sub.size())});
    for (int v : c.sub) s.raw({v});
    s.raw({0}).image(0, 0, 2, 2).trailer();
    GifParse p;
    ASSERT_EQ(parse(s.b, p), 1) << c.id;
    EXPECT_EQ(p.header.Loops, c.loops) << c.id << " " << c.sub.size();
  }
}

TEST(GifReader, BlockPositionBytes) {
  // Stray zeros are skipped; any byte that starts no block ends the parse.
  Bytes zeros = Stream().header("GIF89a", 2, 2).raw({0, 0}).image(0, 0, 2, 2).raw({0}).image(0, 0, 2, 2).trailer().b;
  EXPECT_EQ(frames(zeros), 2);
  for (int stop : {0x3B, 0x99}) {
    Bytes b = Stream().header("GIF89a", 2, 2).image(0, 0, 2, 2).raw({stop}).image(0, 0, 2, 2).trailer().b;
    EXPECT_EQ(frames(b), 1) << stop;
  }
  // Comments and plain text are passed over.
  Bytes other = Stream().header("GIF89a", 2, 2).raw({0x21, 0xFE, 3, 'a', 'b', 'c', 0, 0x21, 0x01, 1, 9, 0}).image(0, 0, 2, 2).trailer().b;
  EXPECT_EQ(frames(other), 1);
}

TEST(GifReader, ColourTables) {
  GifParse p;
  // GIF87a with local tables only.
  Bytes local = Stream().header("GIF87a", 4, 4, 0).image(0, 0, 4, 4, 1, 4).image(0, 0, 2, 2, 0, 2).trailer().b;
  ASSERT_EQ(parse(local, p), 2);
  EXPECT_FALSE(p.hasGlobalTable);
  EXPECT_EQ(p.frames[0].ColorTableNo, 1);
  EXPECT_EQ(p.frames[1].ColorTableNo, 2);
  EXPECT_EQ(p.tables.ColorTables[0][256], 0);
  EXPECT_EQ(p.tables.ColorTables[1][256], 4);
  EXPECT_EQ(p.tables.ColorTables[1][3], (3 << 16) | (6 << 8) | 9);
  EXPECT_EQ(p.tables.ColorTables[2][256], 2);
  EXPECT_EQ(p.tables.ColorTables[2][3], 0);  // past the count

  // An image with no table at all fails the whole load.
  Bytes none = Stream().header("GIF87a", 4, 4, 0).image(0, 0, 4, 4, 1, 4).image(0, 0, 2, 2).trailer().b;
  EXPECT_EQ(parse(none, p), 0);
  EXPECT_TRUE(p.frames.empty());
}

TEST(GifReader, TruncatedFiles) {
  Bytes full = Stream()
                   .header("GIF89a", 8, 8, 4)
                   .image(0, 0, 8, 8, 1)
                   .image(0, 0, 8, 8, 2)
                   .image(0, 0, 8, 8, 3)
                   .trailer()
                   .b;
  GifParse p;
  ASSERT_EQ(parse(full, p), 3);
  // Ending with the last byte of the global table: no frames.
  EXPECT_EQ(frames(Bytes(full.begin(), full.begin() + 13 + 12)), 0);
  // Inside the third image's descriptor: two frames.
  const auto third = static_cast<std::ptrdiff_t>(p.spans[2].SpanStart - 1);
  EXPECT_EQ(frames(Bytes(full.begin(), full.begin() + third + 5)), 2);
  // Inside the third image's data: the image stays, its span reaches past
  // the end, and the decoder stops at the end of the bytes present.
  controls::GifAnimation a;
  a.SourceBytes.assign(full.begin(), full.begin() + third + 13);
  ASSERT_EQ(a.prepare(false, true), 3);
  EXPECT_GT(a.model.spans[2].SpanStart + a.model.spans[2].SpanLength - 1, static_cast<int>(a.SourceBytes.size()));
  a.decode(1, 3);
  EXPECT_EQ(a.decodedFrames, 3);
  EXPECT_EQ(a.strip[8], 2);  // frame 2 whole
}

TEST(GifReader, OversizedPicturesAreRefusedBeforeAnyAllocation) {
  controls::GifAnimation a;
  // One 65535 × 65535 image: 4 Gpx canvas.
  a.SourceBytes = Stream().header("GIF89a", 1, 1).raw({0x2C, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 8, 2, 0, 1, 0}).trailer().b;
  EXPECT_EQ(a.prepare(false, true), 0);
  EXPECT_TRUE(a.strip.empty());
  EXPECT_TRUE(a.canvas.empty());
  // Many narrow frames whose strip together passes the limit.
  Stream s;
  s.header("GIF89a", 1, 1);
  for (int i = 0; i < 20; ++i) s.raw({0x2C, 0, 0, 0, 0, 0xFF, 0x0F, 0x00, 0x10, 0, 8, 0});
  a.SourceBytes = s.trailer().b;
  EXPECT_EQ(a.prepare(false, true), 0);
  EXPECT_TRUE(a.strip.empty());
  // An empty canvas shows nothing.
  a.SourceBytes = Stream().header("GIF89a", 1, 1).raw({0x2C, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0}).trailer().b;
  EXPECT_EQ(a.prepare(false, true), 0);
}

// Frames without rows leave an empty strip: decoding, flipping and writing
// them touch no strip memory (the sanitizer build checks the pointers).
TEST(GifDecoder, FramesWithoutRowsHaveNoStripArea) {
  controls::GifAnimation a;
  a.SourceBytes = Stream()
                      .header("GIF89a", 70, 4)
                      .raw({0x2C, 0, 0, 3, 0, 65, 0, 0, 0, 0, 2, 0})
                      .raw({0x2C, 0, 0, 3, 0, 3, 0, 0, 0, 0, 2, 0})
                      .trailer()
                      .b;
  ASSERT_EQ(a.prepare(false, true), 2);
  EXPECT_TRUE(a.strip.empty());
  a.decode(1, 2);
  EXPECT_EQ(a.frame(2).StripX, 65);
  EXPECT_FALSE(a.inStrip(a.frame(2)));
  a.mirror(3, 1, 2, true);
  a.compose(1);
  a.compose(2);
}

TEST(GifReader, FrameCountIsBounded) {
  Stream s;
  s.header("GIF89a", 1, 1);
  for (int i = 0; i < controls::kMaxFrames + 5; ++i) s.raw({0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 8, 0});
  EXPECT_EQ(frames(s.trailer().b), controls::kMaxFrames);
}

// ---------------------------------------------------------------- decoder

TEST(GifDecoder, StripColumnsAndInterlacedRows) {
  Bytes px(60 * 9);
  for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>(i * 7 % 251);
  // The interlaced image carries its rows in pass order.
  Bytes inter;
  for (int start : {0, 4, 2, 1})
    for (int r = start; r < 9; r += (start == 0 ? 8 : start == 4 ? 8 : start == 2 ? 4 : 2))
      inter.insert(inter.end(), px.begin() + r * 60, px.begin() + (r + 1) * 60);
  controls::GifAnimation a;
  a.SourceBytes = Stream()
                      .header("GIF89a", 100, 9, 256)
                      .image(0, 0, 100, 5, 4)
                      .image(3, 0, 40, 9, 5)
                      .image(0, 0, 60, 9, 0, 0, true, &inter)
                      .trailer()
                      .b;
  ASSERT_EQ(a.prepare(false, true), 3);
  EXPECT_EQ(a.stripWidth, 200);
  EXPECT_EQ(a.stripHeight, 9);
  a.decode(1, 3);
  EXPECT_EQ(a.frame(1).StripX, 0);
  EXPECT_EQ(a.frame(2).StripX, 100);
  EXPECT_EQ(a.frame(3).StripX, 140);
  EXPECT_EQ(a.strip[99], 4);
  EXPECT_EQ(a.strip[5 * 200], 0);  // below frame 1's rows
  EXPECT_EQ(a.strip[8 * 200 + 139], 5);
  for (int r = 0; r < 9; ++r)
    for (int x = 0; x < 60; ++x)
      ASSERT_EQ(a.strip[static_cast<std::size_t>(r * 200 + 140 + x)], px[static_cast<std::size_t>(r * 60 + x)]) << r << "," << x;
}

TEST(GifDecoder, DamagedDataStopsCleanly) {
  Bytes px(16, 3);
  auto imageWith = [](std::initializer_list<int> data, int minSize = 2) {
    Stream s;
    s.raw({0x2C, 0, 0, 0, 0, 4, 0, 4, 0, 0, minSize});
    s.raw(data);
    return s.b;
  };
  std::vector<std::uint8_t> out(16, 9);
  // A code beyond the table (code 7 right after the clear code, 3 bits).
  EXPECT_FALSE(controls::decodeImage(imageWith({1, 0x3C, 0}), 4, 4, out.data(), 4));
  // Minimum code sizes outside 1..8.
  EXPECT_FALSE(controls::decodeImage(imageWith({1, 0, 0}, 0), 4, 4, out.data(), 4));
  EXPECT_FALSE(controls::decodeImage(imageWith({1, 0, 0}, 12), 4, 4, out.data(), 4));
  // Sub-block sizes running past the span, a missing terminator, nothing at all.
  EXPECT_FALSE(controls::decodeImage(imageWith({200, 4}), 4, 4, out.data(), 4));
  EXPECT_FALSE(controls::decodeImage(imageWith({}), 4, 4, out.data(), 4));
  EXPECT_FALSE(controls::decodeImage(Bytes{0x2C, 0}, 4, 4, out.data(), 4));
  // Clear, 1, 1, end (3 bits each): two pixels decoded, the rest left alone.
  std::fill(out.begin(), out.end(), 9);
  EXPECT_FALSE(controls::decodeImage(imageWith({2, 0x4C, 0x0A, 0}), 4, 4, out.data(), 4));
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[1], 1);
  EXPECT_EQ(out[2], 9);
}

// ---------------------------------------------------------------- writer

namespace {

controls::ColorTable twoColours() {
  controls::ColorTable t{};
  t[0] = 0x112233;
  t[1] = 0xA0B0C0;
  t[256] = 2;
  return t;
}

}  // namespace

TEST(GifWriter, OnePixelFrameIsTheDocumented799Bytes) {
  const std::uint8_t px = 0;
  Bytes s = controls::writeFrameStream({&px, 1, 1, 4}, twoColours(), std::nullopt);
  ASSERT_EQ(s.size(), 799u);
  Bytes head = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x87, 0x00, 0x00};
  EXPECT_EQ(Bytes(s.begin(), s.begin() + 13), head);
  EXPECT_EQ(Bytes(s.begin() + 13, s.begin() + 19), (Bytes{0x11, 0x22, 0x33, 0xA0, 0xB0, 0xC0}));
  EXPECT_EQ(Bytes(s.begin() + 19, s.begin() + 781), Bytes(762, 0));
  Bytes tail = {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0x08, 0x04, 0x00, 0x01, 0x04, 0x04, 0x00, 0x3B};
  EXPECT_EQ(Bytes(s.begin() + 781, s.end()), tail);
}

TEST(GifWriter, TransparentColourAndTableSize) {
  const std::uint8_t px[4] = {0, 1, 1, 0};
  Bytes s = controls::writeFrameStream({px, 2, 2, 2}, twoColours(), std::uint8_t{7});
  EXPECT_EQ(Bytes(s.begin() + 781, s.begin() + 789), (Bytes{0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x07, 0x00}));
  EXPECT_EQ(s[789], 0x2C);
  EXPECT_EQ(s[799], 8);
  Bytes plain = controls::writeFrameStream({px, 2, 2, 2}, twoColours(), std::nullopt);
  EXPECT_EQ(plain[10], 0x87);
  EXPECT_EQ(plain[781], 0x2C);
  EXPECT_EQ(plain[791], 8);
}

TEST(GifWriter, ReadsBackAsTheSameFrame) {
  // A frame lower than its strip, at a column inside it, with random
  // indices enough to fill the code table several times.
  const int w = 300, h = 200, stride = 340;
  Bytes strip(static_cast<std::size_t>(stride) * 220, 0);
  std::mt19937 rng(7);
  for (auto& v : strip) v = static_cast<std::uint8_t>(rng() & 255);
  controls::ColorTable t{};
  for (int i = 0; i < 256; ++i) t[static_cast<std::size_t>(i)] = i * 0x010203 & 0xFFFFFF;
  t[256] = 256;
  Bytes s = controls::writeFrameStream({strip.data() + 17, w, h, stride}, t, std::uint8_t{9});

  controls::GifAnimation a;
  a.SourceBytes = s;
  ASSERT_EQ(a.prepare(false, true), 1);
  const controls::FrameInfo& f = a.frame(1);
  EXPECT_EQ(f.ImageWidth, w);
  EXPECT_EQ(f.ImageHeight, h);
  EXPECT_EQ(f.ImageLeft, 0);
  EXPECT_EQ(f.ImageTop, 0);
  EXPECT_EQ(f.HasTransparency, 1);
  EXPECT_EQ(f.TransparentIndex, 9);
  EXPECT_EQ(f.DelayMs, 0);
  EXPECT_EQ(f.DisposalMethod, 0);
  EXPECT_EQ(a.model.header.Loops, 0);
  EXPECT_EQ(a.model.tables.ColorTables[0][256], 256);
  EXPECT_EQ(a.model.tables.ColorTables[0][200], t[200]);
  a.decode(1, 1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      ASSERT_EQ(a.strip[static_cast<std::size_t>(y * w + x)], strip[static_cast<std::size_t>(y * stride + 17 + x)]);
}

// Walks the codes of a stream written by the writer (code sizes as a
// decoder tracks them) and reports the position of every clear code and
// the code that follows it.
TEST(GifWriter, CodeTableRestartsWithATwelveBitClearCode) {
  const int w = 300, h = 200;
  Bytes px(static_cast<std::size_t>(w * h));
  std::mt19937 rng(3);
  for (auto& v : px) v = static_cast<std::uint8_t>(rng() & 255);
  controls::ColorTable t{};
  t[256] = 256;
  Bytes s = controls::writeFrameStream({px.data(), w, h, static_cast<std::size_t>(w)}, t, std::nullopt);
  Bytes data;
  for (std::size_t p = 792; p < s.size() && s[p] != 0; p += s[p] + 1u) {
    ASSERT_LE(s[p], 254);
    data.insert(data.end(), s.begin() + static_cast<std::ptrdiff_t>(p) + 1, s.begin() + static_cast<std::ptrdiff_t>(p) + 1 + s[p]);
  }
  std::size_t bit = 0;
  int width = 9, next = 258, codes = 0, clearWidth = 0;
  std::vector<std::pair<int, int>> clears;  // (width of the clear code, the code after it)
  bool record = false, first = true;
  while (bit + static_cast<std::size_t>(width) <= data.size() * 8) {
    int code = 0;
    for (int k = 0; k < width; ++k, ++bit) code |= ((data[bit / 8] >> (bit % 8)) & 1) << k;
    if (code == 256) {
      clearWidth = width;
      width = 9;
      next = 258;
      record = ++codes > 1;
      first = true;
      continue;
    }
    if (code == 257) break;
    if (record) clears.push_back({clearWidth, code});
    record = false;
    if (first) {
      first = false;
      continue;
    }
    if (next < 4096) ++next;
    if (next == (1 << width) && width < 12) ++width;
  }
  ASSERT_FALSE(clears.empty());
  EXPECT_EQ(clears[0].first, 12);
  EXPECT_LT(clears[0].second, 256);  // a literal starts the new table
}

TEST(GifWriter, DataOfWholeSubBlocksEndWithTheTerminator) {
  // Find a frame whose compressed data fill whole 254-byte sub-blocks: the
  // flush then writes nothing, and no empty sub-block appears.
  std::mt19937 rng(1);
  Bytes px(6000);
  for (auto& v : px) v = static_cast<std::uint8_t>(rng() & 255);
  controls::ColorTable t{};
  t[256] = 256;
  bool found = false;
  for (int w = 200; w <= 6000 && !found; ++w) {
    const Bytes data = controls::lzwEncode(px.data(), w, 1, static_cast<std::size_t>(w));
    if (data.size() % 255 != 0) continue;
    found = true;
    Bytes s = controls::writeFrameStream({px.data(), w, 1, static_cast<std::size_t>(w)}, t, std::nullopt);
    std::size_t p = 792;
    while (s[p] != 0) {
      EXPECT_EQ(s[p], 254);
      p += 255;
    }
    EXPECT_EQ(p, s.size() - 2);
    EXPECT_EQ(s.back(), 0x3B);
  }
  EXPECT_TRUE(found);
}
