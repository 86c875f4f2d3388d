#pragma once
// "屋面负荷计算参数": page 2 of the roof construction catalogue, constructions
// 7 to 13 (136 lines) with the floors over an open space and between
// storeys. "上一页" turns back to page 1 (Form20). Wheel flag Form24.Text34.

#include "envelope/ConstructionPage.h"

namespace aridex {

class Form22 : public ConstructionPage {
 public:
  explicit Form22(forms::Program& p);
  forms::CommandButton Command1{this, "Command1"};
};

}  // namespace aridex
