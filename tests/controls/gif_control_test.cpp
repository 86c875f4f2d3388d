// The control GIF on a window: loading, playback and its timer, the
// properties, the colour tables and the picture it hands out.

#include <gtest/gtest.h>

#include <climits>
#include <fstream>

#include "controls/GIF.h"
#include "gif_fixtures.h"
#include "support/headless.h"

using controls::GIF;
using giftest::Bytes;
using giftest::Stream;

namespace {

class HostForm : public forms::Form {
 public:
  explicit HostForm(forms::Program& p) : forms::Form(p, "Form1") { GIF1.move(0, 0, 3000, 2850); }
  GIF GIF1{this, "GIF1"};
};

struct Events {
  std::vector<std::pair<int, bool>> frames;
  int loopsEnded = 0;
  std::vector<std::string> notified;
  void attach(GIF& g) {
    g.onFrameChanged = [this](int n, bool& byTimer) { frames.push_back({n, byTimer}); };
    g.onLoopsEnded = [this] { ++loopsEnded; };
    g.onPropertyChanged = [this](const std::string& p) { notified.push_back(p); };
  }
};

// n full-size frames of 4 × 4; frame k of index k − 1; delays in hundredths.
Bytes animation(int n, int delay = 0, int loops = -1) {
  Stream s;
  s.header("GIF89a", 4, 4, 8);
  if (loops >= 0) s.loops("NETSCAPE2.0", {1, loops & 255, loops >> 8});
  for (int k = 0; k < n; ++k) s.gce(0x04, delay).image(0, 0, 4, 4, k);
  return s.trailer().b;
}

class GifControl : public ::testing::Test {
 protected:
  testsupport::HeadlessProgram h;
  HostForm& form = h.program().form<HostForm>();
  GIF& gif = form.GIF1;
  Events ev;
  void SetUp() override { ev.attach(gif); }
};

}  // namespace

TEST_F(GifControl, DelayedDecodingThenEndlessPlayback) {
  ASSERT_TRUE(gif.LoadAnimatedGIF_Array(animation(3, 10)));
  // Frame 1 at once; the others wait for the 20 ms build tick.
  EXPECT_EQ(gif.CurrentFrame(), 1);
  EXPECT_EQ(gif.FrameCount(), 3);
  EXPECT_EQ(gif.animation().decodedFrames, 1);
  EXPECT_EQ(gif.animation().frame(2).StripX, gif.animation().model.spans[1].SpanStart - 8);
  EXPECT_FALSE(gif.animation().SourceBytes.empty());
  EXPECT_EQ(gif.Action(), 1);
  EXPECT_EQ(gif.timerInterval(), 20);
  h.clock().advance(20);
  EXPECT_EQ(gif.animation().decodedFrames, 3);
  EXPECT_TRUE(gif.animation().SourceBytes.empty());
  EXPECT_EQ(gif.timerInterval(), 100);
  EXPECT_EQ(gif.LoopsRemaining(), INT_MAX);
  h.clock().advance(100 * 7);
  EXPECT_EQ(gif.CurrentFrame(), 2);  // 1 → 2 → 3 → 1 … seven steps on
  EXPECT_EQ(gif.Action(), 1);
  EXPECT_EQ(ev.frames.size(), 7u);
  EXPECT_EQ(ev.frames[0], std::make_pair(1, true));
  EXPECT_EQ(ev.loopsEnded, 0);
}

TEST_F(GifControl, DelayAnimationZeroDecodesEverythingDuringTheLoad) {
  gif.setDelayAnimation(0);
  ASSERT_TRUE(gif.LoadAnimatedGIF_Array(animation(2, 10)));
  EXPECT_EQ(gif.animation().decodedFrames, 2);
  EXPECT_TRUE(gif.animation().SourceBytes.empty());
  EXPECT_EQ(gif.Action(), 1);
  EXPECT_EQ(gif.timerInterval(), 100);
}

TEST_F(GifControl, DelayAnimationTwoAnnouncesFrameOneAndWaits) {
  gif.setDelayAnimation(2);
  ASSERT_TRUE(gif.LoadAnimatedGIF_Array(animation(2, 10)));
  h.clock().advance(20);
  EXPECT_EQ(gif.Action(), 0);
  EXPECT_EQ(ev.frames, (std::vector<std::pair<int, bool>>{{1, false}}));
  gif.setAction(1);
  EXPECT_EQ(gif.Action(), 1);
}

TEST_F(GifControl, FrameIntervals) {
  Stream s;
  s.header("GIF89a", 2, 2).image(0, 0, 2, 2).gce(0, 10).image(0, 0, 2, 2);
  ASSERT_TRUE(gif.LoadAnimatedGIF_Array(s.trailer().b));
  EXPECT_EQ(gif.frameInterval(1), 50);
  EXPECT_EQ(gif.frameInterval(2), 100);
  gif.setMinFrameDelay(200);
  EXPECT_EQ(gif.frameInterval(1), 200);
  EXPECT_EQ(gif.frameInterval(2), 200);
  gif.setMinFrameDelay(50);
  gif.setSteppedDelay(30);
  EXPECT_EQ(gif.frameInterval(1), 30);
  EXPECT_EQ(gif.frameInterval(2), 30);
}

TEST_F(GifControl, LoopCountStopsOnFrameOne) {
  gif.setDelayAnimation(0);
  ASSERT_TRUE(gif.LoadAnimatedGIF_Array(animation(3, 10, 2)));
  EXPECT_EQ(gif.Loops(), 2);
  h.clock().advance(100 * 10);
  std::vector<std::pair<int, bool>> want = {{1, true}, {2, true}, {3, true}, {1, true}, {2, true}, {3, true}};
  EXPECT_EQ(ev.frames, want);
  EXPECT_EQ(ev.loopsEnded, 1);
  EXPECT_EQ(gif.Action(), 0);
  EXPECT_EQ(gif.CurrentFrame(), 1);
  EXPECT_EQ(gif.timerInterval(), 0);
  // Playing on without a stop does not end by itself.
  gif.setAction(1);
  h.clock().advance(100 * 9);
  EXPECT_EQ(ev.loopsEnded, 1);
  EXPECT_EQ(gif.Action(), 1);
  EXPECT_EQ(gif.LoopsRemaining(), -3);
}

TEST_F(GifControl, LargeLoopCountsFitTheCounter) {
  gif.setDelayAnimation(0);
  ASSERT_TRUE(gif.LoadAnimatedGIF_Array(animation(2, 1, 65535)));
  EXPECT_EQ(gif.Loops(), 65535);
  EXPECT_EQ(gif.LoopsRemaining(), 65535);
  h.clock().advance(50 * 4);
  EXPECT_EQ(gif.LoopsRemaining(), 65533);
}

TEST_F(GifControl, Commands) {
  gif.setDelayAnimation(0);
  ASSERT_TRUE(gif.LoadAnimatedGIF_Array(animation(3, 10, 4)));
  h.clock().advance(200);
  ASSERT_EQ(gif.CurrentFrame(), 3);
  ev.frames.clear();
  // Next frame on the last: frame 1, paused, no loop counted.
  gif.setAction(3);
  EXPECT_EQ(gif.CurrentFrame(), 1);
  EXPECT_EQ(gif.Action(), 2);
  EXPECT_EQ(gif.LoopsRemaining(), 4);
  EXPECT_EQ(ev.frames, (std::vector<std::pair<int, bool>>{{1, false}}));
  // Stop, then pause while stopped: stays stopped.
  gif.setAction(0);
  EXPECT_EQ(gif.Action(), 0);
  gif.setAction(2);
  EXPECT_EQ(gif.Action(), 0);
  // Out of range: ignored.
  gif.setAction(5);
  gif.setAction(-1);
  EXPECT_EQ(gif.Action(), 0);
  // Restart: frame 1 and playing.
  gif.setAction(4);
  EXPECT_EQ(gif.Action(), 1);
  EXPECT_EQ(gif.CurrentFrame(), 1);
  // Hide pauses, Show plays on from the same frame with its full interval.
  h.clock().advance(150);
  ASSERT_EQ(gif.CurrentFrame(), 2);
  gif.hostHide();
  EXPECT_EQ(gif.Action(), 2);
  h.clock().advance(1000);
  EXPECT_EQ(gif.CurrentFrame(), 2);
  gif.hostShow();
  EXPECT_EQ(gif.Action(), 1);
  h.clock().advance(99);
  EXPECT_EQ(gif.CurrentFrame(), 2);
  h.clock().advance(1);
  EXPECT_EQ(gif.CurrentFrame(), 3);
}

TEST_F(GifControl, OneFrameAndNothingLoaded) {
  // Commands with nothing loaded: nothing happens.
  for (int a = 0; a <= 4; ++a) gif.setAction(a);
  EXPECT_EQ(gif.Action(), 0);
  EXPECT_TRUE(ev.frames.empty());
  EXPECT_EQ(gif.LoopsRemaining(), 0);
  EXPECT_EQ(gif.AnimatedGIF(), nullptr);
  EXPECT_EQ(gif.currentImage(), nullptr);
  // One frame: announced once, no timer.
  ASSERT_TRUE(gif.LoadAnimatedGIF_Array(animation(1)));
  EXPECT_EQ(ev.frames, (std::vector<std::pair<int, bool>>{{1, false}}));
  gif.setAction(1);
  EXPECT_EQ(gif.Action(), 0);
  EXPECT_EQ(h.clock().activeTimers(), 0u);
}

TEST_F(GifControl, StopDuringThePendingBuildStillDecodesEveryFrame) {
  ASSERT_TRUE(gif.LoadAnimatedGIF_Array(animation(3, 10)));
  ASSERT_EQ(gif.animation().decodedFrames, 1);
  gif.setAction(0);
  EXPECT_EQ(gif.animation().decodedFrames, 3);
  EXPECT_FALSE(gif.buildPending());
  gif.setAction(1);
  h.clock().advance(100);
  EXPECT_EQ(gif.CurrentFrame(), 2);
  EXPECT_EQ(gif.currentImage()->pixel(0, 0), 0xFF000000u | (1 << 16) | (2 << 8) | 3);
  // Hidden during the pending build: decoded, and Show plays.
  ASSERT_TRUE(gif.LoadAnimatedGIF_Array(animation(3, 10)));
  gif.hostHide();
  EXPECT_EQ(gif.animation().decodedFrames, 3);
  EXPECT_EQ(gif.Action(), 2);
  gif.hostShow();
  h.clock().advance(100);
  EXPECT_EQ(gif.CurrentFrame(), 2);
}

TEST_F(GifControl, HandlerThatStopsKeepsTheControlStopped) {
  gif.setDelayAnimation(0);
  ASSERT_TRUE(gif.LoadAnimatedGIF_Array(animation(3, 10)));
  gif.onFrameChanged = [this](int n, bool& byTimer) {
    if (byTimer) gif.setAction(2);
  };
  h.clock().advance(100);
  EXPECT_EQ(gif.Action(), 2);
  EXPECT_EQ(h.clock().activeTimers(), 0u);
}

TEST_F(GifControl, PropertySetters) {
  ASSERT_TRUE(gif.LoadAnimatedGIF_Array(animation(2, 10)));
  h.clock().advance(20);
  ev.notified.clear();
  gif.setStretch(5);
  gif.setStretch(-1);
  gif.setStretch(1);  // the current value
  EXPECT_EQ(gif.Stretch(), 1);
  EXPECT_TRUE(ev.notified.empty());
  gif.setMinFrameDelay(5);
  EXPECT_EQ(gif.MinFrameDelay(), 10);
  gif.setMinFrameDelay(40000);
  EXPECT_EQ(gif.MinFrameDelay(), 32700);
  gif.setMinFrameDelay(10);
  gif.setMinFrameDelay(10);
  EXPECT_EQ(ev.notified, (std::vector<std::string>{"Delay", "Delay", "Delay"}));
  gif.setLoops(-3);
  EXPECT_EQ(gif.Loops(), 3);
  gif.setLoops(INT_MIN);
  EXPECT_EQ(gif.Loops(), INT_MAX);
  gif.setSteppedDelay(-5);
  EXPECT_EQ(gif.SteppedDelay(), 0);
  gif.setFrameCount(7);
  EXPECT_EQ(gif.FrameCount(), 2);
  gif.setMirrored(4);
  EXPECT_EQ(gif.Mirrored(), 0);
  gif.setDelayAnimation(9);
  EXPECT_EQ(gif.DelayAnimation(), 1);
  // A new Stretch while stopped applies the stop again.
  gif.setAction(0);
  ev.frames.clear();
  gif.setStretch(2);
  EXPECT_EQ(ev.frames, (std::vector<std::pair<int, bool>>{{1, false}}));
  EXPECT_EQ(gif.ActualWidth(), 4 * 15);
}

TEST_F(GifControl, DisplaySizeByStretch) {
  Stream s;
  s.header("GIF89a", 200, 190).image(0, 0, 200, 190);
  ASSERT_TRUE(gif.LoadAnimatedGIF_Array(s.trailer().b));
  struct Case {
    int stretch, w, h, outW, outH;
    float scale;
  } cases[] = {
      {1, 100, 100, 100, 95, 0.5f}, {3, 400, 400, 200, 190, 1.0f}, {1, 400, 400, 400, 380, 2.0f},
      {0, 150, 300, 150, 190, 1.0f}, {4, 10, 10, 200, 190, 1.0f},
  };
  for (const Case& c : cases) {
    gif.setStretch(c.stretch == 1 ? 0 : 1);
    gif.setStretch(c.stretch);
    int w = c.w, height = c.h;
    float sx = 0, sy = 0;
    gif.computeDisplaySize(w, height, sx, sy);
    EXPECT_EQ(w, c.outW) << c.stretch;
    EXPECT_EQ(height, c.outH) << c.stretch;
    EXPECT_EQ(sx, c.scale) << c.stretch;
    EXPECT_EQ(sy, c.scale) << c.stretch;
  }
  // Stretch 2 fills the space, proportions not kept.
  gif.setStretch(2);
  int w = 100, hh = 380;
  float sx = 0, sy = 0;
  gif.computeDisplaySize(w, hh, sx, sy);
  EXPECT_EQ(sx, 0.5f);
  EXPECT_EQ(sy, 2.0f);
  // The control itself takes the fitted size: 200 × 190 in 3000 × 2850 twips.
  gif.setStretch(1);
  gif.move(0, 0, 1500, 1500);
  gif.hostResize();
  EXPECT_EQ(gif.width(), 1500);
  EXPECT_EQ(gif.height(), 95 * 15);
}

TEST_F(GifControl, LoadingFromFiles) {
  testsupport::TempDir dir;
  const std::string good = (dir.path() / "好.gif").string();
  std::ofstream(good, std::ios::binary).write(reinterpret_cast<const char*>(animation(2).data()),
                                              static_cast<std::streamsize>(animation(2).size()));
  const std::string empty = (dir.path() / "empty.gif").string();
  std::ofstream(empty, std::ios::binary).flush();
  ASSERT_TRUE(gif.LoadAnimatedGIF_File(good));
  EXPECT_EQ(gif.FrameCount(), 2);
  for (const std::string& bad : {empty, (dir.path() / "missing.gif").string(), dir.path().string()}) {
    ASSERT_TRUE(gif.LoadAnimatedGIF_File(good));
    EXPECT_FALSE(gif.LoadAnimatedGIF_File(bad)) << bad;
    EXPECT_EQ(gif.CurrentFrame(), 0);
    EXPECT_EQ(gif.FrameCount(), 0);
    EXPECT_EQ(gif.currentImage(), nullptr);
    EXPECT_EQ(h.clock().activeTimers(), 0u);
  }
}

TEST_F(GifControl, ColourTables) {
  ASSERT_TRUE(gif.LoadAnimatedGIF_Array(
      Stream().header("GIF89a", 4, 4, 8).image(0, 0, 4, 4, 1).image(0, 0, 4, 4, 1, 4).trailer().b));
  h.clock().advance(20);
  std::vector<std::uint32_t> c;
  ASSERT_TRUE(gif.GetPalette(0, c));
  EXPECT_EQ(c.size(), 8u);
  EXPECT_EQ(c[2], (2u << 16) | (4u << 8) | 6u);
  EXPECT_FALSE(gif.GetPalette(1, c));  // no table of its own
  ASSERT_TRUE(gif.GetPalette(2, c));
  EXPECT_EQ(c.size(), 4u);
  EXPECT_FALSE(gif.GetPalette(3, c));
  EXPECT_FALSE(gif.GetPalette(-1, c));
  EXPECT_FALSE(gif.SetPalette(0, {1, 2}));  // fewer than the table holds

  ASSERT_TRUE(gif.CacheColorTables());
  EXPECT_FALSE(gif.CacheColorTables());
  std::vector<std::uint32_t> red(8, 0xFF0000);
  ASSERT_TRUE(gif.SetPalette(0, red));
  EXPECT_EQ(gif.currentImage()->pixel(0, 0), 0xFFFF0000u);
  EXPECT_TRUE(gif.RestoreColorTables(false));
  EXPECT_TRUE(gif.RestoreColorTables(false));
  ASSERT_TRUE(gif.GetPalette(0, c));
  EXPECT_EQ(c[2], (2u << 16) | (4u << 8) | 6u);
  EXPECT_TRUE(gif.RestoreColorTables(true));
  EXPECT_FALSE(gif.RestoreColorTables(true));
}

TEST_F(GifControl, AnimatedGifHandsOutTheFrameShown) {
  Bytes px = {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3};
  ASSERT_TRUE(gif.LoadAnimatedGIF_Array(
      Stream().header("GIF89a", 4, 3, 8).gce(0x01, 0, 5).image(0, 0, 4, 3, 0, 0, false, &px).trailer().b));
  auto pic = gif.AnimatedGIF();
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(pic->width, 4);
  EXPECT_EQ(pic->height, 3);
  EXPECT_EQ(pic->pixel(1, 0), 0xFF000000u | (1 << 16) | (2 << 8) | 3);
  EXPECT_EQ(pic->pixel(1, 1), 0u);  // index 5, transparent
  Bytes stream = gif.framePictureBytes(1);
  EXPECT_EQ(stream[781], 0x21);
  EXPECT_EQ(stream[787], 5);
}

TEST_F(GifControl, CompositionOverTheCanvas) {
  // Frame 1 transparent at 5 and smaller than the canvas, frame 2 opaque of
  // index 5 shown in its real colour, frame 3 restores to the background,
  // frame 4 restores the previous state.
  Bytes f1 = {5, 1, 1, 5};
  ASSERT_TRUE(gif.LoadAnimatedGIF_Array(Stream()
                                            .header("GIF89a", 4, 2, 8)
                                            .gce(0x05, 10, 5)
                                            .image(0, 0, 2, 2, 0, 0, false, &f1)
                                            .gce(0x04, 10)
                                            .image(2, 0, 2, 2, 5)
                                            .gce(0x08, 10)
                                            .image(0, 0, 1, 1, 3)
                                            .gce(0x0C, 10)
                                            .image(3, 1, 1, 1, 2)
                                            .trailer()
                                            .b));
  h.clock().advance(20);
  EXPECT_TRUE(gif.animation().hasCanvas);
  EXPECT_TRUE(gif.animation().needsMask);
  auto rgb = [](int i) { return 0xFF000000u | static_cast<std::uint32_t>((i << 16) | (2 * i << 8) | 3 * i); };
  auto at = [&](int x, int y) { return gif.currentImage()->pixel(x, y); };
  EXPECT_EQ(at(0, 0), 0u);
  EXPECT_EQ(at(1, 0), rgb(1));
  EXPECT_EQ(at(2, 0), 0u);
  h.clock().advance(100);  // frame 2
  EXPECT_EQ(at(2, 0), rgb(5));
  EXPECT_EQ(at(1, 0), rgb(1));  // frame 1 stays (kept)
  h.clock().advance(100);  // frame 3 over (0,0)
  EXPECT_EQ(at(0, 0), rgb(3));
  h.clock().advance(100);  // frame 4: (0,0) back to see-through, (3,1) shown
  EXPECT_EQ(at(0, 0), 0u);
  EXPECT_EQ(at(3, 1), rgb(2));
  h.clock().advance(100);  // frame 1 again: the canvas starts afresh
  EXPECT_EQ(at(3, 1), 0u);
  EXPECT_EQ(at(2, 0), 0u);

  // Solid background behind the see-through parts, system colours resolved.
  gif.setSolidBkgColorUsed(true);
  gif.setSolidBkgColor(0x80000005u);
  const forms::Color window = forms::resolveColor(0x80000005u);
  EXPECT_EQ(at(0, 0), 0xFF000000u | (static_cast<std::uint32_t>(forms::redOf(window)) << 16) |
                          (static_cast<std::uint32_t>(forms::greenOf(window)) << 8) |
                          static_cast<std::uint32_t>(forms::blueOf(window)));
  EXPECT_EQ(at(1, 0), rgb(1));

  // Offsets shift the picture; what moves out is cut, what opens shows through.
  // Over a canvas they count in control pixels: 50 at this scale is one
  // picture pixel.
  gif.setSolidBkgColorUsed(false);
  ASSERT_EQ(gif.DisplayScaleX(), 50.0f);
  gif.setOffsetX(50);
  EXPECT_EQ(at(2, 0), rgb(1));
  EXPECT_EQ(at(0, 0), 0u);
  gif.setOffsetX(INT_MIN);
  EXPECT_EQ(at(3, 1), 0u);
}

TEST_F(GifControl, CanvasDecision) {
  struct Case {
    Bytes file;
    bool canvas, mask;
  } cases[] = {
      // every frame restores the background: each is drawn alone, no canvas
      {Stream().header("GIF89a", 4, 4).gce(0x08).image(0, 0, 4, 4).gce(0x08).image(0, 0, 2, 2).trailer().b, false, false},
      {Stream().header("GIF89a", 4, 4).image(0, 0, 4, 4).gce(0x01, 0, 1).image(0, 0, 2, 2).trailer().b, true, false},
      {Stream().header("GIF89a", 4, 4).image(0, 0, 2, 2).gce(0x01, 0, 1).image(0, 0, 4, 4).trailer().b, true, true},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(gif.LoadAnimatedGIF_Array(c.file));
    EXPECT_EQ(gif.animation().hasCanvas, c.canvas);
    if (c.canvas) {
      EXPECT_EQ(gif.animation().needsMask, c.mask);
    }
  }
}

TEST_F(GifControl, Mirroring) {
  Bytes px(30 * 2);
  px[0] = 1;
  ASSERT_TRUE(gif.LoadAnimatedGIF_Array(
      Stream().header("GIF89a", 100, 2, 8).image(0, 0, 100, 2, 0).image(10, 0, 30, 2, 0, 0, false, &px).trailer().b));
  h.clock().advance(20);
  gif.setMirrored(1);
  EXPECT_EQ(gif.animation().frame(2).ImageLeft, 60);
  gif.setAction(3);
  EXPECT_EQ(gif.currentImage()->pixel(89, 0), 0xFF000000u | (1 << 16) | (2 << 8) | 3);
  gif.setMirrored(0);
  EXPECT_EQ(gif.animation().frame(2).ImageLeft, 10);
  // Mirrored before the load: frame 1 at once, the others by the build tick.
  gif.setMirrored(1);
  ASSERT_TRUE(gif.LoadAnimatedGIF_Array(
      Stream().header("GIF89a", 100, 2, 8).image(0, 0, 100, 2, 0).image(10, 0, 30, 2, 0, 0, false, &px).trailer().b));
  h.clock().advance(20);
  EXPECT_EQ(gif.animation().frame(1).ImageLeft, 0);
  EXPECT_EQ(gif.animation().frame(2).ImageLeft, 60);
}

TEST_F(GifControl, DesignModeDecodesFrameOneAndKeepsTheBytes) {
  std::ifstream in(ARIDEX_STARTUP_GIF, std::ios::binary);
  Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(file.size(), 1000u);
  gif.setUserMode(false);
  ASSERT_TRUE(gif.LoadAnimatedGIF_Array(file));
  EXPECT_EQ(gif.FrameCount(), 36);
  EXPECT_EQ(gif.animation().decodedFrames, 1);
  EXPECT_EQ(gif.animation().stripWidth, 200);
  EXPECT_EQ(gif.animation().SourceBytes, file);
  gif.setAction(1);
  EXPECT_EQ(gif.Action(), 0);
  EXPECT_EQ(h.clock().activeTimers(), 0u);
}

// A drawing with twice the pixels each way, frame for frame, goes with the
// frame shown: the picture the control hands out carries it as its doubled
// drawing, over the solid background where the control fills one; none for
// a drawing that does not match, a shifted or mirrored picture, or after a
// new load.
TEST_F(GifControl, TheDoubledDrawingGoesFrameForFrame) {
  // n frames of w × height, frame k of index first + k − 1, pixel (0, 0) of
  // frame 1 see-through (index 7).
  auto drawing = [](int n, int w, int height, int first) {
    Stream s;
    s.header("GIF89a", w, height, 8);
    for (int k = 0; k < n; ++k) {
      Bytes px(static_cast<std::size_t>(w * height), static_cast<std::uint8_t>(first + k));
      if (k == 0) px[0] = 7;
      s.gce(0x09, 10, 7).image(0, 0, w, height, 0, 0, false, &px);
    }
    return s.trailer().b;
  };
  auto rgb = [](int i) { return 0xFF000000u | static_cast<std::uint32_t>((i << 16) | (2 * i << 8) | 3 * i); };
  testsupport::TempDir dir;
  auto file = [&](const std::string& name, const Bytes& b) {
    const std::string f = (dir.path() / name).string();
    std::ofstream(f, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return f;
  };
  const std::string plain = file("a.gif", drawing(3, 4, 4, 0)), fine = file("a@2x.gif", drawing(3, 8, 8, 3));
  EXPECT_FALSE(gif.loadDoubledDrawing(fine));  // nothing loaded yet
  ASSERT_TRUE(gif.LoadAnimatedGIF_File(plain));
  for (const std::string& bad : {file("frames.gif", drawing(2, 8, 8, 3)), file("size.gif", drawing(3, 8, 6, 3)),
                                 file("same.gif", drawing(3, 4, 4, 3)), (dir.path() / "missing.gif").string()}) {
    EXPECT_FALSE(gif.loadDoubledDrawing(bad)) << bad;
    EXPECT_FALSE(gif.currentImage()->doubled) << bad;
  }
  ASSERT_TRUE(gif.loadDoubledDrawing(fine));
  h.clock().advance(20);  // the delayed decoding
  EXPECT_EQ(gif.doubledDecodedFrames(), 0);  // no screen has asked for it
  auto doubled = [&](const forms::PicturePtr& p) { return p && p->doubled ? p->doubled() : nullptr; };
  const forms::PicturePtr first = gif.currentImage();
  forms::PicturePtr d = doubled(first);
  ASSERT_TRUE(d);
  EXPECT_EQ(gif.doubledDecodedFrames(), 1);  // up to the frame asked for
  EXPECT_EQ(d->width, 8);
  EXPECT_EQ(d->height, 8);
  EXPECT_EQ(d->pixel(0, 0), 0u);
  EXPECT_EQ(d->pixel(5, 5), rgb(3));
  h.clock().advance(100);  // frame 2
  ASSERT_EQ(gif.CurrentFrame(), 2);
  EXPECT_EQ(gif.doubledDecodedFrames(), 1);
  EXPECT_EQ(doubled(gif.currentImage())->pixel(0, 0), rgb(4));
  EXPECT_EQ(gif.doubledDecodedFrames(), 2);
  EXPECT_EQ(doubled(first)->pixel(5, 5), rgb(3));  // the picture of frame 1 keeps its own
  h.clock().advance(200);                          // frame 3, then 1 again
  ASSERT_EQ(gif.CurrentFrame(), 1);
  EXPECT_EQ(doubled(gif.currentImage())->pixel(5, 5), rgb(3));
  gif.setSolidBkgColorUsed(true);
  gif.setSolidBkgColor(forms::rgb(6, 12, 18));
  EXPECT_EQ(gif.currentImage()->pixel(0, 0), rgb(6));
  EXPECT_EQ(doubled(gif.currentImage())->pixel(0, 0), rgb(6));
  gif.setSolidBkgColorUsed(false);
  gif.setMirrored(1);
  EXPECT_FALSE(gif.currentImage()->doubled);
  gif.setMirrored(0);
  gif.setOffsetX(1);
  EXPECT_FALSE(gif.currentImage()->doubled);
  gif.setOffsetX(0);
  EXPECT_TRUE(gif.currentImage()->doubled);
  ASSERT_TRUE(gif.LoadAnimatedGIF_File(plain));
  EXPECT_FALSE(gif.currentImage()->doubled);
}

TEST_F(GifControl, StartUpAnimation) {
  // The start-up window's picture: 36 frames of 200 × 190, 256 colours,
  // 100 ms, transparent index 255, endless.
  ASSERT_TRUE(gif.LoadAnimatedGIF_File(ARIDEX_STARTUP_GIF));
  const auto& a = gif.animation();
  EXPECT_EQ(gif.FrameCount(), 36);
  EXPECT_EQ(a.canvasWidth(), 200);
  EXPECT_EQ(a.canvasHeight(), 190);
  EXPECT_EQ(a.model.tables.ColorTables[0][256], 256);
  for (const auto& f : a.model.frames) {
    EXPECT_EQ(f.DelayMs, 100);
    EXPECT_EQ(f.HasTransparency, 1);
    EXPECT_EQ(f.TransparentIndex, 255);
    EXPECT_EQ(f.ImageWidth, 200);
    EXPECT_EQ(f.ImageHeight, 190);
  }
  EXPECT_EQ(gif.Loops(), 0);
  EXPECT_EQ(gif.width(), 3000);
  EXPECT_EQ(gif.height(), 2850);
  EXPECT_EQ(gif.DisplayScaleX(), 1.0f);
  EXPECT_EQ(gif.currentImage()->pixel(0, 0), 0u);        // corner: see-through
  EXPECT_EQ(gif.currentImage()->pixel(100, 95) >> 24, 0xFFu);  // the wheel
  h.clock().advance(20);
  EXPECT_EQ(a.decodedFrames, 36);
  h.clock().advance(100 * 36 * 3);
  EXPECT_EQ(gif.CurrentFrame(), 1);
  EXPECT_EQ(gif.Action(), 1);
  EXPECT_EQ(gif.LoopsRemaining(), INT_MAX);
}

TEST_F(GifControl, SavedSettings) {
  gif.setUserMode(false);
  gif.setAnimatedGIF(animation(2, 10, 5));
  EXPECT_EQ(gif.FrameCount(), 2);
  EXPECT_EQ(gif.width(), 4 * 15);  // sized to the picture
  gif.setMinFrameDelay(70);
  gif.setOffsetX(3);
  gif.setSolidBkgColorUsed(true);
  gif.setLoops(0);
  controls::PropertyBag bag;
  gif.WriteProperties(bag);
  std::vector<std::string> keys;
  for (const auto& [k, v] : bag.entries()) keys.push_back(k);
  // Defaults are not stored; Loops 0 equals its default.
  EXPECT_EQ(keys, (std::vector<std::string>{"GIF", "Delay", "OffsetX", "BkgUsed"}));

  // Restored at run time: the picture's own loop count wins over the
  // unstored 0, and the settings come back.
  testsupport::HeadlessProgram h2;
  GIF& restored = h2.program().form<HostForm>().GIF1;
  restored.ReadProperties(bag);
  EXPECT_EQ(restored.FrameCount(), 2);
  EXPECT_EQ(restored.Loops(), 5);
  EXPECT_EQ(restored.LoopsRemaining(), 5);
  EXPECT_EQ(restored.MinFrameDelay(), 70);
  EXPECT_EQ(restored.OffsetX(), 3);
  EXPECT_TRUE(restored.SolidBkgColorUsed());
  h2.clock().advance(20);
  EXPECT_TRUE(restored.animation().SourceBytes.empty());
  EXPECT_EQ(restored.timerInterval(), 100);

  // In run mode the picture cannot be assigned.
  ev.notified.clear();
  restored.onPropertyChanged = [this](const std::string& p) { ev.notified.push_back(p); };
  restored.setAnimatedGIF(animation(3));
  EXPECT_EQ(restored.FrameCount(), 2);
  EXPECT_TRUE(ev.notified.empty());
}

TEST_F(GifControl, RemoteLoading) {
  std::vector<std::string> asked;
  int failures = 0;
  std::vector<std::pair<float, float>> announced;
  bool cancel = false;
  gif.onRemoteLoadFailure = [&] { ++failures; };
  gif.onRemoteLoadComplete = [&](float w, float hh, bool& c) {
    announced.push_back({w, hh});
    c = cancel;
  };
  // No download service: failure at once; an empty address does nothing.
  gif.LoadAnimatedGIF_Remote("");
  EXPECT_EQ(failures, 0);
  gif.LoadAnimatedGIF_Remote("https://example.invalid/a.gif");
  EXPECT_EQ(failures, 1);

  gif.requestDownload = [&](const std::string& a) {
    asked.push_back(a);
    return true;
  };
  gif.LoadAnimatedGIF_Remote("a");
  gif.hostDownloadComplete(Bytes(14, 'G'));  // 14 bytes: too short
  EXPECT_EQ(failures, 2);
  gif.LoadAnimatedGIF_Remote("a");
  gif.hostDownloadComplete(Bytes(20, 'x'));  // not a GIF
  EXPECT_EQ(failures, 3);
  gif.LoadAnimatedGIF_Remote("a");
  gif.hostDownloadProgress(true);
  EXPECT_EQ(failures, 4);
  gif.hostDownloadComplete(animation(2));  // no download running: ignored
  EXPECT_EQ(gif.FrameCount(), 0);

  // Cancelled by the handler: nothing loaded.
  cancel = true;
  gif.LoadAnimatedGIF_Remote("a");
  gif.hostDownloadComplete(animation(2));
  EXPECT_EQ(gif.FrameCount(), 0);
  // A signature in capitals passes; the screen size comes in twips.
  cancel = false;
  gif.LoadAnimatedGIF_Remote("a");
  gif.hostDownloadComplete(animation(2));
  EXPECT_EQ(gif.FrameCount(), 2);
  EXPECT_EQ(announced.back(), std::make_pair(60.0f, 60.0f));
  EXPECT_EQ(failures, 4);
  EXPECT_EQ(asked.size(), 5u);
}
