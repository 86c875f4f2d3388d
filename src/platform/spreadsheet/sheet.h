#pragma once
// A worksheet as the workbook layer holds it (Worksheet::Impl): its part
// parsed, or read as a stream of rows until it is built, and the cell store
// over it (cellstore.cpp): rows and cells found and made, values read and
// written as the part stores them, formulas moved and shared ones expanded.
// The cell store reaches the workbook that holds its sheets only through
// CellStoreHost. Nothing here is seen outside src/platform/spreadsheet.

#include <pugixml.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cells.h"
#include "platform/spreadsheet/partreader.h"
#include "platform/spreadsheet/xlsx.h"

namespace platform::xlsx {

namespace detail {

inline constexpr int kMaxRow = platform::kMaxSheetRow, kMaxCol = platform::kMaxSheetColumn;

inline bool parseCellRef(std::string_view a, int& row, int& col) { return platform::parseCellAddress(a, row, col); }
inline std::string cellRef(int row, int col) { return platform::cellAddress(row, col); }

}  // namespace detail

// A row of a built sheet: its element (a row is used as one:
// row.children(...), row.attribute(...)), and once it has been searched its
// cells by column, so that a cell look-up or write costs a binary search
// rather than a walk over the row reading each cell's address. Setting a
// row to an element starts it without an index; detail::cellsOf builds it.
struct SheetRow : pugi::xml_node {
  SheetRow() = default;
  SheetRow(pugi::xml_node row) : pugi::xml_node(row) {}  // NOLINT: a row is its element
  std::vector<std::pair<int, pugi::xml_node>> cells;     // (column, cell), columns ascending
  bool indexed = false;
};

// What the cell store needs of the workbook that holds its sheets (the
// workbook gives it): their package, the shared strings and the styles,
// and the state of the formula values. The store tells the workbook what
// it changed rather than reaching the recalculation.
class CellStoreHost {
 public:
  virtual ~CellStoreHost() = default;

  // The package the sheets' parts lie in, and what their streams keep parsed.
  virtual zip::LazyPackage& pkg() = 0;
  virtual ViewBudget& sheetBudget() = 0;
  // The workbook is closed: its sheets are read and written no more.
  virtual bool closed() const = 0;

  // The shared text at that index (nullopt: none); the shared strings made
  // ready to take a text, and the index of a text added to them.
  virtual std::optional<std::string> sharedText(double index) = 0;
  virtual Status sharedTextsReady() = 0;
  virtual int addSharedText(std::string_view text) = 0;
  // The style sheet made ready, and the cell format like `xf` but for its
  // number format (-1 when the style sheet is none).
  virtual Status stylesReady() = 0;
  virtual int styleWithNumberFormat(int xf, std::string_view code) = 0;

  // Cached formula values may be stale: cells or formulas changed since the
  // formulas were last computed.
  virtual bool valuesStale() const = 0;
  // The formulas have been computed since the workbook was opened: then a
  // formula cell without a value holds one that cannot be computed.
  virtual bool recalculated() const = 0;
  // Stores fresh values in every formula cell, for a read.
  virtual void recalculateForRead() = 0;
  // The value of a formula cell as the cells stand; nullopt where it cannot
  // be computed.
  virtual std::optional<Value> computedValue(Worksheet::Impl& sheet, int row, int col) = 0;
  // A formula cell was read that holds no value.
  virtual void readWithoutValue(const Worksheet::Impl& sheet, int row, int col) = 0;

  // A cell was written: what reads it is computed anew.
  virtual void cellWritten(Worksheet::Impl& sheet, int row, int col) = 0;
  // The formula cells known are no longer those of the sheets (a formula set
  // or gone, a sheet written back from its part).
  virtual void formulasChanged() = 0;
};

struct Worksheet::Impl {
  // The workbook that holds the sheet (none for a sheet made on its own).
  CellStoreHost* host = nullptr;
  std::string name;
  std::string part;  // set when the sheet is made
  // The package's names stamp when the part was last found in it (0: not
  // yet), so that the many reads of cells do not look it up each time.
  std::uint64_t partFoundAt = 0;
  bool isDeleted = false;
  bool loaded = false;
  bool dirty = false;
  // Its part proved damaged (it does not inflate, or does not parse): it
  // reads empty, takes no writes, and the workbook is not saved.
  bool damaged = false;
  pugi::xml_document doc;
  std::string pfx;
  pugi::xml_node sheetData;
  std::map<int, SheetRow> rows;
  // The cells that hold a formula, found on first use and kept while no
  // formula is set or removed and no row goes (detail::formulaCells).
  std::vector<pugi::xml_node> formulaCells;
  bool formulaCellsKnown = false;
  // Sheet mentions (sheetMention) the part, not yet built, was searched for
  // and does not hold.
  std::set<std::string> absentMentions;
  // Until the sheet is loaded, reads go through its rows as a stream.
  std::unique_ptr<ElementView> view;
  // A large sheet not loaded takes writes of values apart: `doc` holds the
  // part's text before its rows and the changed rows only (in `rows`), the
  // view gives those in place of the stored ones, and the save writes the
  // part through with them in their places (detail::writeApart). Loading
  // the sheet takes them in.
  bool apart = false;
  // The sheet is too large to be loaded: it takes no writes (and is
  // damaged, so that nothing goes on as if it had been loaded), but it is
  // still read as a stream.
  bool tooLarge = false;
  // Whether the part as stored holds formulas (-1 not known yet).
  int storedFormulas = -1;
  // Whether the loaded sheet's shared formulas have been made single ones
  // (nothing here writes a shared formula, so once is enough).
  bool sharedExpanded = false;
  // The cell found last: a value and then its format go to the same cell.
  // Forgotten whenever cells or rows move or go.
  struct {
    int row = 0, col = 0;
    pugi::xml_node node;
  } lastCell;
  void forgetCell() { lastCell = {}; }

  // Element names with the document's prefix, kept for the life of the
  // sheet (pugixml's child ranges hold on to the name they were given).
  // `local` is a literal: without a prefix, which is the common case, it is
  // the name itself.
  const char* n(const char* local) const {
    if (pfx.empty()) return local;
    auto& v = names[local];
    if (v.empty()) v = pfx + local;
    return v.c_str();
  }
  void setPrefix(std::string p) {
    pfx = std::move(p);
    names.clear();
  }
  mutable std::map<std::string, std::string> names;
};

namespace detail {

int cellColumn(pugi::xml_node c);
// The cells of a row of a built sheet by column, indexed on first use.
std::vector<std::pair<int, pugi::xml_node>>& cellsOf(const Worksheet::Impl& s, SheetRow& row);
// The formula cells of a built sheet.
const std::vector<pugi::xml_node>& formulaCells(Worksheet::Impl& s);
// A cell leaves its row.
void removeCell(Worksheet::Impl& s, int row, int col, pugi::xml_node c);
// Rows and cells without their position get it (they are numbered in
// order): the number of the row, given the number of the row before it.
// Given `cells`, the row's cells go into it as cellsOf indexes them.
int numberRow(pugi::xml_node row, int lastRow, std::vector<std::pair<int, pugi::xml_node>>* cells = nullptr);
// The columns of a row's first and last cell named `cName` (the cells are
// in column order: they bound its used range): (1 << 63) | first << 32 |
// last, or 0 for a row without cells.
std::uint64_t rowColumns(pugi::xml_node row, const char* cName);
// The numbers of a run's rows and what rowColumns gives of each, from its
// text (ElementView::keysFromText): only where numberRow would keep every
// number as written (a row's number more than the one before, and each
// cell's position in its row after the cell before), else false.
bool rowKeysFromText(const std::vector<PlainElement>& run, long previous, std::vector<long>& keys,
                     std::vector<std::uint64_t>& summaries);
bool loadSheet(Worksheet::Impl& s);
// A sheet not loaded made ready for a write of values to a row (none for
// row 0), apart (Worksheet::Impl::apart): false when the sheet is not one
// to take writes apart, or the row cannot be read (then the sheet loaded
// decides).
bool rowApart(Worksheet::Impl& s, int row);
// Writes the part of a changed sheet taken apart, its changed rows in
// their places; false when the part cannot be read through (damage, or
// what the stream does not follow: the sheet loaded decides).
bool writeApart(Worksheet::Impl& s);
// A cell of a sheet not loaded, from the rows streamed so far.
pugi::xml_node streamedCell(Worksheet::Impl& s, int row, int col);
pugi::xml_node findCell(Worksheet::Impl& s, int row, int col, bool create);
// The used range of a changed sheet.
void updateDimension(Worksheet::Impl& s);
Value readCell(Worksheet::Impl& s, pugi::xml_node c);
// Whether a formula cell holds a cached value: an empty <v> (as openpyxl
// writes for every formula) is none, except as the empty text of a formula
// whose result is text.
bool hasCachedValue(const Worksheet::Impl& s, pugi::xml_node c);
// The value of a formula cell (row, col): the one it holds, or else what
// the formula gives as the file stands; empty, the cell recorded as unread,
// when it cannot be computed.
Value readFormulaCell(Worksheet::Impl& s, pugi::xml_node c, int row, int col);
// The value of the formula cell (row, col) computed from what it reads as
// the cells stand, whatever value it holds; empty, the cell recorded as
// unread, when it cannot be computed.
Value computedCell(Worksheet::Impl& s, int row, int col);
// A formula moved by rows and columns, as a copied or shared formula is
// (its relative references move).
std::string movedFormula(std::string_view formula, int dr, int dc);
// The formula a cell of a shared-formula group stands for: the group's own,
// as the cell that carries it with the group's range holds it (looked for
// in the rows up to the cell's own, where every writer puts it), moved by
// the cell's offset from that cell; "" when there is no such cell. A sheet
// not built is read as a stream.
std::string sharedFormula(Worksheet::Impl& s, const std::string& si, int row, int col);
// Turns every cell of a shared-formula group into a formula of its own.
void expandShared(Worksheet::Impl& s, const std::string& si);
void clearContent(Worksheet::Impl& s, pugi::xml_node c);
void putValue(Worksheet::Impl& s, pugi::xml_node c, const Value& v);

}  // namespace detail

}  // namespace platform::xlsx
