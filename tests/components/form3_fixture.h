#pragma once
// The resistance window in a headless program whose program folder holds the
// user-data template the build writes, and the low-dew-point selection's
// write sequence against it (three filter runs, three coil runs).

#include <filesystem>
#include <string>

#include "components/Form3.h"
#include "forms/text.h"
#include "shell/WindowFlags.h"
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
  f.Combo13.setText("G4");
  f.Text1.setText(in.outdoor);
  f.Combo1.setText(filterLength(in.frontClass));
  f.Combo2.setText("6");
  f.Combo3.setText("350");
  f.Combo4.setText("290");
  f.Text24.setText("40");
  f.Combo5.setText(std::to_string(filterCount(in.frontClass)));
  f.Option1[0].setValue(true);
  f.Command1.press();
  r.filterG4 = f.Text3.text();

  f.Combo13.setText("F5");
  f.Combo4.setText("380");
  f.Text24.setText("45");
  f.Command1.press();
  r.filterF5 = f.Text3.text();

  f.Combo13.setText("F7");
  f.Text1.setText(in.midCoil);
  f.Combo1.setText(filterLength(in.rearClass));
  f.Combo2.setText("6");
  f.Combo3.setText("350");
  f.Combo4.setText("380");
  f.Text24.setText("40");
  f.Combo5.setText(std::to_string(filterCount(in.rearClass)));
  f.Option1[0].setValue(true);
  f.Command1.press();
  r.filterF7 = f.Text3.text();

  f.Option10.setValue(true);
  f.Option4.setValue(true);
  f.Text17[0].setText(in.fullFreshAir ? forms::fullText(forms::val(in.outdoor) / 2) : in.outdoor);
  if (f.Combo12.text() == "超大") {
    r.frontCoil = "250";
  } else {
    f.Command6.press();
    r.frontCoil = f.Text18.text();
  }
  f.Option10.setValue(true);
  f.Option5.setValue(true);
  f.Text17[0].setText(in.midCoil);
  if (f.Combo9.text() == "超大") {
    r.midCoil = "200";
  } else {
    f.Command6.press();
    r.midCoil = f.Text19.text();
  }
  f.Option10.setValue(true);
  f.Option6.setValue(true);
  f.Text17[0].setText(in.secondary);
  if (f.Combo9.text() == "超大") {
    r.rearCoil = "200";
  } else {
    f.Command6.press();
    r.rearCoil = f.Text20.text();
  }
  return r;
}

}  // namespace form3test
