// Pictures of the start-up window with its tools column unfolded and of the
// edition launcher, as the user sees them, written as PNG.
//
//   QT_QPA_PLATFORM=offscreen shell_pictures <folder>
//   -> <folder>/shell-start-window.png, <folder>/shell-edition-launcher.png

#include <QCoreApplication>
#include <QElapsedTimer>

#include "shell/Form1.h"
#include "shell/Form39.h"
#include "support/window_pictures.h"

namespace {

// Runs the event loop (the windows' timers) for a while.
void runFor(int ms) {
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

}  // namespace

int main(int argc, char** argv) {
  const auto folder = testsupport::pictureFolder(argc, argv);
  if (!folder) return 2;
  bool ok = true;
  {
    testsupport::PictureProgram pictures(argc, argv, "aridex-shell-pictures", platform::IniSettings::loadStandard());
    auto& start = pictures.program().form<aridex::Form1>();
    start.show();
    start.Label4.userClick();  // "工具": the column unfolds on the window's timer
    runFor(1200);              // and the clock shows the time
    ok = pictures.save(start, *folder / "shell-start-window.png") && ok;
  }
  {
    testsupport::PictureProgram pictures(argc, argv, "aridex-shell-pictures", platform::IniSettings::loadStandard());
    auto& launcher = pictures.program().form<aridex::Form39>();
    launcher.show();
    runFor(1200);
    ok = pictures.save(launcher, *folder / "shell-edition-launcher.png") && ok;
  }
  return ok ? 0 : 1;
}
