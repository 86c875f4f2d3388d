// The edition launcher: its load order, its twins of the start-up entries,
// the firm's entries and the drag by the picture.
#include <gtest/gtest.h>

#include "components/Form3.h"
#include "kit/Form24.h"
#include "kit/WindowFlags.h"
#include "loads/Form14.h"
#include "loads/Form18.h"
#include "loads/Form33.h"
#include "schemes/Form37.h"
#include "shell/Form1.h"
#include "shell/Form30.h"
#include "shell/Form39.h"
#include "shell/Form40.h"
#include "shell/StartUp.h"
#include "shell_fixture.h"

using namespace aridex;

namespace {

class Edition : public ::testing::Test {
 protected:
  void SetUp() override {
    h.settings().values["edition"] = "zorvane";
    h.settings().values["helpAddress"] = "https://help.example/";
    h.settings().values["downloadAddress"] = "https://download.example/";
    shelltest::writeTemplates(h.programFolder());
  }
  Form39& start() {
    openStartWindow(h.program());
    return h.program().form<Form39>();
  }
  Form24& store() { return h.program().form<Form24>(); }
  testsupport::HeadlessProgram h;
};

TEST_F(Edition, LoadingLoadsTheStartWindowHiddenThenWritesTheFlags) {
  std::vector<std::string> log;
  Form24& s = store();
  auto note = [&](const char* what) {
    log.push_back(std::string(what) + (h.program().isLoaded<Form1>() ? "+form1" : ""));
  };
  s.Text1.onChange = [&] { note("Text1"); };
  s.Text41.onChange = [&] { note("Text41"); };
  s.Text19.onChange = [&] { note("Text19"); };
  Form39& w = start();
  EXPECT_EQ(log, (std::vector<std::string>{"Text1+form1", "Text41+form1", "Text19+form1"}));
  EXPECT_TRUE(w.visible());
  EXPECT_EQ(w.caption(), "Aridex软件");
  EXPECT_EQ(w.borderStyle(), forms::BorderNone);
  EXPECT_EQ(w.transparentColor(), forms::kColorBlack);
  EXPECT_EQ(w.backColor(), forms::kColorBlack);
  EXPECT_EQ(w.Label20.caption(), "当前版本：v1.5.2");
  EXPECT_FALSE(h.program().form<Form1>().visible());
  EXPECT_EQ(s.Text1.text(), "0");
  EXPECT_EQ(s.Text41.text(), "1");
  EXPECT_EQ(s.Text19.text(), "1");
  EXPECT_TRUE(std::filesystem::is_directory(shelltest::documentRoot(h) / "负荷计算"));
}

TEST_F(Edition, DragMovesTheWindowByThePointersTravel) {
  Form39& w = start();
  const double left = w.left(), top = w.top();
  w.Image16.userMouse(1, 0, 0, 500, 500);  // a move without a press
  EXPECT_EQ(w.left(), left);
  w.Image16.userMouse(0, forms::kRightButton, 0, 1000.4, 2000);
  w.Image16.userMouse(1, 0, 0, 1300, 2150);
  EXPECT_EQ(w.left(), left + 300);
  EXPECT_EQ(w.top(), top + 150);
  w.Image16.userMouse(1, 0, 0, 1300, 2150);  // the start point is kept: the grabbed point follows
  EXPECT_EQ(w.left(), left + 600);
  w.Image16.userMouse(2, 0, 0, 1300, 2150);
  w.Image16.userMouse(1, 0, 0, 5000, 5000);
  EXPECT_EQ(w.left(), left + 600);
  EXPECT_FALSE(w.dragActive);
  // Pointer values beyond the 16-bit range are held at its edge.
  w.Image16.userMouse(0, 1, 0, 1e9, -1e9);
  EXPECT_EQ(w.dragStartX, 32767);
  EXPECT_EQ(w.dragStartY, -32768);
}

TEST_F(Edition, TwinsGiveTheShownWindowTheEditionIcon) {
  Form39& w = start();
  w.Label7.userClick();
  EXPECT_TRUE(h.program().form<Form18>().visible());
  EXPECT_EQ(h.program().form<Form18>().icon(), w.icon());
  EXPECT_EQ(store().Text8.text(), "1");
  EXPECT_EQ(h.program().form<Form18>().default107, 28);
  w.Label8.userClick();
  EXPECT_EQ(h.program().form<Form3>().icon(), w.icon());
  EXPECT_EQ(store().Text11.text(), "1");
  w.Label10.userClick();
  Form14& weather = h.program().form<Form14>();
  EXPECT_EQ(weather.icon(), w.icon());
  EXPECT_FALSE(weather.Command1.visible());
  EXPECT_FALSE(weather.Command2.visible());
}

TEST_F(Edition, MethodQuestionNoShowsTheTraditionalWindowWithTheIcon) {
  Form39& w = start();
  h.dialogs().answer(forms::kAnswerNo);
  w.Label1.userClick();
  EXPECT_EQ(h.dialogs().last().title, "计算方式选择");
  EXPECT_EQ(h.program().form<Form33>().icon(), w.icon());
  EXPECT_EQ(store().Text17.text(), "1");
  EXPECT_FALSE(h.program().isLoaded<Form14>());
}

TEST_F(Edition, DocumentEntryLocksTheStartWindowsEntryOnly) {
  Form39& w = start();
  w.Label6.userClick();
  EXPECT_EQ(h.program().form<Form37>().Text4.text(), "1");
  EXPECT_EQ(h.program().form<Form37>().icon(), w.icon());
  EXPECT_FALSE(h.program().form<Form1>().Label2.visible());
  EXPECT_TRUE(w.Label2.visible());
  EXPECT_TRUE(w.Label1.visible());
}

TEST_F(Edition, FirmEntriesAndWebPages) {
  Form39& w = start();
  w.Label4.userClick();
  EXPECT_EQ(h.dialogs().last().text, "制作中");
  EXPECT_EQ(h.dialogs().last().title, "Aridex软件");
  w.Label5.userClick();
  EXPECT_EQ(h.program().form<Form30>().WebBrowser1.locationURL(), "https://help.example/");
  w.Label16.userClick();
  EXPECT_EQ(h.program().form<Form30>().WebBrowser1.locationURL(), "https://download.example/");
  w.Label2.userClick();
  Form40& book = h.program().form<Form40>();
  EXPECT_TRUE(book.visible());
  EXPECT_NE(book.icon(), w.icon());
  EXPECT_EQ(store().Text36.text(), "1");  // active page
  w.Label21.userClick();
  EXPECT_EQ(w.windowState(), forms::kWindowMinimized);
}

TEST_F(Edition, ClosingTheLauncherWithTheCatalogueOpenEndsTheProgram) {
  Form39& w = start();
  w.Label3.userClick();
  w.Label22.userClick();
  EXPECT_TRUE(h.program().ending());
}

TEST_F(Edition, AToolOutlivesTheLauncherAndEndsTheProgramWhenClosed) {
  Form39& w = start();
  w.Label9.setVisible(true);
  w.Label8.userClick();
  w.Label22.userClick();
  EXPECT_FALSE(h.program().ending());
  EXPECT_FALSE(h.program().isLoaded<Form39>());
  h.program().form<Form3>().requestClose();
  EXPECT_TRUE(h.program().ending());
}

TEST_F(Edition, ClockRunsEverySecond) {
  Form39& w = start();
  h.clock().advance(1000);
  EXPECT_FALSE(w.Label19.caption().empty());
  EXPECT_EQ(w.Label19.font().name, "隶书");
}

}  // namespace
