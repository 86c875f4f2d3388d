#include "kit/Form24.h"

#include <iterator>
#include <stdexcept>
#include <string>

#include "forms/layout.h"

namespace aridex {

Form24::Form24(forms::Program& p) : Form(p, "Form24") {
  forms::applyLayout(*this);  // data/layouts/Form24.txt
}

forms::TextBox& Form24::box(int n) {
  forms::TextBox* const flags[] = {&Text1,  &Text2,  &Text3,  &Text4,  &Text5,  &Text6,  &Text7,  &Text8,  &Text9,
                                   &Text10, &Text11, &Text12, &Text13, &Text14, &Text15, &Text16, &Text17, &Text18,
                                   &Text19, &Text20, &Text21, &Text22, &Text23, &Text24, &Text25, &Text26, &Text27,
                                   &Text28, &Text29, &Text30, &Text31, &Text32, &Text33, &Text34, &Text35, &Text36};
  if (n >= 1 && n <= static_cast<int>(std::size(flags))) return *flags[n - 1];
  if (n == 41) return Text41;
  throw std::logic_error("window Form24 has no flag box Text" + std::to_string(n));
}

}  // namespace aridex
