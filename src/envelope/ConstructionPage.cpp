#include "envelope/ConstructionPage.h"

#include <string>

#include "forms/text.h"
#include "kit/WindowFlags.h"
#include "loads/Form18.h"

namespace aridex {

// name, picture of the heads, picture of the table, wheel flag
const CataloguePageSetup kForm19Setup{"Form19", "catalogue-heading.png", "catalogue-wall1.jpg", flag::WheelForm19};
const CataloguePageSetup kForm21Setup{"Form21", "catalogue-heading.png", "catalogue-wall2.jpg", flag::WheelForm21};
const CataloguePageSetup kForm20Setup{"Form20", "catalogue-heading.png", "catalogue-roof1.jpg", flag::WheelForm20};
const CataloguePageSetup kForm22Setup{"Form22", "catalogue-heading.png", "catalogue-roof2.jpg", flag::WheelForm22};

// The markers come first, before the page's own buttons are built: the
// page lays itself out (layOut) once those are there.
ConstructionPage::ConstructionPage(forms::Program& p, const CataloguePageSetup& setup, std::string_view rows)
    : CataloguePage(p, setup) {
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
