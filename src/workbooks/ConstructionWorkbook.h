#pragma once
// The construction workbook (Form8.OLE3), one sheet "用户定义围护": one
// construction of up to twelve layers, layer 1 outermost, computed as the
// spreadsheet did.
//
// Inputs of layer i (1..12): name A19..L19, thickness mm M19..X19, dry
// density A22..L22, conductivity M22..X22, heat-storage coefficient
// A25..L25, specific heat M25..X25, vapour permeability (a number or a word)
// A28..L28. Conditions: J2/K2 summer other-side temperature and vapour
// pressure, L2/M2 winter, N2/O2 indoor (22 °C, 1000 Pa). Saturation pressures
// at the interfaces, written by the caller: M8..W8 (summer), M15..W15
// (winter).
//
// Results: D2 thickness, E2 heat-transfer coefficient 0.8/(ΣR + 0.15), F2
// heat capacity, G2 mass, H2 vapour resistance, I2 envelope type 1..4 from
// the inertia R2; interface temperatures M4..W4 / M11..W11, vapour pressures
// M6..W6 / M13..W13, condensation flags rows 9 and 16; outside vapour
// resistances Z3..AJ3; the outermost summer condensing interface in X9 ("1-2"
// .. "11-12" or 0) with Y9 saturation pressure, Z9/AA9 the vapour resistance
// outside/inside it and AB9 the condensate rate g/(m²·h); the innermost
// winter one in X16..AB16.
//
// A layer named "空气层" is an air layer: its resistance is the sum of the
// conduction, convection and radiation terms of rows 32..50 and it adds no
// inertia and no vapour resistance. Permeability words: "防水" is a vapour
// barrier (4000), "不防水", "不确定", "--" and "-" add nothing; any other
// text gives "#VALUE!", an empty or zero permeability "#DIV/0!", which
// spread to the cells that depend on them. A condensing interface with no
// vapour resistance on one side gives "#DIV/0!" in its rate.

#include "workbooks/CalculationWorkbook.h"

namespace workbooks {

namespace construction {
constexpr int kLayers = 12;
constexpr int NameRow = 19, DensityRow = 22, StorageRow = 25, PermeabilityRow = 28;
// Right-half fields of the same rows: thickness (19), conductivity (22),
// specific heat (25), at column i + 12.
constexpr const char* kAirLayer = "空气层";
constexpr const char* kEmptyLayer = "无";
// The seven input cells of layer i in the order in which they are copied:
// name, dry density, heat-storage coefficient, permeability, thickness,
// conductivity, specific heat.
struct CellRef {
  int row, col;
};
CellRef layerCell(int layer, int field);
}  // namespace construction

class ConstructionWorkbook : public CalculationWorkbook {
 public:
  ConstructionWorkbook();

  // Whether the last calculation found an air layer whose convection term
  // has no value (the other-side mean temperature at or below 0 °C).
  bool airLayerUndefined() const { return airLayerUndefined_; }

 protected:
  void recalculate() override;

 private:
  bool airLayerUndefined_ = false;
};

}  // namespace workbooks
