// Pictures the coil rating window after a cooling-coil rating and the plate
// heat exchanger window after a rating, both with the design inputs, and
// writes them as PNG.
//
//   QT_QPA_PLATFORM=offscreen coil_window_pictures <folder>
//   -> <folder>/coil-window.png, <folder>/plate-exchanger-window.png

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "components/Form17.h"
#include "components/form29.h"
#include "desktop/Desktop.h"
#include "platform/pictures.h"
#include "platform/settings.h"

namespace {

bool save(forms::Program& program, forms::Form& f, const std::filesystem::path& file) {
  program.doEvents();
  forms::PicturePtr picture = program.view() ? program.view()->capture(f, nullptr) : nullptr;
  std::string error;
  if (picture && platform::savePng(file, *picture, &error)) return true;
  std::fprintf(stderr, "no picture written: %s\n", picture ? error.c_str() : "capture failed");
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out);
  const std::filesystem::path drive = std::filesystem::temp_directory_path() / "aridex-coil-pictures";
  std::filesystem::create_directories(drive);

  desktop::Desktop desk(argc, argv);
  auto settings = std::make_shared<platform::IniSettings>();
  settings->set("driveD", drive.string());
  forms::Program program(desk.services(settings), "Aridex软件");
  desk.attach(program);

  auto& coil = program.form<aridex::Form17>();
  coil.show();
  coil.Command1.press();
  bool ok = save(program, coil, out / "coil-window.png");
  coil.Option1[3].setValue(true);  // "板式交换器"
  auto& plate = program.form<aridex::form29>();
  plate.Command1.press();
  ok = save(program, plate, out / "plate-exchanger-window.png") && ok;

  std::filesystem::remove_all(drive);
  return ok ? 0 : 1;
}
