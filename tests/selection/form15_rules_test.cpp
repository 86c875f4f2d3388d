// The selection's rules as tables: sizes and airflow steps, classes and
// filter sets, motor caps, heater allowance, wheel drive, the room-check
// line, and the setpoint classes through the window.

#include "components/MotorRating.h"
#include "form15_fixture.h"
#include "selection/LowDewPointRules.h"

namespace aridex::form15test {
namespace {

using namespace lowdew;

TEST(LowDewPointRules, SizesAndAirflowSteps) {
  struct Size {
    double d, shown;
  } sizes[] = {{25.86 * 50, 1350}, {18.28 * 50, 950}, {30.5 * 50, 1600}, {1525, 1600}, {1500, 1550}, {1524, 1550}};
  for (auto s : sizes) EXPECT_EQ(roundWheelSize(s.d), s.shown) << s.d;
  struct Air {
    double x, step;
  } airflows[] = {{1200, 1300}, {1230, 1300}, {1250, 1400}, {0, 100}};
  for (auto a : airflows) EXPECT_EQ(roundAirflow(a.x), a.step) << a.x;
  EXPECT_NEAR(wheelDiameter(8065.1, 280, 1), 1974.8, 0.05);
  // The return-air term is weighted by M - S over M + S.
  EXPECT_DOUBLE_EQ(mixedInletEstimate(1.5, 0.5, 1000, 3000), (0.5 * 2000 + 1000 * 1.5) / 4000);
  EXPECT_EQ(zoningText(50), "260/50/50");
  EXPECT_EQ(zoningText(45), "");
  EXPECT_EQ(rearRegenerationTemperature(300), "135");
  EXPECT_EQ(rearRegenerationTemperature(250), "");
}

TEST(LowDewPointRules, WheelClassesFilterSetsAndPowers) {
  struct Wheel {
    double size;
    int cls, count, length;
  } wheels[] = {{849, 1, 2, 400},  {850, 2, 6, 400},   {1100, 3, 7, 400},
                {1400, 4, 8, 595}, {1700, 5, 15, 400}, {2050, 6, 12, 595}};
  for (auto w : wheels) {
    EXPECT_EQ(wheelSizeClass(w.size), w.cls) << w.size;
    EXPECT_EQ(filterSetByWheelClass(w.cls).count, w.count) << w.size;
    EXPECT_EQ(filterSetByWheelClass(w.cls).length, w.length) << w.size;
  }
  struct Motor {
    double p, top;
    const char* rating;
  } motors[] = {{0.5, 37, "0.75"}, {1.1, 37, "1.5"}, {29.9, 37, "30"}, {30, 37, "37"},
                {60, 37, "37"},    {11, 15, "15"},  {40, 15, "15"},   {7.4, 15, "7.5"}};
  for (auto m : motors) EXPECT_EQ(chooseMotorRating(m.p, m.top), m.rating) << m.p;
  EXPECT_EQ(regenerationHeaterAllowance(true, false), 500);
  EXPECT_EQ(regenerationHeaterAllowance(false, true), 250);
  EXPECT_EQ(regenerationHeaterAllowance(true, true), 750);
  EXPECT_EQ(regenerationHeaterAllowance(false, false), 0);
  EXPECT_EQ(forms::format(wheelDrivePower(1190) + wheelDrivePower(1990), "0.00"), "0.20");
  EXPECT_EQ(wheelDrivePower(1200), 0.09);
  EXPECT_DOUBLE_EQ(fanShaftPower(1000, 3600), 1000 * 3600 * 1.2 / 3600 / 1000 / 0.8 / 0.95);
}

TEST(LowDewPointRules, RoomCheckLineColumns) {
  auto line = [](const char* factor, const char* temp, const char* d, const char* rh, const char* dew) {
    const std::string f[14] = {"", "房间1", "10x5x3", "1200", "0", factor, "3.5", "120", temp, d, rh, dew, "1.0",
                               "2.0"};
    return roomCheckLine(f);
  };
  using forms::space;
  // "洁净度": S(13) before it and S(16 - w(6)) before the cooling value.
  const std::string a = line("洁净度", "22", "0.1600", "1.0", "-40.0");
  EXPECT_EQ(a, "房间1" + space(22 - 3 - 6) + "10x5x3" + space(11) + "1200" + space(16) + "0" + space(13) +
                   "洁净度" + space(16 - 3) + "3.5" + space(13) + "120" + space(12) + "22" + space(13) +
                   "0.1600" + space(13) + "1.0" + space(12) + "-40.0" + space(13) + "1.0" + space(10) + "2.0");
  // "低于16": width 6 for the temperature, 8 for the three fields after it.
  const std::string b = line("房间产湿", "低于16", "不可计算", "不可计算", "不可计算");
  EXPECT_NE(b.find("120" + space(14 - 6) + "低于16" + space(19 - 8) + "不可计算" + space(16 - 8) + "不可计算" +
                   space(17 - 8) + "不可计算"),
            std::string::npos);
  EXPECT_NE(b.find(space(12) + "房间产湿" + space(15 - 3) + "3.5"), std::string::npos);
  // A field wider than its column gets no blanks.
  const std::string f[14] = {"", "房间10", std::string(30, '9'), "1", "0", "x", "1", "1", "1", "1", "1", "1", "1", "1"};
  EXPECT_EQ(roomCheckLine(f).substr(0, 8 + 30), "房间10" + std::string(30, '9'));
}

class SetpointClasses : public LowDewPoint {};

TEST_F(SetpointClasses, OptionBlockFollowsTheWorkbookThresholds) {
  useFixture();
  handbookRoad(2);
  loads().Check1.setValue(1);
  Form15& w = window();
  struct Case {
    const char* setpoint;
    int cls, options;
  } cases[] = {{"10.1", 10, 4}, {"10.2", 11, 6}, {"12.5", 13, 6}, {"14.5", 14, 5}};
  long before = 0;
  for (const Case& c : cases) {
    w.Combo1.setText(c.setpoint);
    EXPECT_EQ(box(29), c.setpoint);
    w.Command1.press();
    EXPECT_EQ(sheet(1).range("N90").number(), c.cls) << c.setpoint;
    EXPECT_EQ(sheet(1).range("B2").text(), c.setpoint);
    EXPECT_EQ(w.cellCopyCounter() - before, c.options * 5 * 33) << c.setpoint;
    before = w.cellCopyCounter();
  }
}

}  // namespace
}  // namespace aridex::form15test
