#include "envelope/ConstructionPage.h"

#include <string>

#include "forms/text.h"
#include "kit/WindowFlags.h"
#include "loads/Form18.h"

namespace aridex {

// name, caption, client, heads, table (Top, size), scroll bar, button, wheel flag, white
const CataloguePageLayout kForm19Layout{"Form19", "墙体符合计算参数", 17310, 10995, "catalogue-heading.png",
                                        16785, 1005, "catalogue-wall1.jpg", 960, 16785, 87285, 16800, 1000,
                                        flag::WheelForm19, true};
const CataloguePageLayout kForm21Layout{"Form21", "墙体负荷计算参数", 17295, 10995, "catalogue-heading.png",
                                        16785, 1005, "catalogue-wall2.jpg", 960, 16785, 31410, 16800, 1000,
                                        flag::WheelForm21, false};
const CataloguePageLayout kForm20Layout{"Form20", "屋面负荷计算参数", 17295, 10995, "catalogue-heading.png",
                                        16785, 1005, "catalogue-roof1.jpg", 960, 16785, 56145, 16800, 1000,
                                        flag::WheelForm20, false};
const CataloguePageLayout kForm22Layout{"Form22", "屋面负荷计算参数", 17310, 10995, "catalogue-heading.png",
                                        16785, 1005, "catalogue-roof2.jpg", 960, 16785, 41085, 16800, 1000,
                                        flag::WheelForm22, false};

ConstructionPage::ConstructionPage(forms::Program& p, const CataloguePageLayout& layout, std::string_view rows)
    : CataloguePage(p, layout) {
  for (const ConstructionLine& line : constructionLines(rows)) {
    addMarker(line.marker, 16500, line.top, [this, &line] {
      selectCatalogRow(program(), line.k, line.kFormat, line.type, line.h);
      unload();
    });
  }
}

void selectCatalogRow(forms::Program& p, double k, std::string_view kFormat, int type, int h) {
  Form18& target = p.form<Form18>();
  target.Text8.setText(forms::fullText(k));
  target.Text9.setText(std::to_string(type));
  target.Text8.setText(forms::formatText(target.Text8.text(), kFormat));
  target.Text73.setText(std::to_string(h));
}

}  // namespace aridex
