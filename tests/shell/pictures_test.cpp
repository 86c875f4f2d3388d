// Picture files: read by content, written as JPEG and PNG, and damaged or
// hostile input refused without harm.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/files.h"
#include "platform/pictures.h"
#include "support/headless.h"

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
  // A truncated JPEG whose header is whole still decodes what it holds or
  // fails cleanly; random bytes after a JPEG signature never crash.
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
