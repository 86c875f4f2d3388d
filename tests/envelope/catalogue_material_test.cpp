// The material page: a marker click writes its row into the layer editor's
// boxes (plain text first, then the display pattern) and closes the page.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "envelope/Form28.h"
#include "shell/Form24.h"
#include "shell/WindowFlags.h"
#include "support/headless.h"

using namespace aridex;

namespace {

// The layer editor's boxes as the user-construction window names them,
// each recording the texts it takes.
class LayerEditor : public forms::Form {
 public:
  explicit LayerEditor(forms::Program& p) : Form(p, "Form27") {
    for (forms::TextBox* b : {&Text2, &Text3, &Text4, &Text5, &Text6, &Text7, &Text8})
      b->onChange = [this, b] { seen[b->name()].push_back(b->text()); };
  }
  forms::TextBox Text2{this, "Text2"}, Text3{this, "Text3"}, Text4{this, "Text4"}, Text5{this, "Text5"},
      Text6{this, "Text6"}, Text7{this, "Text7"}, Text8{this, "Text8"};
  std::map<std::string, std::vector<std::string>> seen;
};

TEST(CatalogueMaterial, RowsReachTheLayerEditorFormatted) {
  struct Pick {
    const char* marker;
    const char* name;
    const char* density;
    std::vector<std::string> conductivity, storage, heat, permeability;
  };
  const Pick picks[] = {
      {"Image1", "钢筋混凝土", "2500", {"1.74"}, {"17.2", "17.20"}, {"0.92"}, {"1.58E-05", "0.00001580"}},
      {"Image40", "火山灰渣、沙、水泥混凝土", "1700", {"0.57"}, {"6.3", "6.30"}, {"0.57"}, {"3.95E-05", "0.00003950"}},
      // Conductivity keeps its digits: 0.058 stays 0.058, 0.0252 stays 0.0252.
      {"Image84", "膨胀珍珠岩", "80", {"0.058"}, {"0.63"}, {"0.17"}, {"不防水"}},
      {"Image57", "泡沫石灰", "300", {"0.116"}, {"1.7", "1.70"}, {"1.05"}, {"不确定"}},
      {"Image77", "粉煤灰", "1000", {"0.23"}, {"3.93"}, {"0.92"}, {"--"}},
      {"Image104", "紫铜", "8500", {"407", "407.00"}, {"324", "324.00"}, {"0.42"}, {"防水"}},
      {"Image109", "空气层", "1.2", {"0.0252"}, {"0.01"}, {"1.01"}, {"不防水"}},
  };
  for (const Pick& p : picks) {
    SCOPED_TRACE(p.marker);
    testsupport::HeadlessProgram h;
    LayerEditor& editor = h.program().form<LayerEditor>();
    editor.show();
    editor.Text3.setText("20");
    editor.seen.clear();
    Form28& page = h.program().form<Form28>();
    page.show();
    EXPECT_EQ(h.program().form<Form24>().box(flag::WheelForm28)->text(), "1");
    ASSERT_NE(page.marker(p.marker), nullptr);
    EXPECT_TRUE(page.marker(p.marker)->userClick());
    EXPECT_EQ(editor.Text2.text(), p.name);
    EXPECT_EQ(editor.seen["Text4"], std::vector<std::string>{p.density});
    EXPECT_EQ(editor.seen["Text5"], p.conductivity);
    EXPECT_EQ(editor.seen["Text6"], p.storage);
    EXPECT_EQ(editor.seen["Text7"], p.heat);
    EXPECT_EQ(editor.seen["Text8"], p.permeability);
    EXPECT_EQ(editor.Text3.text(), "20");  // the thickness is never written
    EXPECT_TRUE(editor.seen["Text3"].empty());
    EXPECT_FALSE(h.program().isLoaded<Form28>());
    EXPECT_EQ(h.program().form<Form24>().box(flag::WheelForm28)->text(), "0");
  }
}

TEST(CatalogueMaterial, TheCloseBoxWritesNothingAndTheWheelMovesOnlyTheActivePage) {
  testsupport::HeadlessProgram h;
  LayerEditor& editor = h.program().form<LayerEditor>();
  editor.show();
  Form28& page = h.program().form<Form28>();
  page.show();
  page.sendMessage(forms::WM_MOUSEWHEEL, forms::wheelWParam(-120));
  EXPECT_EQ(page.VScroll1.value(), 120);
  h.program().activate(editor);
  page.sendMessage(forms::WM_MOUSEWHEEL, forms::wheelWParam(-120));
  EXPECT_EQ(page.VScroll1.value(), 120);
  EXPECT_TRUE(page.requestClose());
  EXPECT_FALSE(h.program().isLoaded<Form28>());
  EXPECT_TRUE(editor.seen.empty());
}

}  // namespace
