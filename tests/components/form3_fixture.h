#pragma once
// The resistance window in a headless program whose program folder holds the
// user-data template the build writes, and the low-dew-point selection's
// write sequence against it (three filter runs, three coil runs).

#include <filesystem>
#include <string>

#include "components/Form3.h"
#include "forms/text.h"
#include "kit/WindowFlags.h"
#include "support/headless.h"

namespace form3test {

namespace fs = std::filesystem;

inline fs::path templateFile() { return fs::path(ARIDEX_BIN_DIR) / "用户数据.xlsx"; }

inline void installTemplate(testsupport::HeadlessProgram& h) {
  fs::copy_file(templateFile(), h.programFolder() / "用户数据.xlsx", fs::copy_options::overwrite_existing);
}

// Another flagged window stays open, so that closing the resistance window
// in a test does not end the program.
inline void keepRunning(testsupport::HeadlessProgram& h) { aridex::setFlag(h.program(), aridex::flag::Form12, true); }

inline fs::path workingCopy(const fs::path& drive) { return drive / "Aridex-文档保存" / "用户数据" / "用户数据.xlsx"; }

struct SelectionInputs {
  std::string outdoor;    // Form15.Text12, point 1
  std::string midCoil;    // Form15.Text17, point 6
  std::string secondary;  // Form15.Text20, point 9
  int frontClass = 1, rearClass = 1;
  bool fullFreshAir = false;
};

struct Resistances {
  std::string filterG4, filterF5, filterF7, frontCoil, midCoil, rearCoil;
  bool operator==(const Resistances&) const = default;
};

// Filter count and outer length by wheel size class 1 to 6.
inline int filterCount(int cls) {
  constexpr int kCounts[6] = {2, 6, 7, 8, 15, 12};
  return kCounts[cls - 1];
}
inline const char* filterLength(int cls) { return cls == 4 || cls == 6 ? "595" : "400"; }

// The component-resistance step of the low-dew-point selection, through
// the controls in its order.
inline Resistances driveLowDewPoint(aridex::Form3& f, const SelectionInputs& in) {
  Resistances r;
  // A whole filter bank after the grade: airflow, length, bags, width, bag
  // length, rated resistance and count, the front row, 计算.
  auto bank = [&f](const char* grade, const std::string& airflow, int cls, const char* bagLength) {
    f.Combo13.setText(grade);
    f.Text1.setText(airflow);
    f.Combo1.setText(filterLength(cls));
    f.Combo2.setText("6");
    f.Combo3.setText("350");
    f.Combo4.setText(bagLength);
    f.Text24.setText("40");
    f.Combo5.setText(std::to_string(filterCount(cls)));
    f.Option1[0].setValue(true);
    f.Command1.press();
    return f.Text3.text();
  };
  r.filterG4 = bank("G4", in.outdoor, in.frontClass, "290");
  // F5: only the bag length and the rated resistance; the rest as the
  // grade's stored row and the G4 run left it.
  f.Combo13.setText("F5");
  f.Combo4.setText("380");
  f.Text24.setText("45");
  f.Command1.press();
  r.filterF5 = f.Text3.text();
  r.filterF7 = bank("F7", in.midCoil, in.rearClass, "380");

  // Each coil: the unit type, the position, the airflow; an oversize coil
  // (the box number of the front coil, the length of the others) takes the
  // fixed value, any other is rated.
  auto coil = [&f](forms::OptionButton& position, const std::string& airflow, forms::ComboBox& oversize,
                   forms::TextBox& result, const char* fallback) {
    f.Option10.setValue(true);
    position.setValue(true);
    f.Text17[0].setText(airflow);
    if (oversize.text() == "超大") return std::string(fallback);
    f.Command6.press();
    return result.text();
  };
  r.frontCoil = coil(f.Option4, in.fullFreshAir ? forms::fullText(forms::val(in.outdoor) / 2) : in.outdoor, f.Combo12,
                     f.Text18, "250");
  r.midCoil = coil(f.Option5, in.midCoil, f.Combo9, f.Text19, "200");
  r.rearCoil = coil(f.Option6, in.secondary, f.Combo9, f.Text20, "200");
  return r;
}

}  // namespace form3test
