// A picture of the air-handling-unit window after a return-air run of the
// 广州 load summary with two rooms, as the user sees it, written as PNG.
//
//   QT_QPA_PLATFORM=offscreen form23_picture <folder>
//   -> <folder>/air-handling-unit-window.png

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "desktop/Desktop.h"
#include "loads/Form12.h"
#include "loads/Form14.h"
#include "platform/pictures.h"
#include "platform/settings.h"
#include "selection/Form23.h"
#include "shell/WindowFlags.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out);
  const std::filesystem::path drive = std::filesystem::temp_directory_path() / "aridex-form23-picture";
  std::filesystem::create_directories(drive);

  desktop::Desktop desk(argc, argv);
  auto settings = std::make_shared<platform::IniSettings>();
  settings->set("driveD", drive.string());
  forms::Program program(desk.services(settings), "Aridex软件");
  desk.attach(program);

  auto& weather = program.form<aridex::Form14>();
  weather.show();
  aridex::setFlag(program, aridex::flag::Form14, true);
  weather.Command1.press();  // 广州 to the load window
  auto& loads = program.form<aridex::Form12>();
  loads.Text4.setText("55");
  loads.Command3.press();
  loads.Text84.setText("房间2");
  loads.Text19.setText("8");
  loads.Text1.setText("30");
  loads.Command3.press();
  loads.Option4.setValue(true);
  loads.Command1.press();  // 下一步: the air-handling unit calculates

  auto& ahu = program.form<aridex::Form23>();
  program.doEvents();
  forms::PicturePtr picture = program.view() ? program.view()->capture(ahu, nullptr) : nullptr;
  std::string error;
  const bool ok = picture && platform::savePng(out / "air-handling-unit-window.png", *picture, &error);
  if (!ok) std::fprintf(stderr, "no picture written: %s\n", picture ? error.c_str() : "capture failed");
  std::filesystem::remove_all(drive);
  return ok ? 0 : 1;
}
