// Pictures the traditional-method load window as the user sees it after
// adding two rooms, and writes the picture as PNG.
//
//   QT_QPA_PLATFORM=offscreen traditional_window_picture docs/traditional-window.png

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "desktop/Desktop.h"
#include "loads/Form33.h"
#include "platform/pictures.h"
#include "platform/settings.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <picture.png>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  // A scratch drive D: so that nothing is written into the user's folders.
  const std::filesystem::path drive = std::filesystem::temp_directory_path() / "aridex-traditional-picture";
  std::filesystem::create_directories(drive);

  desktop::Desktop desk(argc, argv);
  auto settings = std::make_shared<platform::IniSettings>();
  settings->set("driveD", drive.string());
  forms::Program program(desk.services(settings), "Aridex软件");
  desk.attach(program);

  auto& w = program.form<aridex::Form33>();
  w.show();
  w.Command3.press();
  w.Text65.setText("房间2");
  w.Text34.setText("8");
  w.Text33.setText("3");
  w.Combo3.pick(2);
  w.Command3.press();
  program.doEvents();

  forms::PicturePtr picture = program.view() ? program.view()->capture(w, nullptr) : nullptr;
  std::string error;
  const bool saved = picture && platform::savePng(out, *picture, &error);
  std::filesystem::remove_all(drive);
  if (!saved) {
    std::fprintf(stderr, "no picture written: %s\n", picture ? error.c_str() : "capture failed");
    return 1;
  }
  return 0;
}
