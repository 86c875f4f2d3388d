#include <iostream>

#include "form15_fixture.h"

namespace aridex::form15test {
namespace {

class WholeRun : public LowDewPoint {};

TEST_F(WholeRun, Dump) {
  useFixture();
  Form12& f = handbookRoad(2);
  f.Check1.setValue(std::getenv("FRESH") ? 1 : 0);
  route();
  for (auto& m : h.dialogs().messages()) std::cout << "MSG " << m.text << "\n";
  Form15& w = window();
  std::cout << "status " << w.Label49[0].caption() << " progress " << w.ProgressBar1.value() << "\n";
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 15; ++c) std::cout << cell(c, r) << " | ";
    std::cout << "\n";
  }
  for (int p = 1; p <= 17; ++p) {
    int b[5] = {11 + p, 27 + p, 43 + p, 59 + p, 75 + p};
    if (p == 17) { b[0] = 129; b[1] = 133; b[2] = 134; b[3] = 135; b[4] = 136; }
    std::cout << p << ": ";
    for (int q : b) std::cout << box(q) << " ";
    std::cout << "\n";
  }
  for (int n = 1; n <= 11; ++n) std::cout << box(n) << " ";
  std::cout << "\n";
  for (int n = 92; n <= 143; ++n) std::cout << n << "=" << box(n) << " ";
  std::cout << "\n";
  for (int i = 0; i < w.List1.listCount(); ++i) std::cout << w.List1.list(i) << "\n";
}

}  // namespace
}  // namespace aridex::form15test
