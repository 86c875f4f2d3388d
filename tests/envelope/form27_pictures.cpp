// Pictures of the user construction window in its four layouts: the list
// with two stored constructions, the construction editor, the condensation
// sentence and the layer editor, written as PNG.
//
//   QT_QPA_PLATFORM=offscreen form27_pictures <folder>
//   -> <folder>/user-constructions-list.png, user-constructions-editor.png,
//      user-constructions-condensation.png, user-constructions-layer.png

#include "envelope/Form27.h"
#include "kit/WindowFlags.h"
#include "loads/Form18.h"
#include "support/window_pictures.h"

namespace {

void layer(aridex::Form27& f, int k, const char* name, const char* thickness, const char* density,
           const char* conductivity, const char* storage, const char* heat, const char* permeability) {
  f.slotLabel(k).onClick();
  f.Text2.setText(name);
  f.Text3.setText(thickness);
  f.Text4.setText(density);
  f.Text5.setText(conductivity);
  f.Text6.setText(storage);
  f.Text7.setText(heat);
  f.Text8.setText(permeability);
  f.Command6.press();
}

}  // namespace

int main(int argc, char** argv) {
  const auto folder = testsupport::pictureFolder(argc, argv);
  if (!folder) return 2;
  const std::filesystem::path out = *folder;
  testsupport::PictureProgram pictures(argc, argv, "form27-pictures-drive", platform::IniSettings::loadStandard());
  forms::Program& program = pictures.program();

  auto& load = program.form<aridex::Form18>();
  load.show();
  aridex::setFlag(program, aridex::flag::Form18, true);
  load.Command17.press();
  auto& f = program.form<aridex::Form27>();
  // Two stored constructions.
  f.rowLabel(1).onClick();
  f.Command2.press();
  layer(f, 1, "水泥砂浆", "20", "1800", "0.93", "11.37", "1.05", "0.00002100");
  layer(f, 2, "砖", "240", "1800", "0.81", "10.63", "1.05", "0.00001050");
  layer(f, 3, "水泥砂浆", "20", "1800", "0.93", "11.37", "1.05", "0.00002100");
  f.Text1.setText("砖墙240");
  f.Combo1.setText("外墙");
  f.Command3.press();
  f.rowLabel(2).onClick();
  f.Command2.press();
  layer(f, 1, "钢筋混凝土", "120", "2500", "1.74", "17.2", "0.92", "0.00001580");
  layer(f, 2, "空气层", "50", "1.2", "0.03", "0.01", "1", "不防水");
  layer(f, 3, "石膏板", "12", "1050", "0.33", "5.28", "1.05", "0.00007900");
  f.Text1.setText("夹层墙");
  f.Combo1.setText("内墙");
  f.Command3.press();
  f.Label29[0].onClick();
  bool ok = pictures.save(f, out / "user-constructions-list.png");
  f.Command2.press();
  ok = pictures.save(f, out / "user-constructions-editor.png") && ok;
  load.Text10.setText("40");
  load.Text74.setText("100");
  load.Text75.setText("-10");
  load.Text76.setText("80");
  f.Command7.press();
  ok = pictures.save(f, out / "user-constructions-condensation.png") && ok;
  f.slotLabel(2).onClick();
  ok = pictures.save(f, out / "user-constructions-layer.png") && ok;

  return ok ? 0 : 1;
}
