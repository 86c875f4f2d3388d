// The handbook road against a user who mistypes: refused air states,
// loads that cannot be computed, typing key by key into boxes that round
// what they hold, hidden boxes, and stations whose weather data has gaps.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "load_road.h"

namespace aridex {
namespace {

// The road with a room requirement of 30 %.
class Mistypes : public LoadRoad {
 protected:
  Form12& handOverGuangzhou() {
    Form12& f = LoadRoad::handOverGuangzhou();
    f.Text4.userEdit("30");
    return f;
  }
  // The input cells of a room's row in the handbook sheet (B to BC, DB,
  // DC), as they read now.
  std::vector<std::string> row(int room) {
    std::vector<std::string> v;
    workbooks::Sheet s = sheet4();
    for (int c = 2; c <= 55; ++c) v.push_back(s.cells(room + 2, c).text());
    for (int c : {106, 107}) v.push_back(s.cells(room + 2, c).text());
    return v;
  }
};

// A state the calculator refuses stops the add and the hand-over after its
// one message; nothing of the room is written.
TEST_F(Mistypes, RefusedAirStateAddsNoRoomAndRoutesNowhere) {
  Form12& f = handOverGuangzhou();
  const std::vector<std::string> empty1 = row(1), empty2 = row(2);
  f.Text41.userEdit("0");  // air-shower humidity
  h.dialogs().clearLog();
  ASSERT_TRUE(f.Command3.userClick());
  ASSERT_EQ(h.dialogs().messages().size(), 1u);
  EXPECT_EQ(h.dialogs().last().text, "请输入正确参数");
  EXPECT_EQ(f.Text92.text(), "0");
  EXPECT_EQ(f.List1.listCount(), 1);
  EXPECT_EQ(row(1), empty1);

  f.Text41.userEdit("50");
  ASSERT_TRUE(f.Command3.userClick());
  EXPECT_EQ(f.Text92.text(), "1");
  EXPECT_TRUE(f.Command1.enabled());

  f.Text14.userEdit("-5");  // summer humidity
  h.dialogs().clearLog();
  ASSERT_TRUE(f.Command1.userClick());
  ASSERT_EQ(h.dialogs().messages().size(), 1u);
  EXPECT_EQ(h.dialogs().last().text, "请输入正确参数");
  EXPECT_TRUE(f.visible());
  EXPECT_EQ(flagValue(p(), flag::Form12), 1);
  EXPECT_EQ(f.Text73.text(), "1");
  // The add is refused the same way.
  h.dialogs().clearLog();
  ASSERT_TRUE(f.Command3.userClick());
  EXPECT_EQ(h.dialogs().messages().size(), 1u);
  EXPECT_EQ(f.Text92.text(), "1");
  EXPECT_EQ(row(2), empty2);
}

// Inputs whose loads come out as error values are refused at the add.
TEST_F(Mistypes, LoadsThatCannotBeComputedAddNoRoom) {
  Form12& f = handOverGuangzhou();
  const std::vector<std::string> empty1 = row(1);
  f.Text9.userEdit("-5");  // room pressure
  h.dialogs().clearLog();
  ASSERT_TRUE(f.Command3.userClick());
  ASSERT_EQ(h.dialogs().messages().size(), 1u);
  EXPECT_EQ(h.dialogs().last().text, "房间负荷无法计算，请检查房间参数");
  EXPECT_EQ(f.Text92.text(), "0");
  EXPECT_EQ(f.List1.listCount(), 1);
  EXPECT_EQ(row(1), empty1);
  EXPECT_EQ(f.Text43.text(), "0");
  // Mended, the room goes in as row 1 with numbers only.
  f.Text9.userEdit("10");
  ASSERT_TRUE(f.Command3.userClick());
  EXPECT_EQ(f.Text92.text(), "1");
  EXPECT_EQ(f.List1.list(1).find('#'), std::string::npos) << f.List1.list(1);
}

// A box that rounds what it holds lets the user type a decimal: the
// rounding is made on Enter or when the user leaves the box, as a write of
// the whole text makes it; writes by code round at once.
TEST_F(Mistypes, TypingADecimalKeyByKey) {
  Form12& f = loads();
  f.show();
  f.Text54.setText("35");
  f.Text56.setText("-5");
  typeOver(f.Text3, "22.6");
  EXPECT_EQ(f.Text3.text(), "22.6");
  EXPECT_EQ(f.Text3.selStart(), 4);
  f.Text3.typeText("\r");
  EXPECT_EQ(f.Text3.text(), "23");
  EXPECT_EQ(f.Text60.text(), "29");
  EXPECT_EQ(f.Text62.text(), "9");

  typeOver(f.Text3, "24.4");
  EXPECT_EQ(f.Text3.text(), "24.4");
  f.Text4.setFocus();  // leaving the box
  EXPECT_EQ(f.Text3.text(), "24");
  EXPECT_EQ(f.Text60.text(), "30");

  f.Text3.setText("20.6");
  EXPECT_EQ(f.Text3.text(), "21");

  // The margins' floor of -50, on Enter as well.
  for (auto [check, box] : {std::pair{&f.Check2, &f.Text50}, std::pair{&f.Check8, &f.Text76}}) {
    if (check->value() == 0) {
      ASSERT_TRUE(check->userClick());
    }
    typeOver(*box, "-60");
    EXPECT_EQ(box->text(), "-60") << box->name();
    box->typeText("\r");
    EXPECT_EQ(box->text(), "-50") << box->name();
    EXPECT_EQ(h.dialogs().last().text, "余量太小");
  }
  // A click elsewhere ends the edit too.
  typeOver(f.Text3, "25.5");
  ASSERT_TRUE(f.Option2.userClick());
  EXPECT_EQ(f.Text3.text(), "26");
}

// Hidden boxes take no typing, and the close counts down at most ten rooms
// whatever the hidden counter says.
TEST_F(Mistypes, HiddenBoxesAndABoundedClose) {
  Form12& f = handOverGuangzhou();
  ASSERT_TRUE(f.Command3.userClick());
  EXPECT_FALSE(f.Text92.visible());
  f.Text92.typeText("5");
  f.Text92.userEdit("7");
  EXPECT_EQ(f.Text92.text(), "1");
  f.Text92.setText("9006279");
  EXPECT_TRUE(p().unload<Form12>());
  EXPECT_FALSE(p().isLoaded<Form12>());
}

// A station with a gap is completed by typing the missing value into the
// box that shows "暂无"; "确定" takes it.
TEST_F(Mistypes, CompletingAStationWithAGap) {
  Form14& w = openWeather();
  pickStation("天津市", "塘沽");
  ASSERT_EQ(w.Text17.text(), "暂无");
  h.dialogs().clearLog();
  ASSERT_TRUE(w.Command1.userClick());
  ASSERT_EQ(h.dialogs().messages().size(), 1u);
  EXPECT_EQ(h.dialogs().last().text, "该地点气象参数不全，请手动输入");
  EXPECT_EQ(p().focusedControl(), &w.Text17);
  EXPECT_FALSE(p().isLoaded<Form12>());

  w.Text17.typeText("8x");
  ASSERT_TRUE(w.Command1.userClick());
  EXPECT_EQ(h.dialogs().last().text, "该地点气象参数不全，请手动输入");
  EXPECT_FALSE(p().isLoaded<Form12>());

  typeOver(w.Text17, "80");
  EXPECT_EQ(w.Text17.text(), "80");
  h.dialogs().clearLog();
  ASSERT_TRUE(w.Command1.userClick());
  EXPECT_TRUE(h.dialogs().messages().empty());
  ASSERT_TRUE(p().isLoaded<Form12>());
  EXPECT_EQ(loads().Text55.text(), "80");
  EXPECT_EQ(loads().Text54.text(), "32.5");
  EXPECT_TRUE(loads().visible());

  // Typed straight over the mark, without selecting it first.
  loads().Command2.userClick();
  pickStation("天津市", "塘沽");
  ASSERT_EQ(w.Text17.text(), "暂无");
  w.Text17.typeText("75");
  EXPECT_EQ(w.Text17.text(), "75");
}

}  // namespace
}  // namespace aridex
