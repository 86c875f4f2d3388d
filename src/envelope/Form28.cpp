/*
 * Builds a catalogue page with one clickable marker per material row. A click copies that row into
 * Form27's boxes, then unloads the page.
 */
#include "envelope/Form28.h"

#include <string>

#include "envelope/Form27.h"
#include "forms/text.h"
#include "kit/WindowFlags.h"

namespace aridex {

namespace {

const CataloguePageSetup kForm28Setup{"Form28", "catalogue-material-heading.png", "catalogue-materials.jpg",
                                      flag::WheelForm28};

// Writes the plain text, then the box's own text again through the pattern.
void writeFormatted(forms::TextBox& b, const std::string& plain, const char* pattern) {
  b.setText(plain);
  // Reads the box back instead of reusing plain, so a change made by the handlers that the first
  // write ran is what gets formatted.
  b.setText(forms::formatText(b.text(), pattern));
}

}  // namespace

Form28::Form28(forms::Program& p) : CataloguePage(p, kForm28Setup) {
  layOut();  // data/layouts/Form28.txt
  for (const MaterialLine& row : materialLines()) {
    // The handler holds a reference to the row, not a copy, so the rows must outlive the page.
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
  // A numeric string is normalised through val first, so "0.00002" ends as "0.00002000"; a word
  // skips that conversion.
  const bool word = !forms::isNumeric(row.permeability);
  writeFormatted(editor.Text8, word ? row.permeability : forms::fullText(forms::val(row.permeability)),
                 kPermeabilityPattern);
}

}  // namespace aridex
