// Pictures of the air-state window with states A and B and their mixture,
// and of the t-d chart with the mixture plotted and with a clicked point, as
// the user sees them,
// written as PNG.
//
//   QT_QPA_PLATFORM=offscreen chart_pictures <folder>
//   -> <folder>/air-state-window.png, <folder>/td-chart-mixing.png,
//      <folder>/td-chart-point.png

#include <filesystem>

#include "kit/WindowFlags.h"
#include "psychro/Form25.h"
#include "psychro/Form41.h"
#include "support/window_pictures.h"

namespace {

void give(forms::ControlArray<forms::CheckBox>& check, forms::ControlArray<forms::TextBox>& input, int i,
          const char* a, int j, const char* b) {
  check[i].setValue(1);
  check[j].setValue(1);
  input[i].setText(a);
  input[j].setText(b);
}

}  // namespace

int main(int argc, char** argv) {
  const auto folder = testsupport::pictureFolder(argc, argv);
  if (!folder) return 2;
  const std::filesystem::path& out = *folder;
  testsupport::PictureProgram pictures(argc, argv, "aridex-chart-pictures");
  forms::Program& program = pictures.program();

  auto& calc = program.form<aridex::Form25>();
  calc.show();
  aridex::setFlag(program, aridex::flag::Form25, true);
  // Outdoor air in summer and return air, mixed 1 : 2.
  give(calc.Check1, calc.Text1, 0, "34", 3, "60");
  give(calc.Check2, calc.Text4, 0, "24", 3, "50");
  calc.Text3[1].setText("2000");
  calc.Command5.press();
  bool ok = pictures.save(calc, out / "air-state-window.png");

  calc.Command6.press();
  auto& chart = program.form<aridex::Form41>();
  ok = pictures.save(chart, out / "td-chart-mixing.png") && ok;

  // A click in the single-point mode at 25 °C and 10 g/kg.
  chart.Check1.setValue(0);
  chart.Picture1.userMouse(1, 0, 0, chart.Picture1.toTwipsX(10), chart.Picture1.toTwipsY(25));
  chart.Picture1.userMouse(0, forms::kLeftButton, 0, chart.Picture1.toTwipsX(10), chart.Picture1.toTwipsY(25));
  ok = pictures.save(chart, out / "td-chart-point.png") && ok;

  return ok ? 0 : 1;
}
