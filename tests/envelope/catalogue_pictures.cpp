// Pictures of the catalogue pages as the user sees them, written as PNG:
// wall page 1 at its top, wall page 2 at its sandwich panels, the roof pages
// and the material page partly scrolled.
//
//   QT_QPA_PLATFORM=offscreen catalogue_pictures <folder>
//   -> wall-catalogue-page1.png, wall-catalogue-page2.png,
//      roof-catalogue-page1.png, roof-catalogue-page2.png, material-catalogue.png

#include "envelope/Form19.h"
#include "envelope/Form20.h"
#include "envelope/Form21.h"
#include "envelope/Form22.h"
#include "envelope/Form27.h"
#include "envelope/Form28.h"
#include "kit/WindowFlags.h"
#include "loads/Form18.h"
#include "support/window_pictures.h"

using namespace aridex;

int main(int argc, char** argv) {
  auto folder = testsupport::pictureFolder(argc, argv);
  if (!folder) return 2;
  testsupport::PictureProgram pictures(argc, argv, "aridex-catalogue-pictures");
  forms::Program& p = pictures.program();
  Form18& loads = p.form<Form18>();
  loads.show();
  setFlag(p, flag::Form18, true);
  loads.Command3.press();
  Form19& wall1 = p.form<Form19>();
  bool ok = pictures.save(wall1, *folder / "wall-catalogue-page1.png");
  wall1.Command2.press();
  Form21& wall2 = p.form<Form21>();
  wall2.VScroll1.setValue(27000);
  ok = pictures.save(wall2, *folder / "wall-catalogue-page2.png") && ok;
  wall2.unload();
  loads.Option3.setValue(true);
  loads.Command3.press();
  Form20& roof1 = p.form<Form20>();
  roof1.VScroll1.setValue(16000);
  ok = pictures.save(roof1, *folder / "roof-catalogue-page1.png") && ok;
  roof1.Command1.press();
  Form22& roof2 = p.form<Form22>();
  roof2.VScroll1.setValue(32767);
  ok = pictures.save(roof2, *folder / "roof-catalogue-page2.png") && ok;
  roof2.unload();
  p.form<Form27>().show();
  Form28& materials = p.form<Form28>();
  materials.show();
  materials.VScroll1.setValue(9000);
  ok = pictures.save(materials, *folder / "material-catalogue.png") && ok;
  return ok ? 0 : 1;
}
