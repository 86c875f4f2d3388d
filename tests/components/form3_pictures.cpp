// A picture of the resistance window as the user sees it after a filter
// calculation, a duct edit, a bend and a coil sized and rated, written as PNG.
//
//   QT_QPA_PLATFORM=offscreen form3_pictures <folder>  -> <folder>/resistance-window.png

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "components/Form3.h"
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
  // A scratch drive D: so that nothing is written into the user's folders.
  const std::filesystem::path drive = std::filesystem::temp_directory_path() / "aridex-form3-pictures";
  std::filesystem::remove_all(drive);
  std::filesystem::create_directories(drive);

  desktop::Desktop desk(argc, argv);
  auto settings = std::make_shared<platform::IniSettings>(platform::IniSettings::loadStandard());
  settings->set("driveD", drive.string());
  forms::Program program(desk.services(settings), "Aridex软件");
  desk.attach(program);

  aridex::launchTool<aridex::Form3>(program, aridex::flag::Form3, {});
  auto& f = program.form<aridex::Form3>();
  f.Text1.setText("5000");
  f.Combo5.setText("6");
  f.Option1[0].setValue(true);
  f.Command1.press();
  f.Text12.setText("10");
  f.Option6.setValue(true);
  f.Text17[0].setText("9000");
  f.Command6.press();
  f.Text13.setText("10");
  f.Text23.setText("500");
  f.Text27.setText("90");
  f.Text28.setText("500");
  f.Command14.press();
  program.doEvents();
  forms::PicturePtr picture = program.view() ? program.view()->capture(f, nullptr) : nullptr;
  std::string error;
  const bool ok = picture && platform::savePng(out / "resistance-window.png", *picture, &error);
  if (!ok) std::fprintf(stderr, "no picture written: %s\n", picture ? error.c_str() : "capture failed");
  std::filesystem::remove_all(drive);
  return ok ? 0 : 1;
}
