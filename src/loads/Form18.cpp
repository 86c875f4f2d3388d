#include "loads/Form18.h"

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <initializer_list>
#include <string_view>

#include "kit/InputConventions.h"
#include "kit/ShellPictures.h"
#include "kit/WindowDirectory.h"
#include "kit/WindowFlags.h"
#include "loads/BuildingLoadLines.h"
#include "loads/ForeignControls.h"
#include "loads/Form12.h"
#include "loads/Form14.h"
#include "loads/Form26.h"
#include "platform/files.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "psychro/AirState.h"
#include "workbooks/Form7.h"
#include "workbooks/Form8.h"
#include "workbooks/LoadWorkbook.h"

namespace aridex {

using forms::format;
using forms::formatText;
using forms::val;
namespace lines = buildingload;

const char* const Form18::kEnvelopeHeader =
    "序号  围护形式  面积m2  蒸汽渗透阻  传热系数  冷负荷最大时间  冷负荷w  热负荷w  湿负荷g/h  朝向";
const char* const Form18::kWindowHeader =
    "序号 类型 窗户结构 面积㎡ 数量 最大时间 传热冷负荷w 日射冷负荷w 总冷负荷w 热负荷w 湿负荷g/h 朝向";

const char* const Form18::kDoorHeader = "序号 性质  门形式  门结构 冷负荷w 热负荷w 湿负荷g/h ";

namespace {

constexpr double kTabLeft[5] = {0, 1860, 3720, 5580, 7440};

struct CleanClass {
  const char* name;
  const char* iso;
  const char* changes;
};
constexpr CleanClass kCleanClasses[5] = {
    {"一百万级", "9级", "10"}, {"三十万级", "8.3级", "12"}, {"十万级", "8级", "15"}, {"万级", "7级", "25"}, {"千级", "6级", "55"}};

// Single glazing offers the first two glass types, double glazing every
// type but the heat-absorbing one (code 2).
const char* const kSingleGlass[2] = {workbooks::loadsheet::kGlassTypes[0], workbooks::loadsheet::kGlassTypes[1]};

void fillCombo(forms::ComboBox& box, std::initializer_list<const char*> items) {
  box.clear();
  for (const char* i : items) box.addItem(i);
}

struct Appliance {
  const char* name;
  const char* heat;
  const char* moisture;
};
constexpr Appliance kAppliances[10] = {{"无", "0", "0"},          {"咖啡茶具", "298", "100"}, {"电水壶", "1500", "549"},
                                       {"电蒸锅", "556", "333"},  {"电炸锅", "2800", "1500"}, {"面包机", "1230", "300"},
                                       {"电吹风", "791", "0"},    {"烫发器", "293", "0"},      {"燃气水壶", "658", "296"},
                                       {"燃气锅", "1318", "990"}};
struct Fuel {
  const char* name;
  double heat, moisture;
};
constexpr Fuel kFuels[12] = {{"焦炭", 26000, 50},     {"无烟煤", 30000, 10},  {"标准煤", 29300, 30},
                             {"原油", 42000, 1260},   {"柴油", 46000, 1350},  {"煤油", 43110, 1350},
                             {"汽油", 43110, 1422},   {"乙醇", 26900, 1170},  {"天然气", 36220, 1600},
                             {"乙炔", 56450, 810},    {"水煤气", 11500, 405}, {"沼气", 48850, 1404}};
const char* const kActivities[5] = {"静坐(剧场)", "极轻活动(办公室旅馆)", "轻度活动(商店行走轻度劳动)",
                                    "中等活动(工厂中等劳动)", "重度活动(工厂重度劳动)"};
struct Workplace {
  const char* name;
  double factor;
};
constexpr Workplace kWorkplaces[7] = {{"影剧院", 0.89}, {"洁净车间", 0.89},     {"纺织厂", 0.9},  {"体育馆", 0.92},
                                      {"旅馆", 0.93},   {"图书馆阅览室", 0.96}, {"锻造车间", 1}};

// A band table read from the top: the first bound that x lies below gives
// its value, else the last value.
template <std::size_t N>
double band(double x, const double (&bounds)[N], const double (&values)[N + 1]) {
  for (std::size_t i = 0; i < N; ++i)
    if (x < bounds[i]) return values[i];
  return values[N];
}

bool isDoubleStructure(const std::string& s) { return s.rfind("双层", 0) == 0; }

// The second property of the room state by the humidity kind, or none.
bool roomHumidityProperty(const std::string& kind, AirProperty& p) {
  if (kind == "房间湿度%") p = AirProperty::RelativeHumidity;
  else if (kind == "含湿量g/kg") p = AirProperty::MoistureContent;
  else if (kind == "露点温度℃") p = AirProperty::DewPoint;
  else return false;
  return true;
}

// One air state of an element, computed before anything of the element is
// written. False when the calculator formed none: it has said why when it
// refused the inputs; for an empty input the window says "请输入正确参数"
// unless `tellEmpty` is off (a recalculation started by typing).
bool airState(forms::Program& p, AirProperty second, const std::string& t, const std::string& x, AirStateTexts& out,
              bool tellEmpty = true) {
  out = computeAirState(p, second, t, x);
  return stateOrSay(p, out, tellEmpty ? "请输入正确参数" : "");
}

}  // namespace

Form18::Form18(forms::Program& p) : Form(p, "Form18") {
  setCaption("负荷计算");
  setBorderStyle(forms::FixedSingle);
  setMaxButton(false);
  setStartUpPosition(forms::StartCenterScreen);
  setClientSize(14745, 5640);
  layout();
  wire();
}

workbooks::Sheet Form18::sheet(int index) { return program().form<Form8>().OLE2.object().sheet(index); }

forms::Label& Form18::caption(forms::Control* container, std::string_view text, double left, double top,
                              double width) {
  forms::Label& l = Label7.load(nextCaption_++);
  l.setContainer(container);
  l.setCaption(text);
  l.move(left, top, width, 270);
  l.setBackStyle(0);
  l.setVisible(true);
  return l;
}

// ---------------------------------------------------------------- layout

void Form18::layout() {
  using forms::TextBox;
  auto row = [this](forms::Control* in, const char* text, forms::Control& box, double x, double y, double lw,
                    double bw) {
    if (*text) caption(in, text, x, y + 30, lw);
    box.move(x + lw, y, bw, 300);
  };

  // Tabs, marker and pages.
  forms::Image* tabs[5] = {&Image3, &Image1, &Image4, &Image5, &Image6};
  for (int i = 0; i < 5; ++i) {
    tabs[i]->setStretch(true);
    tabs[i]->setPicture(shellPicture(program(), "form18-tab" + std::to_string(i + 1) + ".png"));
    tabs[i]->move(kTabLeft[i], 120, 1500, 675);
  }
  Image2.setStretch(true);
  Image2.setPicture(shellPicture(program(), "form18-marker.png"));
  Image2.move(0, 120, 1500, 675);
  Image2.bringToFront();
  for (forms::PictureBox* page : {&Picture1, &Picture2, &Picture3, &Picture4, &Picture5}) {
    page->move(0, 840, 8955, 4695);
    page->setBorderStyle(1);
  }
  for (forms::PictureBox* page : {&Picture2, &Picture3, &Picture4, &Picture5}) page->setVisible(false);

  // Page 1.
  forms::Control* p1 = &Picture1;
  row(p1, "省份", Text1, 60, 120, 1000, 1800);
  row(p1, "城市", Text2, 60, 480, 1000, 1800);
  row(p1, "纬度", Text3, 60, 840, 1000, 1800);
  row(p1, "经度", Text4, 60, 1200, 1000, 1800);
  for (TextBox* b : {&Text1, &Text2, &Text3, &Text4}) b->setEnabled(false);
  Command1.setCaption("地点选择");
  Command1.move(1060, 1560, 1800, 360);
  row(p1, "工程名称", Text77, 60, 2040, 1000, 1800);
  Text77.setText("工程1");
  row(p1, "净化等级", Combo18, 60, 2400, 1000, 1200);
  for (const CleanClass& c : kCleanClasses) Combo18.addItem(c.name);
  Combo18.setText("一百万级");
  Label7[112].setContainer(p1);
  Label7[112].setCaption("9级");
  Label7[112].move(2320, 2430, 600, 270);
  Label7[112].setBackStyle(0);
  row(p1, "换气次数", Text113, 60, 2760, 1000, 1800);
  Text113.setText("10");

  const char* outdoor[6] = {"夏季空调计算温度℃", "夏季空调计算湿度%", "夏季平均风速m/s",
                            "冬季空调计算温度℃", "冬季空调计算湿度%", "冬季平均风速m/s"};
  TextBox* outdoorBoxes[6] = {&Text13, &Text58, &Text14, &Text71, &Text72, &Text12};
  for (int i = 0; i < 6; ++i) row(p1, outdoor[i], *outdoorBoxes[i], 3000, 120 + 360 * i, 1900, 900);

  const char* inner[4] = {"夏季内环境计算温度℃", "夏季内环境计算相对湿度%", "冬季内环境计算温度℃",
                          "冬季内环境计算相对湿度%"};
  TextBox* innerBoxes[4] = {&Text107, &Text109, &Text108, &Text110};
  const char* innerTexts[4] = {"28", "65", "15", "40"};
  for (int i = 0; i < 4; ++i) {
    row(p1, inner[i], *innerBoxes[i], 5900, 120 + 330 * i, 2200, 700);
    innerBoxes[i]->setText(innerTexts[i]);
  }
  row(p1, "房间温度℃", Text5, 5900, 1500, 2200, 700);
  Text5.setText("22");
  Combo17.move(5900, 1830, 2200, 300);
  for (const char* k : {"房间湿度%", "含湿量g/kg", "露点温度℃"}) Combo17.addItem(k);
  Combo17.setText("房间湿度%");
  Text6.move(8100, 1830, 700, 300);
  Text6.setText("45");
  row(p1, "房间压力pa", Text11, 5900, 2160, 2200, 700);
  Text11.setText("5");
  row(p1, "房间总体积m3", Text125, 5900, 2490, 2200, 700);
  Text125.setText("100");
  row(p1, "总排风量CMH", Text126, 5900, 2820, 2200, 700);
  Text126.setText("100");
  Command13.setCaption("参数判定");
  Command13.setVisible(false);
  Text134.setText("Text134");
  Text134.setVisible(false);
  const char* fixed[4] = {"合计计算的负荷值，是所有工况下，一天中琢时计算的最大值",
                          "房间压力为：房间相对房间外界环境的压力，相对压力≥3pa时，认为外界空气无法进入房间",
                          "内环境计算温湿度，是后续计算内墙、内窗、内门的外界工况。也可在计算时单独设置。",
                          "内环境为无空气调节的情况时，如走廊。温度可取房间和外界的平均值，湿度按照外界湿度计算"};
  for (int i = 0; i < 4; ++i) caption(p1, fixed[i], 60, 3300 + 330 * i, 8800).setForeColor(forms::rgb(0, 0, 160));

  // Page 2.
  forms::Control* p2 = &Picture2;
  Frame1.setCaption("围护形式");
  Frame1.move(60, 30, 1300, 1170);
  Frame2.setCaption("围护参数");
  Frame2.move(1420, 30, 4000, 1170);
  Frame3.setCaption("围护颜色");
  Frame3.move(5480, 30, 1100, 1170);
  forms::OptionButton* kinds[3] = {&Option1, &Option2, &Option3};
  const char* kindNames[3] = {"外墙", "内墙", "屋面"};
  for (int i = 0; i < 3; ++i) {
    kinds[i]->setCaption(kindNames[i]);
    kinds[i]->move(150, 270 + 280 * i, 1000, 270);
  }
  forms::OptionButton* orient[10] = {&Option4, &Option5, &Option6, &Option7, &Option8,
                                     &Option9, &Option10, &Option11, &Option12, &Option29};
  const char* orientNames[10] = {"正南", "西南", "正西", "西北", "正北", "东北", "正东", "东南", "屋面", "层间"};
  for (int i = 0; i < 10; ++i) {
    orient[i]->setCaption(orientNames[i]);
    orient[i]->move(150 + 950 * (i % 4), 270 + 280 * (i / 4), 900, 270);
  }
  forms::OptionButton* colours[3] = {&Option13, &Option14, &Option15};
  const char* colourNames[3] = {"深色", "中色", "浅色"};
  for (int i = 0; i < 3; ++i) {
    colours[i]->setCaption(colourNames[i]);
    colours[i]->move(150, 270 + 280 * i, 850, 270);
  }
  Option1.setValue(true);
  Option4.setValue(true);
  Option13.setValue(true);
  Option12.setEnabled(false);
  Option29.setEnabled(false);
  row(p2, "围护长m", Text7, 60, 1290, 900, 800);
  row(p2, "围护宽m", Text54, 1820, 1290, 900, 800);
  row(p2, "传热系数", Text8, 3580, 1290, 900, 800);
  row(p2, "围护类型", Text9, 60, 1650, 900, 800);
  row(p2, "蒸汽渗透阻", Text73, 1820, 1650, 1100, 800);
  Label7[21].setContainer(p2);
  Label7[22].setContainer(p2);
  Label7[21].move(60, 2040, 2500, 270);
  Label7[22].move(3900, 2040, 2500, 270);
  for (int i : {21, 22}) Label7[i].setBackStyle(0);
  Label7[21].setCaption("邻室夏季温度℃ 夏季湿度%");
  Label7[22].setCaption("邻室冬季温度℃ 冬季湿度%");
  Text10.move(2560, 2010, 600, 300);
  Text74.move(3200, 2010, 600, 300);
  Text75.move(6400, 2010, 600, 300);
  Text76.move(7040, 2010, 600, 300);
  for (TextBox* b : {&Text10, &Text74, &Text75, &Text76}) {
    b->setText("25");
    b->setEnabled(false);
  }
  forms::CommandButton* pageButtons[5] = {&Command3, &Command17, &Command2, &Command4, &Command5};
  const char* pageCaptions[5] = {"选择围护", "用户围护", "添加围护", "删除围护", "确定"};
  for (int i = 0; i < 5; ++i) {
    pageButtons[i]->setCaption(pageCaptions[i]);
    pageButtons[i]->move(6700 + 1100 * (i % 2), 60 + 420 * (i / 2), 1050, 360);
  }
  Command2.setEnabled(false);
  Command5.setEnabled(false);
  List1.move(60, 2400, 8800, 1800);
  List1.addItem(kEnvelopeHeader);
  List2.move(60, 4230, 8800, 330);
  List2.addItem("汇总");
  Text15.setText("Text15");
  Text16.setText("Text16");
  Text16.setEnabled(false);
  Text15.move(9100, 60, 600, 300);
  Text16.move(9100, 420, 600, 300);

  // Page 3.
  forms::Control* p3 = &Picture3;
  Frame4.setCaption("窗户类型");
  Frame4.move(60, 30, 1200, 1170);
  Frame6.setCaption("朝向");
  Frame6.move(1320, 30, 3900, 1170);
  forms::OptionButton* windowKinds[3] = {&Option16, &Option17, &Option30};
  const char* windowKindNames[3] = {"外窗", "天窗", "内窗"};
  for (int i = 0; i < 3; ++i) {
    windowKinds[i]->setCaption(windowKindNames[i]);
    windowKinds[i]->move(150, 270 + 280 * i, 950, 270);
  }
  Option16.setToolTipText("窗外为外界环境");
  forms::OptionButton* windowOrient[9] = {&Option18, &Option19, &Option20, &Option21, &Option22,
                                          &Option23, &Option24, &Option25, &Option26};
  const char* windowOrientNames[9] = {"正南", "西南", "正西", "西北", "正北", "东北", "正东", "东南", "天窗"};
  for (int i = 0; i < 9; ++i) {
    windowOrient[i]->setCaption(windowOrientNames[i]);
    windowOrient[i]->move(150 + 930 * (i % 4), 270 + 280 * (i / 4), 880, 270);
  }
  Option16.setValue(true);
  Option18.setValue(true);
  Option26.setEnabled(false);
  Frame5.setCaption("窗户参数");
  Frame5.move(60, 1260, 4300, 1455);
  forms::Control* f5 = &Frame5;
  row(f5, "窗户长m", Text17, 120, 240, 850, 1150);
  row(f5, "窗户宽m", Text100, 2180, 240, 850, 1150);
  row(f5, "窗户结构", Combo1, 120, 600, 850, 1150);
  row(f5, "窗户数量", Combo2, 2180, 600, 850, 1150);
  row(f5, "窗户内遮", Combo3, 120, 960, 850, 1150);
  row(f5, "内遮颜色", Combo4, 2180, 960, 850, 1150);
  Text17.setText("5");
  Text100.setText("2");
  fillCombo(Combo1, {"单层无框", "双层无框", "单层木框", "双层木框", "单层钢框", "双层钢框"});
  Combo1.setText("单层无框");
  fillCombo(Combo2, {"1", "2", "3", "4", "5"});
  Combo2.setText("1");
  fillCombo(Combo3, {"无", "布窗帘", "百叶窗", "毛玻璃", "窗上涂白"});
  Combo3.setText("无");
  fillCombo(Combo4, {"无"});
  Combo4.setText("无");
  Frame14.move(120, 1640, 3975, 735);
  Frame14.setBorderStyle(0);
  forms::Control* f14 = &Frame14;
  row(f14, "邻室夏季温度℃", Text84, 60, 60, 1400, 500);
  row(f14, "夏季相对湿度%", Text85, 2000, 60, 1400, 500);
  row(f14, "邻室冬季温度℃", Text105, 60, 390, 1400, 500);
  row(f14, "冬季相对湿度%", Text106, 2000, 390, 1400, 500);
  for (TextBox* b : {&Text84, &Text85, &Text105, &Text106}) b->setText("0");
  Frame8.setCaption("玻璃");
  Frame8.move(4420, 1260, 3100, 1455);
  forms::Control* f8 = &Frame8;
  caption(f8, "玻璃类型", 120, 270, 900);
  Combo5.move(120, 540, 2860, 300);
  fillCombo(Combo5, {kSingleGlass[0], kSingleGlass[1]});
  Combo5.setText("透明普通玻璃");
  row(f8, "玻璃厚度mm", Combo6, 120, 900, 1100, 700);
  fillCombo(Combo6, {"3", "5", "6"});
  Combo6.setText("3");
  Option31.setCaption("可打开");
  Option32.setCaption("不可开");
  Option31.move(120, 1200, 1000, 240);
  Option32.move(1200, 1200, 1000, 240);
  Option32.setValue(true);
  Option31.setEnabled(false);
  Option32.setEnabled(false);
  Label12.setCaption("添加邻室参数表▽");
  Label12.setForeColor(forms::vbRed);
  Label12.setBackStyle(0);
  Label12.move(60, 2760, 2000, 270);
  Label12.setVisible(false);
  forms::CommandButton* windowButtons[3] = {&Command8, &Command9, &Command10};
  const char* windowCaptions[3] = {"添加", "删除", "确认"};
  for (int i = 0; i < 3; ++i) {
    windowButtons[i]->setCaption(windowCaptions[i]);
    windowButtons[i]->move(7650, 1320 + 450 * i, 1200, 380);
  }
  Command10.setEnabled(false);
  List3.move(60, 3060, 8800, 1140);
  List3.addItem(kWindowHeader);
  List4.move(60, 4230, 8800, 330);
  List4.addItem("汇总");
  Text18.setText("Text18");
  Text19.setText("Text19");
  Text18.move(9100, 60, 600, 300);
  Text19.move(9100, 420, 600, 300);
  (void)p3;

  layoutInternalLoads();

  // Page 5: fresh air and the page totals.
  // The rule takes three lines and its end one more, each with its
  // leading; the frame is as wide as the end's line and the captions of the
  // rows.
  Frame15.setCaption("新风负荷");
  Frame15.move(60, 30, 4500, 3330);
  forms::Control* f15 = &Frame15;
  forms::Label& rule = caption(f15, "新风量应满足：1.人数*30m3/h(洁净房为：人数*40m3/h)  2.保证房间要求的正压  3.标准换气次数风量的",
                               90, 210, 4350);
  rule.setWordWrap(true);
  rule.setHeight(600);
  caption(f15, "10%（单向流房间为5%）    三者中的最大值+排风风量", 90, 840, 4350);
  const char* airCaps[12] = {"单人风量m3/h", "人员需要新风量CMH", "围护泄露CMH", "窗户泄漏CMH",
                             "门泄漏CMH",    "房间体积m3",       "换气量10%CMH", "排风量CMH",
                             "新风量CMH",    "新风冷负荷w",      "新风热负荷w",  "新风湿负荷g/h"};
  TextBox* airBoxes[12] = {&Text136, &Text97,  &Text99, &Text98, &Text101, &Text102,
                           &Text114, &Text119, &Text51, &Text52, &Text53,  &Text115};
  for (int i = 0; i < 12; ++i) {
    const bool second = i >= 6;
    row(f15, airCaps[i], *airBoxes[i], second ? 2355 : 90, 1080 + 330 * (i % 6), second ? 1350 : 1725,
        second ? 720 : 510);
    airBoxes[i]->setText(i == 0 ? "40" : "0");
  }
  Command6.setCaption("计算");
  Command6.move(3475, 3040, 950, 270);
  forms::Control* p5 = &Picture5;
  row(p5, "冷负荷合计w", Text116, 60, 3450, 1100, 900);
  row(p5, "热负荷合计w", Text117, 2160, 3450, 1100, 900);
  row(p5, "湿负荷合计g/h", Text118, 4260, 3450, 1200, 900);
  for (TextBox* b : {&Text116, &Text117, &Text118}) b->setText("0");
  layoutDoors();
  Command14.setCaption("确定");
  Command14.move(6600, 3420, 1200, 360);

  // Summary.
  Frame7.setCaption("--时总负荷");
  Frame7.move(9000, 0, 5655, 5535);
  forms::Control* s = &Frame7;
  double y = 270;
  auto group = [&](forms::CheckBox& check, const char* text, std::initializer_list<std::pair<const char*, TextBox*>> boxes) {
    check.setCaption(text);
    check.move(120, y, 1150, 300);
    int i = 0;
    for (auto [cap, box] : boxes) {
      row(s, cap, *box, 1300 + 2150 * (i % 2), y + 330 * (i / 2), 1250, 850);
      ++i;
    }
    y += 330 * ((i + 1) / 2) + 90;
  };
  group(Check1, "基本参数", {{"城市", &Text20}, {"", &Text23}, {"房间温度℃", &Text21}, {"", &Text22}});
  Label7[64].setContainer(s);
  Label7[66].setContainer(s);
  Label7[64].setCaption("房间总体积m3");
  Label7[64].move(3450, 300, 1250, 270);
  Label7[66].setCaption("房间湿度%");
  Label7[66].move(3450, 630, 1250, 270);
  for (int i : {64, 66}) Label7[i].setBackStyle(0);
  group(Check2, "墙体屋面", {{"总面积m2", &Text60}, {"总冷负荷w", &Text61}, {"总热负荷w", &Text78}, {"总湿负荷g/h", &Text79}});
  group(Check3, "外窗天窗", {{"总面积m2", &Text62}, {"总冷负荷w", &Text63}, {"总热负荷w", &Text64}, {"总湿负荷g/h", &Text65}});
  group(Check4, "人体设备", {{"总冷负荷w", &Text66}, {"总湿负荷g/h", &Text80}});
  group(Check5, "新风门户",
        {{"总冷负荷w", &Text67}, {"总湿负荷g/h", &Text83}, {"总热负荷w", &Text82}, {"回风湿负荷g/h", &Text137[5]}});
  group(Check7, "合计", {{"总冷负荷kw", &Text68}, {"冷负荷时间", &Text69}, {"总热负荷kw", &Text70}, {"总湿负荷g/h", &Text81}});
  Text137[5].setContainer(s);
  for (TextBox* b : {&Text20, &Text23, &Text21, &Text22, &Text60, &Text61, &Text78, &Text79, &Text62, &Text63, &Text64,
                     &Text65, &Text66, &Text80, &Text67, &Text83, &Text82, &Text68, &Text69, &Text70, &Text81})
    b->setText("0");
  Command16.setCaption("保存");
  Command16.move(300, y + 60, 1400, 420);
  Command7.setCaption("将参数导入到除湿机选型界面");
  Command7.move(1900, y + 60, 3400, 420);
  Command16.setEnabled(false);
  Command7.setEnabled(false);
  Label7[119].setContainer(s);
  Label7[119].move(300, y + 560, 5200, 270);
  Label7[119].setBackStyle(0);
  Label7[119].setVisible(false);
  // Scratch boxes beyond the right edge, each beside the label naming it.
  const std::pair<const char*, TextBox*> scratch[] = {
      {"围护窗户冬季湿负荷", &Text127}, {"人体设备冬季湿负荷", &Text128}, {"门冬季湿负荷", &Text129},
      {"新风冬季湿负荷", &Text130},     {"冬季新风含湿量g/kg", &Text131}, {"房间含湿量g/kg", &Text132},
      {"冬季总产湿量g", &Text133},      {"换气次数送风量m3", &Text137[0]}, {"房间冷负荷w", &Text137[1]},
      {"冷负荷最小送风量m3", &Text137[2]}, {"回风量m3", &Text137[3]}, {"夏季外界含湿量g/kg", &Text137[4]},
      {"室内含湿量g/kg", &Text137[6]}};
  int i = 0;
  for (auto [cap, box] : scratch) {
    row(nullptr, cap, *box, 15000, 60 + 330 * i++, 2000, 900);
    box->setText("0");
  }
  for (int k : Text137.indices()) Text137[k].setVisible(true);
}

// ---------------------------------------------------------------- wiring

void Form18::wire() {
  Image3.onClick = [this] { showBasicPage(); };
  Image1.onClick = [this] { showLoadPage(2); };
  Image4.onClick = [this] { showLoadPage(3); };
  Image5.onClick = [this] { showLoadPage(4); };
  Image6.onClick = [this] { showLoadPage(5); };
  Command1.onClick = [this] {
    Form14& w = program().form<Form14>();
    w.show();
    applyEditionIcon(program(), w);
    setFlag(program(), flag::Form14, true);
    w.Command2.setVisible(true);
    w.Command1.setVisible(false);
  };
  Command13.onClick = [this] { Command13_Click(); };
  Combo18.onClick = [this] { cleanClassRule(); };
  Combo18.onChange = [this] { cleanClassRule(); };
  for (forms::ComboBox* c : {&Combo17, &Combo18, &Combo1, &Combo3, &Combo4, &Combo5, &Combo6})
    c->onKeyPress = [](int& k) { rejectKey(k); };
  Text107.onChange = [this] { innerEnvironmentRule(Text107, 0); };
  Text108.onChange = [this] { innerEnvironmentRule(Text108, 1); };
  Text109.onChange = [this] { innerEnvironmentRule(Text109, 2); };
  Text110.onChange = [this] { innerEnvironmentRule(Text110, 3); };
  for (forms::TextBox* b : {&Text5, &Text6, &Text11, &Text12, &Text13, &Text14, &Text58, &Text71, &Text72, &Text113,
                            &Text125, &Text126})
    b->onChange = [b] { markNonNumeric(*b); };

  // Page 2.
  Option1.onClick = [this] { kindRule(1); };
  Option2.onClick = [this] { kindRule(2); };
  Option3.onClick = [this] { kindRule(3); };
  Option12.onClick = [this] { kindRule(12); };
  Option29.onClick = [this] { kindRule(29); };
  for (forms::TextBox* b : {&Text7, &Text8, &Text9, &Text10, &Text54, &Text73, &Text74, &Text75, &Text76})
    b->onChange = [this, b] { checkEnvelopeInputs(*b); };
  Text16.onChange = [this] { Command5.setEnabled(isNumericText(Text16.text()) && val(Text16.text()) > 0); };
  Command2.onClick = [this] { Command2_Click(); };
  Command3.onClick = [this] { Command3_Click(); };
  Command17.onClick = [this] { Command17_Click(); };
  Command4.onClick = [this] { Command4_Click(); };
  Command5.onClick = [this] { Command5_Click(); };

  // Page 3.
  Combo1.onClick = [this] { structureRule(); };
  Combo5.onClick = [this] { glassRule(); };
  Combo3.onClick = [this] { shadingRule(); };
  Option16.onClick = [this] { windowKindRule(16); };
  Option17.onClick = [this] { windowKindRule(17); };
  Option30.onClick = [this] { windowKindRule(30); };
  Label12.onClick = [this] { Label12_Click(); };
  Text17.onChange = [this] { markNonNumeric(Text17); };
  Text100.onChange = [this] { markNonNumeric(Text100); };
  Combo2.onChange = [this] { markNonNumeric(Combo2); };
  // The neighbouring-room boxes take digits and the point (and the minus
  // sign for the temperature); backspace corrects what was typed.
  Text84.onKeyPress = [](int& k) { filterNumericKey(k, NumericKeys::DigitsMinusPointBackspace); };
  Text85.onKeyPress = [](int& k) { filterNumericKey(k, NumericKeys::DigitsPointBackspace); };
  // "确认" follows the windows: enabled while windows are listed and their
  // maximum is a number.
  Text19.onChange = [this] { windowConfirmGate(); };
  Command8.onClick = [this] { Command8_Click(); };
  Command9.onClick = [this] { Command9_Click(); };
  Command10.onClick = [this] { Command10_Click(); };

  // Page 4.
  Check6.onClick = [this] {
    const bool men = Check6.value() == 1;
    Check6.setCaption(men ? "男子" : "人数");
    for (forms::Control* c :
         std::initializer_list<forms::Control*>{&Text25, &Text26, womenLabel_, childrenLabel_})
      c->setVisible(men);
    for (forms::TextBox* b : {&Text24, &Text25, &Text26}) b->setText("0");
  };
  auto lampControls = [this](bool shown) {
    for (forms::Control* c :
         std::initializer_list<forms::Control*>{&Combo9[0], &Combo9[1], lampLabels_[0], lampLabels_[1]})
      c->setVisible(shown);
  };
  Option27.onClick = [lampControls] { lampControls(false); };
  Option28.onClick = [lampControls] { lampControls(true); };
  const std::pair<forms::ComboBox*, std::pair<forms::TextBox*, forms::TextBox*>> appliances[4] = {
      {&Combo10, {&Text33, &Text87}}, {&Combo11, {&Text34, &Text88}}, {&Combo12, {&Text35, &Text89}},
      {&Combo13, {&Text36, &Text91}}};
  for (const auto& appliance : appliances)
    appliance.first->onClick = [combo = appliance.first, boxes = appliance.second] {
      for (const Appliance& a : kAppliances)
        if (combo->text() == a.name) {
          boxes.first->setText(a.heat);
          boxes.second->setText(a.moisture);
        }
    };
  for (forms::ComboBox* c : {&Combo7, &Combo8, &Combo9[0], &Combo9[1], &Combo10, &Combo11, &Combo12, &Combo13, &Combo14})
    c->onKeyPress = [](int& k) { rejectKey(k); };
  for (forms::TextBox* b : {&Text24, &Text25, &Text26, &Text27, &Text28, &Text29, &Text30, &Text31, &Text32, &Text33,
                            &Text34, &Text35, &Text36, &Text37, &Text38, &Text39, &Text40, &Text41, &Text42, &Text43,
                            &Text86, &Text87, &Text88, &Text89, &Text90, &Text91})
    b->onChange = [b] { markNonNumeric(*b); };
  Command15.onClick = [this] {
    std::vector<std::string_view> texts;
    for (forms::TextBox* b : {&Text24, &Text25, &Text26, &Text27, &Text28, &Text29, &Text30, &Text31, &Text32,
                              &Text33, &Text34, &Text35, &Text36, &Text37, &Text38, &Text39, &Text87, &Text88,
                              &Text89, &Text90, &Text91})
      texts.push_back(b->text());
    flagNonNumericInputs(texts, Text135);
  };
  Command11.onClick = [this] { Command11_Click(); };
  Command12.onClick = [this] { Command12_Click(); };

  // Page 5: every input of the fresh-air calculation starts it again; its
  // own write of the air-change share does not.
  for (forms::TextBox* b : {&Text97, &Text98, &Text99, &Text101, &Text102, &Text114, &Text119})
    b->onChange = [this, b] {
      markNonNumeric(*b);
      if (isNumericText(b->text()) && !(b == &Text114 && freshAirRunning_)) Command6.press();
    };
  Text136.onChange = [this] { peopleAir(); };
  Combo19.onClick = [this] { doorTypeRule(true); };
  Combo19.onChange = [this] { doorTypeRule(false); };
  for (forms::ComboBox* c : {&Combo15, &Combo16, &Combo19}) c->onKeyPress = [](int& k) { rejectKey(k); };
  for (forms::TextBox* b : {&Text55, &Text56, &Text57, &Text59, &Text103, &Text104, &Text111, &Text112})
    b->onChange = [b] { markNonNumeric(*b); };
  Command18.onClick = [this] { Command18_Click(); };
  Command19.onClick = [this] { Command19_Click(); };
  Command14.onClick = [this] { Command14_Click(); };
  Command6.onClick = [this] { Command6_Click(); };
  for (forms::TextBox* b : {&Text116, &Text117, &Text118})
    b->onChange = [this] {
      Command14.setEnabled(isNumericText(Text116.text()) && isNumericText(Text117.text()) &&
                           isNumericText(Text118.text()));
    };

  // Summary.
  for (forms::TextBox* b : {&Text127, &Text128, &Text129, &Text130}) b->onChange = [this] { winterMoistureRule(); };
  Text23.onChange = [this] { saveEnablingRule(); };
  Command16.onClick = [this] { Command16_Click(); };
  Command7.onClick = [this] { Command7_Click(); };
}

// ---------------------------------------------------------------- page 1

void Form18::Form_Load() {
  // A new opening starts a new calculation: the workbook's elements go with
  // the lists and counters this window starts from.
  program().form<Form8>().OLE2.object().reset();
  forms::TextBox* boxes[4] = {&Text107, &Text108, &Text109, &Text110};
  for (int i = 0; i < 4; ++i)
    innerEnvironmentValues[static_cast<std::size_t>(i)] = forms::roundHalfEven(val(boxes[i]->text()));
  // innerEnvironmentValues: summer T, winter T, summer RH, winter RH.
  default107 = static_cast<double>(innerEnvironmentValues[0]);
  default108 = static_cast<double>(innerEnvironmentValues[1]);
  default109 = static_cast<double>(innerEnvironmentValues[2]);
  default110 = static_cast<double>(innerEnvironmentValues[3]);
}

void Form18::Form_Unload(int&) { endProcessIfLastWindow(program(), flag::Form18); }

void Form18::showBasicPage() {
  for (forms::PictureBox* page : {&Picture2, &Picture3, &Picture4, &Picture5}) page->setVisible(false);
  Image2.setLeft(0);
}

void Form18::Command13_Click() {
  flagNonNumericInputs({Text13.text(), Text58.text(), Text14.text(), Text71.text(), Text72.text(), Text12.text(),
                        Text107.text(), Text109.text(), Text108.text(), Text110.text(), Text5.text(), Text6.text(),
                        Text11.text(), Text125.text(), Text113.text(), Text126.text()},
                       Text134);
}

void Form18::showLoadPage(int page) {
  Command13.press();
  if (val(Text134.text()) != 0) {
    program().msgBox("请出入正确参数");
    return;
  }
  if (Text3.text().empty()) {
    program().msgBox("请选择地点");
    return;
  }
  forms::PictureBox* pages[4] = {&Picture2, &Picture3, &Picture4, &Picture5};
  for (int i = 0; i < 4; ++i) pages[i]->setVisible(i + 2 == page);
  Image2.setLeft(kTabLeft[page - 1]);
  Check1.setValue(1);
  Text20.setText(Text2.text());
  Text21.setText(Text5.text());
  Text22.setText(Text6.text());
  Text23.setText(Text125.text());
  Label7[66].setCaption(Combo17.text());
  if (page == 2) {
    Label7[21].setCaption("邻室夏季温度℃ 夏季湿度%");
    Label7[22].setCaption("邻室冬季温度℃ 冬季湿度%");
    // The other side follows the kind described: the outdoor design values,
    // or the inner environment for an inner wall or a slab.
    fillOtherSide(otherSideIsInner());
  }
  if (page == 5) {
    // The door's outside follows its type: outdoor air or the inner environment.
    doorTypeRule(true);
    Text102.setText(Text125.text());
    Text119.setText(Text126.text());
  } else {
    Text119.setText(Text126.text());
    Text102.setText(Text125.text());
  }
  Command6.press();
}

void Form18::cleanClassRule() {
  for (const CleanClass& c : kCleanClasses)
    if (Combo18.text() == c.name) {
      Label7[112].setCaption(c.iso);
      Text113.setText(c.changes);
      return;
    }
}

void Form18::innerEnvironmentRule(forms::TextBox& box, int member) {
  if (!isNumericText(box.text())) {
    box.setForeColor(forms::vbRed);
    return;
  }
  box.setForeColor(forms::vbWindowText);
  innerEnvironmentValues[static_cast<std::size_t>(member)] = forms::roundHalfEven(val(box.text()));
  // member: 0 summer T, 1 winter T, 2 summer RH, 3 winter RH.
  forms::TextBox* envelope[4] = {&Text10, &Text75, &Text74, &Text76};
  forms::TextBox* window[4] = {&Text84, &Text105, &Text85, &Text106};
  forms::TextBox* door[4] = {&Text103, &Text111, &Text104, &Text112};
  if (otherSideIsInner()) envelope[member]->setText(box.text());
  window[member]->setText(box.text());
  if (Combo19.text() == "内门") door[member]->setText(box.text());
}

// ---------------------------------------------------------------- page 2

bool Form18::otherSideIsInner() const { return Option2.value() || (Option3.value() && Option29.value()); }

void Form18::fillOtherSide(bool inner) {
  if (inner) {
    Text10.setText(std::to_string(innerEnvironmentValues[0]));
    Text75.setText(std::to_string(innerEnvironmentValues[1]));
    Text74.setText(std::to_string(innerEnvironmentValues[2]));
    Text76.setText(std::to_string(innerEnvironmentValues[3]));
  } else {
    Text10.setText(Text13.text());
    Text75.setText(Text71.text());
    Text74.setText(Text58.text());
    Text76.setText(Text72.text());
  }
}

void Form18::kindRule(int option) {
  forms::OptionButton* compass[8] = {&Option4, &Option5, &Option6, &Option7, &Option8, &Option9, &Option10, &Option11};
  auto emptyInputs = [this] {
    for (forms::TextBox* b : {&Text7, &Text8, &Text9, &Text54, &Text73}) b->setText("");
  };
  bool inner = false;
  switch (option) {
    case 1:
      if (!Option1.value()) return;
      emptyInputs();
      for (auto* o : compass) o->setEnabled(true);
      Option4.setValue(true);
      Option12.setEnabled(false);
      Option29.setEnabled(false);
      break;
    case 2:
      if (!Option2.value()) return;
      emptyInputs();
      for (auto* o : compass) o->setEnabled(false);
      Option12.setEnabled(false);
      Option29.setEnabled(false);
      inner = true;
      break;
    case 3:
      if (!Option3.value()) return;
      emptyInputs();
      Option12.setEnabled(true);
      Option29.setEnabled(true);
      for (auto* o : compass) o->setEnabled(false);
      if (Option12.value()) kindRule(12);
      else Option12.setValue(true);  // runs its own rule
      return;
    case 12:
      if (!Option12.value()) return;
      break;
    case 29:
      if (!Option29.value()) return;
      inner = true;
      break;
    default: return;
  }
  for (forms::TextBox* b : {&Text10, &Text74, &Text75, &Text76}) b->setEnabled(inner);
  fillOtherSide(inner);
  Label7[21].setCaption("邻室夏季温度℃ 夏季湿度%");
  Label7[22].setCaption("邻室冬季温度℃ 冬季湿度%");
}

void Form18::checkEnvelopeInputs(forms::TextBox& box) {
  const bool numeric = isNumericText(box.text());
  box.setForeColor(numeric ? forms::vbWindowText : forms::vbRed);
  const bool otherSide = &box == &Text10 || &box == &Text74 || &box == &Text75 || &box == &Text76;
  if (otherSide && !numeric) {
    Command2.setEnabled(false);
    return;
  }
  // All four other-side values take part: each goes into the element.
  bool ok = true;
  for (forms::TextBox* b : {&Text7, &Text8, &Text9, &Text10, &Text54, &Text73, &Text74, &Text75, &Text76})
    ok = ok && isNumericText(b->text());
  if (ok) {
    const double type = val(Text9.text());
    ok = val(Text7.text()) > 0 && val(Text8.text()) > 0 && val(Text54.text()) > 0 && type >= 1 && type <= 6 &&
         type == static_cast<double>(static_cast<int>(type));
  }
  Command2.setEnabled(ok);
  if (otherSide && otherSideIsInner()) {
    const int member = &box == &Text10 ? 0 : &box == &Text75 ? 1 : &box == &Text74 ? 2 : 3;
    innerEnvironmentValues[static_cast<std::size_t>(member)] = forms::roundHalfEven(val(box.text()));
  }
}

void Form18::readEnvelopeTotals() {
  workbooks::Sheet s = sheet(workbooks::loadsheet::Envelope);
  envelopeTotalTexts.area = s.range("AG7").text();
  envelopeTotalTexts.hour = formatText(s.range("AG17").text(), "00");
  envelopeTotalTexts.maximum = formatText(s.range("AG18").text(), "0.0");
  envelopeTotalTexts.heat = formatText(s.range("AG50").text(), "0.0");
  envelopeTotalTexts.moisture = formatText(s.range("AG51").text(), "0.0");
}

std::string Form18::envelopeSummaryLine() const {
  const EnvelopeTotalTexts& t = envelopeTotalTexts;
  return lines::envelopeSummary(t.area, t.hour, t.maximum, t.heat, t.moisture);
}

void Form18::Command2_Click() {
  workbooks::CalculationWorkbook& wb = program().form<Form8>().OLE2.object();
  workbooks::Sheet s = wb.sheet(workbooks::loadsheet::Envelope);
  kindText = Option1.value() ? "外墙" : Option2.value() ? "内墙" : "屋面";
  forms::OptionButton* orient[9] = {&Option4, &Option5, &Option6, &Option7, &Option8,
                                    &Option9, &Option10, &Option11, &Option12};
  bool chosen = false;
  for (auto* o : orient)
    if (o->value()) {
      orientationText = o->caption();
      chosen = true;
      break;
    }
  // A between-floor slab is computed in the roof column of the tables.
  if (!chosen && Option3.value() && Option29.value()) orientationText = "屋面";
  colourText = Option13.value() ? "深色" : Option14.value() ? "中色" : "浅色";
  if (envelopeCount > 30) {
    program().msgBox("外墙+内墙+屋面 不能超过30个");
    wb.close();
    return;
  }
  // Vapour pressures of the room and of the other side in both seasons: a
  // state the calculator cannot form adds no element.
  bool roomKnown = false;
  AirStateTexts room, sideSummer, sideWinter;
  if (!roomState(room, roomKnown) ||
      !airState(program(), AirProperty::RelativeHumidity, Text10.text(), Text74.text(), sideSummer) ||
      !airState(program(), AirProperty::RelativeHumidity, Text75.text(), Text76.text(), sideWinter)) {
    wb.close();
    return;
  }
  ++envelopeCount;
  Text15.setText(std::to_string(envelopeCount));
  const bool outer = kindText != "内墙";
  int c = 0;
  if (outer) {
    if (++outerEnvelopeCount >= 21) {
      program().msgBox("外墙+屋面 不能超过20个");
      --envelopeCount;
      --outerEnvelopeCount;
      Text15.setText(std::to_string(envelopeCount));
    } else {
      c = outerEnvelopeCount + 2;
      const std::pair<int, std::string> cells[] = {{3, kindText},       {4, Text9.text()},   {5, orientationText},
                                                   {6, Text14.text()},  {8, Text8.text()},   {9, Text1.text()},
                                                   {10, colourText},    {11, Text5.text()},  {44, Text75.text()},
                                                   {45, Text73.text()}, {53, Text7.text()},  {54, Text54.text()}};
      for (const auto& [r, v] : cells) s.cells(r, c).setValue(v);
    }
  } else {
    if (++innerWallCount >= 11) {
      program().msgBox("内墙数量不可超过10个");
      --envelopeCount;
      --innerWallCount;
      Text15.setText(std::to_string(envelopeCount));
    } else {
      c = innerWallCount + 22;
      const std::pair<int, std::string> cells[] = {{5, Text10.text()},  {8, Text8.text()},  {11, Text5.text()},
                                                   {44, Text75.text()}, {45, Text73.text()}, {53, Text7.text()},
                                                   {54, Text54.text()}};
      for (const auto& [r, v] : cells) s.cells(r, c).setValue(v);
    }
  }
  if (c) {
    if (roomKnown) s.cells(47, c).setValue(formatText(room[air::VapourPressure], "0.00"));
    s.cells(48, c).setValue(formatText(sideSummer[air::VapourPressure], "0.00"));
    s.cells(49, c).setValue(formatText(sideWinter[air::VapourPressure], "0.00"));
    const std::string area = formatText(s.cells(7, c).text(), "0.0");
    const std::string heat = formatText(s.cells(50, c).text(), "0.0");
    const std::string moisture = formatText(s.cells(51, c).text(), "0.0");
    readEnvelopeTotals();
    std::string line;
    if (outer)
      line = lines::outerEnvelopeLine(Text15.text(), kindText, area, Text73.text(), Text8.text(),
                                      formatText(s.cells(17, c).text(), "00"),
                                      formatText(s.cells(18, c).text(), "0.0"), heat, moisture, orientationText);
    else
      line = lines::innerWallLine(Text15.text(), area, Text73.text(), Text8.text(),
                                  formatText(s.cells(20, c).text(), "0.0"), heat, moisture);
    List2.clear();
    List2.addItem(envelopeSummaryLine());
    List1.addItem(line);
    envelopeKinds_.push_back(outer ? 'o' : 'i');
    // The gate of "确定" is the envelope area in every case.
    Text16.setText(envelopeTotalTexts.area);
  }
  Text99.setText(formatText(s.range("AG59").text(), "0.0"));
  wb.close();
}

void Form18::Command3_Click() {
  // Outer and inner walls open the wall catalogue, roofs the roof catalogue;
  // a page already open comes to the front as it stands. The pages lie in
  // the envelope folder above this one, reached by name.
  forms::Form* page = nullptr;
  if (Option1.value() || Option2.value()) {
    page = &windowNamed(program(), "Form19");
  } else if (Option3.value()) {
    page = &windowNamed(program(), "Form20");
  }
  if (!page) return;
  page->show();
  applyEditionIcon(program(), *page);
}

void Form18::Command17_Click() {
  forms::Form& user = windowNamed(program(), "Form27");
  user.show();
  applyEditionIcon(program(), user);
  setFlag(program(), flag::Form27, true);
  loads::press(user, "Command9");
}

void Form18::Command4_Click() {
  if (envelopeCount == 0 || envelopeKinds_.empty()) return;
  workbooks::CalculationWorkbook& wb = program().form<Form8>().OLE2.object();
  workbooks::Sheet s = wb.sheet(workbooks::loadsheet::Envelope);
  const int n = envelopeCount;
  --envelopeCount;
  Text15.setText(std::to_string(envelopeCount));
  const char kind = envelopeKinds_.back();
  envelopeKinds_.pop_back();
  int c = 0;
  if (kind == 'o') c = outerEnvelopeCount-- + 2;
  else c = innerWallCount-- + 22;
  s.cells(53, c).setValue(0.0);
  s.cells(54, c).setValue(0.0);
  readEnvelopeTotals();
  List1.removeItem(n);
  List2.clear();
  List2.addItem(envelopeSummaryLine());
  Text16.setText(envelopeTotalTexts.area);
  Text99.setText(formatText(s.range("AG59").text(), "0.0"));
  wb.close();
}

void Form18::Command5_Click() {
  Check2.setValue(1);
  Check7.setValue(1);
  Text60.setText(envelopeTotalTexts.area);
  Text61.setText(envelopeTotalTexts.maximum);
  Text78.setText(envelopeTotalTexts.heat);
  Text79.setText(envelopeTotalTexts.moisture);
  for (forms::TextBox* b : {&Text61, &Text78, &Text79}) b->setText(formatText(b->text(), "0.0"));
  Text63.setText(formatText(sheet(workbooks::loadsheet::WindowDoor).range("AX89").text(), "0.0"));
  SummaryRefresh(true, true, [this] {
    Text127.setText(sheet(workbooks::loadsheet::WindowDoor).range("AX120").text());
  });
}

// ---------------------------------------------------------------- page 3

void Form18::structureRule() {
  const bool twin = isDoubleStructure(Combo1.text());
  if (twin) {
    Combo5.clear();
    for (int code = 1; code <= 8; ++code)
      if (code != 2) Combo5.addItem(workbooks::loadsheet::kGlassTypes[code - 1]);
    fillCombo(Combo6, {"3+3", "5+5", "6+6"});
  } else {
    fillCombo(Combo5, {kSingleGlass[0], kSingleGlass[1]});
    fillCombo(Combo6, {"3", "5", "6"});
  }
  Combo5.setText("透明普通玻璃");
  Combo6.setText(Combo6.list(0));
  if (Combo1.text() == "单层无框" || Combo1.text() == "双层无框") Option32.setValue(true);
  else Option31.setValue(true);
}

void Form18::glassRule() {
  const std::string g = Combo5.text();
  if (g == "浅蓝色吸热玻璃") return;
  if (g == "透明普通玻璃") {
    if (isDoubleStructure(Combo1.text())) fillCombo(Combo6, {"3+3", "5+5", "6+6"});
    else fillCombo(Combo6, {"3", "5", "6"});
  } else if (g == "透明浮法玻璃") {
    fillCombo(Combo6, {"6+6"});
  } else if (g == "茶色浮法玻璃+透明浮法玻璃" || g == "灰色浮法玻璃+透明浮法玻璃" || g == "绿色浮法玻璃+透明浮法玻璃") {
    fillCombo(Combo6, {"4+4", "6+6", "10+6"});
  } else if (g == "透明反射玻璃+透明浮法玻璃" || g == "茶色反射玻璃+透明浮法玻璃") {
    fillCombo(Combo6, {"4+4", "5+5", "6+6", "8+8", "10+10"});
  } else {
    return;
  }
  Combo6.setText(Combo6.list(0));
}

void Form18::shadingRule() {
  const std::string s = Combo3.text();
  if (s == "无") fillCombo(Combo4, {"无"});
  else if (s == "布窗帘") fillCombo(Combo4, {"白色", "浅蓝色", "深黄色", "紫红色", "深绿色"});
  else if (s == "百叶窗") fillCombo(Combo4, {"白色", "浅黄色", "浅灰色"});
  else if (s == "窗上涂白") fillCombo(Combo4, {"白色"});
  else if (s == "毛玻璃") fillCombo(Combo4, {"次白色"});
  else return;
  Combo4.setText(Combo4.list(0));
}

void Form18::windowKindRule(int option) {
  forms::OptionButton* compass[8] = {&Option18, &Option19, &Option20, &Option21,
                                     &Option22, &Option23, &Option24, &Option25};
  const bool skylight = option == 17;
  if ((option == 16 && !Option16.value()) || (skylight && !Option17.value()) || (option == 30 && !Option30.value()))
    return;
  for (auto* o : compass) o->setEnabled(!skylight);
  Option26.setEnabled(skylight);
  if (skylight) Option26.setValue(true);
  else Option18.setValue(true);
  Frame14.setTop(1640);
  if (option == 30) {
    Label12.setCaption("添加邻室参数表▽");
    Label12.setVisible(true);
    Text84.setText(Text107.text());
    Text85.setText(Text109.text());
    Text105.setText(Text108.text());
    Text106.setText(Text110.text());
  } else {
    Label12.setVisible(false);
  }
}

void Form18::Label12_Click() {
  if (Label12.caption() == "添加邻室参数表▽") {
    Frame14.setTop(600);
    Frame14.bringToFront();
    Label12.setCaption("隐藏邻室参数表△");
  } else if (Label12.caption() == "隐藏邻室参数表△") {
    Frame14.setTop(1640);
    Label12.setCaption("添加邻室参数表▽");
  }
}

void Form18::windowConfirmGate() { Command10.setEnabled(windowCount > 0 && isNumericText(Text19.text())); }

void Form18::readWindowTotals() {
  workbooks::Sheet s = sheet(workbooks::loadsheet::WindowDoor);
  WindowTotalTexts& t = windowTotalTexts;
  t.hour = formatText(s.range("AD24").text(), "00");
  t.conduction = formatText(s.range("AD25").text(), "0.0");
  t.solar = formatText(s.range("AD26").text(), "0.0");
  t.maximum = formatText(s.range("AD23").text(), "0.0");
  t.area = s.range("AG5").text();
  t.heat = formatText(s.range("AD27").text(), "0.0");
  t.moisture = formatText(s.range("AD28").text(), "0.0");
  t.count = s.range("AG6").text();
}

std::string Form18::windowSummaryLine() const {
  const WindowTotalTexts& t = windowTotalTexts;
  return lines::windowSummary(t.area, t.count, t.hour, t.conduction, t.solar, t.maximum, t.heat, t.moisture);
}

void Form18::Command8_Click() {
  workbooks::CalculationWorkbook& wb = program().form<Form8>().OLE2.object();
  auto refuse = [&](const char* message) {
    program().msgBox(message);
    wb.close();
  };
  if (!isNumericText(Text17.text()) || !isNumericText(Text100.text()) || !isNumericText(Combo2.text()) ||
      val(Text17.text()) <= 0 || val(Text100.text()) <= 0 || val(Combo2.text()) <= 0)
    return refuse("请输入正确参数");
  windowKindText = Option16.value() ? "外窗" : Option17.value() ? "天窗" : "内窗";
  forms::OptionButton* orient[9] = {&Option18, &Option19, &Option20, &Option21, &Option22,
                                    &Option23, &Option24, &Option25, &Option26};
  for (auto* o : orient)
    if (o->value()) windowOrientationText = o->caption();
  if (int code = workbooks::glassTypeCode(Combo5.text())) glassTypeCode = std::to_string(code);
  const bool inner = windowKindText == "内窗";
  if (inner) {
    if (!isNumericText(Text84.text()) || !isNumericText(Text85.text()) || val(Text84.text()) == 0 ||
        val(Text85.text()) == 0)
      return refuse("邻室参数为0");
    // Both winter values of the neighbouring room are needed as well.
    if (!isNumericText(Text105.text()) || !isNumericText(Text106.text())) return refuse("请输入正确参数");
  }
  if (windowCount == 15) return refuse("内窗+天窗+内窗 最多添加15个");
  // Moisture contents of the room and of the other side: a state the
  // calculator cannot form adds no window.
  const bool roomGiven = Combo17.text() == "含湿量g/kg";
  bool roomKnown = false;
  AirStateTexts room, sideSummer, sideWinter;
  if ((!roomGiven && !roomState(room, roomKnown)) ||
      !airState(program(), AirProperty::RelativeHumidity, inner ? Text84.text() : Text13.text(),
                inner ? Text85.text() : Text58.text(), sideSummer) ||
      !airState(program(), AirProperty::RelativeHumidity, inner ? Text105.text() : Text71.text(),
                inner ? Text106.text() : Text72.text(), sideWinter)) {
    wb.close();
    return;
  }
  ++windowCount;
  Text18.setText(std::to_string(windowCount));
  workbooks::Sheet s = wb.sheet(workbooks::loadsheet::WindowDoor);
  int c = 0;
  if (!inner) {
    if (++outerWindowCount > 10) {
      program().msgBox("外窗+天窗 最多添加10个");
      --outerWindowCount;
      --windowCount;
      Text18.setText(std::to_string(windowCount));
    } else {
      c = outerWindowCount + 2;
    }
  } else if (++innerWindowCount > 5) {
    program().msgBox("内窗 最多添加5个");
    --innerWindowCount;
    --windowCount;
    Text18.setText(std::to_string(windowCount));
  } else {
    c = innerWindowCount + 12;
  }
  if (c) {
    s.cells(3, c).setValue(windowKindText);
    s.cells(4, c).setValue(Combo2.text());
    s.cells(6, c).setValue(Text5.text());
    s.cells(7, c).setValue(windowOrientationText);
    if (inner) s.cells(27, c).setValue(Text84.text());
    else s.cells(8, c).setValue(Text1.text());
    const std::pair<int, std::string> cells[] = {
        {9, Text3.text()},   {10, Combo1.text()},  {11, glassTypeCode}, {12, Combo6.text()},
        {13, Combo3.text()}, {14, Combo4.text()},  {28, inner ? Text105.text() : Text71.text()},
        {29, Text14.text()}, {30, Text12.text()},  {34, Text11.text()}, {86, Text17.text()},
        {87, Text100.text()}, {92, Option31.value() ? "可打开" : "不可开"}};
    for (const auto& [r, v] : cells) s.cells(r, c).setValue(v);
    // Moisture contents of the room and of the other side.
    if (roomGiven) {
      s.cells(31, c).setValue(Text6.text());
    } else if (roomKnown) {
      s.cells(31, c).setValue(formatText(room[air::MoistureContent], "0.00"));
    }
    if (inner) {
      s.cells(32, c).setValue(sideSummer[air::MoistureContent]);
      s.cells(33, c).setValue(sideWinter[air::MoistureContent]);
    } else {
      s.cells(32, c).setValue(formatText(sideSummer[air::MoistureContent], "0.00"));
      s.cells(33, c).setValue(formatText(sideWinter[air::MoistureContent], "0.00"));
    }
    const std::string maximum = formatText(s.cells(23, c).text(), "0.0");
    const std::string heat = formatText(s.cells(35, c).text(), "0.0");
    const std::string moisture = formatText(s.cells(36, c).text(), "0.0");
    readWindowTotals();
    const std::string area = format(val(Text17.text()) * val(Text100.text()), "0.0");
    std::string line;
    if (inner)
      line = lines::innerWindowLine(Text18.text(), windowKindText, Combo1.text(), area, Combo2.text(), maximum, heat,
                                    moisture, windowOrientationText);
    else
      line = lines::outerWindowLine(Text18.text(), windowKindText, Combo1.text(), area, Combo2.text(),
                                    formatText(s.cells(24, c).text(), "00"), formatText(s.cells(25, c).text(), "0.0"),
                                    formatText(s.cells(26, c).text(), "0.0"), maximum, heat, moisture,
                                    windowOrientationText);
    List4.clear();
    List4.addItem(windowSummaryLine());
    List3.addItem(line);
    windowKinds_.push_back(inner ? 'i' : 'o');
    Text19.setText(windowTotalTexts.maximum);
  }
  Text98.setText(formatText(s.range("R91").text(), "0.0"));
  wb.close();
}

void Form18::Command9_Click() {
  if (windowCount == 0 || windowKinds_.empty()) return;
  workbooks::CalculationWorkbook& wb = program().form<Form8>().OLE2.object();
  workbooks::Sheet s = wb.sheet(workbooks::loadsheet::WindowDoor);
  --windowCount;
  Text18.setText(std::to_string(windowCount));
  const char kind = windowKinds_.back();
  windowKinds_.pop_back();
  const int c = kind == 'o' ? outerWindowCount-- + 2 : innerWindowCount-- + 12;
  for (int r : {4, 86, 87}) s.cells(r, c).setValue(0.0);
  readWindowTotals();
  List3.removeItem(windowCount + 1);
  List4.clear();
  List4.addItem(windowSummaryLine());
  Text19.setText(windowTotalTexts.maximum);
  windowConfirmGate();  // also when the text stays as it was
  Text98.setText(formatText(s.range("R91").text(), "0.0"));
  wb.close();
}

void Form18::Command10_Click() {
  workbooks::Sheet s = sheet(workbooks::loadsheet::WindowDoor);
  Check3.setValue(1);
  Check7.setValue(1);
  Text61.setText(s.range("AX84").text());
  Text61.setText(formatText(Text61.text(), "0.0"));
  Text62.setText(windowTotalTexts.area);
  Text64.setText(formatText(s.range("AD27").text(), "0.0"));
  Text65.setText(formatText(s.range("AD28").text(), "0.0"));
  Text63.setText(formatText(s.range("AX89").text(), "0.0"));
  SummaryRefresh(true, true, [this, s] { Text127.setText(s.range("AX120").text()); });
}

// ---------------------------------------------------------------- page 4

void Form18::layoutInternalLoads() {
  using forms::TextBox;
  auto row = [this](forms::Control* in, const char* text, forms::Control& box, double x, double y, double lw,
                    double bw) -> forms::Label* {
    forms::Label* l = *text ? &caption(in, text, x, y + 30, lw) : nullptr;
    box.move(x + lw, y, bw, 300);
    return l;
  };
  Frame9.setCaption("人体冷负荷");
  Frame9.move(60, 30, 3500, 1230);
  Frame10.setCaption("照明冷负荷");
  Frame10.move(3620, 30, 2500, 1230);
  Frame11.setCaption("工艺、电子设备");
  Frame11.move(6180, 30, 2700, 1230);
  Frame12.setCaption("室内器具-w-g/h");
  Frame12.move(60, 1290, 4400, 1110);
  Frame13.setCaption("化学、燃烧");
  Frame13.move(4520, 1290, 4400, 1110);
  Frame17.setCaption("食物、水、其他");
  Frame17.move(60, 2430, 8820, 630);

  Check6.setCaption("人数");
  Check6.move(120, 260, 780, 300);
  Text24.move(900, 250, 520, 300);
  womenLabel_ = row(&Frame9, "女子", Text25, 1480, 250, 420, 520);
  childrenLabel_ = row(&Frame9, "儿童", Text26, 2440, 250, 420, 400);
  for (TextBox* b : {&Text24, &Text25, &Text26}) b->setText("0");
  for (forms::Control* c : std::initializer_list<forms::Control*>{&Text25, &Text26, womenLabel_, childrenLabel_})
    c->setVisible(false);
  row(&Frame9, "活动强度", Combo7, 120, 580, 780, 2600);
  for (const char* a : kActivities) Combo7.addItem(a);
  Combo7.setText("轻度活动(商店行走轻度劳动)");
  row(&Frame9, "工作场合", Combo8, 120, 900, 780, 1500);
  for (const Workplace& w : kWorkplaces) Combo8.addItem(w.name);
  Combo8.setText("洁净车间");

  Option27.setCaption("白炽灯");
  Option28.setCaption("荧光灯");
  Option27.move(120, 260, 1000, 270);
  Option28.move(1300, 260, 1000, 270);
  Option27.setValue(true);
  row(&Frame10, "单功率w", Text27, 120, 580, 700, 560);
  row(&Frame10, "数量", Text28, 1380, 580, 500, 560);
  lampLabels_[0] = row(&Frame10, "安装方式", Combo9[0], 120, 900, 700, 620);
  lampLabels_[1] = row(&Frame10, "整流器位置", Combo9[1], 1380, 900, 560, 560);
  fillCombo(Combo9[0], {"明装", "暗装"});
  Combo9[0].setText("明装");
  fillCombo(Combo9[1], {"屋内", "吊顶"});
  Combo9[1].setText("屋内");
  for (forms::Control* c : std::initializer_list<forms::Control*>{&Combo9[0], &Combo9[1], lampLabels_[0], lampLabels_[1]})
    c->setVisible(false);

  const char* equipment[4] = {"工艺设备单功率kw", "工艺设备数量", "电子设备单功率kw", "电子设备数量"};
  TextBox* equipmentBoxes[4] = {&Text29, &Text30, &Text31, &Text32};
  for (int i = 0; i < 4; ++i) {
    forms::Label* l = row(&Frame11, equipment[i], *equipmentBoxes[i], 120, 235 + 245 * i, 1700, 760);
    l->move(120, 250 + 245 * i, 1700, 230);
    equipmentBoxes[i]->setHeight(240);
  }

  forms::ComboBox* slots[4] = {&Combo10, &Combo11, &Combo12, &Combo13};
  TextBox* heat[4] = {&Text33, &Text34, &Text35, &Text36};
  TextBox* moisture[4] = {&Text87, &Text88, &Text89, &Text91};
  for (int i = 0; i < 4; ++i) {
    // Slots 1 and 3 on the first row, 2 and 4 on the second.
    const double x = 120 + 2150 * (i / 2), y = 300 + 380 * (i % 2);
    slots[i]->move(x, y, 1100, 300);
    heat[i]->move(x + 1120, y, 450, 300);
    moisture[i]->move(x + 1590, y, 450, 300);
    for (const Appliance& a : kAppliances) slots[i]->addItem(a.name);
    slots[i]->setText("无");
  }

  // The fuel's caption and choice whole beside the fuel boxes.
  row(&Frame13, "化学用量 m3(kg)/h", Text37, 120, 230, 2010, 555);
  row(&Frame13, "单位热/湿量 w-g/m3(kg)", Text38, 120, 520, 2010, 555);
  Text90.move(2715, 520, 555, 300);
  row(&Frame13, "燃料用量m3(kg)/h", Text39, 120, 810, 2010, 555);
  row(&Frame13, "燃料种类", Combo14, 2715, 810, 735, 915);
  for (const Fuel& fuel : kFuels) Combo14.addItem(fuel.name);
  Combo14.setText("天然气");

  const char* food[5] = {"就餐人数", "水面积m2", "水温℃", "其他冷负荷w", "其他湿负荷g/h"};
  TextBox* foodBoxes[5] = {&Text40, &Text41, &Text42, &Text43, &Text86};
  for (int i = 0; i < 5; ++i) row(&Frame17, food[i], *foodBoxes[i], 120 + 1740 * i, 260, 1260, 460);
  for (TextBox* b : {&Text27, &Text28, &Text29, &Text30, &Text31, &Text32, &Text33, &Text34, &Text35, &Text36,
                     &Text87, &Text88, &Text89, &Text91, &Text37, &Text38, &Text90, &Text39, &Text40, &Text41,
                     &Text42, &Text43, &Text86})
    b->setText("0");

  const char* results[12] = {"人体冷负荷w", "工艺电子设备w", "化学、燃烧w",   "照明冷负荷w",
                             "室内器具w",   "食物、水、其他w", "冷负荷合计w",  "人体湿负荷g/h",
                             "化学燃烧g/h", "室内器具g/h",   "食物、水、其他g/h", "湿负荷合计g/h"};
  TextBox* resultBoxes[12] = {&Text44, &Text45, &Text46, &Text47, &Text48, &Text49,
                              &Text50, &Text92, &Text93, &Text94, &Text95, &Text96};
  for (int i = 0; i < 12; ++i) {
    row(&Picture4, results[i], *resultBoxes[i], 60 + 2960 * (i % 3), 3090 + 300 * (i / 3), 1800, 1000);
    resultBoxes[i]->setText("0");
    resultBoxes[i]->setEnabled(false);
  }
  TextBox* hidden[6] = {&Text120, &Text121, &Text122, &Text123, &Text124, &Text135};
  for (int i = 0; i < 6; ++i) {
    hidden[i]->move(9100, 60 + 330 * i, 700, 300);
    hidden[i]->setText(i == 5 ? "Text135" : "0");
    hidden[i]->setVisible(false);
  }
  forms::CommandButton* buttons[3] = {&Command15, &Command11, &Command12};
  const char* captions[3] = {"输入判定", "计算", "确定"};
  for (int i = 0; i < 3; ++i) {
    buttons[i]->setCaption(captions[i]);
    buttons[i]->move(4600 + 1450 * i, 4300, 1300, 360);
  }
}

void Form18::Command11_Click() {
  if (val(Text135.text()) != 0) {
    program().msgBox("请输入正确参数");
    return;
  }
  // The room state first: one the calculator cannot form computes nothing.
  bool roomKnown = false;
  AirStateTexts room;
  if (!roomState(room, roomKnown)) return;
  InternalValues& v = internalValues;
  auto n = [](const forms::TextBox& b) { return val(b.text()); };
  // Crowd factor, over ten persons by workplace.
  v.crowdFactor = 1;
  if (n(Text24) + n(Text25) + n(Text26) > 10)
    for (const Workplace& w : kWorkplaces)
      if (Combo8.text() == w.name) v.crowdFactor = w.factor;
  // The whole degree of the people table: halves up, 16 to 28.
  const double t = n(Text5);
  v.temperatureStep = t < 16.5 ? 16 : t >= 27.5 ? 28 : std::floor(t + 0.5);
  v.mountingFactor = Combo9[0].text() == "明装" ? 1 : 0.8;
  v.ballastFactor = Combo9[1].text() == "屋内" ? 1.2 : 1;
  const double lamps = n(Text27) * n(Text28);
  Text47.setText(format(Option27.value() ? 0.7 * lamps : 0.7 * v.ballastFactor * v.mountingFactor * lamps, "0.0"));
  static constexpr double kMotorBounds[5] = {0.78, 1.6, 3.1, 5.6, 15.1};
  static constexpr double kMotorEfficiency[6] = {0.75, 0.77, 0.82, 0.85, 0.87, 0.89};
  v.motorEfficiency = band(n(Text29), kMotorBounds, kMotorEfficiency);
  Text120.setText(forms::fullText(v.motorEfficiency));
  Text45.setText(format(n(Text29) * n(Text30) * 0.7 * 0.5 * 0.5 * 1000 / v.motorEfficiency +
                            n(Text31) * n(Text32) * 0.8 * 0.6 * 1000,
                        "0.0"));
  Text48.setText(forms::fullText(n(Text33) + n(Text34) + n(Text35) + n(Text36)));
  Text94.setText(forms::fullText(n(Text87) + n(Text88) + n(Text89) + n(Text91)));
  for (const Fuel& fuel : kFuels)
    if (Combo14.text() == fuel.name) {
      Text121.setText(forms::fullText(fuel.heat));
      Text122.setText(forms::fullText(fuel.moisture));
    }
  const double burnt = n(Text39);
  Text46.setText(format(n(Text37) * n(Text38) + n(Text121) * burnt * 0.95 / 3.6, "0.0"));
  Text93.setText(format(n(Text37) * n(Text90) + n(Text122) * burnt, "0.0"));
  // Water surface: diffusion coefficient and latent heat by water
  // temperature; from 91 °C up, hot water included, the last band.
  const double water = n(Text42);
  static constexpr double kAlphaBounds[7] = {30, 41, 51, 61, 71, 81, 91};
  static constexpr double kAlpha[8] = {0.0043, 0.0058, 0.0069, 0.0077, 0.0088, 0.0096, 0.0106, 0.0125};
  static constexpr double kLatentBounds[8] = {21, 31, 41, 51, 61, 71, 81, 91};
  static constexpr double kLatent[9] = {2458, 2436, 2414, 2394, 2380, 2363, 2336, 2303, 2265};
  diffusionCoefficient_ = band(water, kAlphaBounds, kAlpha);
  latentHeat_ = band(water, kLatentBounds, kLatent);
  v.evaporationFactor = (diffusionCoefficient_ + 0.004356) * 0.00001;
  if (roomKnown) {
    const AirStateTexts& r = room;
    auto two = [](const std::string& x) { return val(formatText(x, "0.00")); };
    v.roomMoisture = two(r[air::MoistureContent]);
    v.vapourPressure = two(r[air::VapourPressure]);
    v.saturationPressure = two(r[air::SaturationPressure]);
  }
  static constexpr double kDryBounds[5] = {0.5, 1.6, 3.3, 6.6, 10};
  static constexpr double kDry[6] = {1, 0.8, 0.6, 0.4, 0.2, 0};
  v.dryRoomFactor = band(v.roomMoisture, kDryBounds, kDry);
  v.activityStep = 0;
  for (int i = 0; i < 5; ++i)
    if (Combo7.text() == kActivities[i]) v.activityStep = 5.0 * (i + 1);
  workbooks::CalculationWorkbook& people = program().form<Form7>().OLE1.object();
  workbooks::Sheet sheet1 = people.sheet(1);
  sheet1.range("I29").setValue(v.temperatureStep);
  sheet1.range("F29").setValue(Combo7.text());
  v.personHeat = sheet1.range("M29").number();
  v.personMoisture = sheet1.range("D29").number();
  if (v.roomMoisture < 0.25) v.personMoisture /= 2;
  const double c = Check6.value() ? n(Text24) + 0.84 * n(Text25) + 0.75 * n(Text26) : n(Text24);
  Text44.setText(format(v.personHeat * v.crowdFactor * c, "0.0"));
  Text92.setText(format((v.personMoisture + v.activityStep * v.dryRoomFactor) * c, "0.0"));
  const double evaporated = v.evaporationFactor * (v.saturationPressure - v.vapourPressure) * n(Text41);
  const double waterHeat = latentHeat_ * 3600 * evaporated / 3.6;
  Text49.setText(format(waterHeat + 9 * n(Text40) + n(Text43), "0.0"));
  Text123.setText(format(waterHeat, "0.0"));
  Text95.setText(format(1000 * 3600 * evaporated + 10 * n(Text40) + n(Text86), "0.0"));
  Text124.setText(format(1000 * 3600 * evaporated, "0.0"));
  Text50.setText(format(n(Text44) + n(Text45) + n(Text46) + n(Text47) + n(Text48) + n(Text49), "0.0"));
  Text96.setText(format(n(Text92) + n(Text93) + n(Text94) + n(Text95), "0.0"));
  Text97.setText(forms::fullText((n(Text24) + 0.84 * n(Text25) + 0.75 * n(Text26)) * n(Text136)));
  Text97.setText(formatText(Text97.text(), "0"));
}

void Form18::Command12_Click() {
  Check4.setValue(1);
  Check7.setValue(1);
  Text66.setText(Text50.text());
  Text80.setText(Text96.text());
  SummaryRefresh(false, true, [this] { Text128.setText(Text96.text()); });
}

// ---------------------------------------------------------------- page 5

void Form18::peopleAir() {
  if (!isNumericText(Text136.text())) {
    Text136.setForeColor(forms::vbRed);
    return;
  }
  Text136.setForeColor(forms::vbWindowText);
  const double persons = val(Text24.text()) + 0.84 * val(Text25.text()) + 0.75 * val(Text26.text());
  Text97.setText(forms::fullText(persons * val(Text136.text())));
  Text97.setText(formatText(Text97.text(), "0"));
  Command6.press();
}

void Form18::Command6_Click() {
  for (forms::TextBox* b : {&Text97, &Text119, &Text99, &Text98, &Text101, &Text102, &Text114})
    if (!isNumericText(b->text())) return;
  freshAirRunning_ = true;
  const double people = val(Text97.text());
  const double leakage = val(Text98.text()) + val(Text101.text()) + val(Text99.text());
  Text114.setText(forms::fullText(val(Text102.text()) * val(Text113.text()) * 0.1));
  Text114.setText(formatText(Text114.text(), "0"));
  freshAirRunning_ = false;
  const double share = val(Text114.text());
  Text51.setText(forms::fullText(std::max({people, leakage, share}) + val(Text119.text())));
  // The outdoor and room states: when the calculator cannot form one, the
  // fresh-air loads are not recomputed. Typing starts this calculation, so
  // an input still empty is not told.
  bool roomKnown = false;
  AirStateTexts summer, room, winter;
  if (!airState(program(), AirProperty::RelativeHumidity, Text13.text(), Text58.text(), summer, false) ||
      !roomState(room, roomKnown, false) ||
      !airState(program(), AirProperty::RelativeHumidity, Text71.text(), Text72.text(), winter, false))
    return;
  // Moisture contents and enthalpies, each with two decimals.
  auto two = [](const std::string& t) { return val(formatText(t, "0.00")); };
  AirValues& a = freshAirValues;
  double &ds = a.summerMoisture, &hs = a.summerEnthalpy, &dr = a.roomMoisture, &hr = a.roomEnthalpy,
         &dw = a.winterMoisture, &hw = a.winterEnthalpy;
  ds = two(summer[air::MoistureContent]);
  hs = two(summer[air::Enthalpy]);
  Text137[4].setText(format(ds, "0.00"));
  if (roomKnown) {
    dr = two(room[air::MoistureContent]);
    hr = two(room[air::Enthalpy]);
    Text137[6].setText(format(dr, "0.00"));
  }
  dw = two(winter[air::MoistureContent]);
  hw = two(winter[air::Enthalpy]);
  const double q = val(Text51.text());
  Text52.setText(format((hs - hr) * q * 1.2 / 3.6, "0.0"));
  Text53.setText(format((hr - hw) * q * 1.2 / 3.6, "0.0"));
  Text115.setText(format((ds - dr) * q * 1.2, "0.0"));
  pageTotals();
}

void Form18::pageTotals() {
  Text116.setText(forms::fullText(val(doorTotals[0]) + val(Text52.text())));
  Text117.setText(forms::fullText(val(doorTotals[1]) + val(Text53.text())));
  Text118.setText(forms::fullText(val(doorTotals[2]) + val(Text115.text())));
}

// ---------------------------------------------------------------- doors

void Form18::layoutDoors() {
  using forms::TextBox;
  auto row = [this](const char* text, forms::Control& box, double x, double y, double lw, double bw) {
    caption(&Frame16, text, x, y + 30, lw);
    box.move(x + lw, y, bw, 300);
  };
  Frame16.setCaption("门负荷");
  Frame16.move(4580, 30, 4320, 3330);
  row("门宽m", Text55, 120, 260, 560, 520);
  row("门高m", Text56, 1520, 260, 560, 520);
  row("门数量", Text57, 2920, 260, 700, 520);
  Combo19.move(120, 600, 900, 300);
  fillCombo(Combo19, {"外门", "内门"});
  Combo19.setText("外门");
  row("开门次数n/h", Text59, 1520, 600, 1100, 520);
  row("门外夏季温湿度℃-%", Text103, 120, 940, 1900, 600);
  Text104.move(2680, 940, 600, 300);
  row("门外冬季温湿度℃-%", Text111, 120, 1280, 1900, 600);
  Text112.move(2680, 1280, 600, 300);
  Combo16.move(120, 1620, 1200, 300);
  fillCombo(Combo16, {"普通门", "有门斗", "有气幕", "有门斗气幕"});
  Combo16.setText("普通门");
  Combo15.move(1380, 1620, 1000, 300);
  fillCombo(Combo15, {"单开门", "双开门", "旋转门"});
  Combo15.setText("单开门");
  Command18.setCaption("添加");
  Command18.move(2480, 1600, 850, 340);
  Command19.setCaption("删除");
  Command19.move(3400, 1600, 850, 340);
  const std::pair<TextBox*, const char*> initial[] = {{&Text55, "1.2"},   {&Text56, "3"},     {&Text57, "1"},
                                                      {&Text59, "5"},     {&Text103, "103"},  {&Text104, "104"},
                                                      {&Text111, "111"},  {&Text112, "112"}};
  for (auto [box, text] : initial) box->setText(text);
  List5.move(120, 2000, 4120, 1230);
  {
    forms::Font small = List5.font();
    small.size = 7.5;
    List5.setFont(small);
  }
  List5.addItem(kDoorHeader);
}

void Form18::doorTypeRule(bool picked) {
  if (Combo19.text() == "外门") {
    Text103.setText(Text13.text());
    Text104.setText(Text58.text());
    Text111.setText(Text71.text());
    Text112.setText(Text72.text());
  } else if (Combo19.text() == "内门") {
    const std::pair<forms::TextBox*, forms::TextBox*> inner[] = {
        {&Text103, &Text107}, {&Text104, &Text109}, {&Text111, &Text108}, {&Text112, &Text110}};
    for (auto [door, source] : inner)
      if (picked || isNumericText(source->text())) door->setText(source->text());
  }
}

// Empty when there is none (the user has been told why).
std::string Form18::roomMoistureText() {
  if (Combo17.text() == "含湿量g/kg") {
    if (Text6.text().empty()) program().msgBox("请输入正确参数");
    return Text6.text();
  }
  bool known = false;
  AirStateTexts room;
  if (!roomState(room, known)) return {};
  return known ? formatText(room[air::MoistureContent], "0.00") : "0";
}

bool Form18::roomState(AirStateTexts& room, bool& known, bool tellEmpty) {
  AirProperty second = AirProperty::RelativeHumidity;
  known = roomHumidityProperty(Combo17.text(), second);
  return !known || airState(program(), second, Text5.text(), Text6.text(), room, tellEmpty);
}

void Form18::readDoorTotals() {
  workbooks::Sheet s = sheet(workbooks::loadsheet::WindowDoor);
  for (int i = 0; i < 3; ++i) doorTotals[static_cast<std::size_t>(i)] = formatText(s.cells(160 + i, 7).text(), "0.0");
}

std::string Form18::doorTotalLine() const { return lines::doorTotal(doorTotals[0], doorTotals[1], doorTotals[2]); }

void Form18::Command18_Click() {
  workbooks::CalculationWorkbook& wb = program().form<Form8>().OLE2.object();
  workbooks::Sheet s = wb.sheet(workbooks::loadsheet::WindowDoor);
  bool numeric = true;
  for (forms::TextBox* b : {&Text55, &Text56, &Text57, &Text59, &Text103, &Text104, &Text111, &Text112})
    numeric = numeric && isNumericText(b->text());
  // The room and outdoor states of the door: one the calculator cannot form
  // adds no door.
  bool roomKnown = false;
  AirStateTexts room, summer, winter;
  auto doorStates = [&] {
    return roomState(room, roomKnown) &&
           airState(program(), AirProperty::RelativeHumidity, Text103.text(), Text104.text(), summer) &&
           airState(program(), AirProperty::RelativeHumidity, Text111.text(), Text112.text(), winter);
  };
  if (!numeric) {
    program().msgBox("请输入正确参数");
  } else if (doorCount + 1 > 5) {
    program().msgBox("不能再添加");
  } else if (doorStates()) {
    const int k = ++doorCount, c = k + 1;
    const std::pair<int, std::string> inputs[] = {{130, Text55.text()}, {131, Text56.text()}, {132, Text57.text()},
                                                  {133, Combo19.text()}, {134, Text59.text()}, {135, Text11.text()}};
    for (const auto& [r, v] : inputs) s.cells(r, c).setValue(v);
    if (roomKnown) {
      s.cells(136, c).setValue(Combo17.text() == "含湿量g/kg" ? Text6.text()
                                                               : formatText(room[air::MoistureContent], "0.00"));
      s.cells(137, c).setValue(formatText(room[air::Enthalpy], "0.00"));
    }
    s.cells(138, c).setValue(formatText(summer[air::MoistureContent], "0.00"));
    s.cells(139, c).setValue(formatText(summer[air::Enthalpy], "0.00"));
    s.cells(142, c).setValue(formatText(winter[air::MoistureContent], "0.00"));
    s.cells(143, c).setValue(formatText(winter[air::Enthalpy], "0.00"));
    s.cells(140, c).setValue(Text14.text());
    s.cells(144, c).setValue(Text12.text());
    s.cells(146, c).setValue(Combo16.text());
    s.cells(147, c).setValue(Combo15.text());
    readDoorTotals();
    const std::string line =
        lines::doorLine(std::to_string(k), Combo19.text(), Combo16.text(), Combo15.text(),
                        formatText(s.cells(160, c).text(), "0.0"), formatText(s.cells(161, c).text(), "0.0"),
                        formatText(s.cells(162, c).text(), "0.0"));
    List5.setList(k, line);
    List5.setList(k + 1, doorTotalLine());
    pageTotals();
  }
  Text101.setText(formatText(s.range("G156").text(), "0"));
  wb.close();
}

void Form18::Command19_Click() {
  if (doorCount == 0) return;
  workbooks::CalculationWorkbook& wb = program().form<Form8>().OLE2.object();
  workbooks::Sheet s = wb.sheet(workbooks::loadsheet::WindowDoor);
  const int k = doorCount;
  for (int r : {130, 131, 132}) s.cells(r, k + 1).setValue(0.0);
  doorCount = k - 1;
  readDoorTotals();
  List5.removeItem(k + 1);
  List5.setList(k, doorTotalLine());
  if (doorCount == 0) List5.removeItem(1);
  pageTotals();
  Text101.setText(formatText(s.range("G156").text(), "0"));
  wb.close();
}

void Form18::Command14_Click() {
  // The winter moisture of the fresh air from the room and outdoor states:
  // one the calculator cannot form takes over nothing.
  const std::string roomMoisture = roomMoistureText();
  AirStateTexts winter;
  if (roomMoisture.empty() ||
      !airState(program(), AirProperty::RelativeHumidity, Text71.text(), Text72.text(), winter))
    return;
  Check5.setValue(1);
  Check7.setValue(1);
  Text67.setText(Text116.text());
  Text83.setText(Text118.text());
  Text82.setText(Text117.text());
  SummaryRefresh(false, false, [this, roomMoisture, winter] {
    Text129.setText(sheet(workbooks::loadsheet::WindowDoor).range("G163").text());
    Text132.setText(roomMoisture);
    Text131.setText(formatText(winter[air::MoistureContent], "0.00"));
    Text130.setText(format(val(Text51.text()) * 1.2 * (val(Text131.text()) - val(Text132.text())), "0"));
  });
}

// ---------------------------------------------------------------- summary

void Form18::SummaryRefresh(bool captionStep, bool wholeReturn, const std::function<void()>& winterPart) {
  workbooks::CalculationWorkbook& wb = program().form<Form8>().OLE2.object();
  workbooks::Sheet s = wb.sheet(workbooks::loadsheet::WindowDoor);
  auto v = [](const forms::TextBox& b) { return val(b.text()); };
  Text68.setText(forms::fullText((v(Text61) + v(Text63) + v(Text66) + v(Text67)) / 1000));
  Text68.setText(formatText(Text68.text(), "0.0"));
  Text69.setText(s.range("AX83").text());
  Text70.setText(forms::fullText((v(Text78) + v(Text64) + v(Text82) - v(Text66)) / 1000));
  Text70.setText(formatText(Text70.text(), "0.0"));
  if (captionStep) Frame7.setCaption(Text69.text() + "时总负荷");
  if (winterPart) winterPart();
  Text137[0].setText(forms::fullText(v(Text125) * v(Text113)));
  Text137[1].setText(forms::fullText(v(Text61) + v(Text63) + v(Text66)));
  // Supply air at 13 °C removes nothing from a room at 13 °C or below.
  const double t = v(Text5);
  Text137[2].setText(t > 13 ? forms::fullText(v(Text137[1]) * 3.6 / 1.001 / 1.2 / (t - 13)) : "0");
  const double supply = v(Text137[2]) >= v(Text137[0]) ? v(Text137[2]) : v(Text137[0]);
  const double back = supply - v(Text51);
  Text137[3].setText(back < 0 ? "0" : forms::fullText(back));
  const double d = v(Text137[6]);
  const double f = d < 0.1 ? 0.0005 : d < 0.3 ? 0.001 : d < 1.5 ? 0.003 : d < 5 ? 0.005 : 0.01;
  Text137[5].setText(forms::fullText((v(Text137[4]) - d) * 1.2 * f * v(Text137[3])));
  Text137[5].setText(formatText(Text137[5].text(), wholeReturn ? "0" : "0.0"));
  Text81.setText(forms::fullText(v(Text79) + v(Text65) + v(Text80) + v(Text83) + v(Text137[5])));
  wb.close();
}

void Form18::winterMoistureRule() {
  auto v = [](const forms::TextBox& b) { return val(b.text()); };
  Text133.setText(forms::fullText(v(Text127) + v(Text128) + v(Text129) + v(Text130)));
  Text133.setText(formatText(Text133.text(), "0"));
}

void Form18::Command16_Click() {
  // The project name becomes the file name: checked before anything is made.
  const std::string file = Text77.text() + "负荷计算.xlsx";
  if (!platform::acceptableName(file, false)) {
    showBasicPage();
    program().msgBox("名称含有非法字符，请重新命名");
    return;
  }
  const forms::SettingsService& settings = program().settings();
  const std::filesystem::path root = platform::nativePath(settings, platform::kDocumentRoot);
  const std::filesystem::path folder = platform::nativePath(settings, platform::kLoadExportFolder);
  std::string error;
  bool made = true;
  if (!platform::folderExists(root)) {
    made = platform::createFolder(root, &error) && platform::createFolder(folder, &error);
  } else if (platform::folderExists(folder) && platform::fileExists(folder / file)) {
    showBasicPage();
    program().msgBox("工程已存在，请重新命名");
    return;
  } else if (!platform::folderExists(folder)) {
    made = platform::createFolder(folder, &error);
  }
  if (!made) {
    program().msgBox("保存失败：无法创建文件夹");
    return;
  }
  Form26& exporter = program().form<Form26>();
  exporter.target = folder / file;
  exporter.Command1.press();
  // Only a file really written is reported and handed on.
  if (!exportStatus) {
    program().msgBox("保存失败：" + exportStatus.reason());
    return;
  }
  Label7[119].setVisible(true);
  Command7.setEnabled(true);
  Label7[119].setCaption("保存位置：" + platform::utf8(folder));
}

void Form18::Command7_Click() {
  Form12& target = program().form<Form12>();
  target.Check5.setValue(1);
  const std::pair<forms::TextBox*, std::string> values[] = {
      {&target.Text3, Text21.text()},  {&target.Text4, Text22.text()},  {&target.Text6, Text113.text()},
      {&target.Text12, Text2.text()},  {&target.Text13, Text13.text()}, {&target.Text14, Text58.text()},
      {&target.Text15, Text71.text()}, {&target.Text16, Text72.text()}, {&target.Text17, Text14.text()},
      {&target.Text18, Text12.text()}, {&target.Text43, Text23.text()}, {&target.Text44, Text51.text()},
      {&target.Text45, Text133.text()}, {&target.Text46, Text81.text()}, {&target.Text47, Text68.text()},
      {&target.Text48, Text70.text()}};
  target.Text3.setText(values[0].second);
  target.Combo2.setText(Label7[66].caption());
  for (std::size_t i = 1; i < std::size(values); ++i) values[i].first->setText(values[i].second);
  target.Text91.setText("0");
  target.show();
  applyEditionIcon(program(), target);
  hide();
  setFlag(program(), flag::Form18, false);
  setFlag(program(), flag::Form12, true);
  target.Command2.setVisible(false);
}

void Form18::saveEnablingRule() {
  if (!isNumericText(Text23.text())) return;
  const bool above = val(Text23.text()) > 0;
  Label7[64].setForeColor(above ? forms::vbButtonText : forms::vbRed);
  Command16.setEnabled(above);
}

}  // namespace aridex
