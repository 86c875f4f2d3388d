// Pictures the coil rating window after a cooling-coil rating and the plate
// heat exchanger window after a rating, both with the design inputs, and
// writes them as PNG.
//
//   QT_QPA_PLATFORM=offscreen coil_window_pictures <folder>
//   -> <folder>/coil-window.png, <folder>/plate-exchanger-window.png

#include <filesystem>

#include "components/Form17.h"
#include "components/form29.h"
#include "support/window_pictures.h"

int main(int argc, char** argv) {
  const auto folder = testsupport::pictureFolder(argc, argv);
  if (!folder) return 2;
  const std::filesystem::path& out = *folder;
  testsupport::PictureProgram pictures(argc, argv, "aridex-coil-pictures");
  forms::Program& program = pictures.program();

  auto& coil = program.form<aridex::Form17>();
  coil.show();
  coil.Command1.press();
  bool ok = pictures.save(coil, out / "coil-window.png");
  coil.Option1[3].setValue(true);  // "板式交换器"
  auto& plate = program.form<aridex::form29>();
  plate.Command1.press();
  ok = pictures.save(plate, out / "plate-exchanger-window.png") && ok;

  return ok ? 0 : 1;
}
