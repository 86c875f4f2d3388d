#pragma once
// "墙体符合计算参数": page 1 of the wall construction catalogue, groups 1 to
// 26 (243 lines). "下一页" turns to page 2 (Form21); a second, clipped
// "下一页" inside the table below its lower edge is reached only by the
// keyboard and does the same. Wheel flag Form24.Text31.

#include "envelope/ConstructionPage.h"

namespace aridex {

class Form19 : public ConstructionPage {
 public:
  explicit Form19(forms::Program& p);
  forms::CommandButton Command1{this, "Command1", &Picture1};
  forms::CommandButton Command2{this, "Command2"};
};

}  // namespace aridex
