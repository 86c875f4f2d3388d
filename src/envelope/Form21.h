#pragma once
// "墙体负荷计算参数": page 2 of the wall construction catalogue, groups 27 to
// 37 (92 lines, the sandwich panels with three-decimal K). "上一页" turns back
// to page 1 (Form19). Wheel flag Form24.Text33.

#include "envelope/ConstructionPage.h"

namespace aridex {

class Form21 : public ConstructionPage {
 public:
  explicit Form21(forms::Program& p);
  forms::CommandButton Command1{this, "Command1"};
};

}  // namespace aridex
