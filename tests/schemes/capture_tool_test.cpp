// The capture tool: the screen captures only where the desktop allows them,
// the region in any direction, saving with the overwrite question, clear
// and exit.
#include <gtest/gtest.h>

#include "support/headless.h"
#include "platform/files.h"
#include "platform/pictures.h"
#include "schemes/Form35.h"

namespace {

using namespace aridex;

// A 200 x 100 screen whose pixel (x, y) encodes its position.
forms::PicturePtr screen() {
  auto s = std::make_shared<forms::Picture>();
  s->width = 200;
  s->height = 100;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) s->pixels.push_back(0xFF000000u | static_cast<std::uint32_t>(x << 8 | y));
  return s;
}

TEST(CaptureTool, ScreenCapturesNeedADesktopThatAllowsThem) {
  testsupport::HeadlessProgram h;
  Form35& f = h.program().form<Form35>();
  EXPECT_FALSE(f.CmdCapScreen.enabled());
  EXPECT_FALSE(f.CmdCapRect.enabled());
  EXPECT_EQ(f.CmdCapRect.toolTipText(), "当前桌面不支持抓取屏幕");
  EXPECT_TRUE(f.CmdCapActiveWindow.enabled());
  f.CmdCapRect.press();
  EXPECT_FALSE(h.program().isLoaded<Form36>());
}

TEST(CaptureTool, RegionInEveryDirectionAndWholeScreen) {
  testsupport::HeadlessProgram h;
  h.view().setScreen(screen());
  Form35& f = h.program().form<Form35>();
  EXPECT_TRUE(f.CmdCapRect.enabled());
  // Offered, the screen captures keep their own tips.
  EXPECT_EQ(f.CmdCapScreen.toolTipText(), "直接捕获整个桌面！");
  EXPECT_EQ(f.CmdCapRect.toolTipText(), "请按左上到右下的方向选择屏幕区域！");
  f.show();
  f.CmdCapScreen.press();
  ASSERT_TRUE(f.Image1.picture());
  EXPECT_EQ(f.Image1.picture()->width, 200);

  struct Drag {
    double x0, y0, x1, y1;
  };
  // From (10, 20) to (50, 60) px, whichever corner comes first.
  for (const Drag& d : {Drag{150, 300, 750, 900}, Drag{750, 900, 150, 300}, Drag{750, 300, 150, 900}}) {
    f.CmdClear.press();
    f.CmdCapRect.press();
    Form36& overlay = h.program().form<Form36>();
    ASSERT_TRUE(overlay.visible());
    EXPECT_EQ(overlay.windowState(), forms::kWindowMaximized);
    overlay.userMouse(0, 1, 0, d.x0, d.y0);
    overlay.userMouse(1, 1, 0, (d.x0 + d.x1) / 2, (d.y0 + d.y1) / 2);
    overlay.userMouse(1, 1, 0, d.x1, d.y1);
    ASSERT_FALSE(overlay.displayList().empty());  // the rubber band
    overlay.userMouse(0, 1, 0, d.x1, d.y1);
    EXPECT_FALSE(h.program().isLoaded<Form36>());
    const forms::PicturePtr pic = f.Image1.picture();
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->width, 40);
    EXPECT_EQ(pic->height, 40);
    EXPECT_EQ(pic->pixel(0, 0), screen()->pixel(10, 20));
    EXPECT_EQ(pic->pixel(39, 39), screen()->pixel(49, 59));
    EXPECT_EQ(f.windowState(), forms::kWindowNormal);
  }
}

// A second click without a move in between only stores a new first corner.
TEST(CaptureTool, ClickWithoutMoveStoresANewCorner) {
  testsupport::HeadlessProgram h;
  h.view().setScreen(screen());
  Form35& f = h.program().form<Form35>();
  f.CmdCapRect.press();
  Form36& overlay = h.program().form<Form36>();
  overlay.userMouse(0, 1, 0, 150, 300);
  overlay.userMouse(0, 1, 0, 300, 450);
  EXPECT_TRUE(h.program().isLoaded<Form36>());
  overlay.userMouse(1, 1, 0, 600, 600);
  overlay.userMouse(0, 1, 0, 600, 600);
  ASSERT_TRUE(f.Image1.picture());
  EXPECT_EQ(f.Image1.picture()->width, 20);
  EXPECT_EQ(f.Image1.picture()->pixel(0, 0), screen()->pixel(20, 30));
}

TEST(CaptureTool, SaveAsksBeforeReplacingAndClearExit) {
  testsupport::HeadlessProgram h;
  h.view().setScreen(screen());
  Form35& f = h.program().form<Form35>();
  f.show();
  // An empty preview saves nothing and says so.
  f.CmdSaveBmp.press();
  EXPECT_EQ(h.dialogs().last().text, "没有可保存的图片");
  EXPECT_TRUE(h.dialogs().fileDialogs().empty());

  f.CmdCapScreen.press();
  const std::filesystem::path file = h.driveD() / "shot.jpg";
  f.CmdSaveBmp.press();  // cancelled
  EXPECT_FALSE(platform::fileExists(file));
  h.dialogs().answerFile(file.string());
  f.CmdSaveBmp.press();
  ASSERT_TRUE(platform::fileExists(file));
  EXPECT_EQ(platform::detectPictureFormat(*platform::readFile(file)), platform::PictureFormat::Jpeg);
  EXPECT_EQ(h.dialogs().fileDialogs().back().request.filter, "(*.jpg)|*.jpg");

  // Onto the existing file: the question; No keeps the old file.
  platform::writeFileAtomic(file, "old");
  h.dialogs().answerFile(file.string());
  h.dialogs().answer(forms::kAnswerNo);
  h.dialogs().clearLog();
  f.CmdSaveBmp.press();
  ASSERT_EQ(h.dialogs().messages().size(), 1u);
  EXPECT_EQ(h.dialogs().last().text, "该文件已经存在，是否要覆盖？");
  EXPECT_EQ(h.dialogs().last().title, "文件覆盖");
  EXPECT_EQ(*platform::readFile(file), "old");
  h.dialogs().answerFile(file.string());
  h.dialogs().answer(forms::kAnswerYes);
  f.CmdSaveBmp.press();
  EXPECT_EQ(platform::detectPictureFormat(*platform::readFile(file)), platform::PictureFormat::Jpeg);

  f.CmdClear.press();
  EXPECT_FALSE(f.Image1.picture());
  // "退  出" closes the tool only.
  f.CmdExit.press();
  EXPECT_FALSE(h.program().isLoaded<Form35>());
  EXPECT_EQ(h.process().quits, 0);
  EXPECT_FALSE(h.program().ending());
}

}  // namespace
