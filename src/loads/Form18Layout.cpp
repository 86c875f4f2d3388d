// The building load window's layout: where each control of the pages and
// the summary sits, its caption, its list and its design text, and the list
// headers.

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "kit/ShellPictures.h"
#include "loads/BuildingLoadTables.h"
#include "loads/Form18.h"
#include "loads/Form18Helpers.h"
#include "workbooks/RoomTables.h"

namespace aridex {

const char* const Form18::kEnvelopeHeader =
    "序号  围护形式  面积m2  蒸汽渗透阻  传热系数  冷负荷最大时间  冷负荷w  热负荷w  湿负荷g/h  朝向";

const char* const Form18::kWindowHeader =
    "序号 类型 窗户结构 面积㎡ 数量 最大时间 传热冷负荷w 日射冷负荷w 总冷负荷w 热负荷w 湿负荷g/h 朝向";

const char* const Form18::kDoorHeader = "序号 性质  门形式  门结构 冷负荷w 热负荷w 湿负荷g/h ";

forms::Label& Form18::caption(forms::Control* container, std::string_view text, double left, double top, double width) {
  forms::Label& l = Label7.load(nextCaption_++);
  l.setContainer(container);
  l.setCaption(text);
  l.move(left, top, width, 270);
  l.setBackStyle(0);
  l.setVisible(true);
  return l;
}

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
  for (const workbooks::CleanClass& c : workbooks::cleanClassTable()) Combo18.addItem(c.name);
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
  forms::OptionButton* orient[10] = {&Option4, &Option5,  &Option6,  &Option7,  &Option8,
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
  Label12.setForeColor(forms::kColorRed);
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
  forms::Label& rule =
      caption(f15, "新风量应满足：1.人数*30m3/h(洁净房为：人数*40m3/h)  2.保证房间要求的正压  3.标准换气次数风量的", 90,
              210, 4350);
  rule.setWordWrap(true);
  rule.setHeight(600);
  caption(f15, "10%（单向流房间为5%）    三者中的最大值+排风风量", 90, 840, 4350);
  const char* airCaps[12] = {"单人风量m3/h", "人员需要新风量CMH", "围护泄露CMH",  "窗户泄漏CMH",
                             "门泄漏CMH",    "房间体积m3",        "换气量10%CMH", "排风量CMH",
                             "新风量CMH",    "新风冷负荷w",       "新风热负荷w",  "新风湿负荷g/h"};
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
  auto group = [&](forms::CheckBox& check, const char* text,
                   std::initializer_list<std::pair<const char*, TextBox*>> boxes) {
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
  group(Check2, "墙体屋面",
        {{"总面积m2", &Text60}, {"总冷负荷w", &Text61}, {"总热负荷w", &Text78}, {"总湿负荷g/h", &Text79}});
  group(Check3, "外窗天窗",
        {{"总面积m2", &Text62}, {"总冷负荷w", &Text63}, {"总热负荷w", &Text64}, {"总湿负荷g/h", &Text65}});
  group(Check4, "人体设备", {{"总冷负荷w", &Text66}, {"总湿负荷g/h", &Text80}});
  group(Check5, "新风门户",
        {{"总冷负荷w", &Text67}, {"总湿负荷g/h", &Text83}, {"总热负荷w", &Text82}, {"回风湿负荷g/h", &Text137[5]}});
  group(Check7, "合计",
        {{"总冷负荷kw", &Text68}, {"冷负荷时间", &Text69}, {"总热负荷kw", &Text70}, {"总湿负荷g/h", &Text81}});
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
      {"围护窗户冬季湿负荷", &Text127},    {"人体设备冬季湿负荷", &Text128},  {"门冬季湿负荷", &Text129},
      {"新风冬季湿负荷", &Text130},        {"冬季新风含湿量g/kg", &Text131},  {"房间含湿量g/kg", &Text132},
      {"冬季总产湿量g", &Text133},         {"换气次数送风量m3", &Text137[0]}, {"房间冷负荷w", &Text137[1]},
      {"冷负荷最小送风量m3", &Text137[2]}, {"回风量m3", &Text137[3]},         {"夏季外界含湿量g/kg", &Text137[4]},
      {"室内含湿量g/kg", &Text137[6]}};
  int i = 0;
  for (auto [cap, box] : scratch) {
    row(nullptr, cap, *box, 15000, 60 + 330 * i++, 2000, 900);
    box->setText("0");
  }
  for (int k : Text137.indices()) Text137[k].setVisible(true);
}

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
  for (const std::string& a : workbooks::activityLevels()) Combo7.addItem(a);
  Combo7.setText("轻度活动(商店行走轻度劳动)");
  row(&Frame9, "工作场合", Combo8, 120, 900, 780, 1500);
  for (const buildingload::Workplace& w : buildingload::workplaces()) Combo8.addItem(w.name);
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
  for (forms::Control* c :
       std::initializer_list<forms::Control*>{&Combo9[0], &Combo9[1], lampLabels_[0], lampLabels_[1]})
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
    for (const buildingload::Appliance& a : buildingload::appliances()) slots[i]->addItem(a.name);
    slots[i]->setText("无");
  }

  // The fuel's caption and choice whole beside the fuel boxes.
  row(&Frame13, "化学用量 m3(kg)/h", Text37, 120, 230, 2010, 555);
  row(&Frame13, "单位热/湿量 w-g/m3(kg)", Text38, 120, 520, 2010, 555);
  Text90.move(2715, 520, 555, 300);
  row(&Frame13, "燃料用量m3(kg)/h", Text39, 120, 810, 2010, 555);
  row(&Frame13, "燃料种类", Combo14, 2715, 810, 735, 915);
  for (const buildingload::Fuel& fuel : buildingload::fuels()) Combo14.addItem(fuel.name);
  Combo14.setText("天然气");

  const char* food[5] = {"就餐人数", "水面积m2", "水温℃", "其他冷负荷w", "其他湿负荷g/h"};
  TextBox* foodBoxes[5] = {&Text40, &Text41, &Text42, &Text43, &Text86};
  for (int i = 0; i < 5; ++i) row(&Frame17, food[i], *foodBoxes[i], 120 + 1740 * i, 260, 1260, 460);
  for (TextBox* b :
       {&Text27, &Text28, &Text29, &Text30, &Text31, &Text32, &Text33, &Text34, &Text35, &Text36, &Text87, &Text88,
        &Text89, &Text91, &Text37, &Text38, &Text90, &Text39, &Text40, &Text41, &Text42, &Text43, &Text86})
    b->setText("0");

  const char* results[12] = {"人体冷负荷w", "工艺电子设备w",   "化学、燃烧w",       "照明冷负荷w",
                             "室内器具w",   "食物、水、其他w", "冷负荷合计w",       "人体湿负荷g/h",
                             "化学燃烧g/h", "室内器具g/h",     "食物、水、其他g/h", "湿负荷合计g/h"};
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
  const std::pair<TextBox*, const char*> initial[] = {{&Text55, "1.2"},  {&Text56, "3"},    {&Text57, "1"},
                                                      {&Text59, "5"},    {&Text103, "103"}, {&Text104, "104"},
                                                      {&Text111, "111"}, {&Text112, "112"}};
  for (auto [box, text] : initial) box->setText(text);
  List5.move(120, 2000, 4120, 1230);
  {
    forms::Font small = List5.font();
    small.size = 7.5;
    List5.setFont(small);
  }
  List5.addItem(kDoorHeader);
}

}  // namespace aridex
