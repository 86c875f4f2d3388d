// Pictures of the power window (steam heating), the process and
// regeneration fan-pressure windows and the belt-drive window after a
// calculation, as the user sees them, written as PNG.
//
//   QT_QPA_PLATFORM=offscreen tools_pictures <folder>
//   -> <folder>/power-window.png, process-fan-pressure-window.png,
//      regeneration-fan-pressure-window.png, belt-drive-window.png

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "components/Form2.h"
#include "components/Form4.h"
#include "components/Form5.h"
#include "components/Form6.h"
#include "desktop/Desktop.h"
#include "platform/pictures.h"
#include "platform/settings.h"

namespace {

bool save(forms::Program& program, forms::Form& f, const std::filesystem::path& file) {
  f.show();
  program.doEvents();
  forms::PicturePtr picture = program.view() ? program.view()->capture(f, nullptr) : nullptr;
  std::string error;
  const bool ok = picture && platform::savePng(file, *picture, &error);
  if (!ok) std::fprintf(stderr, "no picture written: %s\n", picture ? error.c_str() : "capture failed");
  f.hide();
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out);
  const std::filesystem::path drive = std::filesystem::temp_directory_path() / "aridex-tools-pictures";
  std::filesystem::create_directories(drive);

  desktop::Desktop desk(argc, argv);
  auto settings = std::make_shared<platform::IniSettings>();
  settings->set("driveD", drive.string());
  forms::Program program(desk.services(settings), "Aridex软件");
  desk.attach(program);

  auto& power = program.form<aridex::Form4>();
  power.Text2.setText("20");
  power.Text3.setText("40");
  power.Check1.setValue(1);
  power.Combo2.setListIndex(3);
  power.Command1.press();
  bool ok = save(program, power, out / "power-window.png");

  auto& process = program.form<aridex::Form5>();
  process.Option1.setValue(true);
  process.Command1.press();
  ok = save(program, process, out / "process-fan-pressure-window.png") && ok;

  auto& regeneration = program.form<aridex::Form6>();
  regeneration.Option2.setValue(true);
  regeneration.Option6.setValue(true);
  regeneration.Command1.press();
  ok = save(program, regeneration, out / "regeneration-fan-pressure-window.png") && ok;

  auto& belt = program.form<aridex::Form2>();
  belt.Command1.press();
  ok = save(program, belt, out / "belt-drive-window.png") && ok;

  std::filesystem::remove_all(drive);
  return ok ? 0 : 1;
}
