#pragma once
// The weather look-up "各地气象参数查询": a province in List1 (or by its label
// on the map), a station in List2, the station's 26 design values in Text1 to
// Text26, and three "确定" buttons at one place that hand the outdoor
// conditions on: Command1 to Form12 (visible at design), Command2 to Form18
// and Command3 to Form33 (both hidden at design); the topmost visible one
// takes the click. The launchers show or hide Command1 and Command2. Window
// flag Form24.Text5.

#include <memory>
#include <vector>

#include "forms/forms.h"

namespace aridex {

class Form14 : public forms::Form {
 public:
  explicit Form14(forms::Program& p);
  void Form_Load() override;
  void Form_Unload(int& cancel) override;

  // The text shown for a value the station table does not hold.
  static constexpr const char* kNoValue = "暂无";

  forms::ListBox List1{this, "List1"};  // provinces; a click fills List2 with the province's stations
  forms::ListBox List2{this, "List2"};  // stations of the province; a click looks the station up
  forms::Image Image1{this, "Image1"};  // the province map under the province labels

  forms::Frame Frame1{this, "Frame1"};    // 站台位置
  forms::Frame Frame2{this, "Frame2"};    // 大气压Pa
  forms::Frame Frame3{this, "Frame3"};    // 室外计算相对湿度%
  forms::Frame Frame4{this, "Frame4"};    // 夏季室外计算干球温度℃
  forms::Frame Frame5{this, "Frame5"};    // 冬季室外计算干球温度℃
  forms::Frame Frame6{this, "Frame6"};    // 室外平均风速m/s
  forms::Frame Frame7{this, "Frame7"};    // 极端天气温度℃
  forms::Frame Frame8{this, "Frame8"};    // 设计计算用采暖期天数及平均温度℃
  forms::Frame Frame9{this, "Frame9"};    // 冬季日照率%
  forms::Frame Frame10{this, "Frame10"};  // 夏季空气调节室外计算湿球温度(℃)

  // The station's design values, each beside its Label1 caption, written by
  // List2_Click from the station table with one decimal, or kNoValue where
  // the table holds none (an extreme temperature of 0 included). The user
  // may complete a box; the "确定" buttons hand the boxes named on to the
  // window they serve and refuse a box without a number.
  forms::TextBox Text1{this, "Text1", &Frame1},     // 北 纬 (to Form18)
      Text2{this, "Text2", &Frame1};                // 东 经 (to Form18)
  forms::TextBox Text4{this, "Text4", &Frame2},     // 冬 季 pressure Pa
      Text3{this, "Text3", &Frame2};                // 夏 季 pressure Pa
  forms::TextBox Text18{this, "Text18", &Frame3},   // 冬季最冷月平均 % (to Form12, Form18, Form33)
      Text17{this, "Text17", &Frame3},              // 夏季最热月平均 % (to Form12, Form33)
      Text16{this, "Text16", &Frame3};              // 夏季最热月14时平均 % (to Form18)
  forms::TextBox Text13{this, "Text13", &Frame4},   // 通风 ℃
      Text14{this, "Text14", &Frame4},              // 空气调节 ℃, the summer outdoor dry bulb (to all three)
      Text15{this, "Text15", &Frame4},              // 空气调节日平均 ℃
      Text12{this, "Text12", &Frame4};              // 计算日较差 ℃
  forms::TextBox Text11{this, "Text11", &Frame5},   // 通风 ℃
      Text9{this, "Text9", &Frame5},                // 空气调节 ℃, the winter outdoor dry bulb (to all three)
      Text8{this, "Text8", &Frame5},                // 最低日平均 ℃
      Text10{this, "Text10", &Frame5};              // 采暖 ℃
  forms::TextBox Text5{this, "Text5", &Frame6},     // 冬季最多风向平均 m/s
      Text6{this, "Text6", &Frame6},                // 夏季平均风速 m/s (to Form12, Form18)
      Text7{this, "Text7", &Frame6};                // 冬季平均风速 m/s (to Form12, Form18)
  forms::TextBox Text19{this, "Text19", &Frame7},   // 极端最低气温 ℃
      Text20{this, "Text20", &Frame7};              // 极端最高气温 ℃
  forms::TextBox Text22{this, "Text22", &Frame8},   // 日均温度≤+5℃的天数
      Text21{this, "Text21", &Frame8},              // 日均温度≤+5℃的平均温度 ℃
      Text23{this, "Text23", &Frame8},              // 日均温度≤+8℃的天数
      Text24{this, "Text24", &Frame8};              // 日均温度≤+8℃的平均温度 ℃
  forms::TextBox Text26{this, "Text26", &Frame9};   // 冬季日照率 %
  forms::TextBox Text25{this, "Text25", &Frame10};  // 空气调节计算湿球温度 ℃

  // Row captions beside the value boxes: Label1(n) beside TextN.
  forms::ControlArray<forms::Label> Label1{this, "Label1", std::vector<int>{}};

  // The three "确定" at one place; each hides this window and hands over.
  forms::CommandButton Command1{this, "Command1"};  // to Form12's outdoor set, showing Form12
  forms::CommandButton Command2{this, "Command2"};  // to Form18's site and outdoor boxes, hidden at design
  forms::CommandButton Command3{this, "Command3"};  // to Form33's outdoor boxes, hidden at design

  // The province label LabelN (29 to 60).
  forms::Label& provinceLabel(int n);
  // The value box TextN (1 to 26).
  forms::TextBox& valueBox(int n);

  void List1_Click();
  void List2_Click();
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();

 private:
  // True when every named box holds a value; otherwise the refusal message.
  bool handOverComplete(std::initializer_list<int> boxes);
  void closeWorkbook();
  // The 32 province labels over the map, Label29 to Label60.
  std::vector<std::unique_ptr<forms::Label>> provinceLabels_;
};

}  // namespace aridex
