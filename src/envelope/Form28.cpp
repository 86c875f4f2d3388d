#include "envelope/Form28.h"

#include <string>

#include "forms/text.h"
#include "shell/WindowFlags.h"

namespace aridex {

namespace {

const CataloguePageLayout kForm28Layout{"Form28", "建筑材料热物理性能", 14100, 10005,
                                        "catalogue-material-heading.png", 13545, 555, "catalogue-materials.png",
                                        540, 13545, 35925, 13560, 0, flag::WheelForm28, false};

// The user-construction window that holds the layer editor.
forms::Form* layerEditor(forms::Program& p) { return p.findByName("Form27"); }

forms::TextBox* box(forms::Form& editor, const char* name) {
  return dynamic_cast<forms::TextBox*>(editor.control(name));
}

// Writes the plain text, then the box's own text again through the pattern.
void writeFormatted(forms::TextBox* b, const std::string& plain, const char* pattern) {
  if (!b) return;
  b->setText(plain);
  b->setText(forms::formatText(b->text(), pattern));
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
  forms::Form* editor = layerEditor(p);
  if (!editor) return;
  if (forms::TextBox* b = box(*editor, "Text2")) b->setText(row.name);
  if (forms::TextBox* b = box(*editor, "Text4")) b->setText(forms::fullText(row.density));
  writeFormatted(box(*editor, "Text5"), forms::fullText(row.conductivity), kConductivityPattern);
  writeFormatted(box(*editor, "Text6"), forms::fullText(row.storage), kTwoDecimals);
  writeFormatted(box(*editor, "Text7"), forms::fullText(row.specificHeat), kTwoDecimals);
  const bool word = !forms::isNumeric(row.permeability);
  writeFormatted(box(*editor, "Text8"), word ? row.permeability : forms::fullText(forms::val(row.permeability)),
                 kPermeabilityPattern);
}

}  // namespace aridex
