// The traditional-method load window through its controls: the road from
// an empty window to the selection window, the state rows, the room table
// and its checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/Form24.h"
#include "loads/EmptyRoomTables.h"
#include "loads/Form12.h"
#include "loads/Form14.h"
#include "loads/Form33.h"
#include "loads/SelectionTargets.h"
#include "loads/TraditionalRooms.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "psychro/AirState.h"
#include "schemes/Form37.h"
#include "shell/Form1.h"
#include "support/headless.h"
#include "workbooks/Form8.h"

using namespace aridex;
using forms::format;
using forms::val;

namespace {

constexpr const char* kHeader =
    "序 号   体积m3  人员产湿g/h  渗透产湿g/h  扩散产湿g/h  回风产湿g/h  开门产湿g/h  房间产湿g/h  房间产热kw  房间散热kw";

class Traditional : public ::testing::Test {
 protected:
  Traditional() : w(h.program().form<Form33>()) {
    w.show();
    h.program().form<Form24>().Text17.setText("1");
    // The project store, which the name check reads, is loaded first so
    // that its own start-up notes are not taken for the window's messages.
    h.program().form<Form37>();
    h.dialogs().clearLog();
  }
  workbooks::CellValue cell(int row, int col) {
    return h.program().form<Form8>().OLE4.object().value(1, row, col);
  }
  std::vector<std::string> list() {
    std::vector<std::string> v;
    for (int i = 0; i < w.List1.listCount(); ++i) v.push_back(w.List1.list(i));
    return v;
  }
  // Controls of the load summary window, by their designer names.
  std::string text(const char* name) {
    auto* b = dynamic_cast<forms::TextBox*>(h.program().form<Form12>().control(name));
    if (b) return b->text();
    auto* c = dynamic_cast<forms::ComboBox*>(h.program().form<Form12>().control(name));
    return c ? c->text() : "<" + std::string(name) + " missing>";
  }
  forms::CheckBox& check(const char* name) {
    return dynamic_cast<forms::CheckBox&>(*h.program().form<Form12>().control(name));
  }
  bool chosen(const char* name) {
    return dynamic_cast<forms::OptionButton&>(*h.program().form<Form12>().control(name)).value();
  }
  // "添加房间" with names the check takes: no message, the room added and
  // the refused box back in the window-text colour.
  void expectNameAccepted(const forms::TextBox& refused) {
    h.dialogs().clearLog();
    w.Command3.userClick();
    EXPECT_EQ(h.dialogs().texts(), std::vector<std::string>{});
    EXPECT_EQ(w.Text54.text(), "1");
    EXPECT_EQ(refused.foreColor(), forms::kColorWindowText);
  }
  // The calculator's own state for a pair, formatted as a row keeps it.
  std::string moisture(AirProperty second, const char* t, const char* x) {
    return format(val(computeAirState(h.program(), second, t, x)[air::MoistureContent]), "0.0000");
  }
  testsupport::HeadlessProgram h;
  Form33& w;
};

// The first room with the window's design inputs is the traditional sheet's
// worked row; its results reach the list, the summary boxes and, through
// "下一步", the load summary of Form12, whose routing then runs.
TEST_F(Traditional, RoadFromEmptyWindowToSelection) {
  EXPECT_EQ(w.caption(), "传统算法-负荷计算");
  EXPECT_EQ(list(), std::vector<std::string>{kHeader});
  EXPECT_EQ(w.Text54.text(), "0");
  EXPECT_FALSE(w.Command2.enabled());

  w.Command3.userClick();
  EXPECT_EQ(h.dialogs().texts(), std::vector<std::string>{});
  EXPECT_EQ(w.Text54.text(), "1");
  EXPECT_TRUE(w.Command2.enabled());
  ASSERT_EQ(w.List1.listCount(), 2);
  EXPECT_EQ(w.List1.list(1),
            "房间1    450.0       780         1154          500          394           39         2967          8.9"
            "         -1.7");
  const std::vector<std::pair<forms::TextBox*, const char*>> summary = {
      {&w.Text55, "10"},    {&w.Text56, "5"},     {&w.Text57, "450.0"}, {&w.Text58, "650"}, {&w.Text59, "-125"},
      {&w.Text60, "21932"}, {&w.Text61, "25.3"},  {&w.Text62, "2.9"},   {&w.Text63, "100"}, {&w.Text64, "200"}};
  for (auto [box, text] : summary) EXPECT_EQ(box->text(), text) << box->name();
  // The sheet holds the room's inputs as the boxes spelt them.
  EXPECT_EQ(cell(3, 6).number, 12);
  EXPECT_EQ(cell(3, 31).number, 7.9711);
  EXPECT_EQ(cell(3, 95).text, "房间1");
  EXPECT_EQ(cell(3, 94).text, "一百万级");

  w.Command2.userClick();
  Form12& f = h.program().form<Form12>();
  Form24& flags = h.program().form<Form24>();
  EXPECT_FALSE(w.visible());
  EXPECT_EQ(flags.Text17.text(), "0");
  const std::vector<std::pair<const char*, const char*>> handed = {
      {"Text91", "2"},      {"Text93", "1"},      {"Text3", "22"},      {"Combo2", "房间湿度%"}, {"Text4", "30"},
      {"Text13", "35"},     {"Text14", "80"},     {"Text15", "5"},      {"Text16", "60"},      {"Text25", "780"},
      {"Text26", "1154"},   {"Text27", "500"},    {"Text28", "394"},    {"Text29", "39"},      {"Text30", "100"},
      {"Text35", "10"},     {"Text36", "5"},      {"Text43", "450.0"},  {"Text44", "650"},     {"Text45", "-125"},
      {"Text46", "21932"},  {"Text47", "25.3"},   {"Text48", "2.9"},    {"Text83", "200"},     {"Text49", "500"},
      {"Text42", "项目1"},  {"Text53", "工程1"},  {"Text50", "10"}};
  for (auto [box, expected] : handed) EXPECT_EQ(text(box), expected) << box;
  EXPECT_EQ(check("Check5").value(), 1);
  EXPECT_EQ(check("Check2").value(), 1);
  EXPECT_EQ(check("Check8").value(), 0);
  EXPECT_TRUE(chosen("Option3"));
  EXPECT_EQ(check("Check1").value(), 0);
  EXPECT_EQ(check("Check6").value(), 1);
  EXPECT_EQ(check("Check7").value(), 0);
  // 4.9646 g/kg is above 1.5 g/kg: the combined unit.
  forms::Form* selection = loads::selectionWindow(h.program(), loads::SelectionTarget::CombinedUnit);
  ASSERT_NE(selection, nullptr);
  EXPECT_TRUE(selection->visible());
  EXPECT_FALSE(f.visible());
}

int itemIndex(const forms::ListBox& list, const std::string& text) {
  for (int i = 0; i < list.listCount(); ++i)
    if (list.list(i) == text) return i;
  return -1;
}

// The whole road as a user walks it: the start window's method question
// answered No, the outdoor conditions of a station from the weather look-up,
// a room, and "下一步" landing in the combined-unit selection.
TEST(TraditionalRoad, StartWindowStationRoomAndSelection) {
  testsupport::HeadlessProgram h;
  forms::Program& p = h.program();
  Form1& start = p.form<Form1>();
  start.show();
  h.dialogs().answer(forms::kAnswerNo);
  start.Label2.userClick();
  EXPECT_EQ(h.dialogs().last().title, "计算方式选择");
  h.dialogs().clearLog();
  Form33& w = p.form<Form33>();
  ASSERT_TRUE(w.visible());
  EXPECT_EQ(p.form<Form24>().Text17.text(), "1");

  w.Command1.userClick();
  Form14& weather = p.form<Form14>();
  ASSERT_TRUE(weather.visible());
  ASSERT_TRUE(weather.List1.userSelect(itemIndex(weather.List1, "广东省")));
  ASSERT_TRUE(weather.List2.userSelect(itemIndex(weather.List2, "广州")));
  weather.Command3.userClick();
  EXPECT_FALSE(weather.visible());
  EXPECT_EQ(w.Text23.text(), "33.5");
  EXPECT_EQ(w.Text24.text(), "83.0");
  EXPECT_EQ(w.Text28.text(), "5.0");
  EXPECT_EQ(w.Text29.text(), "70.0");
  const AirStateTexts summer = computeAirState(p, AirProperty::RelativeHumidity, "33.5", "83.0");
  EXPECT_EQ(w.Text25.text(), format(val(summer[air::MoistureContent]), "0.0000"));
  EXPECT_EQ(w.Text26.text(), format(val(summer[air::Enthalpy]), "0.0"));
  EXPECT_EQ(w.Text32.text(),
            format(val(computeAirState(p, AirProperty::RelativeHumidity, "5.0", "70.0")[air::VapourPressure]), "0"));

  w.Command3.userClick();
  EXPECT_EQ(w.Text54.text(), "1");
  EXPECT_EQ(p.form<Form8>().OLE4.object().value(1, 3, 40).number, val(w.Text25.text()));  // AN
  w.Command2.userClick();
  EXPECT_EQ(h.dialogs().texts(), std::vector<std::string>{});
  EXPECT_FALSE(w.visible());
  forms::Form* selection = loads::selectionWindow(p, loads::SelectionTarget::CombinedUnit);
  ASSERT_NE(selection, nullptr);
  EXPECT_TRUE(selection->visible());
}

// Each state row converts from its own two inputs, also when the room's new
// moisture content starts the air-shower and surrounding conversions inside
// the room's conversion.
TEST_F(Traditional, StateRowsConvertIndependentlyWhenNested) {
  w.Text4.setText("-20");  // not a relative humidity: nothing converted yet
  w.Combo1.pick(1);        // 露点温度℃
  const AirStateTexts room = computeAirState(h.program(), AirProperty::DewPoint, "22", "-20");
  EXPECT_EQ(w.Text5.text(), format(val(room[air::MoistureContent]), "0.0000"));
  EXPECT_EQ(w.Text6.text(), format(val(room[air::Enthalpy]), "0.00"));
  EXPECT_EQ(w.Text7.text(), format(val(room[air::VapourPressure]), "0"));
  const double d = val(w.Text5.text());
  ASSERT_TRUE(d >= 0.15 && d < 0.9) << d;
  EXPECT_EQ(w.Text9.text(), "20");
  EXPECT_EQ(w.Text10.text(), moisture(AirProperty::RelativeHumidity, "25", "20"));
  EXPECT_EQ(w.Text12.text(),
            format(val(computeAirState(h.program(), AirProperty::RelativeHumidity, "25", "20")[air::VapourPressure]),
                   "0"));
  EXPECT_EQ(w.Text13.text(), "25");
  EXPECT_EQ(w.Text14.text(), "60");
  EXPECT_EQ(w.Text18.text(), "18");
  EXPECT_EQ(w.Text19.text(), "60");
  EXPECT_EQ(w.Text15.text(), moisture(AirProperty::RelativeHumidity, "25", "60"));
  EXPECT_EQ(w.Text20.text(), moisture(AirProperty::RelativeHumidity, "18", "60"));
  EXPECT_EQ(h.dialogs().texts(), std::vector<std::string>{});

  // The dry bulb is rounded to whole degrees and the row converted there,
  // still as a dew point.
  w.Text3.setText("22.5");
  EXPECT_EQ(w.Text3.text(), "23");
  EXPECT_EQ(w.Text5.text(), moisture(AirProperty::DewPoint, "23", "-20"));

  // Back to relative humidity: 23 °C, 30 %. The derived defaults follow the
  // new moisture content.
  w.Combo1.pick(0);
  w.Text4.setText("30");
  EXPECT_EQ(w.Text5.text(), moisture(AirProperty::RelativeHumidity, "23", "30"));
  EXPECT_EQ(w.Text9.text(), "40");
  EXPECT_EQ(w.Text13.text(), "28");
  EXPECT_EQ(w.Text14.text(), "65");
  EXPECT_EQ(w.Text15.text(), moisture(AirProperty::RelativeHumidity, "28", "65"));

  // Refused conversions leave the row as it was.
  const std::string before = w.Text5.text();
  w.Text4.setText("0");
  w.Combo1.setText("房间湿度");
  w.Text4.setText("35");
  EXPECT_EQ(w.Text5.text(), before);
  w.Text33.setText("1a");
  EXPECT_EQ(w.Text33.foreColor(), forms::kColorRed);
  w.Text33.setText("1");
  EXPECT_EQ(w.Text33.foreColor(), forms::kColorWindowText);

  // Typing a dry bulb far out of range digit by digit returns, and no row
  // shows anything but a number.
  w.Text3.setText("");
  w.Text3.typeText("150");
  EXPECT_EQ(w.Text3.text(), "150");
  for (forms::TextBox* b : {&w.Text5, &w.Text6, &w.Text7, &w.Text10, &w.Text15, &w.Text20})
    EXPECT_TRUE(forms::isNumeric(b->text())) << b->name() << " " << b->text();
  w.Text3.setText("22");
  h.dialogs().clearLog();

  // Outdoor rows keep an enthalpy with one decimal.
  w.Text23.setText("33.5");
  EXPECT_EQ(w.Text25.text(), moisture(AirProperty::RelativeHumidity, "33.5", "80"));
  EXPECT_EQ(w.Text26.text(),
            format(val(computeAirState(h.program(), AirProperty::RelativeHumidity, "33.5", "80")[air::Enthalpy]),
                   "0.0"));
}

TEST_F(Traditional, SurroundingsEqualToOutdoorAndBack) {
  w.Text13.setText("27");
  w.Check7.userClick();
  EXPECT_EQ(w.Text13.text(), "35");
  EXPECT_EQ(w.Text14.text(), "80");
  EXPECT_EQ(w.Text18.text(), "5");
  EXPECT_EQ(w.Text19.text(), "60");
  EXPECT_EQ(w.Text15.text(), moisture(AirProperty::RelativeHumidity, "35", "80"));
  EXPECT_EQ(w.Text20.text(), moisture(AirProperty::RelativeHumidity, "5", "60"));
  w.Text23.setText("36");  // copied once only
  EXPECT_EQ(w.Text13.text(), "35");
  w.Check7.userClick();
  EXPECT_EQ(w.Text13.text(), "27");
  EXPECT_EQ(w.Text14.text(), "65");
  EXPECT_EQ(w.Text18.text(), "15");
  EXPECT_EQ(w.Text19.text(), "65");
  EXPECT_EQ(w.Text15.text(), moisture(AirProperty::RelativeHumidity, "27", "65"));
}

TEST_F(Traditional, OptionsMarginsAndCleanClass) {
  w.Combo3.pick(4);
  EXPECT_EQ(w.Text45.text(), "6级");
  EXPECT_EQ(w.Text38.text(), "55");
  w.Text47.setText("-60");
  EXPECT_EQ(w.Text47.text(), "-50");
  EXPECT_EQ(h.dialogs().texts(), std::vector<std::string>{"余量太小"});
  w.Option2.userClick();
  EXPECT_EQ(w.Check1.value(), 0);
  EXPECT_FALSE(w.Check1.enabled());
  EXPECT_EQ(w.Text47.text(), "0");
  EXPECT_FALSE(w.Text47.enabled());
  EXPECT_FALSE(w.Check4.enabled());
  w.Option1.userClick();
  EXPECT_EQ(w.Check1.value(), 1);
  EXPECT_EQ(w.Text47.text(), "10");
  EXPECT_TRUE(w.Check4.enabled());
  w.Check5.userClick();
  EXPECT_EQ(w.Check6.value(), 1);
  EXPECT_TRUE(w.Combo2.enabled());
  w.Check6.userClick();
  EXPECT_EQ(w.Check5.value(), 1);
  EXPECT_FALSE(w.Combo2.enabled());
}

// Adding, deleting, clearing and adding again keep the list, the counter,
// the summary and the sheet's totals in step; clearing also takes the old
// rows out of the sheet's totals.
TEST_F(Traditional, ClearDeleteAndReAdd) {
  for (int i = 0; i < 3; ++i) w.Command3.userClick();
  ASSERT_EQ(w.Text54.text(), "3");
  ASSERT_EQ(w.List1.listCount(), 5);
  const std::string totals3 = w.List1.list(4);
  EXPECT_EQ(totals3.rfind("合 计   1350.0      2340", 0), 0u) << totals3;
  EXPECT_EQ(w.Text57.text(), "1350.0");

  w.Command4.userClick();  // the totals line moves up into room 3's place
  ASSERT_EQ(w.List1.listCount(), 4);
  EXPECT_EQ(w.List1.list(3).rfind("合 计    900.0", 0), 0u) << w.List1.list(3);
  EXPECT_EQ(w.Text57.text(), "900.0");
  EXPECT_EQ(cell(5, 6).number, 0);   // room 3's length zeroed
  EXPECT_EQ(cell(5, 2).number, 22);  // its requirement kept

  w.Command7.press();
  EXPECT_EQ(list(), std::vector<std::string>{kHeader});
  EXPECT_EQ(w.Text54.text(), "0");
  EXPECT_FALSE(w.Command2.enabled());
  EXPECT_EQ(w.Text57.text(), "900.0");  // the summary keeps the old totals

  w.Text34.setText("10");
  w.Command3.userClick();  // one 10 × 15 × 2.5 room, alone in the totals
  EXPECT_EQ(w.Text54.text(), "1");
  EXPECT_EQ(w.Text57.text(), "375.0");
  EXPECT_EQ(w.List1.listCount(), 2);
  EXPECT_EQ(cell(4, 6).number, 0);

  w.Command4.userClick();
  EXPECT_EQ(list(), std::vector<std::string>{kHeader});
  EXPECT_EQ(w.Text57.text(), "0.0");
  EXPECT_EQ(w.Text55.text(), "0");
  w.Command4.userClick();  // nothing left: nothing happens
  EXPECT_EQ(w.Text54.text(), "0");
  EXPECT_EQ(h.dialogs().texts(), std::vector<std::string>{});
}

// The closing selection windows empty the table press by press, counting
// the room box down before each press.
TEST_F(Traditional, EmptyingFromAnotherWindowRemovesEveryRoom) {
  for (int i = 0; i < 3; ++i) w.Command3.userClick();
  emptyRoomTables(h.program());
  EXPECT_EQ(w.roomCount(), 0);
  EXPECT_EQ(w.Text54.text(), "0");
  EXPECT_EQ(list(), std::vector<std::string>{kHeader});
  EXPECT_EQ(w.Text57.text(), "0.0");
  for (int r = 3; r <= 5; ++r) {
    EXPECT_EQ(cell(r, 10).number, 0) << r;
    EXPECT_EQ(cell(r, 2).number, 22) << r;
  }
}

TEST_F(Traditional, TenRoomsAtMostAndListWidths) {
  for (int i = 0; i < 10; ++i) w.Command3.userClick();
  EXPECT_EQ(w.Text54.text(), "10");
  ASSERT_EQ(w.List1.listCount(), 12);
  EXPECT_EQ(w.List1.list(10).rfind("房间10   450.0", 0), 0u);
  EXPECT_EQ(forms::charCount(w.List1.list(10)), forms::charCount(w.List1.list(1)));
  EXPECT_EQ(w.List1.list(11).rfind("合 计   4500.0      7800", 0), 0u) << w.List1.list(11);
  w.Command3.userClick();
  EXPECT_EQ(h.dialogs().last().text, "只能添加10个");
  EXPECT_EQ(w.Text54.text(), "10");
  EXPECT_EQ(w.List1.listCount(), 12);

  // Closing the window deletes the rooms one by one (another window stays
  // open, so the program goes on).
  h.program().form<Form24>().Text1.setText("1");
  h.program().unload<Form33>();
  for (int r = 3; r <= 12; ++r) EXPECT_EQ(cell(r, 10).number, 0) << r;
  EXPECT_EQ(cell(13, 84).number, 0);
}

// A refused input shows the check's message, sets the flag and changes
// nothing else: no room, no sheet row, no list line.
TEST_F(Traditional, RefusedInputChangesNothing) {
  struct Case {
    forms::TextBox* box;
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {&w.Text33, "5a", "输入错误，请检查，不可为空"}, {&w.Text34, "", "输入错误，请检查，不可为空"},
      {&w.Text37, "门", "输入错误，请检查，不可为空"}, {&w.Text41, "10kW", "输入错误，请检查，不可为空"},
      {&w.Text23, "", "输入错误，请检查，不可为空"},   {&w.Text46, "x", "输入错误，请检查，不可为空"},
      {&w.Text9, "0", "环境湿度不可为0"},            {&w.Text36, "0", "房间尺寸不可为0"},
      {&w.Text37, "0", "门面积不能为0"},             {&w.Text4, "-5", "请改为“露点温度℃”"},
  };
  for (const Case& c : cases) {
    const std::string old = c.box->text();
    c.box->setText(c.text);
    h.dialogs().clearLog();
    w.Command3.userClick();
    EXPECT_EQ(h.dialogs().texts(), std::vector<std::string>{c.message}) << c.box->name() << " " << c.text;
    EXPECT_EQ(w.Text53.text(), "1");
    EXPECT_EQ(w.Text54.text(), "0");
    EXPECT_EQ(w.List1.listCount(), 1);
    EXPECT_EQ(cell(3, 10).number, 0);
    c.box->setText(old);
  }
  w.Combo4.setText("跑步");
  h.dialogs().clearLog();
  w.Command3.userClick();
  EXPECT_EQ(h.dialogs().texts(), std::vector<std::string>{"输入错误，请检查，不可为空"});
  EXPECT_EQ(w.Text54.text(), "0");

  // A dew point of 0 °C is a requirement, not a missing humidity.
  w.Combo4.pick(2);
  w.Combo1.pick(1);
  w.Text4.setText("0");
  h.dialogs().clearLog();
  w.Command3.userClick();
  EXPECT_EQ(h.dialogs().texts(), std::vector<std::string>{});
  EXPECT_EQ(w.Text54.text(), "1");
}

// The project and scheme names become a file and a worksheet later: a
// taken project name or one a file cannot carry refuses the room.
TEST_F(Traditional, NameCheckRefusesTakenAndIllegalNames) {
  const auto folder = platform::nativePath(h.program().settings(), "D:\\Aridex-文档保存\\工程项目");
  ASSERT_TRUE(platform::createFolder(folder));
  ASSERT_TRUE(platform::writeFileAtomic(folder / "项目1.xlsx", "x"));
  w.Command3.userClick();
  EXPECT_EQ(h.dialogs().texts(), std::vector<std::string>{"项目已存在，请重命名"});
  EXPECT_EQ(w.Text1.foreColor(), forms::kColorRed);
  EXPECT_EQ(w.Text54.text(), "0");

  w.Text1.setText("项目2");
  w.Text2.setText("..\\工程");
  h.dialogs().clearLog();
  w.Command3.userClick();
  EXPECT_EQ(h.dialogs().texts(), std::vector<std::string>{"名称含有非法字符，请重新命名"});
  EXPECT_EQ(w.Text54.text(), "0");

  w.Text2.setText("工程1");
  expectNameAccepted(w.Text1);
}

// With a project open, the scheme name is checked against the project's
// schemes, whole names compared.
TEST_F(Traditional, NameCheckRefusesASchemeTheOpenProjectHas) {
  Form37& projects = h.program().form<Form37>();
  projects.Text1.setText("2");
  projects.List1[2].addItem("工程12");
  projects.List1[2].addItem("工程3");
  w.Text2.setText("工程3");
  w.Command3.userClick();
  EXPECT_EQ(h.dialogs().texts(), std::vector<std::string>{"工程名称重复"});
  EXPECT_EQ(w.Text2.foreColor(), forms::kColorRed);
  EXPECT_EQ(w.Text54.text(), "0");

  w.Text2.setText("工程1");
  expectNameAccepted(w.Text2);
}

TEST_F(Traditional, WeatherButtonOpensTheLookUpForThisWindow) {
  w.Command1.userClick();
  Form14& weather = h.program().form<Form14>();
  EXPECT_TRUE(weather.visible());
  EXPECT_TRUE(weather.Command3.visible());
  EXPECT_TRUE(w.visible());
  EXPECT_EQ(h.program().form<Form24>().Text17.text(), "1");
}

// An air-handling unit is full fresh air exactly when "全新风--满足净化" is
// ticked here, whatever an earlier scheme left in Form12.
TEST_F(Traditional, HandOverOfUnitKindAndHeating) {
  check("Check1").setValue(1);
  w.Command3.userClick();
  w.Option2.userClick();
  w.Check6.userClick();
  w.Check5.userClick();  // steam only
  w.Combo2.pick(5);
  w.Command2.userClick();
  EXPECT_TRUE(chosen("Option4"));
  EXPECT_EQ(check("Check1").value(), 0);
  EXPECT_EQ(check("Check2").value(), 0);
  EXPECT_EQ(check("Check7").value(), 1);
  EXPECT_EQ(check("Check6").value(), 0);
  EXPECT_EQ(text("Combo1"), "0.6");
}

}  // namespace
