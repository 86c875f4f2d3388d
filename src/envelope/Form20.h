#pragma once
// "屋面负荷计算参数": page 1 of the roof construction catalogue, constructions
// 1 to 6 (204 lines). "下一页" turns to page 2 (Form22). Wheel flag
// Form24.Text32.

#include "envelope/ConstructionPage.h"

namespace aridex {

class Form20 : public ConstructionPage {
 public:
  explicit Form20(forms::Program& p);
  forms::CommandButton Command1{this, "Command1"};
};

}  // namespace aridex
