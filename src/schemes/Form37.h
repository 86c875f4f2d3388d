#pragma once
// The project store "方案汇总及文件导出". Text4 (hidden, beside the label
// "是否为导入工程") reads "1" in document mode, in which an existing project
// is opened to produce the technical document and is not changed; the
// buttons "保存工程", "添加工程" and "删除工程" are enabled exactly while it
// reads "0". Window flag Form24.Text18. Closing it shows the start-up
// window's unit-selection entry again and applies the close rule.

#include "forms/forms.h"

namespace aridex {

class Form37 : public forms::Form {
 public:
  explicit Form37(forms::Program& p);
  void Form_Load() override;
  void Form_Unload(int& cancel) override;

  forms::CommandButton Command1{this, "Command1"};
  forms::CommandButton Command2{this, "Command2"};
  forms::CommandButton Command7{this, "Command7"};
  // "生成新工程" (hidden): the end of the scheme snapshot chain.
  forms::CommandButton Command5{this, "Command5"};
  forms::Label Label4{this, "Label4"};
  forms::TextBox Text4{this, "Text4"};

 private:
  void Text4_Change();
  void Command5_Click();
};

}  // namespace aridex
