// The pictures drawn at build time, as the windows read them.
#include <gtest/gtest.h>

#include "kit/WindowFlags.h"
#include "platform/files.h"
#include "platform/pictures.h"
#include "shell/Form1.h"
#include "shell/Form39.h"
#include "shell/Form40.h"
#include "support/headless.h"
#include "support/peers.h"

namespace fs = std::filesystem;
using namespace aridex;

namespace {

const fs::path kBin = ARIDEX_PICTURES_DIR;

forms::PicturePtr load(const std::string& name) { return testsupport::drawnPicture(kBin / fs::u8path(name)); }

bool progressive(const std::string& name) {
  auto bytes = platform::readFile(kBin / fs::u8path(name));
  return bytes && bytes->find("\xFF\xC2") != std::string::npos;
}

TEST(Artwork, SizesAndKinds) {
  struct Want {
    const char* name;
    int w, h;
  };
  for (const Want& x : {Want{"pictures/form1-background.png", 630, 323}, Want{"pictures/button.png", 80, 25},
                        Want{"pictures/edition-panel.jpg", 766, 285}, Want{"pictures/brochure.jpg", 500, 8669},
                        Want{"pictures/edition-icon.png", 48, 48}, Want{"pictures/form1-icon.png", 48, 48},
                        Want{"资质证书.jpg", 800, 1100}, Want{"营业执照.jpg", 1100, 780},
                        Want{"页眉图片.jpg", 1600, 120}, Want{"封面图片.jpg", 1240, 1754}}) {
    auto p = load(x.name);
    ASSERT_TRUE(p) << x.name;
    EXPECT_EQ(p->width, x.w) << x.name;
    EXPECT_EQ(p->height, x.h) << x.name;
  }
  EXPECT_TRUE(progressive("pictures/edition-panel.jpg"));
  EXPECT_TRUE(progressive("pictures/brochure.jpg"));
  for (const char* t : {"资质证书.jpg", "营业执照.jpg", "页眉图片.jpg", "封面图片.jpg"})
    EXPECT_EQ(platform::detectPictureFormat(*platform::readFile(kBin / fs::u8path(t))), platform::PictureFormat::Jpeg);
}

TEST(Artwork, EditionPanelHasNoSeeThroughPixelsAndButtonsUnderTheHotspots) {
  auto panel = load("pictures/edition-panel.jpg");
  ASSERT_TRUE(panel);
  for (std::uint32_t px : panel->pixels) ASSERT_NE(px & 0xFFFFFFu, 0u);  // black is the colour key
  testsupport::HeadlessProgram h;
  h.settings().values["programFolder"] = kBin.string();
  Form39& w = h.program().form<Form39>();
  for (forms::Label* l : {&w.Label1, &w.Label2, &w.Label3, &w.Label4, &w.Label5, &w.Label6, &w.Label7, &w.Label8,
                          &w.Label9, &w.Label10, &w.Label11, &w.Label12, &w.Label13, &w.Label14, &w.Label15,
                          &w.Label16, &w.Label21, &w.Label22}) {
    // Near the corner of each hotspot lies the light face of a painted button.
    const int x = static_cast<int>(l->left() / 15) + 8, y = static_cast<int>(l->top() / 15) + 4;
    const std::uint32_t px = panel->pixel(x, y);
    EXPECT_GT(static_cast<int>(px & 0xFF), 200) << l->name();
    EXPECT_GT(static_cast<int>((px >> 16) & 0xFF), 200) << l->name();
  }
}

TEST(Artwork, WindowsShowTheirPictures) {
  testsupport::HeadlessProgram h;
  h.settings().values["programFolder"] = kBin.string();
  Form1& start = h.program().form<Form1>();
  ASSERT_TRUE(start.Image1.picture());
  EXPECT_EQ(start.Image1.picture()->width, 630);
  EXPECT_TRUE(start.icon());
  Form40& book = h.program().form<Form40>();
  ASSERT_TRUE(book.Image1.picture());
  EXPECT_EQ(book.Image1.picture()->height, 8669);
  EXPECT_EQ(book.Image1.height(), 130035);
  EXPECT_EQ(editionIcon(h.program())->width, 48);
}

TEST(Artwork, StartWindowPlaysItsAnimationInALoop) {
  testsupport::HeadlessProgram h;
  h.settings().values["programFolder"] = kBin.string();
  Form1& start = h.program().form<Form1>();
  ASSERT_GT(start.GIF1.FrameCount(), 1);
  EXPECT_EQ(start.GIF1.Loops(), 0);  // endless
  const int first = start.GIF1.CurrentFrame();
  h.clock().advance(1000);
  EXPECT_NE(start.GIF1.CurrentFrame(), first);
  EXPECT_TRUE(start.GIF1.currentImage());
}

}  // namespace
