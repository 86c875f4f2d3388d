// A picture of the heat-pipe window after a run of its defaults, as the user
// sees it, written as PNG.
//
//   QT_QPA_PLATFORM=offscreen heatpipe_pictures <folder>  ->  <folder>/heat-pipe-window.png

#include "components/Form38.h"
#include "shell/Launcher.h"
#include "support/window_pictures.h"

int main(int argc, char** argv) {
  const auto out = testsupport::pictureFolder(argc, argv);
  if (!out) return 2;
  testsupport::PictureProgram pictures(argc, argv, "aridex-heatpipe-pictures", platform::IniSettings::loadStandard());
  forms::Program& program = pictures.program();

  aridex::launchTool<aridex::Form38>(program, aridex::flag::Form38, {});
  auto& f = program.form<aridex::Form38>();
  f.Command1.press();
  for (long i = 0; f.marching() && i < 10000000; ++i) program.doEvents();
  return pictures.save(f, *out / "heat-pipe-window.png") ? 0 : 1;
}
