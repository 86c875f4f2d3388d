// The catalogue pages through their controls: a marker click hands its line
// to the building load window and closes the page; page buttons, the scroll
// bar and the mouse wheel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "envelope/Form19.h"
#include "envelope/Form20.h"
#include "envelope/Form21.h"
#include "envelope/Form22.h"
#include "envelope/Form28.h"
#include "kit/Form24.h"
#include "kit/WindowFlags.h"
#include "loads/Form18.h"
#include "support/headless.h"

using namespace aridex;

namespace {

// Records every text a box takes, before the window's own change check.
struct BoxLog {
  explicit BoxLog(forms::TextBox& watched) : box(watched), own(watched.onChange) {
    box.onChange = [this] {
      texts.push_back(this->box.text());
      if (own) own();
    };
  }
  forms::TextBox& box;
  std::function<void()> own;
  std::vector<std::string> texts;
};

template <class Page>
Page& openFromBuildingLoad(testsupport::HeadlessProgram& h) {
  Form18& f = h.program().form<Form18>();
  f.show();
  f.Command3.press();
  Page* page = h.program().ifLoaded<Page>();
  EXPECT_NE(page, nullptr);
  EXPECT_TRUE(page->visible());
  return *page;
}

std::string flag(testsupport::HeadlessProgram& h, int n) { return h.program().form<Form24>().box(n).text(); }

TEST(CataloguePage, MarkerClicksWriteTheEnvelopeBoxesInOrderAndClose) {
  struct Pick {
    forms::OptionButton Form18::*kind;
    bool roof;
    int page;  // 1 or 2
    const char* marker;
    std::vector<std::string> k;  // every new text of Text8 (a rewrite to the same text changes nothing)
    const char* type;
    const char* h;
  };
  const Pick picks[] = {
      {&Form18::Option1, false, 1, "Image1", {"2.05"}, "3", "2737"},
      {&Form18::Option2, false, 1, "Image12", {"1.5", "1.50"}, "2", "4928"},
      {&Form18::Option1, false, 1, "Image211", {"2.91"}, "4", "14062"},
      {&Form18::Option1, false, 1, "Image214", {"2.27"}, "2", "23556"},
      {&Form18::Option1, false, 1, "Image246", {"0.53"}, "3", "3605"},
      {&Form18::Option1, false, 2, "Image60", {"0.793"}, "2", "20000"},
      {&Form18::Option1, false, 2, "Image1", {"1.4", "1.40"}, "6", "3538"},
      {&Form18::Option3, true, 1, "Image28", {"0.8", "0.80"}, "5", "14896"},
      {&Form18::Option3, true, 1, "Image204", {"0.42"}, "1", "28766"},
      {&Form18::Option3, true, 2, "Image33", {"1", "1.00"}, "3", "16416"},
      {&Form18::Option3, true, 2, "Image136", {"0.33"}, "1", "5466"},
  };
  for (const Pick& p : picks) {
    SCOPED_TRACE(std::string(p.roof ? "roof " : "wall ") + std::to_string(p.page) + " " + p.marker);
    testsupport::HeadlessProgram h;
    Form18& f = h.program().form<Form18>();
    f.show();
    (f.*p.kind).setValue(true);
    for (forms::TextBox* b : {&f.Text7, &f.Text54, &f.Text10, &f.Text74, &f.Text75, &f.Text76}) b->setText("5");
    BoxLog k(f.Text8), type(f.Text9), h73(f.Text73);
    CataloguePage* page = p.roof ? static_cast<CataloguePage*>(&openFromBuildingLoad<Form20>(h))
                                 : &openFromBuildingLoad<Form19>(h);
    if (p.page == 2) {
      dynamic_cast<forms::CommandButton*>(page->control(p.roof ? "Command1" : "Command2"))->userClick();
      page = p.roof ? static_cast<CataloguePage*>(h.program().ifLoaded<Form22>())
                    : h.program().ifLoaded<Form21>();
      ASSERT_NE(page, nullptr);
    }
    ASSERT_NE(page->marker(p.marker), nullptr);
    EXPECT_TRUE(page->marker(p.marker)->userClick());
    EXPECT_EQ(k.texts, p.k);
    EXPECT_EQ(type.texts, std::vector<std::string>{p.type});
    EXPECT_EQ(h73.texts, std::vector<std::string>{p.h});
    EXPECT_EQ(f.Text8.text(), p.k.back());
    // The check of the envelope inputs ran: all six are valid now.
    EXPECT_TRUE(f.Command2.enabled());
    EXPECT_EQ(f.Text8.foreColor(), forms::kColorWindowText);
    // The page is gone, its wheel flag cleared; the other page never opened.
    EXPECT_FALSE(h.program().isLoaded<Form19>());
    EXPECT_FALSE(h.program().isLoaded<Form20>());
    EXPECT_FALSE(h.program().isLoaded<Form21>());
    EXPECT_FALSE(h.program().isLoaded<Form22>());
    for (int n : {flag::WheelForm19, flag::WheelForm20, flag::WheelForm21, flag::WheelForm22}) {
      EXPECT_NE(flag(h, n), "1");
    }
  }
}

TEST(CataloguePage, APickAfterTheBuildingLoadWindowClosedLoadsItHidden) {
  testsupport::HeadlessProgram h;
  Form18& f = h.program().form<Form18>();
  f.show();
  f.Command3.press();
  ASSERT_TRUE(h.program().isLoaded<Form19>());
  // Another window keeps the program running.
  h.program().form<Form24>().box(flag::Form18).setText("1");
  h.program().form<Form24>().box(flag::Form12).setText("1");
  h.program().unload<Form18>();
  ASSERT_FALSE(h.program().isLoaded<Form18>());
  ASSERT_FALSE(h.program().ending());
  h.program().ifLoaded<Form19>()->marker("Image1")->userClick();
  Form18* again = h.program().ifLoaded<Form18>();
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->visible());
  EXPECT_EQ(again->Text8.text(), "2.05");
  EXPECT_EQ(again->Text9.text(), "3");
  EXPECT_EQ(again->Text73.text(), "2737");
  EXPECT_FALSE(h.program().isLoaded<Form19>());
}

TEST(CataloguePage, PageButtonsTurnWithTheEditionIconAndReopeningStartsAtTheTop) {
  testsupport::HeadlessProgram h;
  h.program().form<Form24>().box(flag::Edition).setText("1");
  Form18& f = h.program().form<Form18>();
  f.show();
  f.Command3.press();
  Form19& page1 = *h.program().ifLoaded<Form19>();
  EXPECT_EQ(flag(h, flag::WheelForm19), "1");
  // The clipped second "下一页": below the table's lower edge, next in the
  // tab order after the scroll bar, and it turns the page like the first.
  EXPECT_GT(page1.Command1.top(), page1.Picture1.height());
  EXPECT_EQ(page1.Command1.container(), &page1.Picture1);
  EXPECT_EQ(page1.VScroll1.tabIndex(), 2);
  EXPECT_EQ(page1.Command1.tabIndex(), 3);
  EXPECT_EQ(page1.Command2.tabIndex(), 4);
  page1.VScroll1.setValue(5000);
  page1.Command1.press();
  EXPECT_FALSE(h.program().isLoaded<Form19>());
  Form21& page2 = *h.program().ifLoaded<Form21>();
  EXPECT_TRUE(page2.visible());
  EXPECT_EQ(page2.icon(), editionIcon(h.program()));
  EXPECT_EQ(flag(h, flag::WheelForm19), "0");
  EXPECT_EQ(flag(h, flag::WheelForm21), "1");
  // Page 1 again from the building load window while page 2 stays open;
  // then "上一页" brings the open page 1 to the front as it stands.
  f.Command3.press();
  Form19& again = *h.program().ifLoaded<Form19>();
  EXPECT_EQ(again.VScroll1.value(), 0);
  EXPECT_EQ(again.Picture1.top(), 960);
  again.VScroll1.setValue(700);
  h.program().activate(page2);
  page2.Command1.userClick();
  EXPECT_FALSE(h.program().isLoaded<Form21>());
  EXPECT_EQ(h.program().ifLoaded<Form19>(), &again);
  EXPECT_EQ(again.VScroll1.value(), 700);
  EXPECT_EQ(h.program().activeForm(), &again);
  // "选择围护" while page 1 is open keeps its position.
  f.Command3.press();
  EXPECT_EQ(again.VScroll1.value(), 700);
  // The close box: wheel flag "0", Form18 unchanged, the program runs on.
  const std::string k = f.Text8.text();
  EXPECT_TRUE(again.requestClose());
  EXPECT_FALSE(h.program().isLoaded<Form19>());
  EXPECT_EQ(flag(h, flag::WheelForm19), "0");
  EXPECT_EQ(f.Text8.text(), k);
  EXPECT_FALSE(h.program().ending());
}

TEST(CataloguePage, ScrollRuleOnEveryPage) {
  struct Case {
    const char* page;
    int value;
    double top;
  };
  const Case cases[] = {
      {"Form19", 0, 960},      {"Form19", 32767, -76285}, {"Form19", 1000, 960 - 77245 * 1000.0 / 32767},
      {"Form19", 120, 677.1},  {"Form21", 0, 960},        {"Form21", 32767, -20410},
      {"Form21", 120, 881.7},  {"Form20", 32767, -45145}, {"Form22", 32767, -30085},
      {"Form28", 0, 540},      {"Form28", 32767, -25925}, {"Form28", 1000, 540 - 26465 * 1000.0 / 32767},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.page) + " " + std::to_string(c.value));
    testsupport::HeadlessProgram h;
    forms::Program& p = h.program();
    CataloguePage* page = std::string(c.page) == "Form19"   ? static_cast<CataloguePage*>(&p.form<Form19>())
                          : std::string(c.page) == "Form21" ? static_cast<CataloguePage*>(&p.form<Form21>())
                          : std::string(c.page) == "Form20" ? static_cast<CataloguePage*>(&p.form<Form20>())
                          : std::string(c.page) == "Form22" ? static_cast<CataloguePage*>(&p.form<Form22>())
                                                            : static_cast<CataloguePage*>(&p.form<Form28>());
    page->show();
    page->VScroll1.setValue(c.value);
    EXPECT_NEAR(page->Picture1.top(), c.top, 0.6);
    // At the end the table's lower edge meets the page button's (or the bar's).
    if (c.value == 32767) {
      EXPECT_EQ(page->Picture1.top() + page->Picture1.height(), std::string(c.page) == "Form28" ? 10000 : 11000);
    }
    // The heads stay in front of the table.
    EXPECT_GT(page->Picture2.zOrder(), page->Picture1.zOrder());
  }
}

TEST(CataloguePage, TroughArrowAndWheelMoveOnlyTheActivePage) {
  testsupport::HeadlessProgram h;
  Form18& f = h.program().form<Form18>();
  f.show();
  f.Command3.press();
  Form19& wall = *h.program().ifLoaded<Form19>();
  auto wheel = [](forms::Form& w, int delta) { w.sendMessage(forms::WM_MOUSEWHEEL, forms::wheelWParam(delta)); };
  wall.VScroll1.userTrack(1);
  EXPECT_EQ(wall.VScroll1.value(), 1);  // a trough click moves by 1 only
  EXPECT_EQ(wall.Picture1.top(), 958);
  wall.VScroll1.userArrow(1);
  EXPECT_EQ(wall.VScroll1.value(), 1001);
  wall.VScroll1.setValue(0);
  wheel(wall, 120);  // away from the user at the top: nothing moves
  EXPECT_EQ(wall.VScroll1.value(), 0);
  wheel(wall, -120);
  EXPECT_EQ(wall.VScroll1.value(), 120);
  wall.VScroll1.setValue(32700);
  wheel(wall, -120);
  EXPECT_EQ(wall.VScroll1.value(), 32767);
  // A roof page opened beside it: only the active page moves.
  f.Option3.setValue(true);
  f.Command3.press();
  Form20& roof = *h.program().ifLoaded<Form20>();
  EXPECT_EQ(h.program().activeForm(), &roof);
  wheel(wall, -120);  // received by the wall page, moves the active roof page
  EXPECT_EQ(roof.VScroll1.value(), 120);
  EXPECT_EQ(wall.VScroll1.value(), 32767);
  // With the building load window active nothing moves.
  h.program().activate(f);
  wheel(roof, -120);
  wheel(wall, 120);
  EXPECT_EQ(roof.VScroll1.value(), 120);
  EXPECT_EQ(wall.VScroll1.value(), 32767);
}

TEST(CataloguePage, PagesAreFixedSizeWithTheirCaptionsAndMarkers) {
  testsupport::HeadlessProgram h;
  forms::Program& p = h.program();
  struct Want {
    CataloguePage* page;
    const char* caption;
    double width, height;
    std::size_t markers;
  };
  for (const Want& w : {Want{&p.form<Form19>(), "墙体符合计算参数", 17310, 10995, 243},
                        Want{&p.form<Form21>(), "墙体负荷计算参数", 17295, 10995, 92},
                        Want{&p.form<Form20>(), "屋面负荷计算参数", 17295, 10995, 204},
                        Want{&p.form<Form22>(), "屋面负荷计算参数", 17310, 10995, 136},
                        Want{&p.form<Form28>(), "建筑材料热物理性能", 14100, 10005, 109}}) {
    SCOPED_TRACE(w.caption);
    EXPECT_EQ(w.page->caption(), w.caption);
    EXPECT_EQ(w.page->scaleWidthClient(), w.width);
    EXPECT_EQ(w.page->scaleHeightClient(), w.height);
    EXPECT_EQ(w.page->borderStyle(), forms::FixedSingle);
    EXPECT_FALSE(w.page->maxButton());
    EXPECT_TRUE(w.page->minButton());
    ASSERT_EQ(w.page->markers().size(), w.markers);
    for (const auto& m : w.page->markers()) {
      EXPECT_EQ(m->container(), &w.page->Picture1);
      EXPECT_EQ(m->width(), 225);
      EXPECT_EQ(m->height(), 255);
    }
  }
  EXPECT_EQ(p.form<Form19>().backColor(), forms::kColorWhite);
}

}  // namespace
