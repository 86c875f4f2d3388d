#include <gtest/gtest.h>

#include "envelope/Form27.h"
#include "support/headless.h"

using aridex::Form27;

namespace {

// The four layouts set the window height, the editor panel's height and the
// layer editor's Top together.
TEST(Form27Layout, EachLayoutSetsItsThreeValues) {
  testsupport::HeadlessProgram h;
  auto& f = h.program().form<Form27>();
  struct Case {
    Form27::Layout layout;
    double height, frame2, frame3Top;
  };
  const Case cases[] = {{Form27::Layout::EditorOpen, 8100, 1695, 7680},
                        {Form27::Layout::CheckShown, 8580, 2175, 8160},
                        {Form27::Layout::LayerEditorOpen, 9540, 1695, 7680},
                        {Form27::Layout::ListOnly, 6285, 1695, 7680}};
  for (const Case& c : cases) {
    f.setLayout(c.layout);
    EXPECT_EQ(f.height(), c.height);
    EXPECT_EQ(f.Frame2.height(), c.frame2);
    EXPECT_EQ(f.Frame3.top(), c.frame3Top);
  }
}

TEST(Form27Layout, DesignPlacesOfTheControls) {
  testsupport::HeadlessProgram h;
  auto& f = h.program().form<Form27>();
  EXPECT_EQ(f.scaleHeightClient(), 5850);
  EXPECT_EQ(f.rowLabel(1).top(), 360);
  EXPECT_EQ(f.rowLabel(20).top(), 4920);
  EXPECT_EQ(f.Label29[19].top(), 4920);
  EXPECT_EQ(f.Label109[0].left(), 5120);  // heat capacity left of mass
  EXPECT_EQ(f.Label129[0].left(), 6732);
  EXPECT_EQ(f.Image1.top(), 6120);
  EXPECT_FALSE(f.Command9.visible());
  EXPECT_FALSE(f.Command6.visible());
  EXPECT_FALSE(f.Image2.visible());
  EXPECT_EQ(f.slotLabel(7).left(), 5445);
  EXPECT_EQ(f.slotLabel(7).top(), 480);
  EXPECT_EQ(f.Label190[9].caption(), "厚度(mm)");
  EXPECT_EQ(f.Label190[9].container(), &f.Frame3);
  EXPECT_EQ(f.Text8.left(), 8640);
  ASSERT_EQ(f.Combo1.listCount(), 3);
  EXPECT_EQ(f.Combo1.list(2), "屋面");
}

}  // namespace
