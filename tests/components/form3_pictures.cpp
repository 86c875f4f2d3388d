// A picture of the resistance window as the user sees it after a filter
// calculation, a duct edit, a bend and a coil sized and rated, written as PNG.
//
//   QT_QPA_PLATFORM=offscreen form3_pictures <folder>  -> <folder>/resistance-window.png

#include <filesystem>

#include "components/Form3.h"
#include "shell/Launcher.h"
#include "support/window_pictures.h"

int main(int argc, char** argv) {
  const auto folder = testsupport::pictureFolder(argc, argv);
  if (!folder) return 2;
  const std::filesystem::path& out = *folder;
  testsupport::PictureProgram pictures(argc, argv, "aridex-form3-pictures", platform::IniSettings::loadStandard());
  forms::Program& program = pictures.program();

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
  return pictures.save(f, out / "resistance-window.png") ? 0 : 1;
}
