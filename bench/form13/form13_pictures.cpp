// Picture of the combined-unit window after a run: 广州 by the handbook
// method with three rooms, routed from the load window, written as PNG.
//
//   QT_QPA_PLATFORM=offscreen form13_pictures <folder>
//   -> <folder>/combined-unit-window.png

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "desktop/Desktop.h"
#include "form13_road.h"
#include "platform/pictures.h"
#include "platform/settings.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out);
  const std::filesystem::path drive = std::filesystem::temp_directory_path() / "aridex-form13-pictures";
  std::filesystem::create_directories(drive);

  desktop::Desktop desk(argc, argv);
  auto settings = std::make_shared<platform::IniSettings>();
  settings->set("driveD", drive.string());
  forms::Program program(desk.services(settings), "Aridex软件");
  desk.attach(program);

  aridex::Form13& unit = aridex::routeGuangzhou(program, 3);
  program.doEvents();
  forms::PicturePtr picture = program.view() ? program.view()->capture(unit, nullptr) : nullptr;
  std::string error;
  const bool ok = picture && platform::savePng(out / "combined-unit-window.png", *picture, &error);
  if (!ok) std::fprintf(stderr, "no picture written: %s\n", picture ? error.c_str() : "capture failed");
  std::filesystem::remove_all(drive);
  return ok ? 0 : 1;
}
