// Pictures of the power window (steam heating), the process and
// regeneration fan-pressure windows and the belt-drive window after a
// calculation, as the user sees them, written as PNG.
//
//   QT_QPA_PLATFORM=offscreen tools_pictures <folder>
//   -> <folder>/power-window.png, process-fan-pressure-window.png,
//      regeneration-fan-pressure-window.png, belt-drive-window.png

#include <filesystem>

#include "components/Form2.h"
#include "components/Form4.h"
#include "components/Form5.h"
#include "components/Form6.h"
#include "support/window_pictures.h"

int main(int argc, char** argv) {
  const auto folder = testsupport::pictureFolder(argc, argv);
  if (!folder) return 2;
  const std::filesystem::path& out = *folder;
  testsupport::PictureProgram pictures(argc, argv, "aridex-tools-pictures");
  forms::Program& program = pictures.program();
  auto shown = [&](forms::Form& f, const char* file) {
    f.show();
    const bool ok = pictures.save(f, out / file);
    f.hide();
    return ok;
  };

  auto& power = program.form<aridex::Form4>();
  power.Text2.setText("20");
  power.Text3.setText("40");
  power.Check1.setValue(1);
  power.Combo2.setListIndex(3);
  power.Command1.press();
  bool ok = shown(power, "power-window.png");

  auto& process = program.form<aridex::Form5>();
  process.Option1.setValue(true);
  process.Command1.press();
  ok = shown(process, "process-fan-pressure-window.png") && ok;

  auto& regeneration = program.form<aridex::Form6>();
  regeneration.Option2.setValue(true);
  regeneration.Option6.setValue(true);
  regeneration.Command1.press();
  ok = shown(regeneration, "regeneration-fan-pressure-window.png") && ok;

  auto& belt = program.form<aridex::Form2>();
  belt.Command1.press();
  ok = shown(belt, "belt-drive-window.png") && ok;
  return ok ? 0 : 1;
}
