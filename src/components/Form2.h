#pragma once
// The belt-drive window "同步带计算": the timing-belt drive that turns a
// desiccant wheel. From the wheel diameter, design speed, centre distance,
// belt pitch, motor speed and gear ratio it finds the smallest pulley whose
// wheel speed reaches the design speed (selection 1) and the one a tooth
// smaller (selection 2), with their belt lengths in whole pitches and a note
// on the drive motor. Window flag Form24 flag::Form2; closing it applies the
// close rule.

#include "forms/forms.h"

namespace aridex {

class Form2 : public forms::Form {
 public:
  explicit Form2(forms::Program& p);
  void Form_Unload(int& cancel) override;

  forms::Frame Frame1{this, "Frame1"};  // 转轮属性
  forms::Frame Frame2{this, "Frame2"};  // 皮带轮属性
  forms::Frame Frame3{this, "Frame3"};  // 皮带属性
  forms::Frame Frame4{this, "Frame4"};  // 电机属性
  forms::Frame Frame5{this, "Frame5"};  // 选型

  forms::ComboBox Combo1{this, "Combo1", &Frame1};  // wheel diameter D, mm
  forms::TextBox Text1{this, "Text1", &Frame1};     // design wheel speed, r/h
  forms::TextBox Text4{this, "Text4", &Frame1};     // centre distance C, mm
  forms::TextBox Text5{this, "Text5", &Frame2};     // belt pitch p, mm
  forms::TextBox Text2{this, "Text2", &Frame2};     // pulley teeth, selection 1
  forms::TextBox Text3{this, "Text3", &Frame2};     // pulley diameter, selection 1
  forms::TextBox Text6{this, "Text6", &Frame3};     // theoretical belt length
  forms::TextBox Text7{this, "Text7", &Frame3};     // actual belt length
  forms::ComboBox Combo2{this, "Combo2", &Frame4};  // motor speed N, r/min
  forms::ComboBox Combo3{this, "Combo3", &Frame4};  // gear ratio i
  // 选型: wheel speed, teeth, silica-gel wheel belt, self-made wheel belt;
  // selection 1 in Text8 .. Text11, selection 2 in Text12 .. Text15.
  forms::TextBox Text8{this, "Text8", &Frame5}, Text9{this, "Text9", &Frame5}, Text10{this, "Text10", &Frame5},
      Text11{this, "Text11", &Frame5}, Text12{this, "Text12", &Frame5}, Text13{this, "Text13", &Frame5},
      Text14{this, "Text14", &Frame5}, Text15{this, "Text15", &Frame5};
  forms::ControlArray<forms::Label> Label1{this, "Label1", 16};
  forms::Label Label14{this, "Label14", &Frame5};  // motor note
  forms::CommandButton Command1{this, "Command1", &Frame5};  // 计算
  forms::CommandButton Command2{this, "Command2", &Frame5};  // selection 2 (hidden)

  void Command1_Click();
  void Command2_Click();

 private:
  void updateCentreDistance();

  // The inputs and the teeth count of the last search.
  struct Drive {
    double D = 0, C = 0, p = 0, N = 0, i = 0;
    long z = 0;
  } last_;
};

}  // namespace aridex
