// Showing and repainting a window of 300 controls with the Qt view
// (offscreen unless a platform is set).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "desktop/DesktopView.h"
#include "support/headless.h"

namespace {

QApplication& app() {
  static int argc = 1;
  static char name[] = "bench_desktop";
  static char* argv[] = {name, nullptr};
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* a = new QApplication(argc, argv);
  return *a;
}

// 100 boxes, 150 labels, 40 buttons, 10 lists of 20 lines.
class Big : public forms::Form {
 public:
  explicit Big(forms::Program& p) : Form(p, "Big") {
    setCaption("三百个控件");
    setBorderStyle(forms::FixedSingle);
    setClientSize(18000, 12000);
    for (int i = 0; i < 100; ++i) {
      Text[i].move(120 + (i % 10) * 1500, 120 + (i / 10) * 360, 1400, 300);
      Text[i].setText(std::to_string(i * 1.25));
    }
    for (int i = 0; i < 150; ++i) {
      Label[i].move(120 + (i % 10) * 1500, 3900 + (i / 10) * 300, 1400, 270);
      Label[i].setCaption("参数" + std::to_string(i));
    }
    for (int i = 0; i < 40; ++i) {
      Command[i].move(120 + (i % 10) * 1500, 8500 + (i / 10) * 420, 1400, 375);
      Command[i].setCaption("计算" + std::to_string(i));
    }
    for (int i = 0; i < 10; ++i) {
      List[i].move(120 + i * 1500, 10300, 1400, 1500);
      for (int k = 0; k < 20; ++k) List[i].addItem("第" + std::to_string(k) + "行  数值");
    }
  }
  forms::ControlArray<forms::TextBox> Text{this, "Text", 100};
  forms::ControlArray<forms::Label> Label{this, "Label", 150};
  forms::ControlArray<forms::CommandButton> Command{this, "Command", 40};
  forms::ControlArray<forms::ListBox> List{this, "List", 10};
};

struct Desk {
  Desk() {
    app();
    view = std::make_shared<desktop::DesktopView>();
    program = std::make_unique<forms::Program>(forms::ProgramServices{
        std::make_shared<testsupport::ScriptedDialogs>(), view, view, std::make_shared<testsupport::RecordingProcess>(),
        std::make_shared<testsupport::MapSettings>()});
    view->setProgram(program.get());
  }
  ~Desk() {
    program.reset();
    view.reset();
  }
  std::shared_ptr<desktop::DesktopView> view;
  std::unique_ptr<forms::Program> program;
};

// Load, build every widget, show and paint once.
void BM_ShowWindowOf300Controls(benchmark::State& state) {
  for (auto _ : state) {
    Desk d;
    Big& f = d.program->form<Big>();
    f.show();
    QWidget* w = d.view->windowOf(f);
    w->repaint();
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(w);
  }
}
BENCHMARK(BM_ShowWindowOf300Controls)->Unit(benchmark::kMillisecond);

// Paint the whole shown window again.
void BM_RepaintWindowOf300Controls(benchmark::State& state) {
  Desk d;
  Big& f = d.program->form<Big>();
  f.show();
  QWidget* w = d.view->windowOf(f);
  QCoreApplication::processEvents();
  for (auto _ : state) w->repaint();
}
BENCHMARK(BM_RepaintWindowOf300Controls)->Unit(benchmark::kMillisecond);

// Write all 100 boxes and 150 labels, then bring the widgets up to date.
void BM_UpdateAllTextsOf300Controls(benchmark::State& state) {
  Desk d;
  Big& f = d.program->form<Big>();
  f.show();
  QWidget* w = d.view->windowOf(f);
  QCoreApplication::processEvents();
  long n = 0;
  for (auto _ : state) {
    ++n;
    for (int i = 0; i < 100; ++i) f.Text[i].setText(std::to_string(n + i));
    for (int i = 0; i < 150; ++i) f.Label[i].setCaption(std::to_string(n * i));
    d.view->flush();
    w->repaint();
  }
}
BENCHMARK(BM_UpdateAllTextsOf300Controls)->Unit(benchmark::kMillisecond);

}  // namespace
