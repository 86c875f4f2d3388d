// A picture of the heat-pipe window after a run of its defaults, as the user
// sees it, written as PNG.
//
//   QT_QPA_PLATFORM=offscreen heatpipe_pictures <folder>  ->  <folder>/heat-pipe-window.png

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "components/Form38.h"
#include "desktop/Desktop.h"
#include "platform/pictures.h"
#include "platform/settings.h"
#include "shell/Launcher.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out);
  const std::filesystem::path drive = std::filesystem::temp_directory_path() / "aridex-heatpipe-pictures";
  std::filesystem::remove_all(drive);
  std::filesystem::create_directories(drive);

  desktop::Desktop desk(argc, argv);
  auto settings = std::make_shared<platform::IniSettings>(platform::IniSettings::loadStandard());
  settings->set("driveD", drive.string());
  forms::Program program(desk.services(settings), "Aridex软件");
  desk.attach(program);

  aridex::launchTool<aridex::Form38>(program, aridex::flag::Form38, {});
  auto& f = program.form<aridex::Form38>();
  f.Command1.press();
  for (long i = 0; f.marching() && i < 10000000; ++i) program.doEvents();
  program.doEvents();
  forms::PicturePtr picture = program.view() ? program.view()->capture(f, nullptr) : nullptr;
  std::string error;
  const bool ok = picture && platform::savePng(out / "heat-pipe-window.png", *picture, &error);
  if (!ok) std::fprintf(stderr, "no picture written: %s\n", picture ? error.c_str() : "capture failed");
  std::filesystem::remove_all(drive);
  return ok ? 0 : 1;
}
