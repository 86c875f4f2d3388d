// Picture files: read by content, written as JPEG and PNG, and damaged or
// hostile input refused without harm.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdlib>

#include "platform/document/docx.h"
#include "platform/files.h"
#include "platform/pictures.h"
#include "support/headless.h"
#include "support/png_header.h"

using namespace platform;

namespace {

forms::Picture gradient(int w, int h) {
  forms::Picture p;
  p.width = w;
  p.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p.pixels.push_back(0xFF000000u | (static_cast<unsigned>(x * 255 / w) << 16) |
                         (static_cast<unsigned>(y * 255 / h) << 8) | 0x40u);
  return p;
}

std::string bmp24(int w, int h, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
  const int stride = (w * 3 + 3) / 4 * 4;
  std::string s(54 + static_cast<std::size_t>(stride) * h, '\0');
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  s[0] = 'B';
  s[1] = 'M';
  put32(2, static_cast<std::uint32_t>(s.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(w));
  put32(22, static_cast<std::uint32_t>(h));
  s[26] = 1;
  s[28] = 24;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::size_t at = 54 + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 3;
      s[at] = static_cast<char>(b);
      s[at + 1] = static_cast<char>(g);
      s[at + 2] = static_cast<char>(r);
    }
  // Bottom-up: the first stored row is the bottom one; mark it.
  s[54] = static_cast<char>(0xFF);
  return s;
}

// A picture of fine detail, which keeps the coded data long.
forms::Picture speckled(int w, int h) {
  forms::Picture p = gradient(w, h);
  unsigned seed = 1;
  for (std::uint32_t& px : p.pixels) {
    seed = seed * 1103515245u + 12345u;
    px ^= (seed >> 8) & 0x3F3F3Fu;
  }
  return p;
}

forms::Picture flat(int w, int h, std::uint32_t colour) {
  forms::Picture p;
  p.width = w;
  p.height = h;
  p.pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), colour);
  return p;
}

// A grey JPEG built by hand with one-symbol Huffman tables, so that every
// 8 x 8 block takes the fewest bits the format allows: two in a sequential
// scan (a DC and an end-of-block code), one in a progressive file whose
// only scan is its DC scan. `dataBytes` < 0 gives the picture all its data.
std::string flatJpeg(int w, int h, int components, bool progressive, long dataBytes = -1, bool endMarker = true) {
  std::string s = "\xFF\xD8";
  auto u16 = [&](int v) {
    s += static_cast<char>((v >> 8) & 0xFF);
    s += static_cast<char>(v & 0xFF);
  };
  s += "\xFF\xDB";
  u16(67);
  s += '\0';
  s += std::string(64, '\x01');
  s += progressive ? "\xFF\xC2" : "\xFF\xC0";
  u16(8 + 3 * components);
  s += '\x08';
  u16(h);
  u16(w);
  s += static_cast<char>(components);
  for (int c = 0; c < components; ++c) s += {static_cast<char>(c + 1), '\x11', '\0'};
  for (char table : {'\x00', '\x10'}) {  // DC 0 and AC 0: one code of one bit, for symbol 0
    s += "\xFF\xC4";
    u16(20);
    s += table;
    s += '\x01';
    s += std::string(16, '\0');
  }
  s += "\xFF\xDA";
  u16(6 + 2 * components);
  s += static_cast<char>(components);
  for (int c = 0; c < components; ++c) s += {static_cast<char>(c + 1), '\0'};
  s += {'\0', progressive ? '\0' : '\x3F', '\0'};
  const long blocks = static_cast<long>((w + 7) / 8) * ((h + 7) / 8) * components;
  const long bits = blocks * (progressive ? 1 : 2);
  s += std::string(static_cast<std::size_t>(dataBytes >= 0 ? dataBytes : (bits + 7) / 8), '\0');
  if (endMarker) s += "\xFF\xD9";
  return s;
}

// Offsets of the scans' start markers.
std::vector<std::size_t> scanStarts(const std::string& jpeg) {
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i + 1 < jpeg.size(); ++i)
    if (static_cast<unsigned char>(jpeg[i]) == 0xFF && static_cast<unsigned char>(jpeg[i + 1]) == 0xDA) at.push_back(i);
  return at;
}

using testsupport::pngDeclaring;

TEST(Pictures, PngRoundTripIsExact) {
  const forms::Picture p = gradient(37, 11);
  auto bytes = encodePng(p);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(detectPictureFormat(*bytes), PictureFormat::Png);
  auto back = decodePicture(*bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 37);
  EXPECT_EQ(back->height, 11);
  EXPECT_EQ(back->pixels, p.pixels);
}

TEST(Pictures, JpegRoundTripBaselineAndProgressive) {
  const forms::Picture p = gradient(64, 48);
  for (bool progressive : {false, true}) {
    auto bytes = encodeJpeg(p, {95, progressive});
    ASSERT_TRUE(bytes);
    EXPECT_EQ(detectPictureFormat(*bytes), PictureFormat::Jpeg);
    // A progressive file carries the SOF2 marker.
    EXPECT_EQ(bytes->find("\xFF\xC2") != std::string::npos, progressive);
    auto back = decodePicture(*bytes);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->width, 64);
    ASSERT_EQ(back->height, 48);
    const std::uint32_t a = back->pixel(40, 20), b = p.pixel(40, 20);
    EXPECT_NEAR(static_cast<int>((a >> 16) & 0xFF), static_cast<int>((b >> 16) & 0xFF), 8);
    EXPECT_NEAR(static_cast<int>((a >> 8) & 0xFF), static_cast<int>((b >> 8) & 0xFF), 8);
  }
}

TEST(Pictures, BmpUnderAJpgNameReadsByContent) {
  testsupport::TempDir dir;
  const auto file = dir.path() / "方案截图.jpg";
  ASSERT_TRUE(writeFileAtomic(file, bmp24(3, 2, 10, 20, 30)));
  auto pic = loadPicture(file);
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->width, 3);
  EXPECT_EQ(pic->height, 2);
  EXPECT_EQ(pic->pixel(1, 0), 0xFF1E140Au);
  EXPECT_EQ(pic->pixel(0, 1), 0xFF1E14FFu);  // the first stored row is the bottom row
}

TEST(Pictures, DamagedOrHostileInputIsRefused) {
  const forms::Picture p = gradient(50, 40);
  const std::string png = *encodePng(p);
  const std::string jpg = *encodeJpeg(p);
  std::string oversize = bmp24(2, 2, 0, 0, 0);
  oversize[18] = static_cast<char>(0xFF);
  oversize[19] = static_cast<char>(0xFF);
  oversize[20] = 0x7F;  // width 8 million
  std::string shortBmp = bmp24(40, 40, 1, 2, 3).substr(0, 200);
  std::string badPng = png;
  badPng[20] = static_cast<char>(0x7F);  // IHDR width beyond the limit (and a broken CRC)
  const std::vector<std::string> inputs = {
      "", "BM", "\xFF\xD8\xFF", "GIF89a....", "plain text", png.substr(0, png.size() / 2), jpg.substr(0, 100),
      oversize, shortBmp, badPng,
  };
  for (const std::string& in : inputs) {
    std::string error;
    EXPECT_FALSE(decodePicture(in, &error)) << in.size();
    EXPECT_FALSE(error.empty());
  }
  // Random bytes after a JPEG or PNG signature never crash.
  std::srand(7);
  for (int round = 0; round < 200; ++round) {
    std::string noisy = jpg;
    for (int k = 0; k < 20; ++k)
      noisy[static_cast<std::size_t>(std::rand()) % noisy.size()] = static_cast<char>(std::rand() & 0xFF);
    (void)decodePicture(noisy);
    std::string noisyPng = png;
    for (int k = 0; k < 5; ++k)
      noisyPng[8 + static_cast<std::size_t>(std::rand()) % (noisyPng.size() - 8)] = static_cast<char>(std::rand() & 0xFF);
    (void)decodePicture(noisyPng);
  }
}

TEST(Pictures, JpegWhoseDataEndsBeforeItsScansAreCompleteIsRefused) {
  const std::string damaged = "JPEG 图片无法读取：数据不完整";
  for (bool progressive : {false, true}) {
    SCOPED_TRACE(progressive ? "progressive" : "baseline");
    const std::string jpg = *encodeJpeg(speckled(160, 120), {90, progressive});
    const std::vector<std::size_t> scans = scanStarts(jpg);
    ASSERT_EQ(scans.size() > 1, progressive);
    // Within the first scan, at the start of a later one, and with only the
    // last byte of coded data gone.
    std::vector<std::size_t> cuts = {scans[0] + 40, (scans[0] + jpg.size()) / 2, jpg.size() - 3};
    for (std::size_t k = 1; k < scans.size(); ++k) cuts.push_back(scans[k]);
    for (std::size_t n : cuts) {
      std::string error;
      EXPECT_FALSE(decodePicture(jpg.substr(0, n), &error)) << n;
      EXPECT_EQ(error, damaged) << n;
      EXPECT_FALSE(checkPicture(jpg.substr(0, n))) << n;
    }
    // Every scan whole and only the end marker lost: the picture is all there.
    const auto whole = decodePicture(jpg);
    const auto unterminated = decodePicture(jpg.substr(0, jpg.size() - 2));
    ASSERT_TRUE(whole);
    ASSERT_TRUE(unterminated);
    EXPECT_EQ(unterminated->pixels, whole->pixels);
    EXPECT_TRUE(checkPicture(jpg));
  }
  // A file of one scan cut halfway: no grey lower half.
  std::string error;
  EXPECT_FALSE(decodePicture(flatJpeg(512, 512, 1, false, 512, false), &error));
  EXPECT_EQ(error, damaged);
}

TEST(Pictures, JpegDeclaringMorePixelsThanItsBytesHoldIsRefusedBeforeDecoding) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // 2048 x 2048 grey is 65536 blocks: a file of 8192 bytes could hold them.
  const std::size_t frame = flatJpeg(2048, 2048, 1, true, 0).size();
  const std::vector<Case> hostile = {
      {"200 bytes declaring 18941 x 2313", flatJpeg(18941, 2313, 1, false, 62, false)},
      {"progressive, three components, 8000 x 8000", flatJpeg(8000, 8000, 3, true, 300)},
      {"a byte short of eight blocks a byte", flatJpeg(2048, 2048, 1, true, static_cast<long>(8192 - frame - 1))},
  };
  EXPECT_EQ(hostile[0].bytes.size(), 200u);
  for (const Case& c : hostile) {
    std::string error;
    EXPECT_FALSE(decodePicture(c.bytes, &error)) << c.what;
    EXPECT_EQ(error, "JPEG 图片无法读取：尺寸与文件大小不符") << c.what;
    EXPECT_FALSE(checkPicture(c.bytes)) << c.what;
  }
  // The bound is the format's own floor: pictures coded at the fewest bits
  // a block can take, and large flat pictures from a common encoder, read.
  const std::vector<Case> tight = {
      {"sequential, two bits a block", flatJpeg(4000, 3000, 1, false)},
      {"progressive, one bit a block", flatJpeg(4000, 3000, 3, true)},
      {"encoded white, baseline", *encodeJpeg(flat(6000, 4000, 0xFFFFFFFFu), {75, false})},
      {"encoded white, progressive", *encodeJpeg(flat(6000, 4000, 0xFFFFFFFFu), {75, true})},
  };
  for (const Case& c : tight) {
    std::string error;
    auto pic = decodePicture(c.bytes, &error);
    ASSERT_TRUE(pic) << c.what << ": " << error;
    EXPECT_EQ(pic->pixel(pic->width - 1, pic->height - 1), pic->pixel(0, 0)) << c.what;
    EXPECT_TRUE(checkPicture(c.bytes)) << c.what;
  }
}

TEST(Pictures, PngDeclaringMorePixelsThanItsBytesHoldIsRefusedBeforeDecoding) {
  const std::string small = *encodePng(gradient(4, 4));
  std::string error;
  EXPECT_FALSE(decodePicture(pngDeclaring(small, 32768, 2048), &error));
  EXPECT_EQ(error, "PNG 图片无法读取：尺寸与文件大小不符");
  EXPECT_FALSE(checkPicture(pngDeclaring(small, 32768, 2048)));
  // Deflate packs at most 1032 bytes into one; a flat picture comes near.
  const std::string white = *encodePng(flat(4096, 2048, 0xFFFFFFFFu));
  auto pic = decodePicture(white, &error);
  ASSERT_TRUE(pic) << error;
  EXPECT_EQ(pic->width, 4096);
  EXPECT_TRUE(checkPicture(white));
  EXPECT_FALSE(checkPicture(white.substr(0, white.size() / 2)));
}

// Files passed on unchanged may be given a bound of their own: a picture
// of another document up to docx::kMaxForeignPicturePixels (268 million
// pixels), above the 64 million a picture held here may have.
TEST(Pictures, FilesPassedOnAreHeldToTheBoundTheyAreGiven) {
  const std::string camera = flatJpeg(12000, 9000, 1, false);   // 108 million pixels
  const std::string huge = flatJpeg(20000, 16000, 1, false);    // 320 million
  std::string error;
  EXPECT_FALSE(checkPicture(camera, &error));
  EXPECT_EQ(error, "图片尺寸过大");
  EXPECT_TRUE(checkPicture(camera, &error, docx::kMaxForeignPicturePixels)) << error;
  EXPECT_FALSE(checkPicture(huge, nullptr, docx::kMaxForeignPicturePixels));
  EXPECT_FALSE(decodePicture(camera));  // never held whole
  const std::string png = *encodePng(gradient(40, 30));
  EXPECT_TRUE(checkPicture(png, nullptr, 1200));
  EXPECT_FALSE(checkPicture(png, nullptr, 1199));
}

TEST(Pictures, DocumentPicturesEmbeddedUnchangedAreReadThroughFirst) {
  const std::string jpg = *encodeJpeg(speckled(160, 120));
  const std::string png = *encodePng(speckled(40, 30));
  for (const std::string& whole : {jpg, png}) {
    auto p = docx::pictureFromBytes(whole);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->bytes, whole);
    std::string error;
    EXPECT_FALSE(docx::pictureFromBytes(whole.substr(0, whole.size() * 3 / 4), &error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(Pictures, SaveIsAtomicAndRefusesAnEmptyPicture) {
  testsupport::TempDir dir;
  const auto file = dir.path() / "a.png";
  ASSERT_TRUE(savePng(file, gradient(4, 4)));
  forms::Picture empty;
  std::string error;
  EXPECT_FALSE(savePng(file, empty, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(saveJpeg(file, empty));
  auto back = loadPicture(file);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 4);
}

}  // namespace
