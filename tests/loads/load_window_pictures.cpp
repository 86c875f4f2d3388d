// Pictures of the weather look-up (广州 picked) and of the handbook load
// window after two rooms, as the user sees them, written as PNG.
//
//   QT_QPA_PLATFORM=offscreen load_window_pictures <folder>
//   -> <folder>/weather-window.png, <folder>/handbook-load-window.png

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "desktop/Desktop.h"
#include "loads/Form12.h"
#include "loads/Form14.h"
#include "platform/pictures.h"
#include "platform/settings.h"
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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out);
  // A scratch drive D: so that nothing is written into the user's folders.
  const std::filesystem::path drive = std::filesystem::temp_directory_path() / "aridex-load-window-pictures";
  std::filesystem::create_directories(drive);

  desktop::Desktop desk(argc, argv);
  auto settings = std::make_shared<platform::IniSettings>();
  settings->set("driveD", drive.string());
  forms::Program program(desk.services(settings), "Aridex软件");
  desk.attach(program);

  auto& weather = program.form<aridex::Form14>();
  weather.show();
  aridex::setFlag(program, aridex::flag::Form14, true);
  bool ok = save(program, weather, out / "weather-window.png");

  weather.Command1.press();  // 广州 to the load window
  auto& loads = program.form<aridex::Form12>();
  loads.Text4.setText("30");
  loads.Command3.press();
  loads.Text84.setText("房间2");
  loads.Text19.setText("8");
  loads.Text1.setText("3");
  loads.Combo3.pick(2);
  loads.Command3.press();
  ok = save(program, loads, out / "handbook-load-window.png") && ok;

  std::filesystem::remove_all(drive);
  return ok ? 0 : 1;
}
