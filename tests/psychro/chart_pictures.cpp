// Pictures of the air-state window with states A and B and their mixture,
// and of the t-d chart with the mixture plotted and with a clicked point, as
// the user sees them,
// written as PNG.
//
//   QT_QPA_PLATFORM=offscreen chart_pictures <folder>
//   -> <folder>/air-state-window.png, <folder>/td-chart-mixing.png,
//      <folder>/td-chart-point.png

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "desktop/Desktop.h"
#include "platform/pictures.h"
#include "platform/settings.h"
#include "psychro/Form25.h"
#include "psychro/Form41.h"
#include "shell/WindowFlags.h"

namespace {

bool save(forms::Program& program, forms::Form& f, const std::filesystem::path& file) {
  program.doEvents();
  forms::PicturePtr picture = program.view() ? program.view()->capture(f, nullptr) : nullptr;
  std::string error;
  if (picture && platform::savePng(file, *picture, &error)) return true;
  std::fprintf(stderr, "no picture written: %s\n", picture ? error.c_str() : "capture failed");
  return false;
}

void give(forms::ControlArray<forms::CheckBox>& check, forms::ControlArray<forms::TextBox>& input, int i,
          const char* a, int j, const char* b) {
  check[i].setValue(1);
  check[j].setValue(1);
  input[i].setText(a);
  input[j].setText(b);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out);
  const std::filesystem::path drive = std::filesystem::temp_directory_path() / "aridex-chart-pictures";
  std::filesystem::create_directories(drive);

  desktop::Desktop desk(argc, argv);
  auto settings = std::make_shared<platform::IniSettings>();
  settings->set("driveD", drive.string());
  forms::Program program(desk.services(settings), "Aridex软件");
  desk.attach(program);

  auto& calc = program.form<aridex::Form25>();
  calc.show();
  aridex::setFlag(program, aridex::flag::Form25, true);
  // Outdoor air in summer and return air, mixed 1 : 2.
  give(calc.Check1, calc.Text1, 0, "34", 3, "60");
  give(calc.Check2, calc.Text4, 0, "24", 3, "50");
  calc.Text3[1].setText("2000");
  calc.Command5.press();
  bool ok = save(program, calc, out / "air-state-window.png");

  calc.Command6.press();
  auto& chart = program.form<aridex::Form41>();
  ok = save(program, chart, out / "td-chart-mixing.png") && ok;

  // A click in the single-point mode at 25 °C and 10 g/kg.
  chart.Check1.setValue(0);
  chart.Picture1.userMouse(1, 0, 0, chart.Picture1.toTwipsX(10), chart.Picture1.toTwipsY(25));
  chart.Picture1.userMouse(0, forms::vbLeftButton, 0, chart.Picture1.toTwipsX(10), chart.Picture1.toTwipsY(25));
  ok = save(program, chart, out / "td-chart-point.png") && ok;

  std::filesystem::remove_all(drive);
  return ok ? 0 : 1;
}
