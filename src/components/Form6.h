#pragma once
// The regeneration-air pressure window "再生风压计算": the static pressure the
// regeneration fan must deliver, the sum of the pressure drops of the
// components that the chosen heating mode and system type contain. Window
// flag Form24 flag::Form6; closing it applies the close rule.

#include "forms/forms.h"

namespace aridex {

class Form6 : public forms::Form {
 public:
  explicit Form6(forms::Program& p);
  void Form_Unload(int& cancel) override;

  // Pressure drops of the regeneration air path, Pa (the window shows no
  // unit; captions in Label1[1] .. Label1[10] above them).
  forms::TextBox Text1{this, "Text1"},  // 再生过滤: regeneration filter
      Text2{this, "Text2"},             // 一级电加热: first-stage electric heater
      Text3{this, "Text3"},             // 一级蒸汽/热水加热: first-stage steam or hot-water heater
      Text4{this, "Text4"},             // 前转轮再生压降: front wheel, regeneration side
      Text5{this, "Text5"},             // 静压箱管道风阻: plenum and ducts
      Text6{this, "Text6"},             // 二级电加热: second-stage electric heater
      Text7{this, "Text7"},             // 二级蒸汽/热水加热: second-stage steam or hot-water heater
      Text8{this, "Text8"},             // 后转轮再压降: rear wheel, regeneration side
      Text9{this, "Text9"},             // 机外余压: external static pressure
      Text10{this, "Text10"};           // 换热器风阻: heat exchanger
  // Item n is the caption of Textn.
  forms::ControlArray<forms::Label> Label1{this, "Label1", std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}};
  forms::Label Label11{this, "Label11"};  // 再生风机静压, caption of Label12
  forms::Label Label12{this, "Label12"};  // regeneration fan static pressure: the sum of the boxes in use, Pa
  forms::Frame Frame1{this, "Frame1"};    // 加热方式: heating mode
  forms::OptionButton Option1{this, "Option1", &Frame1};  // 电加热
  forms::OptionButton Option2{this, "Option2", &Frame1};  // 热水/蒸汽加热
  forms::OptionButton Option3{this, "Option3", &Frame1};  // 电、热水/蒸汽共用
  forms::Frame Frame2{this, "Frame2"};                    // 系统类型: system type
  forms::OptionButton Option4{this, "Option4", &Frame2};  // 低露点系统
  forms::OptionButton Option5{this, "Option5", &Frame2};  // 单转轮组合系统
  forms::OptionButton Option6{this, "Option6", &Frame2};  // 双转轮组合系统
  forms::CommandButton Command1{this, "Command1"};        // 计算

  forms::TextBox& box(int n);

  void Command1_Click();
  void heatingModeChosen(int option);  // Option1_Click .. Option3_Click
  void systemTypeChosen(int option);   // Option4_Click .. Option6_Click

 private:
  // Enables a box with its group's background, or disables it on menu text.
  void setBox(int n, bool enabled);
  void secondStage();
};

}  // namespace aridex
