#pragma once
// The handbook road as the tests walk it: the weather window opened as the
// handbook launcher opens it, a station picked, handed to the load window.

#include <gtest/gtest.h>

#include <string>

#include "kit/WindowFlags.h"
#include "loads/Form12.h"
#include "loads/Form14.h"
#include "support/headless.h"
#include "workbooks/Form8.h"

namespace aridex {

inline int listIndexOf(const forms::ListBox& list, const std::string& item) {
  for (int i = 0; i < list.listCount(); ++i)
    if (list.list(i) == item) return i;
  return -1;
}

// Replaces the whole text of a box as a user does: select it, type over it.
inline void typeOver(forms::TextBox& b, const std::string& text) {
  b.setSelStart(0);
  b.setSelLength(static_cast<long>(forms::charCount(b.text())));
  b.typeText(text);
}

class LoadRoad : public ::testing::Test {
 protected:
  forms::Program& p() { return h.program(); }
  Form14& weather() { return p().form<Form14>(); }
  Form12& loads() { return p().form<Form12>(); }
  workbooks::Sheet sheet4() { return p().form<Form8>().OLE4.object().sheet(4); }

  // Opens the weather window as the handbook launcher does.
  Form14& openWeather() {
    Form14& w = weather();
    w.show();
    w.Command1.setVisible(true);
    setFlag(p(), flag::Form14, true);
    return w;
  }
  void pickStation(const std::string& province, const std::string& station) {
    Form14& w = weather();
    ASSERT_TRUE(w.List1.userSelect(listIndexOf(w.List1, province)));
    ASSERT_TRUE(w.List2.userSelect(listIndexOf(w.List2, station)));
  }
  // 广州 handed to the load window.
  Form12& handOverGuangzhou() {
    openWeather();
    pickStation("广东省", "广州");
    EXPECT_TRUE(weather().Command1.userClick());
    return loads();
  }
  void addRooms(int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(loads().Command3.userClick());
  }
  std::string cell(int row, int col, const char* pattern) {
    return forms::formatText(sheet4().cells(row, col).text(), pattern);
  }

  testsupport::HeadlessProgram h;
};

}  // namespace aridex
