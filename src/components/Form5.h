#pragma once
// The process-air pressure window "处理风压计算": the static pressure the
// process fan must deliver, the sum of the pressure drops on the process air
// path and the external static pressure, for a low-dew-point system (two
// fans), a single-wheel or a double-wheel combined system. The resistance
// window hands its filter and coil resistances over into eight of the boxes
// and "上一页" goes back to it. Window flag Form24 flag::Form5; closing it
// applies the close rule.

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "forms/forms.h"

namespace aridex {

// What the resistance window hands over, as its box texts: the final
// resistances of the front, middle and rear filter rows (its Text3, Text6,
// Text9) and the coil resistances of 前表冷, 中表冷, 后表冷, 前加热 and 后加热
// (its Text18 to Text22).
struct ResistanceHandOver {
  std::string frontFilter, middleFilter, rearFilter;
  std::array<std::string, 5> coil;
};

class Form5 : public forms::Form {
 public:
  explicit Form5(forms::Program& p);
  void Form_Unload(int& cancel) override;

  // Pressure drops, Pa (the window shows no unit; captions in Label1[1] ..
  // Label1[12] above them). The resistance window's hand-over writes the
  // filter and coil boxes from the boxes noted.
  forms::TextBox Text1{this, "Text1"},  // 粗效过滤终阻: front filter final resistance (from Form3.Text3)
      Text2{this, "Text2"},             // 前表冷风阻: front cooling coil (from Form3.Text18)
      Text3{this, "Text3"},             // 中效过滤终阻: middle filter final resistance (from Form3.Text6)
      Text4{this, "Text4"},             // 前转轮处理压降: front wheel, process side
      Text5{this, "Text5"},             // 中表冷风阻: middle cooling coil (from Form3.Text19)
      Text6{this, "Text6"},             // 后过滤终阻: rear filter final resistance (from Form3.Text9)
      Text7{this, "Text7"},             // 后转轮处理压降: rear wheel, process side
      Text8{this, "Text8"},             // 后表冷风阻: rear cooling coil (from Form3.Text20)
      Text9{this, "Text9"},             // 机外余压: external static pressure
      Text10{this, "Text10"},           // Purge压差: purge pressure difference
      Text11{this, "Text11"},           // 前加热风阻: front heating coil (from Form3.Text21)
      Text12{this, "Text12"};           // 后加热风阻: rear heating coil (from Form3.Text22)
  // Item n is the caption of Textn.
  forms::ControlArray<forms::Label> Label1{this, "Label1", std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};
  forms::Label Label13{this, "Label13"};  // 一级风机静压(PA), caption of Label15
  forms::Label Label14{this, "Label14"};  // 二级风机静压(PA), caption of Label16
  forms::Label Label15{this, "Label15"};  // static pressure of the first (or only) process fan, Pa
  forms::Label Label16{this, "Label16"};  // static pressure of the second process fan (低露点系统), Pa
  forms::Label Label17{this, "Label17"};  // 如果选择一个风机，则风压为：<Label15 + Label16>PA (低露点系统)
  forms::Frame Frame1{this, "Frame1"};    // 系统类型
  forms::OptionButton Option1{this, "Option1", &Frame1};  // 低露点系统 (two process fans)
  forms::OptionButton Option2{this, "Option2", &Frame1};  // 单转轮组合系统
  forms::OptionButton Option3{this, "Option3", &Frame1};  // 双转轮组系统
  forms::CommandButton Command1{this, "Command1"};        // 计算
  // "上一页" back to the resistance window; shown only after a hand-over.
  forms::CommandButton Command2{this, "Command2"};

  forms::TextBox& box(int n);

  void Command1_Click();
  void Command2_Click();
  void Option1_Click();
  void Option2_Click();
  void Option3_Click();

 private:
};

// The hand-over of the resistance window's "静压计算将过滤和盘管参数导入风机":
// the resistance window hidden and its flag "0", this window shown (edition
// icon) with its flag "1", the eight texts written unchanged into Text1,
// Text3, Text6 (filters) and Text2, Text5, Text8, Text11, Text12 (coils), and
// "上一页" shown. The other boxes, the system type and the results stay.
void importResistances(forms::Program& p, forms::Form& resistanceWindow, const ResistanceHandOver& r);

// The input check of the two fan-pressure windows: every box, hidden and
// disabled ones included, must hold a number; otherwise "请输入正确参数" is
// shown and nothing is returned. The boxes' numbers in their order.
std::optional<std::vector<double>> readPressures(forms::Program& p, const std::vector<const forms::TextBox*>& boxes);
// A sum beyond the range of a number is refused with the same message.
bool finiteOrRefuse(forms::Program& p, std::initializer_list<double> sums);

}  // namespace aridex
