// Pictures of the scheme snapshot panel of each scheme type, as the chain
// captures them, written as PNG. The selection windows' result boxes hold
// sample values.
//
//   QT_QPA_PLATFORM=offscreen snapshot_pictures <folder>
//   -> <folder>/snapshot-combined-unit.png, snapshot-low-dew-point.png,
//      snapshot-air-handling-unit.png, capture-tool.png

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "kit/WindowFlags.h"
#include "loads/Form12.h"
#include "schemes/Form34.h"
#include "schemes/Form35.h"
#include "selection/Form13.h"
#include "selection/Form15.h"
#include "selection/Form23.h"
#include "selection/SelectionWindow.h"
#include "support/window_pictures.h"

namespace {

std::vector<std::unique_ptr<forms::Control>> extras;

// Writes a result box of a selection window, adding it when the window has none.
void put(forms::Form& f, const std::string& name, const std::string& text, int index = -1) {
  forms::Control* c = f.control(name, index);
  if (!c) {
    if (name.rfind("Text", 0) == 0)
      extras.push_back(std::make_unique<forms::TextBox>(&f, name, nullptr, index));
    else
      extras.push_back(std::make_unique<forms::Label>(&f, name, nullptr, index));
    c = extras.back().get();
  }
  if (auto* t = dynamic_cast<forms::TextBox*>(c)) t->setText(text);
  if (auto* l = dynamic_cast<forms::Label*>(c)) l->setCaption(text);
}

}  // namespace

int main(int argc, char** argv) {
  const auto folder = testsupport::pictureFolder(argc, argv);
  if (!folder) return 2;
  const std::filesystem::path& out = *folder;
  testsupport::PictureProgram pictures(argc, argv, "aridex-snapshot-pictures");
  forms::Program& program = pictures.program();
  program.form<aridex::Form12>().Check6.setValue(1);

  // Combined unit: points A..K, the component row and the bypass.
  auto& unit = program.form<aridex::Form13>();
  const std::vector<std::vector<std::string>> unitBoxes = {
      {"Text9", "Text53", "Text20", "Text31", "Text42"},   {"Text10", "Text54", "Text21", "Text32", "Text43"},
      {"Text11", "Text55", "Text22", "Text33", "Text44"},  {"Text12", "Text56", "Text23", "Text34", "Text45"},
      {"Text13", "Text57", "Text24", "Text35", "Text46"},  {"Text14", "Text58", "Text25", "Text36", "Text47"},
      {"Text15", "Text59", "Text26", "Text37", "Text48"},  {"Text16", "Text60", "Text27", "Text38", "Text49"},
      {"Text17", "Text61", "Text86", "Text89", "Text110"}, {"Text18", "Text62", "Text87", "Text90", "Text111"},
      {"Text19", "Text63", "Text88", "Text107", "Text112"}};
  const std::vector<std::vector<std::string>> unitValues = {
      {"3000", "34.4", "53.2", "18.19", "81.22"}, {"3000", "14.0", "95.0", "9.47", "38.04"},
      {"2000", "24.0", "50.0", "9.33", "47.87"},  {"5000", "17.2", "78.3", "9.42", "41.19"},
      {"5000", "33.6", "18.3", "6.15", "49.52"},  {"0", "24.0", "50.0", "9.33", "47.87"},
      {"5000", "33.6", "18.3", "6.15", "49.52"},  {"5000", "22.0", "37.4", "6.15", "37.76"},
      {"1700", "34.4", "53.2", "18.19", "81.22"}, {"1700", "120.0", "0.9", "18.19", "169.8"},
      {"1700", "55.3", "18.4", "19.9", "107.0"}};
  for (std::size_t c = 0; c < unitBoxes.size(); ++c)
    for (std::size_t r = 0; r < 5; ++r) put(unit, unitBoxes[c][r], unitValues[c][r]);
  const char* components[] = {"21.5", "0", "19.6", "3", "1.1", "0", "18.5", "0"};
  for (int i = 0; i < 8; ++i) put(unit, "Text" + std::to_string(i + 1), components[i]);
  put(unit, "Label8", "", 36);
  unit.control("Label8", 36)->setVisible(false);
  unit.show();
  aridex::exportSchemeSnapshot(program, unit, aridex::flag::Form13, 1);
  auto& snap = program.form<aridex::Form34>();
  bool ok = pictures.save(snap, out / "snapshot-combined-unit.png");
  snap.Timer1.setTimerEnabled(false);

  // Low-dew-point system: 17 points and 11 components.
  auto& ldp = program.form<aridex::Form15>();
  for (int point = 0; point < 16; ++point) {
    put(ldp, "Text" + std::to_string(12 + point), point == 0 ? "4000" : "3500");
    put(ldp, "Text" + std::to_string(28 + point), forms::format(30.0 - point * 1.5, "0.0"));
    put(ldp, "Text" + std::to_string(44 + point), forms::format(60.0 - point * 3, "0.0"));
    put(ldp, "Text" + std::to_string(60 + point), forms::format(18.0 / (point + 1), "0.00"));
    put(ldp, "Text" + std::to_string(76 + point), forms::format(80.0 - point * 4, "0.0"));
  }
  for (int i : {129, 133, 134, 135, 136}) put(ldp, "Text" + std::to_string(i), "1200");
  for (int i = 1; i <= 11; ++i) put(ldp, "Text" + std::to_string(i), forms::format(i * 1.7, "0.0"));
  ldp.show();
  aridex::exportSchemeSnapshot(program, ldp, aridex::flag::Form15, 2);
  ok = pictures.save(snap, out / "snapshot-low-dew-point.png") && ok;
  snap.Timer1.setTimerEnabled(false);

  // Air-handling unit: points A..E and three components.
  auto& ahu = program.form<aridex::Form23>();
  put(ahu, "Label2", "35.2");
  put(ahu, "Label3", "12.1");
  put(ahu, "Label4", "1.5");
  const char* ahuValues[5][5] = {{"2000", "34.4", "53.2", "18.19", "81.22"},
                                 {"4000", "24.0", "55.0", "10.3", "50.4"},
                                 {"6000", "27.5", "54.4", "12.9", "60.7"},
                                 {"6000", "13.0", "98.0", "9.24", "36.47"},
                                 {"6000", "18.0", "70.9", "9.24", "41.6"}};
  const int ahuBoxes[5][5] = {{9, 13, 17, 21, 25}, {10, 14, 18, 22, 26}, {11, 15, 19, 23, 27},
                              {12, 16, 20, 24, 28}, {30, 31, 32, 33, 34}};
  for (int c = 0; c < 5; ++c)
    for (int r = 0; r < 5; ++r) put(ahu, "Label" + std::to_string(ahuBoxes[c][r]), ahuValues[c][r]);
  ahu.show();
  aridex::exportSchemeSnapshot(program, ahu, aridex::flag::Form23, 3);
  ok = pictures.save(snap, out / "snapshot-air-handling-unit.png") && ok;

  // The capture tool with the last capture in its preview.
  snap.Timer1.setTimerEnabled(false);
  auto& tool = program.form<aridex::Form35>();
  tool.Image1.setPicture(program.view()->capture(snap, nullptr));
  tool.show();
  ok = pictures.save(tool, out / "capture-tool.png") && ok;

  extras.clear();
  return ok ? 0 : 1;
}
