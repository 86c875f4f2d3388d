// Pictures of the weather look-up (广州 picked), of the handbook load
// window as it opens with 广州 and after two rooms and of the building load
// window's envelope and window pages, the internal loads and the fresh air
// and doors, each page confirmed into the summary, as the user sees them,
// written as PNG.
//
//   QT_QPA_PLATFORM=offscreen load_window_pictures <folder>
//   -> <folder>/weather-window.png, <folder>/desktop-form12.png, <folder>/handbook-load-window.png,
//      <folder>/building-load-envelope.png, <folder>/building-load-windows.png,
//      <folder>/building-load-internal.png, <folder>/building-load-fresh-air-doors.png

#include <filesystem>
#include <string>

#include "kit/WindowFlags.h"
#include "loads/Form12.h"
#include "loads/Form14.h"
#include "loads/Form18.h"
#include "support/window_pictures.h"

namespace {

int indexOf(const forms::ListPart& list, const std::string& item) {
  for (int i = 0; i < list.listCount(); ++i)
    if (list.list(i) == item) return i;
  return 0;
}

void pick(forms::ComboBox& c, const std::string& item) { c.pick(indexOf(c, item)); }

void envelope(aridex::Form18& f, forms::OptionButton& kind, forms::OptionButton* orientation, const char* length,
              const char* width, const char* k, const char* type, const char* resistance) {
  kind.setValue(true);
  if (orientation) orientation->setValue(true);
  f.Text7.setText(length);
  f.Text54.setText(width);
  f.Text8.setText(k);
  f.Text9.setText(type);
  f.Text73.setText(resistance);
  f.Command2.press();
}

// The building load window: four envelope elements, three windows, the
// internal loads and two doors of a room in 广州, each page confirmed.
bool buildingLoadPictures(testsupport::PictureProgram& pictures, const std::filesystem::path& out) {
  forms::Program& program = pictures.program();
  auto& f = program.form<aridex::Form18>();
  f.show();
  f.Command1.press();
  auto& w = program.form<aridex::Form14>();
  w.List1.setListIndex(indexOf(w.List1, "广东省"));
  w.List2.setListIndex(indexOf(w.List2, "广州"));
  w.Command2.press();
  f.Image1.onClick();
  envelope(f, f.Option1, &f.Option4, "5", "3", "0.75", "4", "5000");
  envelope(f, f.Option1, &f.Option6, "4", "3", "1.2", "2", "3000");
  envelope(f, f.Option3, nullptr, "5", "4", "0.9", "3", "8000");
  envelope(f, f.Option2, nullptr, "4", "3", "1.5", "1", "2000");
  f.Command5.press();
  bool ok = pictures.save(f, out / "building-load-envelope.png");

  f.Image4.onClick();
  pick(f.Combo1, "单层木框");
  pick(f.Combo6, "5");
  pick(f.Combo3, "布窗帘");
  f.Combo2.setText("2");
  f.Text17.setText("2");
  f.Text100.setText("1.5");
  f.Command8.press();
  f.Combo2.setText("1");
  pick(f.Combo1, "双层无框");
  pick(f.Combo3, "无");
  f.Option30.setValue(true);
  f.Option24.setValue(true);
  f.Text17.setText("1.2");
  f.Text100.setText("1");
  f.Command8.press();
  f.Option17.setValue(true);
  pick(f.Combo1, "双层钢框");
  pick(f.Combo5, "灰色浮法玻璃+透明浮法玻璃");
  pick(f.Combo6, "6+6");
  pick(f.Combo3, "百叶窗");
  pick(f.Combo4, "浅灰色");
  f.Text17.setText("1");
  f.Command8.press();
  f.Command10.press();
  ok = pictures.save(f, out / "building-load-windows.png") && ok;

  f.Image5.onClick();
  f.Text24.setText("12");
  f.Text27.setText("40");
  f.Text28.setText("10");
  pick(f.Combo10, "电水壶");
  f.Text41.setText("2");
  f.Text42.setText("35");
  f.Command11.press();
  f.Command12.press();
  ok = pictures.save(f, out / "building-load-internal.png") && ok;

  f.Image6.onClick();
  f.Command18.press();
  pick(f.Combo15, "双开门");
  f.Text55.setText("1.8");
  f.Command18.press();
  f.Command14.press();
  return pictures.save(f, out / "building-load-fresh-air-doors.png") && ok;
}

}  // namespace

int main(int argc, char** argv) {
  const auto folder = testsupport::pictureFolder(argc, argv);
  if (!folder) return 2;
  const std::filesystem::path& out = *folder;
  testsupport::PictureProgram pictures(argc, argv, "aridex-load-window-pictures");
  forms::Program& program = pictures.program();

  auto& weather = program.form<aridex::Form14>();
  weather.show();
  aridex::setFlag(program, aridex::flag::Form14, true);
  bool ok = pictures.save(weather, out / "weather-window.png");

  weather.Command1.press();  // 广州 to the load window
  auto& loads = program.form<aridex::Form12>();
  ok = pictures.save(loads, out / "desktop-form12.png") && ok;
  loads.Text4.setText("30");
  loads.Command3.press();
  loads.Text84.setText("房间2");
  loads.Text19.setText("8");
  loads.Text1.setText("3");
  loads.Combo3.pick(2);
  loads.Command3.press();
  ok = pictures.save(loads, out / "handbook-load-window.png") && ok;
  ok = buildingLoadPictures(pictures, out) && ok;

  return ok ? 0 : 1;
}
