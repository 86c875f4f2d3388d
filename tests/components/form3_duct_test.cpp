// The duct section of the resistance window: straight-duct friction on every
// edit, and the fitting calculator with its pictures, boxes and messages.

#include <gtest/gtest.h>

#include "components/Form3.h"
#include "forms/color.h"
#include "form3_fixture.h"
#include "support/headless.h"

namespace {

using aridex::Form3;

// Gives each test a fresh program with the window already shown. Edits go in through the controls,
// whose handlers compute at once for the straight duct, while the fittings wait for Command14. f
// is bound to a window of h, so h has to be declared first.
struct DuctFixture : ::testing::Test {
  testsupport::HeadlessProgram h;
  Form3& f = h.program().form<Form3>();
  DuctFixture() {
    form3test::keepRunning(h);
    f.show();
  }
  // Velocity, friction per metre and friction over the whole length, as the texts shown and
  // therefore already rounded.
  std::vector<std::string> results() { return {f.Text14.text(), f.Text15.text(), f.Text16.text()}; }
};

TEST_F(DuctFixture, LoadStateComputesNothing) {
  EXPECT_TRUE(f.Option2.value());
  EXPECT_FALSE(f.Option3.value());
  EXPECT_TRUE(f.Combo6.enabled());
  EXPECT_FALSE(f.Combo8.enabled());
  // "1.1" is the design text. Computing from the same inputs would show "1.11", so this value
  // proves that no handler has run yet.
  EXPECT_EQ(results(), (std::vector<std::string>{"1.1", "0.00", "0.00"}));
  EXPECT_FALSE(f.Text26.visible());
  EXPECT_FALSE(f.Command13.visible());
  EXPECT_EQ(f.Text26.text(), "Text26");
}

// Each row starts from the window's design texts; the edits run in order,
// each through the box's own handler. Text15 is 4 R, so Text15 × L = Text16.
TEST_F(DuctFixture, StraightDuctCases) {
  struct Edit {
    // An option button ignores the text and is simply switched on, hence the empty strings in
    // those rows.
    forms::Control* box;
    const char* text;
  };
  struct Case {
    const char* what;
    std::vector<Edit> edits;
    // The total comes from the unrounded friction: 10 m shows 0.14 per metre but 1.38, not 1.40.
    // The 1.42 for the round 500 fits pi taken as 3.14: 1000 / 3600 / 0.19625 = 1.4154, whereas
    // full pi gives 1.4147 and would show 1.41.
    std::vector<std::string> expected;
  };
  // The rows hold pointers to the controls of one window, and each round loads a new one, so the
  // table is built again for the window passed in. A length of "-0" must show 0.00 without a sign,
  // while -5 carries its sign into the total.
  auto cases = [&](Form3& g) {
    return std::vector<Case>{
        {"10 m", {{&g.Text12, "10"}}, {"1.11", "0.14", "1.38"}},
        {"630 x 400, 20 m", {{&g.Text11, "5000"}, {&g.Combo6, "630"}, {&g.Combo7, "400"}, {&g.Text12, "20"}},
         {"5.51", "2.69", "53.79"}},
        {"round 500", {{&g.Text12, "10"}, {&g.Option3, ""}}, {"1.42", "0.21", "2.13"}},
        {"round and back", {{&g.Text12, "10"}, {&g.Option3, ""}, {&g.Option2, ""}}, {"1.11", "0.14", "1.38"}},
        {"length 0", {{&g.Text12, "0"}, {&g.Text12, "-0"}}, {"1.11", "0.14", "0.00"}},
        {"length -5", {{&g.Text12, "-5"}}, {"1.11", "0.14", "-0.69"}},
        {"round 320", {{&g.Option3, ""}, {&g.Text11, "3000"}, {&g.Text12, "12"}, {&g.Combo8, "320"}},
         {"10.37", "15.15", "181.76"}},
    };
  };
  for (std::size_t i = 0; i < cases(f).size(); ++i) {
    h.program().unload<Form3>();
    Form3& g = h.program().form<Form3>();
    g.show();
    const Case c = cases(g)[i];
    SCOPED_TRACE(c.what);
    for (const Edit& e : c.edits) {
      // A control matches just one of the three casts, so each edit takes a single path.
      if (auto* t = dynamic_cast<forms::TextBox*>(e.box)) t->setText(e.text);
      if (auto* o = dynamic_cast<forms::OptionButton*>(e.box)) o->setValue(true);
      if (auto* cb = dynamic_cast<forms::ComboBox*>(e.box)) {
        // A text that is not in the list picks nothing and leaves the box as it was.
        for (int k = 0; k < cb->listCount(); ++k)
          if (cb->list(k) == e.text) cb->pick(k);  // chosen from the list
      }
    }
    EXPECT_EQ(std::vector<std::string>({g.Text14.text(), g.Text15.text(), g.Text16.text()}), c.expected);
  }
  EXPECT_TRUE(h.dialogs().messages().empty());
}

TEST_F(DuctFixture, BadInputsRecomputeNothing) {
  f.Text12.setText("10");
  const auto shown = results();
  f.Combo7.userEdit("abc");
  EXPECT_EQ(f.Combo7.foreColor(), forms::kColorRed);
  EXPECT_EQ(f.Text26.text(), "1");
  f.Text12.setText("11");  // any input is blocked while one is not numeric
  EXPECT_EQ(results(), shown);
  // Repairing the side also takes in the length of 11 that was held back: the total becomes 1.51,
  // while velocity and friction per metre stay the same.
  f.Combo7.userEdit("500");
  EXPECT_EQ(f.Combo7.foreColor(), forms::kColorWindowText);
  EXPECT_EQ(results(), (std::vector<std::string>{"1.11", "0.14", "1.51"}));
  // These airflows yield no result, and the window keeps the last good figures instead of clearing
  // them.
  for (const char* q : {"", "0", "-10", "1E300"}) {
    f.Text11.setText(q);
    EXPECT_EQ(results(), (std::vector<std::string>{"1.11", "0.14", "1.51"})) << q;
  }
  // Restores a usable airflow, so that the side alone is what stops the next calculation.
  f.Text11.setText("1000");
  f.Combo6.userEdit("1E-300");  // overflows: nothing shown
  EXPECT_EQ(results(), (std::vector<std::string>{"1.11", "0.14", "1.51"}));
  // Typing into an emptied side recomputes after every keystroke.
  f.Combo6.userEdit("");
  std::vector<std::string> velocities;
  // Records every velocity the window writes. With 1000 m³/h and the other side at 500, a side of
  // "1" gives 1000 / 3600 / (0.001 × 0.5) = 555.56, and each further digit cuts it by about ten.
  f.Text14.onChange = [&] { velocities.push_back(f.Text14.text()); };
  f.Combo6.typeText("1200");
  EXPECT_EQ(velocities, (std::vector<std::string>{"555.56", "46.30", "4.63", "0.46"}));
  f.Text14.typeText("9");
  EXPECT_EQ(f.Text14.text(), "0.46");
  EXPECT_TRUE(h.dialogs().messages().empty());
}

// ---------------------------------------------------------------- fittings

struct FittingCase {
  const char* type;
  const char* subtype;
  // v, D, D1, a, R, W, W1 (nullptr leaves the box)
  std::vector<const char*> inputs;
  const char* loss;     // Text31 after 计算
  // nullptr means that the calculation must raise no message at all.
  const char* message;  // or the message shown
};

// At velocity 5 the tees give 2, 3, 1 and 2 times 15.0, which is 1.2 × 5² / 2. A bend needs R
// above half of D, so with D = 500 a radius of 250 is refused and 251 computes. The rectangular
// pieces are judged by area, not by D: 400 × 400 to 300 × 600 grows from 160000 to 180000 and
// counts as widening. Equal round ends are refused in both directions.
TEST_F(DuctFixture, FittingCases) {
  const FittingCase cases[] = {
      {"三通", "T型分流三通", {"5"}, "30.0", nullptr},
      {"三通", "T型汇流三通", {"5"}, "45.0", nullptr},
      {"三通", "Y型分流三通", {"5"}, "15.0", nullptr},
      {"三通", "Y型汇流三通", {"5"}, "30.0", nullptr},
      {"弯管", "矩形弯管", {"10", "500", nullptr, "90", "500"}, "17.6", nullptr},
      {"弯管", "圆形弯管", {"10", "500", nullptr, "90", "250"}, "0", "尺寸R应大于尺寸D的一半"},
      {"弯管", "矩形弯管", {"10", "500", nullptr, "90", "251"}, "62.6", nullptr},
      {"变径", "矩形收敛管", {"5", "500", "400", "30", nullptr, "500", "400"}, "1.0", nullptr},
      {"变径", "矩形扩散管", {"5", "500", "400", "30", nullptr, "500", "400"}, "0", "请注意进风方向"},
      {"变径", "矩形扩散管", {"5", "400", "500", "30", nullptr, "400", "500"}, "0.2", nullptr},
      {"变径", "矩形扩散管", {"5", "400", "300", "30", nullptr, "400", "600"}, "0.2", nullptr},
      {"变径", "矩形收敛管", {"5", "400", "300", "30", nullptr, "400", "600"}, "0", "请注意进风方向"},
      {"变径", "圆形收敛管", {"10", "400", "200", "60"}, "6.9", nullptr},
      {"变径", "圆形扩散管", {"10", "200", "400", "60"}, "0.2", nullptr},
      {"变径", "圆形扩散管", {"10", "400", "400", "60"}, "0", "请注意进风方向"},
      {"变径", "圆形收敛管", {"10", "400", "400", "60"}, "0", "请注意进风方向"},
      {"弯管", "矩形弯管", {}, "0", "请输入正确值"},
      {"变径", "圆形扩散管", {}, "0", "请输入正确参数"},
      {"三通", "T型分流三通", {}, "0", "请输入正确参数"},
      {"三通", "T型分流三通", {"1E200"}, "0", "请输入正确参数"},
      {"弯管", "矩形弯管", {"10", "500", nullptr, "90", "abc"}, "0", "请输入正确值"},
  };
  for (const FittingCase& c : cases) {
    SCOPED_TRACE(std::string(c.subtype) + " " + (c.loss ? c.loss : ""));
    h.dialogs().clearLog();
    // A change of type sets inputs and result back to "0". Rows without inputs, skipped boxes and
    // the "0" expected after a refusal all rely on that.
    f.Combo14.setText(c.type == std::string("弯管") ? "变径" : "弯管");  // a real change of type
    f.Combo14.setText(c.type);
    f.Combo15.setText(c.subtype);
    forms::TextBox* boxes[7] = {&f.Text13, &f.Text23, &f.Text25, &f.Text27, &f.Text28, &f.Text29, &f.Text30};
    for (std::size_t k = 0; k < c.inputs.size(); ++k)
      if (c.inputs[k]) boxes[k]->setText(c.inputs[k]);
    f.Command14.press();
    EXPECT_EQ(f.Text31.text(), c.loss);
    if (c.message) {
      EXPECT_EQ(h.dialogs().texts(), std::vector<std::string>{c.message});
    } else {
      EXPECT_TRUE(h.dialogs().messages().empty());
    }
  }
}

TEST_F(DuctFixture, TypeAndSubtypeShowTheirPicturesAndBoxes) {
  // The first group is the six pictures and the tee label, the second the boxes D, D1, a, R, W and
  // W1. The velocity box is left out.
  auto shown = [&] {
    std::string s;
    for (forms::Control* c : std::initializer_list<forms::Control*>{&f.Image1, &f.Image2, &f.Image3, &f.Image4,
                                                                     &f.Image5, &f.Image6, &f.Label6})
      s += c->visible() ? "1" : "0";
    s += " ";
    for (forms::Control* c : std::initializer_list<forms::Control*>{&f.Text23, &f.Text25, &f.Text27, &f.Text28,
                                                                     &f.Text29, &f.Text30})
      s += c->visible() ? "1" : "0";
    return s;
  };
  EXPECT_EQ(shown(), "0000010 101100");  // load: rectangular bend
  EXPECT_EQ(f.Combo15.text(), "矩形弯管");
  // Both texts differ from "0", so the reset caused by the change of type can be seen.
  f.Text13.setText("9");
  f.Text31.setText("3.0");
  f.Combo14.pick(2);  // 三通
  EXPECT_EQ(shown(), "0000001 000000");
  EXPECT_EQ(f.Combo15.listCount(), 4);
  EXPECT_EQ(f.Combo15.text(), "T型分流三通");
  EXPECT_EQ(f.Text13.text(), "0");
  EXPECT_EQ(f.Text31.text(), "0");
  f.Text13.setText("5");
  f.Command14.press();
  f.Combo15.pick(1);  // another tee keeps velocity and result
  EXPECT_EQ(f.Text13.text(), "5");
  EXPECT_EQ(f.Text31.text(), "30.0");
  f.Command14.press();
  EXPECT_EQ(f.Text31.text(), "45.0");
  f.Combo14.pick(1);  // 变径
  EXPECT_EQ(shown(), "0001000 111011");
  f.Combo15.pick(2);  // 圆形扩散管
  EXPECT_EQ(shown(), "1000000 111000");
  f.Combo15.pick(3);
  EXPECT_EQ(shown(), "0100000 111000");
  f.Combo15.pick(1);
  EXPECT_EQ(shown(), "0010000 111011");
  f.Combo14.pick(0);
  f.Combo15.pick(1);
  EXPECT_EQ(shown(), "0000100 101100");
  // A typed tee with the bend boxes shown computes from the velocity alone.
  f.Text13.setText("5");
  // Typing a tee leaves pictures and boxes alone, yet the calculation goes by the sub-type text:
  // 15.0 is the Y-shaped dividing tee at velocity 5.
  f.Combo15.userEdit("Y型分流三通");
  EXPECT_EQ(shown(), "0000100 101100");
  f.Command14.press();
  EXPECT_EQ(f.Text31.text(), "15.0");
  // Texts that match nothing change nothing, and 计算 then does nothing.
  f.Combo14.userEdit("风口");
  f.Combo15.userEdit("风口");
  EXPECT_EQ(shown(), "0000100 101100");
  f.Command14.press();
  EXPECT_EQ(f.Text31.text(), "15.0");
  // Letters turn an input red; a sub-type choice writes "0" back in the normal colour.
  f.Combo15.userEdit("矩形弯管");
  f.Text23.setText("abc");
  EXPECT_EQ(f.Text23.foreColor(), forms::kColorRed);
  // Two picks in a row ensure that the sub-type really changes, whichever one the typed text stood
  // for.
  f.Combo15.pick(0);
  f.Combo15.pick(1);
  EXPECT_EQ(f.Text23.text(), "0");
  EXPECT_EQ(f.Text23.foreColor(), forms::kColorWindowText);
  EXPECT_TRUE(h.dialogs().messages().empty());
}

}  // namespace
