// The traditional load window against a user who mistypes: a condition row
// the calculator refuses, typing key by key into boxes that round or limit
// what they hold, and its hidden boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/Form24.h"
#include "load_road.h"
#include "loads/Form12.h"
#include "loads/Form33.h"
#include "schemes/Form37.h"
#include "support/headless.h"

using namespace aridex;

namespace {

using aridex::typeOver;

class TraditionalMistypes : public ::testing::Test {
 protected:
  TraditionalMistypes() : w(h.program().form<Form33>()) {
    w.show();
    h.program().form<Form24>().Text17.setText("1");
    h.program().form<Form37>();
    h.dialogs().clearLog();
  }
  testsupport::HeadlessProgram h;
  Form33& w;
};

TEST_F(TraditionalMistypes, RefusedConditionRowStopsAddAndHandOver) {
  typeOver(w.Text23, "150");  // outdoor summer dry bulb
  h.dialogs().clearLog();
  ASSERT_TRUE(w.Command3.userClick());
  EXPECT_EQ(h.dialogs().texts(), std::vector<std::string>{"请输入正确参数"});
  EXPECT_EQ(w.Text54.text(), "0");
  EXPECT_EQ(w.List1.listCount(), 1);
  EXPECT_EQ(h.program().focusedControl(), &w.Text23);

  typeOver(w.Text23, "33.5");
  ASSERT_TRUE(w.Command3.userClick());
  EXPECT_EQ(w.Text54.text(), "1");
  typeOver(w.Text9, "-5");  // the air shower's humidity
  h.dialogs().clearLog();
  ASSERT_TRUE(w.Command2.userClick());
  EXPECT_EQ(h.dialogs().texts(), std::vector<std::string>{"请输入正确参数"});
  EXPECT_TRUE(w.visible());
  EXPECT_FALSE(h.program().isLoaded<Form12>());
}

TEST_F(TraditionalMistypes, TypingADecimalKeyByKey) {
  forms::Program& p = h.program();
  typeOver(w.Text3, "22.5");
  EXPECT_EQ(w.Text3.text(), "22.5");
  w.Text3.typeText("\r");
  const std::string rounded = w.Text3.text();
  EXPECT_EQ(rounded, forms::format(22.5, "0"));
  const std::string moisture = w.Text5.text();
  // The same as a write of the whole text.
  w.Text3.setText("21");
  w.Text3.setText("22.5");
  EXPECT_EQ(w.Text3.text(), rounded);
  EXPECT_EQ(w.Text5.text(), moisture);

  typeOver(w.Text3, "24.7");
  EXPECT_EQ(w.Text3.text(), "24.7");
  w.Text4.setFocus();
  EXPECT_EQ(w.Text3.text(), "25");
  EXPECT_EQ(p.focusedControl(), &w.Text4);

  ASSERT_TRUE(w.Check2.userClick());
  for (forms::TextBox* box : {&w.Text47, &w.Text48}) {
    typeOver(*box, "-70");
    EXPECT_EQ(box->text(), "-70") << box->name();
    box->typeText("\r");
    EXPECT_EQ(box->text(), "-50") << box->name();
    EXPECT_EQ(h.dialogs().last().text, "余量太小");
  }
}

TEST_F(TraditionalMistypes, HiddenBoxesAreHiddenAndTheCloseIsBounded) {
  for (forms::TextBox* b : {&w.Text49, &w.Text53, &w.Text54, &w.Text57, &w.Text64}) {
    EXPECT_FALSE(b->visible()) << b->name();
    EXPECT_FALSE(b->shownOnScreen()) << b->name();
  }
  EXPECT_FALSE(w.Command5.visible());
  EXPECT_FALSE(w.Command5.userClick());
  w.Text54.typeText("9");
  w.Text54.userEdit("9006279");
  EXPECT_EQ(w.Text54.text(), "0");
  ASSERT_TRUE(w.Command3.userClick());
  // A pasted count far beyond the ten rooms (set by code: the box is out of
  // reach now) ends the close after the rooms there are.
  w.Text54.setText("9006279");
  EXPECT_TRUE(h.program().unload<Form33>());
  EXPECT_FALSE(h.program().isLoaded<Form33>());
}

}  // namespace
