// Painting at a device pixel ratio of 2, on a screen scaled by 2: display
// lists laid on the device pixels themselves, pictures shown by their
// doubled drawing, and a window's picture still taken at one pixel a pixel.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <filesystem>
#include <memory>

#include "desktop/DesktopView.h"
#include "desktop/Painting.h"
#include "psychro/Form41.h"
#include "qt_app.h"
#include "selection/Form15.h"
#include "shell/Form1.h"
#include "support/peers.h"
#include "support/window_pictures.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu;

// Ink: a pixel that is not see-through.
bool ink(const QImage& img, int x, int y) { return qAlpha(img.pixel(x, y)) != 0; }

// The pixels of an area that are ink.
QRect inkBounds(const QImage& img, QRect area) {
  QRect box;
  area &= img.rect();
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (ink(img, x, y)) box |= QRect(x, y, 1, 1);
  return box;
}

// How many 2 x 2 squares at even device pixels of an area do not hold one
// colour: none in a copy of a picture of plain pixels scaled by 2.
int finerThanPixels(const QImage& img, QRect area) {
  int n = 0;
  area &= img.rect();
  for (int y = area.top() & ~1; y + 1 <= area.bottom(); y += 2)
    for (int x = area.left() & ~1; x + 1 <= area.right(); x += 2) {
      const QRgb c = img.pixel(x, y);
      if (img.pixel(x + 1, y) != c || img.pixel(x, y + 1) != c || img.pixel(x + 1, y + 1) != c) ++n;
    }
  return n;
}

QRect doubled(const QRect& r) { return {r.x() * 2, r.y() * 2, r.width() * 2, r.height() * 2}; }

// A window with a picture box to draw on and two images.
class Canvas : public forms::Form {
 public:
  explicit Canvas(forms::Program& p) : Form(p, "Form96") {
    setBorderStyle(forms::FixedSingle);
    setClientSize(3000, 1500);  // 200 x 100 pixels
    Picture1.move(0, 0, 1500, 1500);
    Picture1.setBackColor(forms::kColorWhite);
    Picture1.setBorderStyle(0);
    Image1.move(1500, 0, 600, 300);  // 40 x 20 pixels
    Image2.move(1500, 600, 600, 300);
  }
  forms::PictureBox Picture1{this, "Picture1"};
  forms::Image Image1{this, "Image1"};
  forms::Image Image2{this, "Image2"};
};

// The screen of this test program is scaled by 2.
QApplication& scaledApp() {
  if (!qApp) qputenv("QT_SCALE_FACTOR", "2");
  return desktoptest::app();
}

class Painting : public ::testing::Test {
 protected:
  // A control as the screen shows it, in device pixels.
  QImage screen(const forms::Control& c) {
    view().flush();
    QWidget* w = view().widgetOf(c);
    if (!w) return {};
    EXPECT_EQ(w->devicePixelRatioF(), 2.0);
    QImage img = w->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    img.setDevicePixelRatio(1);
    return img;
  }
  desktop::DesktopView& view() { return *dynamic_cast<desktop::DesktopView*>(pictures_.program().view()); }
  forms::Program& program() { return pictures_.program(); }

  QApplication& app_ = scaledApp();
  int argc_ = 1;
  char name_[16] = "test_painting";
  char* argv_[2] = {name_, nullptr};
  platform::IniSettings settings_ = [] {
    platform::IniSettings s;
    s.set("programFolder", ARIDEX_PICTURES_DIR);
    return s;
  }();
  testsupport::PictureProgram pictures_{argc_, argv_, "aridex-painting-test", settings_};
};

TEST_F(Painting, ADisplayListAtRatioTwoIsDrawnOnTheDevicePixelsWithItsWeights) {
  Canvas& f = program().form<Canvas>();
  forms::PictureBox& pb = f.Picture1;
  // Places half way into a pixel: 10.5 px is device pixel 21.
  pb.pset(157.5, 157.5, forms::kColorRed);
  pb.line(82.5, 307.5, 682.5, 607.5, forms::kColorBlue);     // 5.5, 20.5 to 45.5, 40.5 px
  pb.line(82.5, 1207.5, 1282.5, 1207.5, forms::kColorBlue);  // across at 80.5 px
  pb.setCurrentX(157.5);
  pb.setCurrentY(757.5);
  pb.print("焓湿图");
  const QImage one = desktop::displayListImage(pb, {100, 100}, 1.0).copy();
  const QImage two = desktop::displayListImage(pb, {100, 100}, 2.0).copy();
  ASSERT_EQ(two.size(), QSize(200, 200));

  // The dot: a 2 x 2 square from device pixel 21, where a picture of 1 x 1
  // pixels scaled by 2 would start at 20.
  EXPECT_EQ(inkBounds(two, {16, 16, 12, 12}), QRect(21, 21, 2, 2));
  EXPECT_EQ(two.pixel(21, 21), kRed);
  EXPECT_EQ(inkBounds(one, {8, 8, 6, 6}), QRect(10, 10, 1, 1));
  // The straight line keeps its weight: two device rows from 161, from the
  // device pixel of 5.5 px to that of 85.5 px and its cap.
  EXPECT_EQ(inkBounds(two, {0, 150, 200, 20}), QRect(QPoint(11, 161), QPoint(172, 162)));
  // The slanted line and the text have detail finer than a pixel, and lie
  // where they lie at 1.
  const QRect slant(5, 20, 42, 22), text(10, 50, 60, 20);
  EXPECT_GT(finerThanPixels(two, doubled(slant)), 20);
  EXPECT_GT(finerThanPixels(two, doubled(text)), 40);
  // The window's picture of the box is the drawing at 1.
  f.show();
  forms::PicturePtr shot = view().capture(f, &pb);
  ASSERT_TRUE(shot);
  QImage plain(100, 100, QImage::Format_ARGB32);
  plain.fill(Qt::white);
  QPainter(&plain).drawImage(0, 0, one);
  EXPECT_EQ(desktop::qtImage(*shot), plain);
  for (const QRect& area : {slant, text}) {
    const QRect at1 = inkBounds(one, area), at2 = inkBounds(two, doubled(area));
    ASSERT_FALSE(at1.isEmpty());
    EXPECT_LE(std::abs(at2.left() - 2 * at1.left()), 2);
    EXPECT_LE(std::abs(at2.top() - 2 * at1.top()), 2);
    EXPECT_LE(std::abs(at2.right() - 2 * at1.right() - 1), 2);
    EXPECT_LE(std::abs(at2.bottom() - 2 * at1.bottom() - 1), 2);
  }
  // A window's own display list goes through the painter: the same pixels.
  pb.setDrawWidth(3);
  pb.pset(307.5, 157.5, forms::kColorRed);
  QImage direct(200, 200, QImage::Format_ARGB32_Premultiplied), painted = direct;
  for (QImage* img : {&direct, &painted}) {
    img->setDevicePixelRatio(2);
    img->fill(Qt::transparent);
  }
  desktop::renderDisplayList(direct, pb.displayList());
  {
    QPainter p(&painted);
    desktop::paintDisplayList(p, pb.displayList());
  }
  EXPECT_EQ(inkBounds(painted, {36, 16, 16, 16}), QRect(39, 19, 6, 6));  // width 3: 6 device pixels, 2 before
  EXPECT_EQ(painted, direct);
}

TEST_F(Painting, TheChartsCurvesStepByOneDevicePixelAtRatioTwo) {
  aridex::Form41& chart = program().form<aridex::Form41>();
  chart.show();
  forms::PictureBox& pb = chart.Picture1;
  const QSize size(desktop::px(pb.width()), desktop::px(pb.height()));
  const QImage one = desktop::displayListImage(pb, size, 1.0).copy();
  const QImage two = desktop::displayListImage(pb, size, 2.0).copy();
  // The dots of the humidity curves: at 2 each covers the 2 x 2 device
  // pixels from the device pixel of its place, most of them at odd ones;
  // as many show (where no later line crosses them) as at 1.
  int dots = 0, odd = 0, red1 = 0, red2 = 0;
  for (const forms::DrawOp& op : pb.displayList()) {
    if (op.kind != forms::DrawKind::Point || op.color != forms::rgb(255, 0, 0)) continue;
    const int x = static_cast<int>(std::floor(op.x1 / 7.5)), y = static_cast<int>(std::floor(op.y1 / 7.5));
    if (x < 2 || y < 2 || x + 2 >= two.width() || y + 2 >= two.height()) continue;
    ++dots;
    odd += (x % 2 == 1 || y % 2 == 1) ? 1 : 0;
    red2 += two.pixel(x, y) == kRed && two.pixel(x + 1, y + 1) == kRed ? 1 : 0;
    red1 += one.pixel(x / 2, y / 2) == kRed ? 1 : 0;
  }
  ASSERT_GT(dots, 3000);
  EXPECT_GT(odd, dots / 3);
  EXPECT_GT(red1, dots * 7 / 10);
  EXPECT_GT(red2, red1 * 9 / 10);
  EXPECT_GT(finerThanPixels(two, two.rect()), 2000);
}

TEST_F(Painting, APictureShowsItsDoubledDrawingOnlyWhereTheScreenHasTheDevicePixels) {
  Canvas& f = program().form<Canvas>();
  // 40 x 20 pixels of red, doubled by 80 x 40 with a blue stripe one device
  // pixel wide at x = 5.
  auto pic = std::make_shared<forms::Picture>(*forms::makePicture(40, 20, kRed));
  auto fine = std::make_shared<forms::Picture>(*forms::makePicture(80, 40, kRed));
  for (int y = 0; y < 40; ++y) fine->pixels[static_cast<std::size_t>(y) * 80 + 5] = kBlue;
  int asked = 0;
  pic->doubled = [fine, &asked] {
    ++asked;
    return forms::PicturePtr(fine);
  };
  // One whose doubled drawing is not twice its size shows itself.
  auto odd = std::make_shared<forms::Picture>(*forms::makePicture(40, 20, kRed));
  odd->doubled = [] { return forms::makePicture(79, 40, kBlue); };
  f.Image1.setPicture(pic);
  f.Image2.setStretch(true);
  f.Image2.setPicture(odd);
  f.show();
  view().flush();

  const QImage two = screen(f.Image1);
  ASSERT_EQ(two.size(), QSize(80, 40));
  EXPECT_EQ(two.pixel(5, 7), kBlue);
  EXPECT_EQ(two.pixel(4, 7), kRed);
  EXPECT_EQ(two.pixel(6, 7), kRed);
  const QImage plain = screen(f.Image2);
  EXPECT_EQ(plain.pixel(5, 7), kRed);
  EXPECT_EQ(finerThanPixels(plain, plain.rect()), 0);
  // The window's own picture takes the picture itself.
  forms::PicturePtr shot = view().capture(f, &f.Image1);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width, 40);
  for (std::uint32_t px : shot->pixels) ASSERT_EQ(px, kRed);
  EXPECT_GT(asked, 0);
}

// The start window's animation at a ratio of 2 shows the doubled drawing of
// the frame it is at, laid over the control's device pixels at the scale the
// control chose for the picture, and a window's picture still takes the
// frame itself.
TEST_F(Painting, TheStartAnimationAtRatioTwoIsItsDoubledDrawing) {
  aridex::Form1& start = program().form<aridex::Form1>();
  start.show();
  const QImage two = screen(start.GIF1);
  const forms::PicturePtr pic = start.GIF1.currentImage();
  ASSERT_TRUE(pic && pic->doubled);
  const forms::PicturePtr fine = pic->doubled();
  ASSERT_TRUE(fine);
  const QRectF target(0, 0, 2 * pic->width * start.GIF1.DisplayScaleX(), 2 * pic->height * start.GIF1.DisplayScaleY());
  ASSERT_EQ(two.width(), std::lround(target.width()));
  // The doubled drawing over the same device pixels: where it covers them
  // whole (the wheel), the screen shows its pixels.
  QImage expected(two.size(), QImage::Format_ARGB32);
  expected.fill(Qt::transparent);
  {
    QPainter p(&expected);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, desktop::qtImage(*fine));
  }
  int opaque = 0, differ = 0;
  for (int y = 0; y < two.height(); ++y)
    for (int x = 0; x < two.width(); ++x) {
      const QRgb want = expected.pixel(x, y);
      if (qAlpha(want) != 255) continue;
      ++opaque;
      const QRgb got = two.pixel(x, y);
      differ += std::abs(qRed(got) - qRed(want)) > 2 || std::abs(qGreen(got) - qGreen(want)) > 2 ||
                        std::abs(qBlue(got) - qBlue(want)) > 2
                    ? 1
                    : 0;
    }
  EXPECT_GT(opaque, 30000);
  EXPECT_EQ(differ, 0);
  forms::PicturePtr shot = view().capture(start, &start.GIF1);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width, desktop::px(start.GIF1.width()));
}

TEST_F(Painting, TheLowDewPointDiagramAtRatioTwoIsItsDoubledDrawing) {
  aridex::Form15& w = program().form<aridex::Form15>();
  w.show();
  view().flush();
  const forms::PicturePtr fine =
      testsupport::drawnPicture(fs::path(ARIDEX_PICTURES_DIR) / "pictures" / "form15-process@2x.png");
  ASSERT_TRUE(fine);
  ASSERT_EQ(fine->width, 1900);
  const QImage two = screen(w.Picture1);
  ASSERT_EQ(two.size(), QSize(2 * desktop::px(w.Picture1.width()), 2 * desktop::px(w.Picture1.height())));
  // The diagram above the boxes and lists: the doubled drawing pixel for pixel.
  int differ = 0;
  for (int y = 0; y < 2 * 140; ++y)
    for (int x = 2 * 160; x < 2 * 940; ++x) differ += two.pixel(x, y) != (fine->pixel(x, y) | 0xFF000000u) ? 1 : 0;
  EXPECT_EQ(differ, 0);
  // The window's picture (the scheme snapshot takes it the same way) stays
  // one pixel a pixel: the picture itself.
  const forms::PicturePtr plain =
      testsupport::drawnPicture(fs::path(ARIDEX_PICTURES_DIR) / "pictures" / "form15-process.png");
  forms::PicturePtr shot = view().capture(w, &w.Picture1);
  ASSERT_TRUE(shot && plain);
  EXPECT_EQ(shot->width, desktop::px(w.Picture1.width()));
  differ = 0;
  for (int y = 0; y < 140; ++y)
    for (int x = 160; x < 940; ++x) differ += shot->pixel(x, y) != (plain->pixel(x, y) | 0xFF000000u) ? 1 : 0;
  EXPECT_EQ(differ, 0);
}

}  // namespace
