#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "support/headless.h"

namespace {

class Small : public forms::Form {
 public:
  explicit Small(forms::Program& p) : Form(p, "Small") {
    Text1.onChange = [this] { ++changes; };
    Command1.onClick = [this] { ++clicks; };
  }
  forms::TextBox Text1{this, "Text1"};
  forms::CommandButton Command1{this, "Command1"};
  long changes = 0, clicks = 0;
};

class Big : public forms::Form {
 public:
  explicit Big(forms::Program& p) : Form(p, "Big") {
    Text.onChange([this](int) { ++changes; });
  }
  forms::ControlArray<forms::TextBox> Text{this, "Text", 100};
  forms::ControlArray<forms::Label> Label{this, "Label", 150};
  forms::ControlArray<forms::CommandButton> Command{this, "Command", 50};
  long changes = 0;
};

void BM_TextWriteRunsChange(benchmark::State& state) {
  testsupport::HeadlessProgram h;
  Small& f = h.program().form<Small>();
  const std::string a = "12.3456", b = "12.3457";
  bool flip = false;
  for (auto _ : state) {
    f.Text1.setText(flip ? a : b);
    flip = !flip;
  }
  benchmark::DoNotOptimize(f.changes);
}
BENCHMARK(BM_TextWriteRunsChange);

void BM_ButtonPress(benchmark::State& state) {
  testsupport::HeadlessProgram h;
  Small& f = h.program().form<Small>();
  for (auto _ : state) f.Command1.press();
  benchmark::DoNotOptimize(f.clicks);
}
BENCHMARK(BM_ButtonPress);

void BM_CreateWindowOf300Controls(benchmark::State& state) {
  testsupport::HeadlessProgram h;
  for (auto _ : state) {
    h.program().form<Big>();
    h.program().unload<Big>();
    h.program().collect();
  }
}
BENCHMARK(BM_CreateWindowOf300Controls)->Unit(benchmark::kMicrosecond);

}  // namespace
