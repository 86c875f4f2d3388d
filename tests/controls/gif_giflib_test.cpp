// Cross-check with giflib: for our writer's output and for the GIF files
// that Debian packages install, every frame that our reader composes equals
// what giflib decodes, composed by the same GIF89a rules, pixel for pixel.

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "controls/GifAnimation.h"
#include "controls/GifWriter.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads the whole file in binary. A path that cannot be opened yields an empty vector, not an
// exception, and the caller then fails at its check that giflib read something.
Bytes readAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Read cursor over a byte vector it does not own; the vector must outlive the giflib handle
// reading through it.
struct Memory {
  const Bytes* b;
  std::size_t pos = 0;
};

// Input callback for DGifOpen: UserData is the Memory pointer given there. Near the end it hands
// out what is left, then 0, and giflib takes a short count as a read error.
int readMemory(GifFileType* g, GifByteType* out, int n) {
  auto* m = static_cast<Memory*>(g->UserData);
  // pos grows only by k, so it never passes the size and this unsigned subtraction cannot wrap.
  const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(n), m->b->size() - m->pos);
  std::memcpy(out, m->b->data() + m->pos, k);
  m->pos += k;
  return static_cast<int>(k);
}

// giflib's frames composed: canvas as large as every image, clear at frame
// 1, transparent pixels leave the canvas, disposal 2 clears the rectangle,
// 3 restores it (3 on the first frame and values above 3 count as 0).
std::vector<std::vector<std::uint32_t>> giflibFrames(const Bytes& file, int& w, int& h) {
  std::vector<std::vector<std::uint32_t>> out;
  Memory m{&file};
  int err = 0;
  GifFileType* g = DGifOpen(&m, readMemory, &err);
  if (!g) return out;
  // DGifSlurp also puts interlaced rows into display order, so RasterBits can be indexed by plain
  // row and column below.
  if (DGifSlurp(g) != GIF_OK || g->ImageCount == 0) {
    DGifCloseFile(g, &err);
    return out;
  }
  w = h = 0;
  for (int i = 0; i < g->ImageCount; ++i) {
    const GifImageDesc& d = g->SavedImages[i].ImageDesc;
    w = std::max(w, d.Left + d.Width);
    h = std::max(h, d.Top + d.Height);
  }
  // 0 is a fully transparent pixel; every drawn pixel gets alpha 0xFF, so opaque black stays
  // distinct from untouched canvas.
  std::vector<std::uint32_t> canvas(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0), saved;
  for (int i = 0; i < g->ImageCount; ++i) {
    const SavedImage& s = g->SavedImages[i];
    const GifImageDesc& d = s.ImageDesc;
    GraphicsControlBlock gcb{};
    // Needed because the zeroed block would otherwise make index 0 transparent in images without a
    // control extension.
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    // Searched from the back, because the last control extension before an image is the one that
    // applies.
    for (int k = s.ExtensionBlockCount - 1; k >= 0; --k)
      if (s.ExtensionBlocks[k].Function == GRAPHICS_EXT_FUNC_CODE) {
        DGifExtensionToGCB(s.ExtensionBlocks[k].ByteCount, s.ExtensionBlocks[k].Bytes, &gcb);
        break;
      }
    int disposal = gcb.DisposalMode;
    if (disposal > 3 || (disposal == 3 && i == 0)) disposal = 0;
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : g->SColorMap;
    // The copy must be taken before the image is drawn. It is packed at d.Width per row, matching
    // the index y * d.Width + x used to put it back.
    if (disposal == 3) {
      saved.clear();
      for (int y = 0; y < d.Height; ++y)
        for (int x = 0; x < d.Width; ++x) saved.push_back(canvas[static_cast<std::size_t>((d.Top + y) * w + d.Left + x)]);
    }
    for (int y = 0; y < d.Height; ++y)
      for (int x = 0; x < d.Width; ++x) {
        const int idx = s.RasterBits[y * d.Width + x];
        if (idx == gcb.TransparentColor) continue;
        // Stays opaque black when there is no colour table or the index lies past its end.
        std::uint32_t c = 0xFF000000u;
        if (map && idx < map->ColorCount) {
          const GifColorType& col = map->Colors[idx];
          c |= static_cast<std::uint32_t>(col.Red << 16 | col.Green << 8 | col.Blue);
        }
        canvas[static_cast<std::size_t>((d.Top + y) * w + d.Left + x)] = c;
      }
    // Recorded before disposal: the disposal changes only what the next frame is drawn on.
    out.push_back(canvas);
    // Covers the whole image rectangle, including pixels skipped as transparent.
    for (int y = 0; y < d.Height; ++y)
      for (int x = 0; x < d.Width; ++x) {
        auto& px = canvas[static_cast<std::size_t>((d.Top + y) * w + d.Left + x)];
        if (disposal == 2) px = 0;
        if (disposal == 3) px = saved[static_cast<std::size_t>(y * d.Width + x)];
      }
  }
  DGifCloseFile(g, &err);
  return out;
}

// Our frames: parsed, decoded and composed as the control plays them.
std::vector<std::vector<std::uint32_t>> ourFrames(const Bytes& file, int& w, int& h) {
  controls::GifAnimation a;
  a.SourceBytes = file;
  std::vector<std::vector<std::uint32_t>> out;
  // The calls go in this order: prepare parses and returns the frame count, decode fills the
  // strip, compose builds each picture in shown. With 0 frames w and h stay as the caller set
  // them.
  const int n = a.prepare(false, true);
  if (n == 0) return out;
  a.decode(1, n);
  w = a.canvasWidth();
  h = a.canvasHeight();
  for (int k = 1; k <= n; ++k) {
    a.compose(k);
    out.push_back(a.shown);
  }
  return out;
}

// A failed ASSERT leaves only this function, so a caller's loop goes on to the next file. The
// check on theirs comes first, as two empty results would otherwise compare equal.
void expectSameFrames(const std::string& name, const Bytes& file) {
  int gw = 0, gh = 0, ow = 0, oh = 0;
  const auto theirs = giflibFrames(file, gw, gh);
  ASSERT_FALSE(theirs.empty()) << name << ": giflib did not read it";
  const auto ours = ourFrames(file, ow, oh);
  ASSERT_EQ(ours.size(), theirs.size()) << name;
  ASSERT_EQ(ow, gw) << name;
  ASSERT_EQ(oh, gh) << name;
  for (std::size_t k = 0; k < ours.size(); ++k) {
    // This form of mismatch takes its length from ours alone, so the count and size checks must
    // precede it. The message dereferences the iterators only on failure, when neither is at the
    // end.
    const auto mismatch = std::mismatch(ours[k].begin(), ours[k].end(), theirs[k].begin());
    ASSERT_TRUE(mismatch.first == ours[k].end())
        << name << " frame " << k + 1 << " pixel " << (mismatch.first - ours[k].begin()) << ": ours "
        << std::hex << *mismatch.first << ", giflib " << *mismatch.second;
  }
}

// Animations of our writer with what the start-up picture does not use:
// offsets, local tables, every disposal, transparency, an interlaced image.
std::vector<std::pair<std::string, Bytes>> writerSamples() {
  // A fixed seed gives the same samples on each run.
  std::mt19937 rng(11);
  std::vector<std::pair<std::string, Bytes>> out;
  controls::Animation a;
  a.width = 64;
  a.height = 48;
  // The odd factor keeps all 256 colours distinct after the cut to 24 bits, so a wrong index shows
  // up as a wrong colour.
  for (int i = 0; i < 256; ++i) a.globalColors.push_back(static_cast<std::uint32_t>(i * 0x030507) & 0xFFFFFF);
  a.loops = 3;
  const int disposals[] = {1, 0, 2, 3, 1, 3, 2, 0};
  for (int k = 0; k < 8; ++k) {
    controls::AnimationFrame f;
    f.left = k == 0 ? 0 : static_cast<int>(rng() % 30);
    // Up to 19 + 32 = 51 rows, past the declared height of 48, so the canvas may have to grow to
    // hold the images.
    f.top = k == 0 ? 0 : static_cast<int>(rng() % 20);
    f.width = k == 0 ? 64 : 5 + static_cast<int>(rng() % 30);
    f.height = k == 0 ? 48 : 5 + static_cast<int>(rng() % 28);
    f.disposal = disposals[k];
    if (k % 2 == 1) f.transparentIndex = static_cast<std::uint8_t>(k);
    const int colours = k == 5 ? 16 : 256;
    if (k == 5)
      for (int i = 0; i < 16; ++i) f.localColors.push_back(0x102030u * static_cast<std::uint32_t>(i));
    f.indices.resize(static_cast<std::size_t>(f.width * f.height));
    // About a quarter of the pixels get index k, which on odd frames is the transparent one, so
    // the canvas beneath shows through often.
    for (auto& v : f.indices) v = static_cast<std::uint8_t>(rng() % 4 == 0 ? k : rng() % static_cast<unsigned>(colours));
    a.frames.push_back(std::move(f));
  }
  out.push_back({"writer: offsets, disposals, local table", controls::writeAnimation(a)});

  // One interlaced image: rows stored in pass order, flag set afterwards.
  controls::Animation b;
  b.width = 13;
  b.height = 11;
  b.globalColors.assign(16, 0);
  for (int i = 0; i < 16; ++i) b.globalColors[static_cast<std::size_t>(i)] = 0x111111u * static_cast<std::uint32_t>(i);
  controls::AnimationFrame f;
  f.width = 13;
  f.height = 11;
  // Without the 8-byte control extension the image descriptor sits where the offset computed below
  // expects it.
  f.withControlExtension = false;
  std::vector<std::uint8_t> rows(13 * 11);
  for (auto& v : rows) v = static_cast<std::uint8_t>(rng() % 16);
  // For 11 rows the passes give 0, 8, then 4, then 2, 6, 10, then 1, 3, 5, 7, 9.
  for (int start : {0, 4, 2, 1})
    for (int r = start; r < 11; r += start == 0 || start == 4 ? 8 : start == 2 ? 4 : 2)
      f.indices.insert(f.indices.end(), rows.begin() + r * 13, rows.begin() + (r + 1) * 13);
  b.frames.push_back(f);
  Bytes bytes = controls::writeAnimation(b);
  // 13 bytes of signature and screen, 16 table entries of 3 bytes, then the separator and four
  // 2-byte fields, which leads to the descriptor's flag byte.
  const std::size_t packed = 13 + 48 + 9;
  bytes[packed] |= 0x40;
  out.push_back({"writer: interlaced", bytes});
  return out;
}

}  // namespace

TEST(GifCrossCheck, OurWriterOutput) {
  expectSameFrames("startup.gif", readAll(ARIDEX_STARTUP_GIF));
  for (const auto& [name, bytes] : writerSamples()) expectSameFrames(name, bytes);
}

TEST(GifCrossCheck, FilesOfDebianPackages) {
  // Folders of packages that ship GIF pictures (apache2-data, tk8.6-doc,
  // idle-python3.11); whatever of them is installed is read.
  const char* folders[] = {"/usr/share/apache2/icons", "/usr/share/apache2/icons/small",
                           "/usr/share/doc/tk8.6-doc/demos/images", "/usr/lib/python3.11/idlelib/Icons",
                           "/usr/share/pixmaps"};
  int checked = 0;
  for (const char* folder : folders) {
    std::error_code ec;
    // With the error code a missing folder gives an empty range instead of throwing. Subfolders
    // are not entered, hence the separate entry for small.
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
      if (e.path().extension() != ".gif") continue;
      expectSameFrames(e.path().string(), readAll(e.path()));
      ++checked;
    }
  }
  // Without this the test would pass having compared nothing.
  ASSERT_GT(checked, 0) << "no GIF files from Debian packages (apache2-data, tk8.6-doc) found";
  RecordProperty("files", checked);
  std::printf("cross-checked %d packaged GIF files\n", checked);
}
