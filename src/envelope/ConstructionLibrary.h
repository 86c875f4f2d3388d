#pragma once
// The library of user constructions: worksheet "sheet2" of the user-data
// workbook, 20 slots. Slot k keeps layer i (1..12) in four row blocks:
// row k + 2 name (B..M) and thickness (O..Z), row k + 24 dry density and
// conductivity, row k + 46 heat-storage coefficient and specific heat, row
// k + 68 permeability (B..M); its results stand in O..V of row k + 68 (name,
// kind, thickness, heat-transfer coefficient, heat capacity, mass, vapour
// resistance, envelope type). A slot named "无" is empty.
//
// Every call opens the working copy once with the workbook password and
// closes it before it returns. Writes hold the workbook lock for the whole
// read-modify-write and save atomically; a file that cannot be opened,
// locked or saved gives one message and leaves the file as it was.

#include <array>
#include <string>

#include "forms/forms.h"
#include "platform/cells.h"

namespace aridex {

constexpr int kLibrarySlots = 20;

// The seven inputs of each of the 12 layers, in the copy order (name, dry
// density, heat-storage coefficient, permeability, thickness, conductivity,
// specific heat) layer by layer.
using LayerCells = std::array<platform::CellValue, 84>;
// O..V of a slot's result row as the list shows them.
using SlotResults = std::array<std::string, 8>;

struct LibraryResult {
  bool ok = true;
  std::string message;  // the text to show when not ok
};

LibraryResult readLibraryList(forms::Program& p, std::array<SlotResults, kLibrarySlots>& out);
LibraryResult readLibraryLayers(forms::Program& p, int slot, LayerCells& out);
// Stores the layers and the results (name and kind as texts; the formatted
// figures as typed).
LibraryResult writeLibrarySlot(forms::Program& p, int slot, const LayerCells& layers, const SlotResults& results);
// "无" into the name cell and 0 into P..V; the layers stay.
LibraryResult clearLibrarySlot(forms::Program& p, int slot);

// The cell of slot k holding field f (copy order) of layer i.
struct LibraryCell {
  int row, col;
};
LibraryCell libraryLayerCell(int slot, int layer, int field);

}  // namespace aridex
