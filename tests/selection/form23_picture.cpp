// A picture of the air-handling-unit window after a return-air run of the
// 广州 load summary with two rooms, as the user sees it, written as PNG.
//
//   QT_QPA_PLATFORM=offscreen form23_picture <folder>
//   -> <folder>/air-handling-unit-window.png

#include <filesystem>

#include "kit/WindowFlags.h"
#include "loads/Form12.h"
#include "loads/Form14.h"
#include "selection/Form23.h"
#include "support/window_pictures.h"

int main(int argc, char** argv) {
  const auto folder = testsupport::pictureFolder(argc, argv);
  if (!folder) return 2;
  const std::filesystem::path& out = *folder;
  testsupport::PictureProgram pictures(argc, argv, "aridex-form23-picture");
  forms::Program& program = pictures.program();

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

  return pictures.save(program.form<aridex::Form23>(), out / "air-handling-unit-window.png") ? 0 : 1;
}
