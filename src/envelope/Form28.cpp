#include "envelope/Form28.h"

#include <string>

#include "envelope/Form27.h"
#include "forms/text.h"
#include "kit/WindowFlags.h"

namespace aridex {

namespace {

const CataloguePageLayout kForm28Layout{"Form28", "建筑材料热物理性能", 14100, 10005,
                                        "catalogue-material-heading.png", 13545, 555, "catalogue-materials.jpg",
                                        540, 13545, 35925, 13560, 0, flag::WheelForm28, false};

// Writes the plain text, then the box's own text again through the pattern.
void writeFormatted(forms::TextBox& b, const std::string& plain, const char* pattern) {
  b.setText(plain);
  b.setText(forms::formatText(b.text(), pattern));
}

}  // namespace

Form28::Form28(forms::Program& p) : CataloguePage(p, kForm28Layout) {
  for (const MaterialLine& row : materialLines()) {
    addMarker(row.marker, row.left, row.top, [this, &row] {
      selectMaterialRow(program(), row);
      unload();
    });
  }
}

void selectMaterialRow(forms::Program& p, const MaterialLine& row) {
  // The user-construction window, loaded hidden when it was closed meanwhile.
  Form27& editor = p.form<Form27>();
  editor.Text2.setText(row.name);
  editor.Text4.setText(forms::fullText(row.density));
  writeFormatted(editor.Text5, forms::fullText(row.conductivity), kConductivityPattern);
  writeFormatted(editor.Text6, forms::fullText(row.storage), kTwoDecimals);
  writeFormatted(editor.Text7, forms::fullText(row.specificHeat), kTwoDecimals);
  const bool word = !forms::isNumeric(row.permeability);
  writeFormatted(editor.Text8, word ? row.permeability : forms::fullText(forms::val(row.permeability)),
                 kPermeabilityPattern);
}

}  // namespace aridex
