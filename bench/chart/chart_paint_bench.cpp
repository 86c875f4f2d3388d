// The desktop paint of the t-d chart's display list: one pass over the
// whole list into the picture's image (what a redraw costs on screen), and
// a redraw (XY) followed by that paint, as one frame, and the same frame
// through the desktop view with the shown window.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "desktop/DesktopView.h"
#include "psychro/Form41.h"
#include "support/headless.h"

namespace {

void app() {
  static int argc = 1;
  static char name[] = "bench_chart_paint";
  static char* argv[] = {name, nullptr};
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (!qApp) new QApplication(argc, argv);
}

QSize pictureSize(const aridex::Form41& chart) {
  return {desktop::px(chart.Picture1.width()), desktop::px(chart.Picture1.height())};
}

void BM_ChartPaint(benchmark::State& state) {
  app();
  testsupport::HeadlessProgram h;
  aridex::Form41& chart = h.program().form<aridex::Form41>();
  QImage image(pictureSize(chart), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    image.fill(Qt::transparent);
    desktop::renderDisplayList(image, chart.Picture1.displayList());
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_ChartPaint)->Unit(benchmark::kMillisecond);

void BM_ChartRedrawAndPaint(benchmark::State& state) {
  app();
  testsupport::HeadlessProgram h;
  aridex::Form41& chart = h.program().form<aridex::Form41>();
  const QSize size = pictureSize(chart);
  for (auto _ : state) {
    chart.XY();
    const QImage& image = desktop::displayListImage(chart.Picture1, size);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_ChartRedrawAndPaint)->Unit(benchmark::kMillisecond);

// The whole frame on the desktop: the shown chart redrawn, the view brought
// up to date and the picture (with the controls lying on it) repainted.
void BM_ChartRedrawOnDesktop(benchmark::State& state) {
  app();
  auto view = std::make_shared<desktop::DesktopView>();
  auto program = std::make_unique<forms::Program>(forms::ProgramServices{
      std::make_shared<testsupport::ScriptedDialogs>(), view, view, std::make_shared<testsupport::RecordingProcess>(),
      std::make_shared<testsupport::MapSettings>()});
  view->setProgram(program.get());
  aridex::Form41& chart = program->form<aridex::Form41>();
  chart.show();
  view->flush();
  QWidget* picture = view->widgetOf(chart.Picture1);
  for (auto _ : state) {
    chart.XY();
    view->flush();
    picture->repaint();
    benchmark::DoNotOptimize(picture);
  }
  program.reset();
  view.reset();
}
BENCHMARK(BM_ChartRedrawOnDesktop)->Unit(benchmark::kMillisecond);

}  // namespace
