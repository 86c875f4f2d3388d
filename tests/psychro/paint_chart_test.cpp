// The desktop paint of the chart's display list: one pass, kept between
// paints, growing with what is drawn and painted afresh after a clear.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>

#include "desktop/DesktopView.h"
#include "desktop/qt_app.h"
#include "psychro/Form41.h"
#include "psychro/Form9.h"
#include "support/headless.h"

namespace {

class ChartPaintTest : public ::testing::Test {
 protected:
  void SetUp() override { desktoptest::app(); }
  aridex::Form41& chart() { return h.program().form<aridex::Form41>(); }
  QSize size() { return {desktop::px(chart().Picture1.width()), desktop::px(chart().Picture1.height())}; }
  QImage fresh() {
    QImage img(size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    desktop::renderDisplayList(img, chart().Picture1.displayList());
    return img;
  }
  QRgb at(const QImage& img, double d, double t) {
    const forms::PictureBox& pb = chart().Picture1;
    return img.pixel(static_cast<int>(pb.toTwipsX(d) / 15), static_cast<int>(pb.toTwipsY(t) / 15)) & 0xFFFFFF;
  }
  void clickAt(double d, double t) {
    forms::PictureBox& pb = chart().Picture1;
    pb.userMouse(0, forms::kLeftButton, 0, pb.toTwipsX(d), pb.toTwipsY(t));
  }
  testsupport::HeadlessProgram h;
};

TEST_F(ChartPaintTest, TheKeptImageGrowsWithTheListAndEqualsAFreshPaint) {
  chart().show();
  chart().Check1.setValue(1);
  const QImage background = desktop::displayListImage(chart().Picture1, size());
  EXPECT_EQ(background, fresh());
  EXPECT_EQ(at(background, 0, 51), 0x0000FFu);  // the frame
  EXPECT_EQ(at(background, 45.5, 50), 0u);     // outside the chart nothing is drawn (transparent)
  clickAt(10, 25);
  clickAt(14, 30);
  const QImage grown = desktop::displayListImage(chart().Picture1, size());
  EXPECT_EQ(grown, fresh());
  EXPECT_NE(grown, background);
  // A redraw clears the list: the kept image is painted afresh, without the points.
  chart().XY();
  EXPECT_EQ(desktop::displayListImage(chart().Picture1, size()), background);
}

TEST_F(ChartPaintTest, ThePainterPathAndTheDirectPathPaintTheSameBackground) {
  QImage viaPainter(size(), QImage::Format_ARGB32_Premultiplied);
  viaPainter.fill(Qt::transparent);
  {
    QPainter p(&viaPainter);
    desktop::paintDisplayList(p, chart().Picture1.displayList());
  }
  EXPECT_EQ(viaPainter, fresh());
}

TEST_F(ChartPaintTest, CurveDotsAndStateMarkersLandOnTheirPixels) {
  chart().show();
  const QImage bg = fresh();
  // The dots of the humidity curves paint their own pixels (where no later
  // line or isenthalp dot crosses them).
  int dots = 0, red = 0;
  for (const forms::DrawOp& op : chart().Picture1.displayList()) {
    if (op.kind != forms::DrawKind::Point || op.color != forms::rgb(255, 0, 0)) continue;
    if (op.x1 < 0 || op.x1 / 15 >= bg.width()) continue;
    ++dots;
    red += (bg.pixel(static_cast<int>(op.x1 / 15), static_cast<int>(op.y1 / 15)) & 0xFFFFFF) == 0xFF0000u ? 1 : 0;
  }
  EXPECT_GT(dots, 3000);
  EXPECT_GT(red, dots * 8 / 10);
  // A single-point click: the black marker around its place (its centre is
  // crossed by the state's lines).
  clickAt(10, 25);
  EXPECT_EQ(at(fresh(), 9.88, 25.4), 0x000000u);
}

}  // namespace
