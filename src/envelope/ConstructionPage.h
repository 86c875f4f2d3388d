#pragma once
// A page of the wall or roof construction catalogue: the catalogue page with
// one marker per line of its row data; a marker hands the line's K, type and
// H to the building load window's envelope boxes and closes the page.

#include <string_view>

#include "envelope/CatalogueData.h"
#include "envelope/CataloguePage.h"

namespace aridex {

class ConstructionPage : public CataloguePage {
 public:
  ConstructionPage(forms::Program& p, const CataloguePageSetup& setup, std::string_view rows);

 protected:
  // The page button under the scroll bar turns to the other page Other.
  template <class Other>
  void turnsTo(forms::CommandButton& button) {
    placePageButton(button);
    button.onClick = [this] { turnCataloguePage(*this, program().form<Other>()); };
  }
};

// The hand-over into Form18 (loaded hidden when it is not loaded): Text8 :=
// K as plain number text, Text9 := type, Text8 := its own text in the K
// format, Text73 := H; each write runs that box's change check to its end.
void selectCatalogRow(forms::Program& p, double k, std::string_view kFormat, int type, int h);

// The pages' names, pictures and wheel flags (the wall pages' tables are
// 5819 and 2094 px high, the roof pages' 3743 and 2739 px).
extern const CataloguePageSetup kForm19Setup, kForm20Setup, kForm21Setup, kForm22Setup;

}  // namespace aridex
