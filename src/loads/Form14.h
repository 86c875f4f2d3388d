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

  forms::ListBox List1{this, "List1"};
  forms::ListBox List2{this, "List2"};
  forms::Image Image1{this, "Image1"};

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

  forms::TextBox Text1{this, "Text1", &Frame1}, Text2{this, "Text2", &Frame1};
  forms::TextBox Text4{this, "Text4", &Frame2}, Text3{this, "Text3", &Frame2};
  forms::TextBox Text18{this, "Text18", &Frame3}, Text17{this, "Text17", &Frame3}, Text16{this, "Text16", &Frame3};
  forms::TextBox Text13{this, "Text13", &Frame4}, Text14{this, "Text14", &Frame4}, Text15{this, "Text15", &Frame4},
      Text12{this, "Text12", &Frame4};
  forms::TextBox Text11{this, "Text11", &Frame5}, Text9{this, "Text9", &Frame5}, Text8{this, "Text8", &Frame5},
      Text10{this, "Text10", &Frame5};
  forms::TextBox Text5{this, "Text5", &Frame6}, Text6{this, "Text6", &Frame6}, Text7{this, "Text7", &Frame6};
  forms::TextBox Text19{this, "Text19", &Frame7}, Text20{this, "Text20", &Frame7};
  forms::TextBox Text22{this, "Text22", &Frame8}, Text21{this, "Text21", &Frame8}, Text23{this, "Text23", &Frame8},
      Text24{this, "Text24", &Frame8};
  forms::TextBox Text26{this, "Text26", &Frame9};
  forms::TextBox Text25{this, "Text25", &Frame10};

  // Row captions beside the value boxes: Label1(n) beside TextN.
  forms::ControlArray<forms::Label> Label1{this, "Label1", std::vector<int>{}};

  forms::CommandButton Command1{this, "Command1"};
  forms::CommandButton Command2{this, "Command2"};
  forms::CommandButton Command3{this, "Command3"};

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
  void layout();
  // True when every named box holds a value; otherwise the refusal message.
  bool handOverComplete(std::initializer_list<int> boxes);
  void closeWorkbook();
  // The 32 province labels over the map, Label29 to Label60.
  std::vector<std::unique_ptr<forms::Label>> provinceLabels_;
};

}  // namespace aridex
