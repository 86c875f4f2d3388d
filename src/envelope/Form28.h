#pragma once
// "建筑材料热物理性能": the building-material catalogue, 109 materials in 23
// sections. A marker hands its row's name, density, conductivity, storage
// coefficient, specific heat and permeability to the layer editor of the
// user-construction window and closes the page. No page button; wheel flag
// Form24.Text35.

#include "envelope/CatalogueData.h"
#include "envelope/CataloguePage.h"

namespace aridex {

class Form28 : public CataloguePage {
 public:
  explicit Form28(forms::Program& p);
};

// The layer editor's boxes Text2, Text4 … Text8 receive the row, each write
// running that box's change rule: the name; the density as plain number
// text; conductivity, storage coefficient and specific heat each as plain
// text, then rewritten with their display pattern; the permeability, then
// rewritten with "0.00000000" (a word stays as it is). Conductivity keeps
// up to four decimals ("0.00##": 0.0252 stays 0.0252, 1.74 stays 1.74).
void selectMaterialRow(forms::Program& p, const MaterialLine& row);

// The display patterns of the editor's boxes.
inline constexpr const char* kConductivityPattern = "0.00##";
inline constexpr const char* kTwoDecimals = "0.00";
inline constexpr const char* kPermeabilityPattern = "0.00000000";

}  // namespace aridex
