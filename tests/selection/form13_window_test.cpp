// The combined-unit window's own handlers: the setpoint echo, the read-only
// boxes, and the back, export and close routines it shares with the other
// selection windows.

#include "form13_fixture.h"
#include "loads/Form33.h"
#include "schemes/Form34.h"
#include "shell/Form1.h"

namespace aridex::form13test {
namespace {

class Window : public CombinedUnit {};

TEST_F(Window, DesignState) {
  Form13& u = unit();
  EXPECT_EQ(u.caption(), "组合机选型");
  EXPECT_EQ(u.Text21.text(), "98");
  EXPECT_EQ(u.Text62.text(), "120");
  EXPECT_EQ(u.Text54.text(), "13");
  EXPECT_EQ(u.Text102.text(), "13");
  EXPECT_EQ(u.Text103.text(), "13");
  EXPECT_EQ(u.Check1.value(), 0);
  EXPECT_EQ(u.Label1[1].caption(), "房间湿度%");
  EXPECT_EQ(u.Frame1.caption(), "计算表");
  EXPECT_EQ(u.Label12.caption(), "厚度200mm  分区270°/90°");
  EXPECT_EQ(u.Label13.caption(), "注意：转轮性能会因参数、厂商不同而有差异");
  EXPECT_EQ(u.Text117.text(), "0");
  EXPECT_EQ(u.Text119.text(), "1");
  EXPECT_FALSE(u.Text83.visible());
  EXPECT_FALSE(u.Label8[36].visible());
  EXPECT_FALSE(u.Text96.visible());
  ASSERT_EQ(u.List3.listCount(), 2);
  EXPECT_EQ(forms::leftChars(u.List3.list(0), 5), "序 号  ");
  EXPECT_EQ(u.List3.list(1), forms::space(155));
  EXPECT_EQ(u.List3.font().name, "Noto Sans Mono CJK SC");
  for (const char* b : {"Text1", "Text28", "Text93", "Text82", "Text131", "Text130"})
    EXPECT_EQ(dynamic_cast<forms::TextBox*>(u.control(b))->text(), "0") << b;
}

TEST_F(Window, SetpointEcho) {
  Form13& u = unit();
  u.show();
  u.Text102.userEdit("12.5");
  EXPECT_EQ(u.Text54.text(), "12.5");
  u.Text102.userEdit("12.5a");
  EXPECT_EQ(u.Text54.text(), "12.5");
  u.Text103.userEdit("9");
  EXPECT_EQ(u.Text56.text(), "9");
  // Both directions of the tick copy the mid-coil setpoint.
  u.Text56.setText("x");
  u.Check1.userClick();
  EXPECT_EQ(u.Text56.text(), "9");
  u.Text56.setText("x");
  u.Check1.userClick();
  EXPECT_EQ(u.Text56.text(), "9");
  u.Text103.userEdit("");
  EXPECT_EQ(u.Text56.text(), "9");
}

TEST_F(Window, ResultBoxesTakeNoTyping) {
  Form13& u = unit();
  for (forms::TextBox* b : {&u.Text9, &u.Text1, &u.Text93, &u.Text82, &u.Text83, &u.Text131, &u.Text112}) {
    b->typeText("7");
    EXPECT_EQ(b->text(), b == &u.Text83 ? "" : "0") << b->name();
  }
  u.Text102.setText("");
  u.Text102.typeText("8");
  EXPECT_EQ(u.Text102.text(), "8");
}

struct BackCase {
  const char* method;
  bool traditional;
};

class BackButton : public Window, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackButton, ShowsTheLoadWindowOfTheMethod) {
  handbookRoad(1);
  route();
  Form13& u = unit();
  const std::string supply = u.Text16.text();
  loads().Text91.setText(GetParam().method);
  u.Command1.userClick();
  EXPECT_FALSE(u.visible());
  EXPECT_EQ(flagValue(p(), flag::Form13), 0);
  if (GetParam().traditional) {
    EXPECT_TRUE(p().form<Form33>().visible());
    EXPECT_EQ(flagValue(p(), flag::Form33), 1);
  } else {
    EXPECT_TRUE(loads().visible());
    EXPECT_EQ(flagValue(p(), flag::Form12), 1);
  }
  EXPECT_EQ(u.Text16.text(), supply);  // the window keeps its values
}

INSTANTIATE_TEST_SUITE_P(Methods, BackButton,
                         ::testing::Values(BackCase{"0", false}, BackCase{"1", false}, BackCase{"2", true}));

TEST_F(Window, ExportHandsTheSchemeOver) {
  handbookRoad(1);
  route();
  Form13& u = unit();
  u.Command5.userClick();
  EXPECT_FALSE(u.visible());
  EXPECT_EQ(flagValue(p(), flag::Form13), 0);
  EXPECT_EQ(flagValue(p(), flag::Form37), 1);
  EXPECT_EQ(p().form<Form34>().Text163.text(), "1");
  EXPECT_FALSE(p().form<Form1>().Label2.visible());
  EXPECT_NE(u.Text16.text(), "0");
}

// After a refused run the window shows the result before it while the load
// window already holds the refused inputs that the scheme sheet reads: only
// a run that completed is handed over.
TEST_F(Window, ExportTakesOnlyACompletedRun) {
  Form12& f = handbookRoad(1);
  route();
  Form13& u = unit();
  ASSERT_EQ(u.Label17.caption(), "计算完成");
  ASSERT_TRUE(u.Command5.enabled());
  const std::string room = u.Text28.text(), regeneration = u.Text79.text();
  ASSERT_TRUE(u.Command1.userClick());  // "上一页"
  ASSERT_TRUE(f.visible());
  f.Text3.userEdit("24");  // another room state, too
  ASSERT_TRUE(f.Check7.userClick());
  f.Combo1.userEdit("0.33");  // a pressure without latent heat
  ASSERT_EQ(f.Text51.text(), "");
  route();
  ASSERT_TRUE(u.visible());
  EXPECT_EQ(h.dialogs().texts(), std::vector<std::string>{"蒸汽汽化潜热为空，请选择蒸汽压力"});
  EXPECT_EQ(u.Text28.text(), room);  // the window shows the run before
  EXPECT_EQ(u.Text79.text(), regeneration);
  EXPECT_FALSE(u.Command5.enabled());
  EXPECT_FALSE(u.Command5.userClick());
  u.Command5.press();  // pressed anyway: nothing is handed over
  EXPECT_TRUE(u.visible());
  EXPECT_EQ(flagValue(p(), flag::Form13), 1);
  EXPECT_EQ(flagValue(p(), flag::Form37), 0);
  EXPECT_NE(p().form<Form34>().Text163.text(), "1");
  EXPECT_TRUE(p().form<Form1>().Label2.visible());

  // With a pressure that has a latent heat the run completes and goes over.
  ASSERT_TRUE(u.Command1.userClick());
  f.Combo1.userEdit("0.4");
  ASSERT_NE(f.Text51.text(), "");
  route();
  EXPECT_EQ(u.Label17.caption(), "计算完成") << (h.dialogs().messages().empty() ? "" : h.dialogs().last().text);
  EXPECT_EQ(u.Text28.text(), "24");
  ASSERT_TRUE(u.Command5.enabled());
  EXPECT_TRUE(u.Command5.userClick());
  EXPECT_FALSE(u.visible());
  EXPECT_EQ(p().form<Form34>().Text163.text(), "1");
  EXPECT_EQ(flagValue(p(), flag::Form37), 1);
}

TEST_F(Window, CloseEmptiesTheRoomTablesAndAppliesTheCloseRule) {
  handbookRoad(3);
  route();
  ASSERT_EQ(loads().Text92.text(), "3");
  ASSERT_EQ(flagValue(p(), flag::Form13), 1);
  for (int box = 1; box <= 30; ++box)
    if (box != flag::Form13) setFlag(p(), box, false);
  p().unload(unit());
  EXPECT_EQ(loads().Text92.text(), "0");
  EXPECT_FALSE(p().isLoaded<Form13>());
  // Form13 was the only flagged window (the load window hid itself): the program ends.
  EXPECT_EQ(h.process().quits, 1);
}

TEST_F(Window, CloseWithAnotherWindowOpenKeepsTheProgram) {
  unit().show();
  setFlag(p(), flag::Form13, true);
  setFlag(p(), flag::Form12, true);
  p().unload(unit());
  EXPECT_EQ(h.process().quits, 0);
  EXPECT_EQ(loads().Text92.text(), "0");
}

}  // namespace
}  // namespace aridex::form13test
