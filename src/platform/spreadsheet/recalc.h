#pragma once
// The recalculation of an open workbook's cached formula values: what
// changed since the formulas were last computed, the formula graph that
// says which formula cells read which cells, and the run that computes
// them (recalc.cpp). Nothing here is seen outside src/platform/spreadsheet.

#include <pugixml.hpp>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/spreadsheet/xlsx.h"

namespace platform::xlsx {

class Recalculation {
 public:
  // Cells or formulas changed since the last save (the sheets themselves
  // too): the save stores fresh values, drops the calculation chain and
  // has readers recalculate.
  bool cellsChanged = false;
  // Set by every change of cells or formulas: cached formula values may be stale.
  bool valuesStale = false;
  // Cells written since the formulas were last computed; a change of the
  // sheets themselves (rows, copies, deletions) has every formula computed,
  // and so has the first recalculation after an open (the cached values a
  // file brings are never trusted) and the one after a recalculation that
  // a bound cut short.
  std::set<std::tuple<Worksheet::Impl*, int, int>> changedCells;
  bool recalcAll = true;
  // A recalculation stored a value that differs from the one the cell held.
  bool valuesRewritten = false;
  // The formula cells of the live sheets with what each reads, built when
  // formulas are first computed and kept until a formula is set or removed
  // or the sheets change.
  struct FormulaGraph {
    struct Node {
      Worksheet::Impl* sheet = nullptr;
      pugi::xml_node cell;
      int row = 0, col = 0;
      std::optional<std::string> text;
      bool opaque = false;  // never computed: a kind not evaluated, an unknown function or name, a missing sheet
      bool cyclic = false;  // in a reference cycle
    };
    struct Area {  // a rectangle of more than one cell a formula reads
      Worksheet::Impl* sheet;
      int r1, c1, r2, c2;
      int node;
    };
    std::vector<Node> nodes;
    // What reads what, by vertex: the formula cells first (at the positions
    // of their nodes), then blocks that stand for aligned runs of a
    // column's formula cells, each reading its two halves: a range over
    // many formula cells reads the few blocks it is made of.
    std::vector<std::vector<int>> reads, readBy;
    std::map<Worksheet::Impl*, std::map<int, std::vector<std::pair<int, int>>>>
        columns;  // sheet -> column -> (row, node), rows ascending
    std::map<std::tuple<Worksheet::Impl*, int, int>, std::vector<int>> readersOf;  // single cells read
    std::vector<Area> areas;
    std::vector<int> order;  // what a formula reads before it
    bool ordered = true;     // false: too large to order; everything is computed as it is read
    int find(Worksheet::Impl* sheet, int row, int col) const;
  };
  std::unique_ptr<FormulaGraph> graph;
  void buildGraph(const WorkbookImpl& w, const std::vector<Worksheet::Impl*>& live);
  // A cell was written: what reads it is computed anew.
  void cellWritten(Worksheet::Impl* sheet, int row, int col) {
    changedCells.emplace(sheet, row, col);
    cellsChanged = valuesStale = true;
  }
  // The sheets themselves changed (rows, copies, deletions): every formula
  // is computed anew and the graph built again.
  void sheetsChanged() {
    cellsChanged = valuesStale = recalcAll = true;
    graph.reset();
  }
  // Stores fresh cached values in every formula cell of the live sheets
  // (those that hold formulas are built; the others are read as streams),
  // none where the formula cannot be evaluated.
  void run(WorkbookImpl& w, const std::vector<Worksheet::Impl*>& live);
};

}  // namespace platform::xlsx
