#pragma once
// The row data of the catalogue pages (data/catalogues/*.tsv, compiled into
// the program): the selectable lines of the wall and roof pages and the
// material rows, in screen order.

#include <string>
#include <string_view>
#include <vector>

namespace aridex {

// One selectable line of a wall or roof page: what its marker hands over.
struct ConstructionLine {
  int seq = 0;
  std::string marker;  // "Image1" …
  double top = 0;      // marker Top inside the table picture, twips
  std::string group;   // group or construction number
  double k = 0;        // heat-transfer coefficient
  std::string kFormat; // "0.00" or "0.000"
  int type = 0;        // envelope type 1 to 6
  int h = 0;           // vapour-permeation resistance
};

// One material row: the six values handed to the layer editor.
struct MaterialLine {
  int row = 0;
  std::string marker;
  double top = 0, left = 0;
  std::string name;
  double density = 0, conductivity = 0, storage = 0, specificHeat = 0;
  std::string permeability;  // a number or 防水, 不防水, 不确定, --
};

// "wall_page1.tsv", "wall_page2.tsv", "roof_page1.tsv", "roof_page2.tsv".
const std::vector<ConstructionLine>& constructionLines(std::string_view file);
const std::vector<MaterialLine>& materialLines();

}  // namespace aridex
