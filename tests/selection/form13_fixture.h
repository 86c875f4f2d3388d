#pragma once
// The combined-unit window as the load window reaches it: 广州 picked in the
// weather window, handed to the handbook load window, rooms added, and the
// summary routed with "下一步".

#include <string>

#include <gtest/gtest.h>

#include "forms/text.h"
#include "kit/WindowFlags.h"
#include "loads/Form12.h"
#include "loads/Form14.h"
#include "psychro/AirState.h"
#include "selection/Form13.h"
#include "support/headless.h"
#include "workbooks/Form7.h"
#include "workbooks/Form8.h"

namespace aridex::form13test {

class CombinedUnit : public ::testing::Test {
 protected:
  forms::Program& p() { return h.program(); }
  Form12& loads() { return p().form<Form12>(); }
  Form13& unit() { return p().form<Form13>(); }
  workbooks::Sheet wheelSheet(int i) { return p().form<Form7>().OLE2.object().sheet(i); }
  workbooks::Sheet roomSheet(int i) { return p().form<Form8>().OLE4.object().sheet(i); }

  // 广州 in the handbook load window with `rooms` rooms at the given room humidity.
  Form12& handbookRoad(int rooms, const char* humidity = "30") {
    Form14& w = p().form<Form14>();
    w.show();
    w.Command1.setVisible(true);
    setFlag(p(), flag::Form14, true);
    pick(w.List1, "广东省");
    pick(w.List2, "广州");
    EXPECT_TRUE(w.Command1.userClick());
    Form12& f = loads();
    f.Text4.userEdit(humidity);
    for (int i = 0; i < rooms; ++i) EXPECT_TRUE(f.Command3.userClick());
    return f;
  }
  // "下一步" of the load window (routing presses "重新计算").
  void route() {
    h.dialogs().clearLog();
    loads().Command1.userClick();
  }
  static void pick(forms::ListBox& list, const std::string& item) {
    for (int i = 0; i < list.listCount(); ++i)
      if (list.list(i) == item) {
        ASSERT_TRUE(list.userSelect(i));
        return;
      }
    FAIL() << "no item " << item;
  }
  // Moist-air states as every window gets them (the calculator's four-decimal texts).
  AirStateTexts air(AirProperty second, const std::string& t, const std::string& x) {
    return computeAirState(p(), second, t, x);
  }
  AirStateTexts airDH(const std::string& d, const std::string& hh) {
    return computeAirState(p(), AirProperty::MoistureContent, d, AirProperty::Enthalpy, hh);
  }

  testsupport::HeadlessProgram h;
};

inline double val(const std::string& s) { return forms::val(s); }
inline double val(const forms::TextBox& b) { return forms::val(b.text()); }
inline std::string fmt(double x, const char* pattern) { return forms::format(x, pattern); }
inline std::string fmtText(const std::string& s, const char* pattern) { return forms::formatText(s, pattern); }

}  // namespace aridex::form13test
