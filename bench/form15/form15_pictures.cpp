// Picture of the low-dew-point window after a run on the fixture wheel
// table (return air, 广州 by the handbook method with two rooms), as PNG.
//
//   QT_QPA_PLATFORM=offscreen form15_pictures <folder>
//   -> <folder>/low-dew-point-window.png

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "desktop/Desktop.h"
#include "form15_road.h"
#include "platform/pictures.h"
#include "platform/settings.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out);
  const std::filesystem::path temp = std::filesystem::temp_directory_path() / "aridex-form15-pictures";
  const std::filesystem::path drive = temp / "drive", folder = temp / "program";
  std::filesystem::create_directories(drive);
  std::filesystem::create_directories(folder / "pictures");
  // The program folder of the picture: the fixture table, the template and the window pictures.
  aridex::form15test::installBesideProgram(folder, aridex::form15test::fixtureTable());
  const auto bin = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  for (const auto& e : std::filesystem::directory_iterator(bin / "pictures"))
    std::filesystem::copy_file(e.path(), folder / "pictures" / e.path().filename(),
                               std::filesystem::copy_options::overwrite_existing);

  desktop::Desktop desk(argc, argv);
  // The program's own settings (the user-data password among them), with the
  // picture's drive and program folder.
  auto settings = std::make_shared<platform::IniSettings>(platform::IniSettings::load(bin / "Aridex.ini", {}));
  settings->set("driveD", drive.string());
  settings->set("programFolder", folder.string());
  forms::Program program(desk.services(settings), "Aridex软件");
  desk.attach(program);

  aridex::Form15& w = aridex::form15test::routeLowDewPoint(program, 2, false);
  program.doEvents();
  forms::PicturePtr picture = program.view() ? program.view()->capture(w, nullptr) : nullptr;
  std::string error;
  const bool ok = picture && platform::savePng(out / "low-dew-point-window.png", *picture, &error);
  if (!ok) std::fprintf(stderr, "no picture written: %s\n", picture ? error.c_str() : "capture failed");
  std::filesystem::remove_all(temp);
  return ok ? 0 : 1;
}
