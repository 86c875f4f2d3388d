// The animated picture control drawn by the Qt view, played on Qt's timers.

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

#include "controls/GIF.h"
#include "controls/GifWriter.h"
#include "desktop/DesktopView.h"
#include "qt_app.h"
#include "support/headless.h"

namespace {

class GifHost : public forms::Form {
 public:
  explicit GifHost(forms::Program& p) : Form(p, "Form96") {
    setClientSize(1500, 1500);
    GIF1.move(0, 0, 600, 600);
  }
  controls::GIF GIF1{this, "GIF1"};
};

// Two 4 x 4 frames, red then blue, 50 ms each, endless.
std::vector<std::uint8_t> redBlue() {
  controls::Animation a;
  a.width = a.height = 4;
  a.globalColors = {0xFF0000u, 0x0000FFu};
  a.loops = 0;
  for (std::uint8_t k = 0; k < 2; ++k) {
    controls::AnimationFrame f;
    f.width = f.height = 4;
    f.indices.assign(16, k);
    f.delayCentiseconds = 5;
    a.frames.push_back(f);
  }
  return controls::writeAnimation(a);
}

TEST(DesktopGif, FramesArePaintedAtTheControlsScaleAsTheyPlay) {
  desktoptest::app();
  auto view = std::make_shared<desktop::DesktopView>();
  {
    forms::Program program(forms::ProgramServices{std::make_shared<testsupport::ScriptedDialogs>(), view, view,
                                                  std::make_shared<testsupport::RecordingProcess>(),
                                                  std::make_shared<testsupport::MapSettings>()});
    view->setProgram(&program);
    GifHost& f = program.form<GifHost>();
    f.show();
    ASSERT_TRUE(f.GIF1.LoadAnimatedGIF_Array(redBlue()));
    auto colour = [&] {
      forms::PicturePtr p = view->capture(f, &f.GIF1);
      return p ? p->pixel(1, 1) & 0xFFFFFFu : 0u;
    };
    EXPECT_EQ(colour(), 0xFF0000u);
    QElapsedTimer t;
    t.start();
    while (colour() != 0x0000FFu && t.elapsed() < 3000) QTest::qWait(10);
    EXPECT_EQ(colour(), 0x0000FFu);
    EXPECT_EQ(f.GIF1.CurrentFrame(), 2);
  }
  view.reset();
}

}  // namespace
