#pragma once
// "保存数据": the hidden window of the load export. Text1 takes the export
// date; Command1 ("保存负荷计算数据") writes the load export workbook of the
// building load window and unloads the window. Never shown.

#include <filesystem>

#include "forms/forms.h"
#include "platform/spreadsheet/xlsx.h"

namespace aridex {

class Form26 : public forms::Form {
 public:
  explicit Form26(forms::Program& p);
  forms::TextBox Text1{this, "Text1"};
  forms::CommandButton Command1{this, "Command1"};
  // The file the export writes (set by the caller before the press).
  std::filesystem::path target;
};

}  // namespace aridex
