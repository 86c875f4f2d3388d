// The start-up window: the tools animation, the launcher entries, the about
// line, the clock and the web view.
#include <gtest/gtest.h>

#include "components/Form3.h"
#include "components/Form4.h"
#include "components/Form5.h"
#include "kit/Form24.h"
#include "kit/WindowFlags.h"
#include "loads/Form14.h"
#include "loads/Form33.h"
#include "schemes/Form37.h"
#include "shell/Form1.h"
#include "shell/Form30.h"
#include "shell/StartUp.h"
#include "shell_fixture.h"

using namespace aridex;

namespace {

class StartWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    h.settings().values["aboutText1"] = "about one";
    h.settings().values["aboutText2"] = "about two";
    h.settings().values["helpAddress"] = "https://help.example/aridex";
    h.settings().values["siteTitle"] = "site";
    shelltest::writeTemplates(h.programFolder());
    openStartWindow(h.program());
    f = &h.program().form<Form1>();
  }
  // Which of the ten entries are visible, as a string of 0 and 1.
  std::string entries() const {
    std::string s;
    for (int n = 1; n <= 10; ++n) {
      EXPECT_EQ(f->entryLabel(n).visible(), f->entryImage(n).visible()) << n;
      s += f->entryLabel(n).visible() ? '1' : '0';
    }
    return s;
  }
  testsupport::HeadlessProgram h;
  Form1* f = nullptr;
};

TEST_F(StartWindow, StartsShownWithTheToolsClosed) {
  EXPECT_TRUE(f->visible());
  EXPECT_EQ(f->caption(), "Aridex软件V1.5.5");
  EXPECT_EQ(f->scaleWidthClient(), 9450);
  EXPECT_EQ(f->scaleHeightClient(), 4830);
  EXPECT_EQ(entries(), "0000000000");
  EXPECT_TRUE(f->Label2.visible());
  EXPECT_EQ(f->Label1.caption(), "about one");
  EXPECT_EQ(f->Label15.caption(), "");
  EXPECT_EQ(f->menuTick, 0);
  EXPECT_EQ(h.program().form<Form24>().Text1.text(), "1");
  EXPECT_TRUE(h.dialogs().messages().empty());
}

TEST_F(StartWindow, RevealShowsOneEntryEvery50msAndStopsAfterTheTwelfthTick) {
  f->Label4.userClick();
  EXPECT_TRUE(f->Timer2.running());
  const char* expected[] = {"1000000000", "1100000000", "1110000000", "1111000000", "1111100000",
                            "1111110000", "1111111000", "1111111100", "1111111110", "1111111111"};
  for (const char* e : expected) {
    h.clock().advance(50);
    EXPECT_EQ(entries(), e);
  }
  h.clock().advance(50);  // 11th tick: nothing more to show
  EXPECT_TRUE(f->Timer2.running());
  EXPECT_EQ(f->Text27.text(), "11");
  h.clock().advance(50);  // 12th tick
  EXPECT_FALSE(f->Timer2.running());
  EXPECT_EQ(f->Text27.text(), "0");
  EXPECT_EQ(f->menuTick, 0);
  EXPECT_EQ(entries(), "1111111111");
}

TEST_F(StartWindow, HideRemovesEntriesBottomUpAndKeepsTheToolsButton) {
  f->Label4.userClick();
  h.clock().advance(600);
  ASSERT_EQ(entries(), "1111111111");
  f->Label4.userClick();
  EXPECT_TRUE(f->Timer3.running());
  h.clock().advance(50);
  EXPECT_EQ(entries(), "1111111110");
  h.clock().advance(50);
  EXPECT_EQ(entries(), "1111111100");
  h.clock().advance(400);
  EXPECT_EQ(entries(), "0000000000");
  EXPECT_TRUE(f->Timer3.running());
  h.clock().advance(100);
  EXPECT_FALSE(f->Timer3.running());
  EXPECT_EQ(f->Text28.text(), "0");
  EXPECT_TRUE(f->Image2.visible());
  // The menu opens again from the top.
  f->Label4.userClick();
  h.clock().advance(50);
  EXPECT_EQ(entries(), "1000000000");
}

TEST_F(StartWindow, BothTimersShareOneTickCounter) {
  f->Label4.userClick();  // reveal ticks at 50, 100, 150, …
  h.clock().advance(60);
  ASSERT_EQ(entries(), "1000000000");
  f->Label4.userClick();  // entry 1 visible: the hide timer starts beside it (110, 160, …)
  EXPECT_TRUE(f->Timer2.running());
  EXPECT_TRUE(f->Timer3.running());
  h.clock().advance(40);  // reveal 2
  EXPECT_EQ(entries(), "1100000000");
  h.clock().advance(10);  // hide gets 3: hides entry 8, not shown yet
  EXPECT_EQ(f->Text28.text(), "3");
  EXPECT_EQ(entries(), "1100000000");
  h.clock().advance(50);  // reveal 4, hide 5 (entry 6)
  EXPECT_EQ(entries(), "1101000000");
  h.clock().advance(50);  // reveal 6, hide 7 (entry 4)
  EXPECT_EQ(entries(), "1100010000");
  h.clock().advance(50);  // reveal 8, hide 9 (entry 2)
  EXPECT_EQ(entries(), "1000010100");
  h.clock().advance(50);  // reveal 10, hide 11
  EXPECT_EQ(entries(), "1000010101");
  h.clock().advance(40);  // reveal 12: its box stops it
  EXPECT_FALSE(f->Timer2.running());
  EXPECT_EQ(f->Text27.text(), "0");
  EXPECT_TRUE(f->Timer3.running());
  h.clock().advance(10);  // the hide timer counts on from 1: entry 10 goes
  EXPECT_EQ(f->Text28.text(), "1");
  EXPECT_EQ(entries(), "1000010100");
  h.clock().advance(450);
  EXPECT_EQ(entries(), "0000000000");
  h.clock().advance(100);
  EXPECT_FALSE(f->Timer3.running());
  EXPECT_EQ(f->Text28.text(), "0");
}

TEST_F(StartWindow, ABoxThatJumpsPastTwelveStillStops) {
  f->Timer2.setEnabled(true);
  f->menuTick = 12;
  h.clock().advance(50);  // 13
  EXPECT_FALSE(f->Timer2.running());
  EXPECT_EQ(f->Text27.text(), "0");
}

TEST_F(StartWindow, PressDuringHideOnlyKeepsTheHideTimer) {
  f->Label4.userClick();
  h.clock().advance(600);
  f->Label4.userClick();
  h.clock().advance(100);
  f->Label4.userClick();  // entry 1 still visible: hide timer again, no reveal
  EXPECT_FALSE(f->Timer2.running());
  EXPECT_TRUE(f->Timer3.running());
  h.clock().advance(600);
  EXPECT_EQ(entries(), "0000000000");
}

TEST_F(StartWindow, RevealWhileTheLastEntryIsVisibleShowsNothing) {
  f->Label22.setVisible(true);
  f->Image14.setVisible(true);
  f->Label4.userClick();
  h.clock().advance(550);
  EXPECT_EQ(entries(), "0000000001");
  EXPECT_TRUE(f->Timer2.running());
  h.clock().advance(50);
  EXPECT_FALSE(f->Timer2.running());
}

TEST_F(StartWindow, MethodQuestionYesOpensTheWeatherLookUp) {
  h.dialogs().answer(forms::kAnswerYes);
  f->Label2.userClick();
  const auto& m = h.dialogs().last();
  EXPECT_EQ(m.text, "是——手册算法\r\n否——传统算法");
  EXPECT_EQ(m.title, "计算方式选择");
  EXPECT_EQ(m.style, forms::kYesNo);
  EXPECT_GE(h.view().yields(), 1);
  Form14& w = h.program().form<Form14>();
  EXPECT_TRUE(w.visible());
  EXPECT_TRUE(w.Command1.visible());
  EXPECT_EQ(h.program().form<Form24>().Text5.text(), "1");
  EXPECT_FALSE(h.program().isLoaded<Form33>());
  EXPECT_TRUE(f->visible());
  EXPECT_EQ(h.program().form<Form24>().Text1.text(), "1");
}

TEST_F(StartWindow, MethodQuestionNoOpensTheTraditionalWindow) {
  h.dialogs().answer(forms::kAnswerNo);
  f->Label2.userClick();
  EXPECT_TRUE(h.program().form<Form33>().visible());
  EXPECT_EQ(h.program().form<Form24>().Text17.text(), "1");
  EXPECT_FALSE(h.program().isLoaded<Form14>());
  EXPECT_EQ(h.program().form<Form24>().Text5.text(), "0");
}

TEST_F(StartWindow, WeatherLookUpHidesOnlyTheFirstTwoButtons) {
  Form14& w = h.program().form<Form14>();
  w.Command3.setVisible(true);
  f->Label11.setVisible(true);
  f->Label11.userClick();
  EXPECT_TRUE(w.visible());
  EXPECT_FALSE(w.Command1.visible());
  EXPECT_FALSE(w.Command2.visible());
  EXPECT_TRUE(w.Command3.visible());
  EXPECT_EQ(h.program().form<Form24>().Text5.text(), "1");
}

TEST_F(StartWindow, ToolEntriesShowTheirWindowAndSetItsFlag) {
  f->Label4.userClick();
  h.clock().advance(600);
  f->Label5.userClick();
  f->Label6.userClick();
  f->Label12.userClick();
  EXPECT_TRUE(h.program().form<Form3>().visible());
  EXPECT_TRUE(h.program().form<Form4>().visible());
  Form5& pressure = h.program().form<Form5>();
  EXPECT_TRUE(pressure.visible());
  EXPECT_FALSE(pressure.Command2.visible());
  Form24& store = h.program().form<Form24>();
  EXPECT_EQ(store.Text11.text(), "1");
  EXPECT_EQ(store.Text12.text(), "1");
  EXPECT_EQ(store.Text13.text(), "1");
  EXPECT_EQ(store.Text1.text(), "1");
  EXPECT_TRUE(f->visible());
  // The start-up window's entries give no icon.
  EXPECT_NE(h.program().form<Form3>().icon(), editionIcon(h.program()));
}

TEST_F(StartWindow, DocumentEntryLocksTheSelectionEntryAndOpensDocumentMode) {
  f->Label22.setVisible(true);
  f->Label22.userClick();
  Form37& store = h.program().form<Form37>();
  EXPECT_TRUE(store.visible());
  EXPECT_EQ(store.Text4.text(), "1");
  EXPECT_FALSE(store.Command1.enabled());
  EXPECT_FALSE(store.Command2.enabled());
  EXPECT_FALSE(store.Command7.enabled());
  EXPECT_FALSE(f->Label2.visible());
  EXPECT_EQ(h.program().form<Form24>().Text18.text(), "1");
  // Closing the project store lifts the lock.
  store.requestClose();
  EXPECT_TRUE(f->Label2.visible());
  EXPECT_FALSE(h.program().ending());
}

TEST_F(StartWindow, DocumentEntryLeavesAProjectOpenInProjectModeAlone) {
  Form37& store = h.program().form<Form37>();
  store.show();
  h.program().form<Form24>().Text18.setText("1");
  f->Label22.setVisible(true);
  f->Label22.userClick();
  EXPECT_EQ(store.Text4.text(), "0");
  EXPECT_TRUE(store.Command1.enabled());
  EXPECT_TRUE(f->Label2.visible());
}

TEST_F(StartWindow, TheSelectionLockReloadsAClosedStartWindowHidden) {
  h.program().form<Form4>().show();
  h.program().form<Form24>().Text12.setText("1");
  f->requestClose();
  ASSERT_FALSE(h.program().isLoaded<Form1>());
  Form1& again = h.program().form<Form1>();
  again.Label2.setVisible(false);
  EXPECT_FALSE(again.visible());
  EXPECT_EQ(h.program().form<Form24>().Text1.text(), "0");
  h.clock().advance(1000);
  EXPECT_FALSE(again.Label15.caption().empty());  // its clock runs while hidden
}

TEST_F(StartWindow, AboutLineAlternatesEveryFiveSeconds) {
  h.clock().advance(4999);
  EXPECT_EQ(f->Label1.caption(), "about one");
  h.clock().advance(1);
  EXPECT_EQ(f->Label1.caption(), "about two");
  h.clock().advance(5000);
  EXPECT_EQ(f->Label1.caption(), "about one");
  f->Label1.setCaption("other");
  h.clock().advance(5000);
  EXPECT_EQ(f->Label1.caption(), "other");
}

TEST_F(StartWindow, ClockShowsShortDateAndLongTime) {
  std::tm tm{};
  tm.tm_year = 2026 - 1900;
  tm.tm_mon = 2;
  tm.tm_mday = 5;
  tm.tm_hour = 9;
  tm.tm_min = 4;
  tm.tm_sec = 7;
  tm.tm_isdst = -1;
  h.clock().setWallClock(std::chrono::system_clock::from_time_t(std::mktime(&tm)) - std::chrono::seconds(1));
  h.clock().advance(1000);
  EXPECT_EQ(f->Label15.caption(), "2026/3/5 9:04:07");
}

TEST_F(StartWindow, HelpOpensTheWebViewAtTheHelpAddress) {
  f->Label18.userClick();
  Form30& web = h.program().form<Form30>();
  EXPECT_TRUE(web.visible());
  EXPECT_TRUE(web.WebBrowser1.silent());
  EXPECT_EQ(web.caption(), "site");
  EXPECT_EQ(web.WebBrowser1.locationURL(), "https://help.example/aridex");
  // Shown again while open: brought forward, navigated again.
  f->Label18.userClick();
  EXPECT_EQ(web.WebBrowser1.history().size(), 2u);
  // The browser fills the window's client area at any size.
  web.setWidth(12000);
  web.setHeight(9000);
  EXPECT_EQ(web.WebBrowser1.width(), web.scaleWidthClient());
  EXPECT_EQ(web.WebBrowser1.height(), web.scaleHeightClient());
  // Closing it never ends the program; the next call starts from a blank browser.
  web.requestClose();
  EXPECT_FALSE(h.program().ending());
  f->Label18.userClick();
  EXPECT_EQ(h.program().form<Form30>().WebBrowser1.history().size(), 1u);
}

}  // namespace
