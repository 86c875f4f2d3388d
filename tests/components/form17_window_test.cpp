// The coil rating window through its controls: the coil-type switch, the
// input handlers, the input check and the dispatch of "计算".

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "components/Form17.h"
#include "components/Form38.h"
#include "kit/Form24.h"
#include "kit/WindowFlags.h"
#include "support/headless.h"

namespace {

// The user picks only in a shown window.
aridex::Form17& shown(aridex::Form17& f) {
  f.show();
  return f;
}

using aridex::Form17;

struct Form17Test : ::testing::Test {
  testsupport::HeadlessProgram h;
  Form17& f = shown(h.program().form<Form17>());
  std::vector<forms::Control*> tinted() {
    std::vector<forms::Control*> v = {&f.Frame1, &f.Frame2, &f.Frame3, &f.Frame4, &f.Frame5};
    for (int i = 0; i < 5; ++i) v.push_back(&f.Option1[i]);
    return v;
  }
};

TEST_F(Form17Test, DesignStateIsTheCoolingCoil) {
  EXPECT_EQ(f.caption(), "换热器计算");
  EXPECT_TRUE(f.Option1[0].value());
  EXPECT_EQ(f.backColor(), forms::rgb(192, 192, 255));
  EXPECT_EQ(f.Text14.text(), "760");
  EXPECT_EQ(f.Text32.text(), "Text32");
  EXPECT_FALSE(f.Label37.visible());
  EXPECT_FALSE(f.ProgressBar1.visible());
  EXPECT_FALSE(f.Combo4.visible());
  EXPECT_EQ(f.Option1[2].toolTipText(), "盘管结构为穿铝片形式");
  // The check button and its flag lie below the visible area.
  EXPECT_GE(f.Command2.top(), f.scaleHeightClient());
  EXPECT_GE(f.Text32.top(), f.scaleHeightClient());
}

TEST_F(Form17Test, CoilTypeMatrix) {
  struct Row {
    int item;
    const char *tube, *medium, *lambda, *d0, *pitch, *rowPitch, *inCap, *outCap, *flowCap, *speedCap, *dutyCap,
        *in, *out;
    bool steamShown;
    forms::Color colour;
  } rows[] = {
      {1, "紫铜", "水", "407", "铜管外径mm", "铜管孔距mm", "铜管排距mm", "进水温度℃", "出水温度℃", "水流量m3/h",
       "管内水速m/s", "加热量KW", "80", "60", false, forms::rgb(255, 224, 192)},
      {2, "不锈钢", "蒸汽", "15", "钢管外径mm", "钢管孔距mm", "钢管排距mm", "蒸汽温度℃", "气化潜热kj/kg",
       "蒸汽耗量m3/h", "管内蒸汽速度m/s", "加热量KW", "151.866", "2108.23", true, forms::rgb(255, 192, 255)},
      {0, "紫铜", "水", "407", "铜管外径mm", "铜管孔距mm", "铜管排距mm", "进水温度℃", "出水温度℃", "水流量m3/h",
       "管内水速m/s", "制冷量KW", "7", "12", false, forms::rgb(192, 192, 255)},
  };
  f.Text6.setText("900");  // typed inputs stay through the switches
  for (const Row& r : rows) {
    f.Option1[r.item].setValue(true);
    SCOPED_TRACE(r.item);
    EXPECT_EQ(f.Combo1.text(), r.tube);
    EXPECT_EQ(f.Combo3.text(), r.medium);
    EXPECT_EQ(f.Text1.text(), r.lambda);
    EXPECT_EQ(f.Label1.caption(), r.d0);
    EXPECT_EQ(f.Label8.caption(), r.pitch);
    EXPECT_EQ(f.Label9.caption(), r.rowPitch);
    EXPECT_EQ(f.Label17.caption(), r.inCap);
    EXPECT_EQ(f.Label19.caption(), r.outCap);
    EXPECT_EQ(f.Label30.caption(), r.flowCap);
    EXPECT_EQ(f.Label31.caption(), r.speedCap);
    EXPECT_EQ(f.Label21.caption(), r.dutyCap);
    EXPECT_EQ(f.Text11.text(), r.in);
    EXPECT_EQ(f.Text12.text(), r.out);
    EXPECT_EQ(f.Label7.visible(), r.steamShown);
    EXPECT_EQ(f.Combo4.visible(), r.steamShown);
    EXPECT_EQ(f.Label39.visible(), r.steamShown);
    EXPECT_EQ(f.Label36.visible(), !r.steamShown);
    EXPECT_EQ(f.Text30.visible(), !r.steamShown);
    EXPECT_EQ(f.backColor(), r.colour);
    for (forms::Control* c : tinted()) EXPECT_EQ(c->backColor(), r.colour) << c->name() << c->index();
    EXPECT_EQ(f.Text6.text(), "900");
  }
}

TEST_F(Form17Test, HeatPipeChoiceKeepsTheWindowOnItsCoilType) {
  // The heat-pipe choice hands over to the heat-pipe window; this window
  // keeps the coil type shown.
  f.Option1[1].setValue(true);
  f.Option1[4].setValue(true);
  EXPECT_TRUE(h.program().form<aridex::Form38>().visible());
  EXPECT_TRUE(aridex::flagIsSet(h.program(), aridex::flag::Form38));
  EXPECT_FALSE(aridex::flagIsSet(h.program(), aridex::flag::Form17));
  EXPECT_TRUE(f.Option1[1].value());
  EXPECT_EQ(f.Text11.text(), "80");
  EXPECT_EQ(f.coilType(), 1);
}

TEST_F(Form17Test, MaterialHumidityAndDiameterHandlers) {
  f.Combo1.setText("不锈钢");
  f.Combo1.pick(1);
  EXPECT_EQ(f.Text1.text(), "15");
  EXPECT_EQ(f.Label1.caption(), "钢管外径mm");
  EXPECT_EQ(f.Label9.caption(), "钢管排距mm");
  struct Fin {
    int item;
    const char* lambda;
  } fins[] = {{1, "407"}, {2, "15"}, {0, "238"}};
  for (const Fin& x : fins) {
    f.Combo2.pick(x.item);
    EXPECT_EQ(f.Text2.text(), x.lambda);
  }
  struct Kind {
    int item;
    const char* value;
  } kinds[] = {{1, "23.5"}, {2, "29"}, {0, "65"}};
  for (const Kind& k : kinds) {
    f.Combo6.pick(k.item);
    EXPECT_EQ(f.Text10.text(), k.value);
  }
  struct Tube {
    const char* d;
    const char *pitch, *rowPitch, *height;
    forms::Color colour;
  } tubes[] = {{"12.7", "31.75", "27.5", "635", forms::kColorWindowText},
               {"9.52", "25.4", "22", "508", forms::kColorWindowText},
               {"10", "25.4", "22", "508", forms::kColorWindowText},  // not a tube: nothing more
               {"abc", "25.4", "22", "508", forms::kColorRed}};
  for (const Tube& t : tubes) {
    f.Combo5.setText(t.d);
    EXPECT_EQ(f.Text4.text(), t.pitch) << t.d;
    EXPECT_EQ(f.Text5.text(), t.rowPitch) << t.d;
    EXPECT_EQ(f.Text14.text(), t.height) << t.d;
    EXPECT_EQ(f.Combo5.foreColor(), t.colour) << t.d;
  }
  f.Combo5.pick(2);
  EXPECT_EQ(f.Text14.text(), "760");
  struct Holes {
    const char *holes, *height;
  } holes[] = {{"25", "950"}, {"2.5", "95"}, {"2x", "95"}};
  for (const Holes& x : holes) {
    f.Text13.setText(x.holes);
    EXPECT_EQ(f.Text14.text(), x.height) << x.holes;
  }
  EXPECT_EQ(f.Text13.foreColor(), forms::kColorRed);
  f.Text4.setText("40");  // a pitch alone does not move the height
  EXPECT_EQ(f.Text14.text(), "95");
  // Read-only boxes take no typing; the gauge list takes no keys either.
  for (forms::TextBox* t : {&f.Text14, &f.Text15, &f.Text22, &f.Text30}) {
    const std::string before = t->text();
    t->typeText("12");
    EXPECT_EQ(t->text(), before);
  }
  f.Combo4.typeText("9");
  EXPECT_EQ(f.Combo4.text(), "0.4");
}

TEST_F(Form17Test, InputCheckOverFifteenTexts) {
  struct Case {
    forms::TextBox* box;
    forms::ComboBox* combo;
    const char* text;
    const char* flag;
  } cases[] = {{nullptr, nullptr, nullptr, "0"},   {&f.Text6, nullptr, "", "1"},  {nullptr, &f.Combo9, "abc", "1"},
               {&f.Text14, nullptr, "", "0"},      {nullptr, &f.Combo5, "x", "0"}, {nullptr, &f.Combo6, "?", "0"},
               {&f.Text8, nullptr, "3000a", "1"},  {&f.Text13, nullptr, "2 0", "1"}};
  for (const Case& c : cases) {
    testsupport::HeadlessProgram fresh;
    Form17& w = shown(fresh.program().form<Form17>());
    if (c.box) static_cast<forms::TextBox*>(w.control(c.box->name()))->setText(c.text);
    if (c.combo) static_cast<forms::ComboBox*>(w.control(c.combo->name()))->setText(c.text);
    w.Command2.press();
    EXPECT_EQ(w.Text32.text(), c.flag) << (c.box ? c.box->name() : c.combo ? c.combo->name() : "design");
    EXPECT_TRUE(fresh.dialogs().messages().empty());  // the check itself says nothing
  }
}

TEST_F(Form17Test, RefusedInputsChangeNothing) {
  struct Case {
    const char* box;
    const char* text;
  } cases[] = {{"Text8", "3000a"}, {"Combo5", "10"}, {"Text7", "0"}, {"Text6", "0.001"}, {"Text12", "7"}};
  for (const Case& c : cases) {
    testsupport::HeadlessProgram fresh;
    Form17& w = shown(fresh.program().form<Form17>());
    forms::Control* box = w.control(c.box);
    if (box->kind() == forms::Kind::ComboBox) static_cast<forms::ComboBox*>(box)->setText(c.text);
    else static_cast<forms::TextBox*>(box)->setText(c.text);
    w.Text15.setText("old");
    w.Command1.press();
    SCOPED_TRACE(c.box);
    EXPECT_EQ(fresh.dialogs().texts(), std::vector<std::string>{"请输入正确参数"});
    EXPECT_FALSE(w.Label37.visible());
    EXPECT_FALSE(w.ProgressBar1.visible());
    EXPECT_EQ(w.Text15.text(), "old");
  }
}

TEST_F(Form17Test, DispatchByCoilTypeAndTemperatureOrder) {
  struct Case {
    int type;
    const char *t1, *in, *out;
    bool rated;
  } cases[] = {
      {0, "35", "7", "12", true},        {0, "35", "7", "40", false},      {0, "35", "7", "35", false},
      {1, "20", "80", "60", true},       {1, "60", "80", "60", false},     {1, "70", "80", "60", false},
      {2, "30", "151.866", "2108.23", true}, {2, "151.866", "151.866", "2108.23", false},
  };
  for (const Case& c : cases) {
    testsupport::HeadlessProgram fresh;
    Form17& w = shown(fresh.program().form<Form17>());
    w.Option1[c.type].setValue(true);
    w.Text9.setText(c.t1);
    w.Text11.setText(c.in);
    w.Text12.setText(c.out);
    w.Text15.setText("old");
    w.Command1.press();
    SCOPED_TRACE(std::to_string(c.type) + " " + c.t1 + " " + c.out);
    EXPECT_TRUE(fresh.dialogs().messages().empty());
    EXPECT_EQ(w.ProgressBar1.value(), 100);
    EXPECT_TRUE(w.ProgressBar1.visible());
    EXPECT_EQ(w.Label37.caption(), "计算完成..");
    EXPECT_EQ(w.Text15.text() != "old", c.rated);
  }
}

TEST(HeaderPipeSize, WaterAndSteamRules) {
  struct W {
    double area;
    const char* dn;
  } water[] = {{174.9, "15"}, {175, "20"}, {489.9, "25"}, {3959.1, "80"}, {7918.3, "125"},
               {96161.9, "350"}, {96162, "400"}, {1e6, "400"}};
  for (const W& w : water) EXPECT_EQ(aridex::waterHeaderSize(w.area), w.dn) << w.area;
  const double d100 = 2000 * std::sqrt(100 / 2.66766 / 3600 / 34 / 3.14);
  EXPECT_NEAR(d100, 19.75, 0.005);
  struct S {
    double d;
    const char* dn;
  } steam[] = {{15.99, "15"}, {16, "20"}, {d100, "20"}, {104.99, "100"}, {105, "125"}, {129.99, "125"},
               {130, "150"}, {400, "150"}};
  for (const S& s : steam) EXPECT_EQ(aridex::steamHeaderSize(s.d), s.dn) << s.d;
}

TEST_F(Form17Test, CloseRuleWithItsOwnFlag) {
  aridex::setFlag(h.program(), aridex::flag::Form17, true);
  aridex::setFlag(h.program(), aridex::flag::Form12, true);
  h.program().unload<Form17>();
  EXPECT_FALSE(aridex::flagIsSet(h.program(), aridex::flag::Form17));
  EXPECT_EQ(h.process().quits, 0);
}

}  // namespace
