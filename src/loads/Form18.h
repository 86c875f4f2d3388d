#pragma once
// The building load window "负荷计算". Window flag Form24 flag::Form18; closing it applies
// the close rule.

#include "forms/forms.h"

namespace aridex {

class Form18 : public forms::Form {
 public:
  explicit Form18(forms::Program& p);
  void Form_Unload(int& cancel) override;
  void Form_Load() override;

  // Stored defaults, taken into the window at load.
  forms::TextBox Text107{this, "Text107"};
  forms::TextBox Text108{this, "Text108"};
  forms::TextBox Text109{this, "Text109"};
  forms::TextBox Text110{this, "Text110"};
  double default107 = 0, default108 = 0, default109 = 0, default110 = 0;

  // The place and its outdoor design values, written by the weather look-up.
  forms::TextBox Text1{this, "Text1"};    // province
  forms::TextBox Text2{this, "Text2"};    // station
  forms::TextBox Text3{this, "Text3"};    // latitude
  forms::TextBox Text4{this, "Text4"};    // longitude
  forms::TextBox Text13{this, "Text13"};  // 夏季空调计算温度℃
  forms::TextBox Text58{this, "Text58"};  // 夏季空调计算湿度%
  forms::TextBox Text71{this, "Text71"};  // 冬季空调计算温度℃
  forms::TextBox Text72{this, "Text72"};  // 冬季空调计算湿度%
  forms::TextBox Text14{this, "Text14"};  // 夏季平均风速m/s
  forms::TextBox Text12{this, "Text12"};  // 冬季平均风速m/s
  forms::CommandButton Command1{this, "Command1"};

 private:
  void Command1_Click();
};

}  // namespace aridex
