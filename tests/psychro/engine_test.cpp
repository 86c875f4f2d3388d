// The moist-air engine Form9: selector rule, the thirteen pair cases, guard
// rules, messages and the faults that leave no result.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "engine_fixture.h"
#include "forms/text.h"
#include "psychro/Form10.h"
#include "psychro/Form9.h"
#include "psychro/Relations.h"

using aridex::Form9;

namespace {

using enginetest::Outputs;

class EngineTest : public enginetest::EngineFixture {};

// ---------------------------------------------------------------- SelectorRule

TEST_F(EngineTest, SelectorRuleKeepsOneAllowedPair) {
  Form9& f = engine();
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(f.Text1[i].enabled());
  f.Check1[0].setValue(1);
  EXPECT_TRUE(f.Text1[0].enabled());
  f.Text1[0].setText("20");
  f.Text1[3].setText("stale");
  f.Check1[1].setValue(1);
  // Two ticked: the other four inputs are emptied and disabled, the ticked ones keep their texts.
  EXPECT_EQ(f.Text1[0].text(), "20");
  EXPECT_EQ(f.Text1[3].text(), "");
  EXPECT_FALSE(f.Text1[3].enabled());
  // A third tick is undone; the earlier pair stays.
  f.Check1[3].setValue(1);
  EXPECT_EQ(f.Check1[3].value(), 0);
  EXPECT_EQ(f.Check1[0].value(), 1);
  EXPECT_EQ(f.Check1[1].value(), 1);
  f.Text1[1].setText("14");
  f.Command1.press();
  EXPECT_EQ(f.Label3.caption(), "14.0000");
  EXPECT_EQ(f.Label4.caption(), "9.4419");
  EXPECT_TRUE(messages().empty());
}

TEST_F(EngineTest, ForbiddenPairsShowTheirMessageOnceAndUntickBoth) {
  struct Case {
    int a, b;
    const char* text;
  } cases[] = {{1, 5, "湿球温度和焓值不能同时选择"}, {5, 1, "湿球温度和焓值不能同时选择"},
               {2, 4, "露点温度和含湿量不能同时选择"}, {4, 2, "露点温度和含湿量不能同时选择"}};
  for (const Case& c : cases) {
    h.dialogs().clearLog();
    Form9& f = engine();
    f.Check1[c.a].setValue(1);
    f.Check1[c.b].setValue(1);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(h.dialogs().last().text, c.text);
    EXPECT_EQ(h.dialogs().last().title, "Aridex软件");
    for (int i = 0; i < 6; ++i) EXPECT_EQ(f.Check1[i].value(), 0);
    // A press computes nothing.
    f.Command1.press();
    for (int i = 0; i < 10; ++i) EXPECT_EQ(f.output(i).caption(), "");
  }
  // Reached by a third tick, a forbidden pair is already undone: no message.
  h.dialogs().clearLog();
  Form9& f = engine();
  f.Check1[0].setValue(1);
  f.Check1[1].setValue(1);
  f.Check1[5].setValue(1);
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(f.Check1[5].value(), 0);
}

TEST_F(EngineTest, FewerThanTwoTicksComputeNothing) {
  Form9& f = engine();
  f.Command1.press();
  f.Check1[0].setValue(1);
  f.Text1[0].setText("20");
  f.Command1.press();
  for (int i = 0; i < 10; ++i) EXPECT_EQ(f.output(i).caption(), "");
  EXPECT_TRUE(messages().empty());
}

TEST_F(EngineTest, ClearUnticksAndEmptiesEverything) {
  Form9& f = engine();
  compute(0, 3, "20", "50");
  f.Check1[0].setValue(1);
  f.Check1[3].setValue(1);
  f.Text1[0].setText("20");
  f.Text1[3].setText("50");
  f.Command1.press();
  ASSERT_EQ(f.Label2.caption(), "20.0000");
  f.Command2.press();
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(f.Check1[i].value(), 0);
    EXPECT_EQ(f.Text1[i].text(), "");
  }
  for (int i = 0; i < 10; ++i) EXPECT_EQ(f.output(i).caption(), "");
  EXPECT_EQ(f.Text2.text(), "101325");
}

TEST_F(EngineTest, DesignValues) {
  Form9& f = engine();
  EXPECT_EQ(f.caption(), "湿空气焓值计算");
  EXPECT_FALSE(f.visible());
  EXPECT_EQ(f.Text2.text(), "101325");
  EXPECT_EQ(f.Label15.caption(), "大气压力(Pa)");
  EXPECT_EQ(f.Command1.caption(), "确定");
  EXPECT_EQ(f.Command2.caption(), "清除");
  EXPECT_EQ(f.Frame1.caption(), "参数输出");
  EXPECT_EQ(f.Frame2.caption(), "参数输入");
  const char* inputs[6] = {"干球温度(℃)", "湿球温度(℃)", "露点温度(℃)", "相对湿度(%)", "含湿量(g/kg)", "焓值(kj/kg)"};
  const char* outputs[10] = {"干球温度(℃)", "湿球温度(℃)", "露点温度(℃)", "相对湿度(%)", "含湿量(g/kg)",
                             "焓值(kj/kg)", "密度(kg/m3)", "比容(m3/kg)", "水蒸气分压(Pa)", "饱和水蒸气分压(Pa)"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(f.Check1[i].caption(), inputs[i]);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(f.Label1[i].caption(), outputs[i]);
}

// ---------------------------------------------------------------- worked examples

struct Example {
  int a, b;
  const char* x;
  const char* y;
  const char* B;
  // Expected texts in AirState order; nullptr where not checked.
  std::array<const char*, 10> out;
};

// One example per two lines, the outputs in AirState order.
// clang-format off
const Example kExamples[] = {
    // Dry-bulb pairs.
    {0, 3, "20", "50", "101325",
     {"20.0000", "13.7500", "9.1468", "50.0000", "7.2624", "38.6305", "1.1989", "0.8341", "1169.4019", "2338.8037"}},
    {0, 1, "20", "14", "101325",
     {"20.0000", "14.0000", "9.4419", "51.0161", "7.4117", "39.0095", nullptr, nullptr, "1193.1665", "2338.8037"}},
    {0, 4, "20", "7.2623", "101325",
     {nullptr, "13.7500", nullptr, nullptr, "7.2623", nullptr, nullptr, nullptr, nullptr, nullptr}},
    {0, 5, "20", "38.63", "101325",
     {nullptr, "13.7500", nullptr, nullptr, nullptr, "38.6300", nullptr, nullptr, nullptr, nullptr}},
    {0, 3, "-10", "80", "101325",
     {"-10.0000", nullptr, "-12.7921", nullptr, nullptr, "-6.5983", nullptr, nullptr, nullptr, "286.5635"}},
    {0, 2, "20", "0", "101325",
     {nullptr, nullptr, "0.0000", nullptr, nullptr, nullptr, nullptr, nullptr, "611.2129", nullptr}},
    {0, 2, "20", "0.0001", "101325",
     {nullptr, nullptr, "0.0001", nullptr, nullptr, nullptr, nullptr, nullptr, "604.7750", nullptr}},
    {0, 1, "20", "20", "101325",
     {nullptr, nullptr, nullptr, "100.0000", nullptr, nullptr, nullptr, nullptr, "2338.8037", "2338.8037"}},
    {0, 3, "25", "50", "101325",
     {"25.0000", "17.8400", "13.7037", "50.0000", "9.8819", "50.4192", "1.1769", "0.8497", "1584.6082", "3169.2165"}},
    // Wet-bulb and dew-point pairs.
    {1, 2, "20", "10", "101325",
     {"36.2697", "20.0000", "10.0000", "20.5332", "7.7014", "56.4077", "1.1355", "0.8806", "1239.2342", "6035.2687"}},
    {1, 3, "20", "50", "101325",
     {"27.6600", "20.0000", "15.8620", "50.0000", "11.3838", "57.4817", "1.1654", "0.8580", "1821.1120", "3707.9116"}},
    {1, 4, "20", "7", "101325",
     {"37.9212", "20.0000", "8.6157", "17.0768", "7.0000", "56.2958", nullptr, nullptr, "1127.6232", nullptr}},
    {2, 3, "10", "50", "101325",
     {"20.9640", "14.5200", "10.0000", "50.0000", "7.7014", "40.7320", nullptr, nullptr, "1239.2342", "2478.4684"}},
    {2, 5, "10", "40", "101325",
     {"20.2493", "14.2600", "10.0000", "52.1747", "7.7014", "40.0000", nullptr, nullptr, nullptr, "2375.1635"}},
    // Saturated: the wet bulb at the dry bulb.
    {2, 3, "10", "100", "101325",
     {"10.0000", "10.0000", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    // Humidity, moisture-content and enthalpy pairs.
    {3, 4, "50", "7.2624", "101325",
     {"20.0226", "13.7500", "9.1468", "50.0000", "7.2624", "38.6537", "1.1988", "0.8342", "1169.4051", "2338.8103"}},
    {3, 5, "50", "38.6305", "101325",
     {"20.0010", "13.7500", "9.1477", "50.0000", "7.2628", "38.6305", "1.1989", "0.8341", "1169.4743", "2338.9486"}},
    {4, 5, "7.2624", "38.6305", "101325",
     {"20.0000", "13.7500", "9.1468", "50.0002", "7.2624", "38.6305", "1.1989", "0.8341", "1169.4051", nullptr}},
    {4, 5, "10", "50", "101325",
     {"24.2999", "17.7000", "13.8833", "52.7500", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {3, 5, "100", "60", "101325",
     {"20.7260", "20.7260", "20.7260", nullptr, "15.3871", nullptr, nullptr, nullptr, "2446.0764", "2446.0764"}},
    {3, 5, "50", "0", "101325",
     {"-3.5700", nullptr, "-12.4915", nullptr, nullptr, "0.0000", nullptr, nullptr, nullptr, nullptr}},
    {3, 5, "50", "4.5", "101325", {"-0.1530", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {4, 5, "20", "50", "101325",
     {"-0.0191", nullptr, nullptr, "517.1564", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {3, 4, "100", "7.2624", "101325",
     {"9.2522", nullptr, "9.2522", "100.0000", nullptr, nullptr, nullptr, nullptr, "1169.4051", "1169.4051"}},
    {3, 5, "50", "38.6305", "90000",
     {"18.9750", "12.6200", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {4, 5, "1", "-5", "101325", {"-7.4132", nullptr, nullptr, "46.3715", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
};
// clang-format on

TEST_F(EngineTest, WorkedExamplesOfEveryPair) {
  for (const Example& e : kExamples) {
    SCOPED_TRACE(std::to_string(e.a) + "," + std::to_string(e.b) + " " + e.x + " " + e.y + " B=" + e.B);
    Outputs out = compute(e.a, e.b, e.x, e.y, e.B);
    for (int i = 0; i < 10; ++i)
      if (const char* want = e.out[static_cast<std::size_t>(i)]) {
        EXPECT_EQ(out[static_cast<std::size_t>(i)], want) << "item " << i;
      }
    EXPECT_TRUE(messages().empty());
  }
}

TEST_F(EngineTest, NearlyEqualStatesAgree) {
  // (0,4) and (0,5) near the (0,3) state: relative humidity within 0.002 of 50.
  EXPECT_NEAR(forms::val(compute(0, 4, "20", "7.2623")[3]), 50, 0.002);
  EXPECT_NEAR(forms::val(compute(0, 5, "20", "38.63")[3]), 50, 0.002);
  // At 90000 Pa the vapour pressure of (0,5) is d·90000/(d + 622) of its moisture content.
  Form9& f = engine();
  f.Text2.setText("90000");
  f.Check1[0].setValue(1);
  f.Check1[5].setValue(1);
  f.Text1[0].setText("20");
  f.Text1[5].setText("38.63");
  f.Command1.press();
  const double d = forms::val(f.Label6.caption());
  EXPECT_NEAR(forms::val(f.Label10.caption()), d * 90000 / (d + 622), 0.02);
  EXPECT_NE(f.Label3.caption(), "13.7500");  // the search uses 90000 Pa too
}

TEST_F(EngineTest, InputsAreCopiedAsTypedAndReadByTheirLeadingNumber) {
  Outputs typed = compute(0, 3, "25abc", "50");
  Outputs plain = compute(0, 3, "25", "50");
  EXPECT_EQ(typed[0], "25abc");
  EXPECT_EQ(plain[0], "25.0000");
  for (int i = 1; i < 10; ++i) EXPECT_EQ(typed[static_cast<std::size_t>(i)], plain[static_cast<std::size_t>(i)]);
  // Two presses with the same inputs give the same texts.
  EXPECT_EQ(compute(3, 5, "50", "38.6305"), compute(3, 5, "50", "38.6305"));
  EXPECT_TRUE(messages().empty());
}

TEST_F(EngineTest, TheWetBulbGridNearZero) {
  // Between the saturated enthalpies of 0.01 and 0.02 °C: 0.0200.
  const double h01 = aridex::psychro::saturatedEnthalpy(0.01, 101325);
  const double h02 = aridex::psychro::saturatedEnthalpy(0.02, 101325);
  EXPECT_NEAR(h02, 9.47, 0.01);
  EXPECT_EQ(compute(4, 5, "0", forms::fullText((h01 + h02) / 2))[1], "0.0200");
  EXPECT_EQ(compute(4, 5, "0", forms::fullText(h02 - 1e-9))[1], "0.0200");
  EXPECT_EQ(compute(4, 5, "0", forms::fullText(h02 + 0.001))[1], "0.0300");
}

// Sub-zero air: the wet bulb lies on the 0.01 K grid below the dry bulb,
// where the saturated enthalpy does not exceed the air's and the next grid
// point up exceeds it.
TEST_F(EngineTest, SubZeroAirGetsAWetBulbBelowItsDryBulb) {
  for (const char* t : {"-30", "-10", "-3", "-0.5", "0"}) {
    for (const char* phi : {"20", "50", "80", "100"}) {
      SCOPED_TRACE(std::string(t) + " °C " + phi + " %");
      Outputs out = compute(0, 3, t, phi);
      const double tw = forms::val(out[1]), enthalpy = forms::val(out[5]);
      ASSERT_FALSE(out[1].empty());
      EXPECT_LE(tw, forms::val(t) + 1e-9);
      EXPECT_LE(aridex::psychro::saturatedEnthalpy(tw, 101325), enthalpy + 1e-3);
      EXPECT_GT(aridex::psychro::saturatedEnthalpy(tw + 0.01, 101325), enthalpy - 1e-3);
    }
  }
  // The examples whose enthalpy is at or below 0: well below 0.01 °C now.
  EXPECT_EQ(compute(0, 3, "-10", "80")[1], "-10.6500");
  EXPECT_LT(forms::val(compute(3, 5, "50", "0")[1]), -3.57);
  EXPECT_LT(forms::val(compute(4, 5, "1", "-5")[1]), -7.4132);
  EXPECT_TRUE(messages().empty());
}

TEST_F(EngineTest, WetBulbAndRelativeHumidityGiveASubZeroDryBulb) {
  // The dry bulb of a sub-zero wet bulb is found below 0.01 °C, above the wet bulb.
  Outputs out = compute(1, 3, "-10", "50");
  const double t = forms::val(out[0]);
  EXPECT_GT(t, -10);
  EXPECT_LT(t, 0);
  EXPECT_FALSE(out[2].empty());  // the vapour pressure stays positive: a dew point
  EXPECT_TRUE(messages().empty());
  // Saturated: the dry bulb is the grid point at or just above the wet bulb.
  for (const char* tw : {"-10", "-3.333", "-0.004"}) {
    const double dry = forms::val(compute(1, 3, tw, "100")[0]);
    EXPECT_GE(dry, forms::val(tw) - 1e-9) << tw;
    EXPECT_LE(dry, forms::val(tw) + 0.01 + 1e-9) << tw;
  }
  // Above 0 °C the upward search is unchanged.
  EXPECT_EQ(compute(1, 3, "20", "50")[0], "27.6600");
}

// ---------------------------------------------------------------- guard rules and messages

TEST_F(EngineTest, NoVapourPressureLeavesTheDewPointEmpty) {
  struct Case {
    int a, b;
    const char* x;
    const char* y;
    std::array<const char*, 10> out;
  } cases[] = {
      {0, 3, "20", "0", {"20.0000", nullptr, "", "0.0000", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
      {0, 4, "20", "0", {"20.0000", nullptr, "", "0.0000", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
      {1, 3, "20", "0", {"56.9200", nullptr, "", nullptr, "-0.9585", nullptr, nullptr, nullptr, "-156.3893", nullptr}},
      {1, 4, "20", "0", {"54.6060", nullptr, "", "0.0000", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
      {4, 5, "0", "30", {"29.7030", "10.3000", "", "0.0000", nullptr, nullptr, nullptr, nullptr, "0.0000", nullptr}},
      {3, 5, "0", "30", {"29.7030", "10.3000", "", nullptr, "0.0000", nullptr, nullptr, nullptr, nullptr, nullptr}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + "," + std::to_string(c.b) + " " + c.x + " " + c.y);
    h.dialogs().clearLog();
    Outputs out = compute(c.a, c.b, c.x, c.y);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "请输入正确参数");
    for (int i = 0; i < 10; ++i) {
      const char* want = c.out[static_cast<std::size_t>(i)];
      if (want) {
        EXPECT_EQ(out[static_cast<std::size_t>(i)], want) << "item " << i;
      } else {
        EXPECT_FALSE(out[static_cast<std::size_t>(i)].empty()) << "item " << i;
      }
    }
  }
}

TEST_F(EngineTest, TheMessageShowsWhatThePressHasWrittenSoFar) {
  Form9& f = engine();
  std::string dryBulbDuringBox, dewPointDuringBox;
  h.dialogs().duringNextBox([&] {
    dryBulbDuringBox = f.Label2.caption();
    dewPointDuringBox = f.Label4.caption();
  });
  compute(0, 3, "20", "0");
  EXPECT_EQ(dryBulbDuringBox, "20");
  EXPECT_EQ(dewPointDuringBox, "");
}

// pv = 611 Pa exactly: B·d/(d + 622) with d = 622 and B = 1222. The low
// range gives the temperature at which 611 Pa saturates air over water.
TEST_F(EngineTest, AVapourPressureOf611PaFollowsTheRuleOfTheCase) {
  const double x = std::log(611.0);
  const std::string high = forms::format(1.1689 * std::pow(x, 2) + (-35.957 - 1.8726 * x), "0.0000");
  const std::string low = forms::format(aridex::psychro::waterSaturationTemperature(611.0), "0.0000");
  ASSERT_NE(high, low);
  struct Case {
    int a, b;
    const char* x;
    const char* y;
    const std::string& dewPoint;
  } cases[] = {
      {1, 4, "5", "622", low},    // DewPointRule1
      {0, 4, "5", "622", high},   // DewPointRule2
      {4, 5, "622", "1600", high},  // DewPointRule3
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + "," + std::to_string(c.b));
    Outputs out = compute(c.a, c.b, c.x, c.y, "1222");
    EXPECT_EQ(out[8], "611.0000");
    EXPECT_EQ(out[2], c.dewPoint);
  }
}

TEST_F(EngineTest, DewPointsAtAndJustAboveZeroTakeTheirOwnRoutes) {
  struct Case {
    int a, b;
    const char* x;
    const char* y;
  } cases[] = {{0, 2, "20", "0"}, {1, 2, "20", "0"}, {2, 3, "0", "50"}, {2, 5, "0", "30"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + "," + std::to_string(c.b));
    aridex::Form10& solver = h.program().form<aridex::Form10>();
    solver.Text5.setText("untouched");
    // At 0 °C the saturation pressure over water (the low-range fit's solver
    // gave 610.9943 Pa, over ice).
    Outputs out = compute(c.a, c.b, c.x, c.y);
    EXPECT_EQ(out[8], forms::format(aridex::psychro::waterSaturationPressure(0), "0.0000"));
    EXPECT_EQ(out[8], "611.2129");
    EXPECT_EQ(solver.Text5.text(), "untouched");
    Outputs closed = compute(c.a, c.b, c.a == 2 ? "0.0001" : c.x, c.a == 2 ? c.y : "0.0001");
    EXPECT_NEAR(forms::val(closed[8]), 604.8, 0.03);
    EXPECT_EQ(solver.Text5.text(), "untouched");
  }
}

TEST_F(EngineTest, EnthalpyTooSmallEmptiesEveryOutput) {
  struct Case {
    int a, b;
    const char* x;
    const char* y;
  } cases[] = {{0, 5, "20", "20.2"}, {0, 5, "-5", "-30"}, {2, 5, "98", "40"}};
  for (const Case& c : cases) {
    h.dialogs().clearLog();
    Outputs out = compute(c.a, c.b, c.x, c.y);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "焓值过小 ");
    for (const auto& s : out) EXPECT_EQ(s, "");
  }
}

// ---------------------------------------------------------------- faults

// Inputs for which no state exists: one "请输入正确参数", all ten outputs
// empty, never a NaN or infinite text, never a hang.
TEST_F(EngineTest, InputsWithoutAStateGiveAMessageAndNoResult) {
  struct Case {
    int a, b;
    const char* x;
    const char* y;
    const char* B;
  } cases[] = {
      {0, 3, "20", "50", "500"},          // wet-bulb search: B below the saturation pressure at 0.01 °C
      {0, 3, "20", "50", "0"},            // no pressure
      {0, 3, "20", "50", "-101325"},      // negative pressure
      {0, 5, "20", "1E+15", "101325"},    // enthalpy beyond saturation below the boiling point
      {0, 3, "-273.15", "50", "101325"},  // zero absolute temperature
      {0, 3, "-300", "50", "101325"},     // negative absolute temperature
      {0, 4, "20", "-622", "101325"},     // zero divisor of the vapour pressure
      {2, 3, "10", "0", "101325"},        // zero relative humidity: no saturation pressure
      {2, 3, "10", "-20", "101325"},      // negative saturation pressure for the solver
      {3, 4, "0", "7", "101325"},         // zero relative humidity
      {3, 4, "50", "0", "101325"},        // no vapour pressure for the solver
      {0, 2, "20", "-140", "101325"},     // a dew point below any vapour pressure
      {1, 2, "20", "-140", "101325"},
      {2, 5, "-140", "30", "101325"},
      {1, 3, "20", "50", "500"},          // dry-bulb search without a valid grid point
      {1, 3, "100.5", "50", "101325"},    // wet bulb above the boiling point: no dry bulb
      {3, 5, "-10", "100", "101325"},     // two-way search runs away (φ < 0)
      {3, 5, "50", "-400", "101325"},     // two-way search below -100 °C
      {3, 5, "50", "1E+15", "101325"},    // two-way search meets the boiling point
      {4, 5, "10", "-1E+300", "101325"},  // a dry bulb below absolute zero
      {0, 1, "1E+10", "0", "1E+308"},     // overflow
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + "," + std::to_string(c.b) + " " + c.x + " " + c.y + " B=" + c.B);
    h.dialogs().clearLog();
    Outputs out = compute(c.a, c.b, c.x, c.y, c.B);
    ASSERT_GE(messages().size(), 1u);
    EXPECT_EQ(messages().back(), "请输入正确参数");
    EXPECT_EQ(messages().size(), 1u);
    for (const auto& s : out) EXPECT_EQ(s, "");
  }
}

TEST_F(EngineTest, NoPairEverWritesANonNumber) {
  const char* values[] = {"-300", "-50", "-1", "0", "0.5", "20", "100", "1E+10", "abc"};
  const int pairs[13][2] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {1, 2}, {1, 3},
                            {1, 4}, {2, 3}, {2, 5}, {3, 4}, {3, 5}, {4, 5}};
  for (const auto& p : pairs)
    for (const char* x : values)
      for (const char* y : values) {
        Outputs out = compute(p[0], p[1], x, y);
        for (const auto& s : out) {
          if (s.empty() || s == x || s == y) continue;
          EXPECT_TRUE(forms::isNumeric(s)) << p[0] << "," << p[1] << " " << x << " " << y << ": " << s;
        }
      }
}

}  // namespace
