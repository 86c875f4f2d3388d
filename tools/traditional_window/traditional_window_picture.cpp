// Pictures the traditional-method load window as the user sees it after
// adding two rooms, and writes the picture as PNG.
//
//   QT_QPA_PLATFORM=offscreen traditional_window_picture docs/traditional-window.png

#include <cstdio>
#include <filesystem>

#include "loads/Form33.h"
#include "support/window_pictures.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <picture.png>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  testsupport::PictureProgram pictures(argc, argv, "aridex-traditional-picture");
  forms::Program& program = pictures.program();

  auto& w = program.form<aridex::Form33>();
  w.show();
  w.Command3.press();
  w.Text65.setText("房间2");
  w.Text34.setText("8");
  w.Text33.setText("3");
  w.Combo3.pick(2);
  w.Command3.press();
  return pictures.save(w, out) ? 0 : 1;
}
