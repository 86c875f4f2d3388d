// The cell store: the rows and cells of a workbook's sheets, built or read
// as streams, large sheets written apart, values and formulas as the files
// store them, and the cells the Worksheet reads and writes. The workbook
// that holds the sheets is reached through CellStoreHost alone (sheet.h).
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "platform/spreadsheet/partreader.h"
#include "platform/spreadsheet/refs.h"
#include "platform/spreadsheet/sheet.h"
#include "platform/spreadsheet/xml.h"

namespace platform::xlsx {

using namespace detail;

namespace detail {

int cellColumn(pugi::xml_node c) {
  int r, col;
  return parseCellRef(c.attribute("r").as_string(), r, col) ? col : 0;
}

// Rows and cells without their position get it (they are numbered in
// order): the number of the row, given the number of the row before it.
int numberRow(pugi::xml_node row, int lastRow, std::vector<std::pair<int, pugi::xml_node>>* cells) {
  int r = row.attribute("r").as_int();
  if (r <= lastRow || r > kMaxRow) {
    r = lastRow + 1;
    if (!row.attribute("r")) row.append_attribute("r");
    row.attribute("r").set_value(r);
  }
  std::string cName(row.name());
  cName.replace(cName.size() - 3, 3, "c");  // "x:row" -> "x:c"
  int lastCol = 0;
  for (auto c : row.children(cName.c_str())) {
    int rr, cc;
    const bool kept = parseCellRef(c.attribute("r").as_string(), rr, cc) && rr == r && cc > lastCol;
    if (!kept) {
      cc = lastCol + 1;
      if (!c.attribute("r")) c.append_attribute("r");
      c.attribute("r").set_value(cellRef(r, cc).c_str());
    }
    lastCol = cc;
    if (cells) cells->emplace_back(kept ? cc : cellColumn(c), c);
  }
  return r;
}

namespace {

// A sheet part this large takes writes of values apart rather than being
// loaded (its DOM takes about ten times its text).
constexpr std::uint64_t kApartFrom = 8u << 20;

// The head and the changed rows of a sheet taken apart (`apart`, a copy of
// what its document held) put into the sheet loaded whole: the elements
// before the rows as they were changed, each changed row in place of the
// stored one of its number or among the rows in order.
void takeInApart(Worksheet::Impl& s, const pugi::xml_document& apart) {
  pugi::xml_node root = s.doc.document_element(), from = apart.document_element();
  const pugi::xml_node rows = from.child(s.n("sheetData"));
  if (!rows) return;
  for (pugi::xml_node n = root.first_child(); n && n != s.sheetData;) {
    const pugi::xml_node next = n.next_sibling();
    root.remove_child(n);
    n = next;
  }
  for (pugi::xml_node n = from.first_child(); n && n != rows; n = n.next_sibling())
    root.insert_copy_before(n, s.sheetData);
  for (pugi::xml_node r : rows.children(s.n("row"))) {
    const int k = r.attribute("r").as_int();
    auto at = s.rows.lower_bound(k);
    if (at != s.rows.end() && at->first == k) {
      const pugi::xml_node copy = s.sheetData.insert_copy_before(r, at->second);
      s.sheetData.remove_child(at->second);
      at->second = SheetRow(copy);
    } else {
      const pugi::xml_node copy =
          at == s.rows.end() ? s.sheetData.append_copy(r) : s.sheetData.insert_copy_before(r, at->second);
      s.rows.emplace_hint(at, k, SheetRow(copy));
    }
  }
}

// A sheet taken apart goes back to being read from its part alone.
void dropApart(Worksheet::Impl& s) {
  s.apart = false;
  s.doc.reset();
  s.rows.clear();
  s.sheetData = {};
  s.formulaCells.clear();
  s.formulaCellsKnown = false;
  s.forgetCell();
  if (s.view) s.view->replaceWith({});
}

}  // namespace

// A sheet part that does not inflate or parse is damaged: the sheet is
// built empty (so that what holds on to it stays sound), reads empty, and
// false says that it takes no writes. A missing part reads as an empty
// sheet and is written anew only when changed. A part too large to be
// built (as tooLargeToParse finds it) is not read: the sheet is marked too
// large (and damaged).
bool loadSheet(Worksheet::Impl& s) {
  if (s.loaded) return !s.damaged;
  if (s.isDeleted || !s.host || s.tooLarge) return false;
  if (!s.damaged && tooLargeToParse(s.host->pkg(), s.part)) {
    s.tooLarge = s.damaged = true;
    s.host->pkg().setTooLarge();
    return false;
  }
  pugi::xml_document apart;
  const bool wasApart = s.apart;
  if (wasApart) {
    apart.reset(s.doc);
    dropApart(s);
  }
  s.view.reset();
  bool parsed = false;
  if (!s.damaged && s.host->pkg().contains(s.part)) {
    std::string bytes;
    parsed = s.host->pkg().read(s.part, bytes) && parseXml(s.doc, &bytes);
    if (!parsed) {
      s.damaged = true;
      s.host->pkg().setDamaged();
    }
  }
  if (!parsed) {
    s.doc.reset();
    auto decl = s.doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    auto r = s.doc.append_child("worksheet");
    r.append_attribute("xmlns") = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  }
  auto root = s.doc.document_element();
  s.setPrefix(prefixOf(root));
  s.sheetData = root.child(s.n("sheetData"));
  if (!s.sheetData) {
    // sheetData follows the sheet's format elements and precedes the rest.
    pugi::xml_node after;
    for (const char* e : {"sheetPr", "dimension", "sheetViews", "sheetFormatPr", "cols"})
      if (auto c = root.child(s.n(e))) after = c;
    s.sheetData = after ? root.insert_child_after(s.n("sheetData"), after) : root.prepend_child(s.n("sheetData"));
  }
  int lastRow = 0;
  for (auto row : s.sheetData.children(s.n("row"))) {
    lastRow = numberRow(row, lastRow);
    s.rows[lastRow] = row;
  }
  if (wasApart && parsed) takeInApart(s, apart);
  s.formulaCells.clear();
  s.formulaCellsKnown = false;
  s.sharedExpanded = false;
  s.forgetCell();
  s.loaded = true;
  return !s.damaged;
}

std::uint64_t rowColumns(pugi::xml_node row, const char* cName) {
  pugi::xml_node first = row.child(cName), last;
  if (!first) return 0;
  for (auto c = row.last_child(); c && !last; c = c.previous_sibling())
    if (std::strcmp(c.name(), cName) == 0) last = c;
  return 1ull << 63 | static_cast<std::uint64_t>(static_cast<unsigned>(cellColumn(first))) << 32 |
         static_cast<unsigned>(cellColumn(last));
}

namespace {

// The column of a cell's position when it is one to three capital letters
// and the row's number in digits (as the programs write it), which
// parseCellRef reads so in any locale; else parseCellRef's answer, 0 when
// the position is not one of that row. `digits` is the row's number as
// the row writes it (one to seven digits): a position that ends in them is
// of that row without their being read again.
int columnInRow(std::string_view r, int row, std::string_view digits) {
  int col = 0;
  std::size_t i = 0;
  for (; i < r.size() && i < 4 && r[i] >= 'A' && r[i] <= 'Z'; ++i) col = col * 26 + (r[i] - 'A' + 1);
  if (i >= 1 && i <= 3 && !digits.empty() && r.size() - i == digits.size()) {
    std::size_t k = 0;
    while (k < digits.size() && r[i + k] == digits[k]) ++k;
    if (k == digits.size()) return col <= kMaxCol ? col : 0;
  }
  long number = 0;
  std::size_t end = i;
  for (; end < r.size() && end - i < 8 && r[end] >= '0' && r[end] <= '9'; ++end) number = number * 10 + (r[end] - '0');
  if (i >= 1 && i <= 3 && end > i && end - i <= 7 && end == r.size()) return number == row && col <= kMaxCol ? col : 0;
  int rr = 0, cc = 0;
  return parseCellRef(r, rr, cc) && rr == row ? cc : 0;
}

// Whether the element is named `name` (compared here rather than by a
// call: the names of cells are one to three bytes long).
bool named(const PlainElement& e, const std::string& name) {
  if (e.name.size() != name.size()) return false;
  for (std::size_t k = 0; k < name.size(); ++k)
    if (e.name[k] != name[k]) return false;
  return true;
}

}  // namespace

bool rowKeysFromText(const std::vector<PlainElement>& run, long previous, std::vector<long>& keys,
                     std::vector<std::uint64_t>& summaries) {
  std::string cName;
  std::string_view rowDigits;  // the r of the row at hand
  int row = 0, first = 0, last = 0;
  auto endRow = [&] {
    summaries.push_back(first ? 1ull << 63 | static_cast<std::uint64_t>(static_cast<unsigned>(first)) << 32 |
                                    static_cast<unsigned>(last)
                              : 0);
  };
  for (const PlainElement& e : run) {
    if (e.top) {
      if (row) endRow();
      if (cName.empty()) {
        cName = e.name;
        cName.replace(cName.size() - 3, 3, "c");  // "x:row" -> "x:c", as numberRow names the cells
      }
      const std::string_view r = e.r;
      if (!e.hasR || r.empty() || r.size() > 7) return false;
      rowDigits = r;
      row = 0;
      for (char d : r) {
        if (d < '0' || d > '9') return false;
        row = row * 10 + (d - '0');
      }
      if (row <= previous || row > kMaxRow) return false;
      keys.push_back(row);
      previous = row;
      first = last = 0;
    } else if (named(e, cName)) {
      const int cc = e.hasR ? columnInRow(e.r, row, rowDigits) : 0;
      if (cc <= last) return false;
      if (!first) first = cc;
      last = cc;
    }
  }
  if (row) endRow();
  return true;
}

bool rowApart(Worksheet::Impl& s, int row) {
  if (s.loaded || s.damaged) return false;
  if (!s.apart) {
    zip::LazyPackage& pkg = s.host->pkg();
    if (!pkg.contains(s.part) || pkg.declaredSize(s.part) < kApartFrom) return false;
    streamedCell(s, 1, 1);  // the view, with the head of the part: the rest is read keeping its pieces
    if (s.loaded || s.damaged || !s.view || s.view->broken() || s.view->head().empty()) return false;
    const std::string& head = s.view->head();
    if (!s.doc.load_buffer(head.data(), head.size(), kParse, pugi::encoding_utf8)) {
      s.doc.reset();
      return false;
    }
    s.setPrefix(prefixOf(s.doc.document_element()));
    s.sheetData = s.doc.document_element().child(s.n("sheetData"));
    if (!s.sheetData) {
      s.doc.reset();
      return false;
    }
    s.rows.clear();
    s.forgetCell();
    s.apart = true;
    s.view->keepPieces();  // writes spread over the part do not inflate it again and again
    // What the used range takes of each row, so that the save need not
    // parse the kept pieces again.
    s.view->summarize([cName = std::string(s.n("c"))](pugi::xml_node r) { return rowColumns(r, cName.c_str()); });
    s.view->keysFromText(rowKeysFromText);
    Worksheet::Impl* sheet = &s;
    s.view->replaceWith({[sheet](long key) -> pugi::xml_node {
                           auto it =
                               key >= 0 && key <= kMaxRow ? sheet->rows.find(static_cast<int>(key)) : sheet->rows.end();
                           return it == sheet->rows.end() ? pugi::xml_node() : pugi::xml_node(it->second);
                         },
                         [sheet](long key) -> long {
                           auto it = key < 0          ? sheet->rows.begin()
                                     : key >= kMaxRow ? sheet->rows.end()
                                                      : sheet->rows.upper_bound(static_cast<int>(key));
                           return it == sheet->rows.end() ? LONG_MAX : it->first;
                         }});
  }
  if (row == 0 || s.rows.count(row)) return true;
  auto next = s.rows.upper_bound(row);
  // A row of a piece kept as text is parsed into the sheet where it goes,
  // not parsed on its own and copied there.
  if (const std::string_view text = s.view->storedText(row); !text.empty()) {
    const pugi::xml_node last = s.sheetData.last_child();
    const bool parsed =
        s.sheetData.append_buffer(text.data(), text.size(), kParse | pugi::parse_fragment, pugi::encoding_utf8);
    // What the text held: the row, and blanks or other nodes after it,
    // which go (as the row is taken from a parse of it alone).
    pugi::xml_node found;
    for (pugi::xml_node n = last ? last.next_sibling() : s.sheetData.first_child(); n;) {
      const pugi::xml_node after = n.next_sibling();
      if (!found && parsed && n.type() == pugi::node_element && std::strcmp(n.name(), s.n("row")) == 0) found = n;
      else s.sheetData.remove_child(n);
      n = after;
    }
    if (found) {
      // Numbered as in its piece; its cells indexed as cellsOf would index
      // them (their positions are read once).
      SheetRow taken(found);
      numberRow(found, row - 1, &taken.cells);
      taken.indexed = true;
      if (next != s.rows.end()) s.sheetData.insert_move_before(found, next->second);
      s.rows.emplace_hint(next, row, std::move(taken));
      return true;
    }
  }
  pugi::xml_node stored = s.view->find(row);
  if (s.view->broken()) {
    if (s.view->damaged()) {
      s.damaged = true;
      s.host->pkg().setDamaged();
    }
    return false;
  }
  if (stored) {
    const pugi::xml_node copy =
        next == s.rows.end() ? s.sheetData.append_copy(stored) : s.sheetData.insert_copy_before(stored, next->second);
    s.rows.emplace_hint(next, row, SheetRow(copy));
  }
  return true;
}

namespace {

// The sheet apart as serialize() writes it, with `ref` as its used range
// and a comment "rows" in place of its rows (as a copy of it so changed
// would be written). It is printed from the sheet itself, the rows moved
// aside for the while and put back after, the used range as it was: a copy
// would copy every row the edits changed.
std::string headText(Worksheet::Impl& s, const std::string& ref) {
  struct Aside {
    pugi::xml_document& doc;
    pugi::xml_node rows, aside, comment, dim;
    std::optional<std::string> was;  // the used range as it stood, when there was one
    ~Aside() {
      if (comment) rows.remove_child(comment);
      while (pugi::xml_node c = aside.first_child()) rows.append_move(c);
      if (aside) doc.remove_child(aside);
      if (!dim) return;
      if (was) dim.attribute("ref").set_value(was->c_str());
      else dim.remove_attribute("ref");
    }
  } a{s.doc, s.doc.document_element().child(s.n("sheetData")), {}, {}, {}, {}};
  a.aside = s.doc.append_child("aside");  // after the sheet's element: not printed
  while (pugi::xml_node c = a.rows.first_child()) a.aside.append_move(c);
  a.comment = a.rows.append_child(pugi::node_comment);
  a.comment.set_value("rows");
  if ((a.dim = s.doc.document_element().child(s.n("dimension")))) {
    if (pugi::xml_attribute r = a.dim.attribute("ref")) a.was = r.value();
    else a.dim.append_attribute("ref");
    a.dim.attribute("ref").set_value(ref.c_str());
  }
  // What pugixml's save gives: a declaration when there is none, then each
  // node of the document.
  struct Text : pugi::xml_writer {
    std::string out;
    void write(const void* data, std::size_t size) override { out.append(static_cast<const char*>(data), size); }
  } text;
  bool declared = false;
  for (pugi::xml_node c : s.doc.children()) declared = declared || c.type() == pugi::node_declaration;
  if (!declared) text.out = "<?xml version=\"1.0\"?>";
  for (pugi::xml_node c : s.doc.children())
    if (c != a.aside) c.print(text, "", pugi::format_raw, pugi::encoding_utf8);
  return zip::withCarriageReturnReferences(text.out);
}

}  // namespace

bool writeApart(Worksheet::Impl& s) {
  if (!s.apart || !s.view) return false;
  zip::LazyPackage& pkg = s.host->pkg();
  int r0 = 0, r1 = 0, c0 = 0, c1 = 0;  // the used range, as updateDimension finds it
  auto each = [&](long r, std::uint64_t cells) {
    if (!cells) return;
    for (int cc : {static_cast<int>((cells >> 32) & 0x7FFFFFFF), static_cast<int>(cells & 0xFFFFFFFF)}) {
      if (!r0) r0 = static_cast<int>(r);
      r1 = static_cast<int>(r);
      if (!c0 || cc < c0) c0 = cc;
      if (cc > c1) c1 = cc;
    }
  };
  // The text before the rows, written after them: it holds the used range.
  auto head = [&](const zip::LazyPackage::Put& put) {
    const std::string text =
        headText(s, r0 ? cellRef(r0, c0) + (r0 == r1 && c0 == c1 ? "" : ":" + cellRef(r1, c1)) : "A1");
    const std::size_t at = text.rfind("<!--rows-->");
    return at != std::string::npos && put(std::string_view(text).substr(0, at));
  };
  if (!pkg.setStreamed(
          s.part, [&](const zip::LazyPackage::Put& put) { return s.view->rewrite(put, each); }, head)) {
    if (s.view->damaged()) {
      s.damaged = true;
      pkg.setDamaged();
    }
    return false;
  }
  // The part now holds the changed rows: it is read from there.
  dropApart(s);
  s.view.reset();
  s.dirty = false;
  s.host->formulasChanged();
  return true;
}

std::vector<std::pair<int, pugi::xml_node>>& cellsOf(const Worksheet::Impl& s, SheetRow& row) {
  if (!row.indexed) {
    row.cells.clear();
    for (auto c : row.children(s.n("c"))) row.cells.emplace_back(cellColumn(c), c);
    row.indexed = true;
  }
  return row.cells;
}

const std::vector<pugi::xml_node>& formulaCells(Worksheet::Impl& s) {
  if (!s.formulaCellsKnown) {
    s.formulaCells.clear();
    const char* f = s.n("f");
    for (auto& [r, row] : s.rows)
      for (auto c : row.children(s.n("c")))
        if (c.child(f)) s.formulaCells.push_back(c);
    s.formulaCellsKnown = true;
  }
  return s.formulaCells;
}

namespace {
// Where a column is or would be in a row's index.
auto columnAt(std::vector<std::pair<int, pugi::xml_node>>& cells, int col) {
  return std::lower_bound(cells.begin(), cells.end(), col, [](const auto& cell, int c) { return cell.first < c; });
}
}  // namespace

void removeCell(Worksheet::Impl& s, int row, int col, pugi::xml_node c) {
  if (auto it = s.rows.find(row); it != s.rows.end() && it->second.indexed) {
    auto& cells = it->second.cells;
    if (auto at = columnAt(cells, col); at != cells.end() && at->first == col) cells.erase(at);
  }
  s.formulaCellsKnown = false;
  s.forgetCell();
  c.parent().remove_child(c);
}

namespace {
// The cell of a streamed row in that column; null when there is none.
pugi::xml_node cellOfRow(const Worksheet::Impl& s, pugi::xml_node row, int col) {
  for (auto c : row.children(s.n("c"))) {
    const int cc = cellColumn(c);
    if (cc == col) return c;
    if (cc > col) break;
  }
  return {};
}
// Why a sheet takes no write: it is damaged, or too large to be loaded.
Status refused(const Worksheet::Impl& s) { return s.tooLarge ? Failure::TooLarge : Failure::NotWorkbook; }

}  // namespace

// The sheet made ready for a write of a value (or a format) to a cell: a
// large one not loaded takes it apart, unless the cell leads a group of
// shared formulas (clearing it writes the group's formula into each of its
// cells); else the sheet is loaded.
bool readyForValue(Worksheet::Impl& s, int row, int col) {
  if (rowApart(s, row)) {
    auto it = s.rows.find(row);
    const pugi::xml_node c = it == s.rows.end() ? pugi::xml_node() : cellOfRow(s, it->second, col);
    const pugi::xml_node f = c.child(s.n("f"));
    if (!f || std::string_view(f.attribute("t").as_string()) != "shared" || !f.attribute("ref")) return true;
  }
  return loadSheet(s);
}

// A cell of a sheet not loaded, from the rows streamed so far (empty when
// the part is missing). When the stream cannot go as far as the row, the
// sheet parsed whole decides: it is built (and `loaded` holds) or found
// damaged (empty).
pugi::xml_node streamedCell(Worksheet::Impl& s, int row, int col) {
  if (s.damaged && !s.tooLarge) return {};
  if (const std::uint64_t names = s.host->pkg().namesStamp(); s.partFoundAt != names) {
    if (!s.host->pkg().contains(s.part)) return {};
    s.partFoundAt = names;
  }
  if (s.loaded) return findCell(s, row, col, false);
  if (!s.view)
    s.view = std::make_unique<ElementView>(
        s.host->pkg(), s.part, "sheetData", "row", 1,
        [](pugi::xml_node r, long previous) { return static_cast<long>(numberRow(r, static_cast<int>(previous))); },
        s.host->sheetBudget());
  if (!s.view->watched()) s.view->watch("f");  // whether the part holds formulas, known as it is read
  pugi::xml_node r = s.view->find(row);
  if (s.view->broken()) {
    if (s.view->damaged()) {
      s.damaged = true;
      s.tooLarge = false;
      s.host->pkg().setDamaged();
      return {};
    }
    return !s.tooLarge && loadSheet(s) ? findCell(s, row, col, false) : pugi::xml_node();
  }
  if (s.pfx != s.view->prefix()) s.setPrefix(s.view->prefix());
  return r ? cellOfRow(s, r, col) : pugi::xml_node();
}

namespace {

// A new cell takes the format of its row, or else of its column, as the
// spreadsheet program gives a value typed into an empty cell.
void inheritStyle(Worksheet::Impl& s, pugi::xml_node row, pugi::xml_node c, int col) {
  std::string style;
  if (row.attribute("customFormat").as_bool()) {
    style = row.attribute("s").as_string();
  } else {
    for (auto cols : s.doc.document_element().children(s.n("cols")))
      for (auto cd : cols.children(s.n("col")))
        if (cd.attribute("min").as_int() <= col && col <= cd.attribute("max").as_int())
          style = cd.attribute("style").as_string();
  }
  if (!style.empty() && style != "0") c.append_attribute("s") = style.c_str();
}

pugi::xml_node findCellInRow(Worksheet::Impl& s, int row, int col, bool create) {
  auto it = s.rows.find(row);
  if (it == s.rows.end()) {
    if (!create) return {};
    auto next = s.rows.upper_bound(row);
    pugi::xml_node fresh = next == s.rows.end() ? s.sheetData.append_child(s.n("row"))
                                                : s.sheetData.insert_child_before(s.n("row"), next->second);
    fresh.append_attribute("r") = row;
    it = s.rows.emplace_hint(next, row, fresh);
  }
  SheetRow& rowNode = it->second;
  auto& cells = cellsOf(s, rowNode);
  auto at = columnAt(cells, col);
  if (at != cells.end() && at->first == col) return at->second;
  if (!create) return {};
  auto nc = at != cells.end() ? rowNode.insert_child_before(s.n("c"), at->second) : rowNode.append_child(s.n("c"));
  cells.insert(at, {col, nc});
  nc.append_attribute("r") = cellRef(row, col).c_str();
  inheritStyle(s, rowNode, nc, col);
  rowNode.remove_attribute("spans");  // a hint that no longer holds
  return nc;
}

}  // namespace

pugi::xml_node findCell(Worksheet::Impl& s, int row, int col, bool create) {
  if (s.lastCell.node && s.lastCell.row == row && s.lastCell.col == col) return s.lastCell.node;
  pugi::xml_node c = findCellInRow(s, row, col, create);
  if (c) s.lastCell = {row, col, c};
  return c;
}

// The used range of a changed sheet (the cells of a row are in column
// order: its first and last cell bound it).
void updateDimension(Worksheet::Impl& s) {
  int r0 = 0, r1 = 0, c0 = 0, c1 = 0;
  const char* cName = s.n("c");
  for (auto& [r, row] : s.rows) {
    pugi::xml_node first = row.child(cName), last;
    if (!first) continue;
    for (auto c = row.last_child(); c && !last; c = c.previous_sibling())
      if (std::strcmp(c.name(), cName) == 0) last = c;
    for (int cc : {cellColumn(first), cellColumn(last)}) {
      if (!r0) r0 = r;
      r1 = r;
      if (!c0 || cc < c0) c0 = cc;
      if (cc > c1) c1 = cc;
    }
  }
  auto dim = s.doc.document_element().child(s.n("dimension"));
  if (!dim) return;
  std::string ref = r0 ? cellRef(r0, c0) + (r0 == r1 && c0 == c1 ? "" : ":" + cellRef(r1, c1)) : "A1";
  if (!dim.attribute("ref")) dim.append_attribute("ref");
  dim.attribute("ref").set_value(ref.c_str());
}

Value readCell(Worksheet::Impl& s, pugi::xml_node c) {
  if (!c) return {};
  std::string t = c.attribute("t").as_string();
  auto v = c.child(s.n("v"));
  if (t == "inlineStr") {
    auto is = c.child(s.n("is"));
    return is ? Value::ofText(itemText(is, s.pfx)) : Value{};
  }
  if (!v) return {};
  std::string_view text = v.text().get();
  if (t == "s") {
    double idx;
    std::optional<std::string> shared;
    if (!readNumber(text, idx) || !(shared = s.host->sharedText(idx))) return Value::error("#REF!");
    return Value::ofText(std::move(*shared));
  }
  if (t == "str" || t == "d") return Value::ofText(unescapeText(text));
  if (t == "e") return Value::error(std::string(text));
  if (t == "b") return Value::ofText(text == "1" || text == "true" ? "TRUE" : "FALSE");
  double x;
  if (text.empty()) return {};
  if (!readNumber(text, x)) return Value::ofText(std::string(text));
  return Value::of(x);
}

std::string movedFormula(std::string_view formula, int dr, int dc) {
  RefRewriter rw;
  rw.ref = [dr, dc](const std::optional<std::string>&, Ref& ref) {
    if (!ref.rowAbs) ref.row += dr;
    if (ref.col > 0 && !ref.colAbs) ref.col += dc;
    return true;
  };
  rw.external = [move = rw.ref](Ref& a, Ref* b) { return move({}, a) && (!b || move({}, *b)); };
  rw.span = [move = rw.external](const std::string&, const std::string&, Ref& a, Ref* b) { return move(a, b); };
  return rewriteRefs(formula, rw);
}

std::string sharedFormula(Worksheet::Impl& s, const std::string& si, int row, int col) {
  std::string master;
  int mr = 0, mc = 0;
  const char* cName = s.n("c");
  const char* fName = s.n("f");
  auto inRow = [&](int r, pugi::xml_node node) {
    for (auto c : node.children(cName)) {
      auto f = c.child(fName);
      if (!f || !f.attribute("ref") || std::string_view(f.attribute("t").as_string()) != "shared" ||
          si != f.attribute("si").as_string())
        continue;
      master = f.text().get();
      mr = r;
      mc = cellColumn(c);
      return false;
    }
    return true;
  };
  if (s.loaded) {
    for (auto it = s.rows.begin(); it != s.rows.end() && it->first <= row; ++it)
      if (!inRow(it->first, it->second)) break;
  } else if (s.view) {
    s.view->visit(1, row, [&](long r, pugi::xml_node node) { return inRow(static_cast<int>(r), node); });
  }
  return mc ? movedFormula(master, row - mr, col - mc) : std::string();
}

bool hasCachedValue(const Worksheet::Impl& s, pugi::xml_node c) {
  auto v = c.child(s.n("v"));
  if (!v) return false;
  const char* text = v.text().get();
  return *text || std::string_view(c.attribute("t").as_string()) == "str";
}

namespace {
// A formula cell whose value cannot be read: empty, and recorded.
Value unreadCell(Worksheet::Impl& s, int row, int col) {
  s.host->readWithoutValue(s, row, col);
  return {};
}
}  // namespace

Value computedCell(Worksheet::Impl& s, int row, int col) {
  if (std::optional<Value> v = s.host->computedValue(s, row, col)) return *v;
  return unreadCell(s, row, col);
}

Value readFormulaCell(Worksheet::Impl& s, pugi::xml_node c, int row, int col) {
  if (hasCachedValue(s, c)) return readCell(s, c);
  if (!s.host->recalculated() && !s.host->valuesStale()) return computedCell(s, row, col);
  return unreadCell(s, row, col);
}

// Turns every cell of a shared-formula group into a formula of its own.
void expandShared(Worksheet::Impl& s, const std::string& si) {
  std::string master;
  int mr = 0, mc = 0;
  std::vector<pugi::xml_node> group;
  for (auto& [r, row] : s.rows)
    for (auto c : row.children(s.n("c"))) {
      auto f = c.child(s.n("f"));
      if (!f || std::string_view(f.attribute("t").as_string()) != "shared" || si != f.attribute("si").as_string())
        continue;
      group.push_back(c);
      if (f.attribute("ref")) {
        master = f.text().get();
        parseCellRef(c.attribute("r").as_string(), mr, mc);
      }
    }
  for (auto c : group) {
    auto f = c.child(s.n("f"));
    int r, col;
    parseCellRef(c.attribute("r").as_string(), r, col);
    std::string text = movedFormula(master, r - mr, col - mc);
    f.remove_attribute("t");
    f.remove_attribute("si");
    f.remove_attribute("ref");
    f.text().set(text.c_str());
  }
  s.dirty = true;
}

void clearContent(Worksheet::Impl& s, pugi::xml_node c) {
  if (auto f = c.child(s.n("f"))) {
    if (std::string_view(f.attribute("t").as_string()) == "shared" && f.attribute("ref"))
      expandShared(s, f.attribute("si").as_string());
    c.remove_child(c.child(s.n("f")));
    s.formulaCellsKnown = false;
  }
  while (auto v = c.child(s.n("v"))) c.remove_child(v);
  while (auto is = c.child(s.n("is"))) c.remove_child(is);
  c.remove_attribute("t");
}

void putValue(Worksheet::Impl& s, pugi::xml_node c, const Value& v) {
  switch (v.type) {
    case Value::Type::Empty:
      break;
    case Value::Type::Number:
      if (std::isfinite(v.number)) {
        c.append_child(s.n("v")).text().set(storedNumber(v.number).c_str());
      } else {
        c.append_attribute("t") = "e";
        c.append_child(s.n("v")).text().set("#NUM!");
      }
      break;
    case Value::Type::Text:
      c.append_attribute("t") = "s";
      c.append_child(s.n("v")).text().set(s.host->addSharedText(v.text));
      break;
    case Value::Type::Error:
      c.append_attribute("t") = "e";
      c.append_child(s.n("v")).text().set(v.text.c_str());
      break;
  }
}

}  // namespace detail

Value Worksheet::value(int row, int col) {
  Impl& s = *impl_;
  if (row < 1 || row > kMaxRow || col < 1 || col > kMaxCol || s.host->closed() || s.isDeleted) return {};
  if (!s.loaded) {
    // A sheet only read is not built whole.
    pugi::xml_node c = streamedCell(s, row, col);
    if (s.damaged && !s.tooLarge) return {};
    if (!s.loaded && !c.child(s.n("f"))) return readCell(s, c);
    if (!s.loaded && !s.host->valuesStale()) return readFormulaCell(s, c, row, col);
    // A sheet too large to be built shows its formula's value after the
    // latest changes as computed from what it reads.
    if (!s.loaded && !s.damaged && tooLargeToParse(s.host->pkg(), s.part)) return computedCell(s, row, col);
  }
  if (!loadSheet(s)) return {};
  pugi::xml_node c = findCell(s, row, col, false);
  if (!c.child(s.n("f"))) return readCell(s, c);
  // A formula shows its value after the latest changes.
  if (s.host->valuesStale()) {
    s.host->recalculateForRead();
    c = findCell(s, row, col, false);
  }
  return readFormulaCell(s, c, row, col);
}

std::string Worksheet::formula(int row, int col) {
  Impl& s = *impl_;
  if (row < 1 || row > kMaxRow || col < 1 || col > kMaxCol || s.host->closed() || s.isDeleted) return {};
  // Read as a value is: a sheet only read is not built.
  pugi::xml_node c = s.loaded ? findCell(s, row, col, false) : streamedCell(s, row, col);
  if (s.damaged && !s.tooLarge) return {};
  auto f = c.child(s.n("f"));
  if (!f) return {};
  if (std::string_view(f.attribute("t").as_string()) == "shared" && !f.attribute("ref"))
    return sharedFormula(s, f.attribute("si").as_string(), row, col);
  return f.text().get();
}

Status Worksheet::build() {
  Impl& s = *impl_;
  if (s.host->closed()) return Failure::Closed;
  if (s.isDeleted) return Failure::MissingSheet;
  return loadSheet(s) ? Status() : refused(s);
}

Status Worksheet::setValue(int row, int col, const Value& v) {
  Impl& s = *impl_;
  if (s.host->closed()) return Failure::Closed;
  if (s.isDeleted) return Failure::MissingSheet;
  if (row < 1 || row > kMaxRow || col < 1 || col > kMaxCol) return Failure::BadCell;
  if (v.isText())
    if (Status st = s.host->sharedTextsReady(); !st) return st;
  if (!readyForValue(s, row, col)) return refused(s);
  auto c = findCell(s, row, col, !v.isEmpty());
  if (!c) return Status();
  if (c.child(s.n("f"))) s.host->formulasChanged();  // a formula goes
  s.host->cellWritten(s, row, col);
  clearContent(s, c);
  if (v.isEmpty() && (!c.attribute("s") || std::string_view(c.attribute("s").as_string()) == "0")) {
    removeCell(s, row, col, c);
  } else {
    putValue(s, c, v);
  }
  s.dirty = true;
  return Status();
}

Status Worksheet::setFormula(int row, int col, std::string_view formula, const Value& cached) {
  Impl& s = *impl_;
  if (s.host->closed()) return Failure::Closed;
  if (s.isDeleted) return Failure::MissingSheet;
  if (row < 1 || row > kMaxRow || col < 1 || col > kMaxCol) return Failure::BadCell;
  if (!formula.empty() && formula.front() == '=') formula.remove_prefix(1);
  if (formula.empty()) return setValue(row, col, cached);
  if (!loadSheet(s)) return refused(s);
  auto c = findCell(s, row, col, true);
  s.host->formulasChanged();
  s.host->cellWritten(s, row, col);
  clearContent(s, c);
  c.append_child(s.n("f")).text().set(std::string(formula).c_str());
  s.formulaCellsKnown = false;
  if (cached.isText()) {
    c.append_attribute("t") = "str";
    c.append_child(s.n("v")).text().set(escapeText(cached.text).c_str());
  } else {
    putValue(s, c, cached);
  }
  s.dirty = true;
  return Status();
}

Status Worksheet::setNumberFormat(int row, int col, std::string_view code) {
  Impl& s = *impl_;
  if (s.host->closed()) return Failure::Closed;
  if (s.isDeleted) return Failure::MissingSheet;
  if (row < 1 || row > kMaxRow || col < 1 || col > kMaxCol) return Failure::BadCell;
  if (!readyForValue(s, row, col)) return refused(s);
  if (Status st = s.host->stylesReady(); !st) return st;
  auto c = findCell(s, row, col, true);
  const int xf = s.host->styleWithNumberFormat(c.attribute("s").as_int(), code);
  if (xf < 0) return Failure::NotWorkbook;
  if (!c.attribute("s")) c.append_attribute("s");
  c.attribute("s").set_value(xf);
  s.dirty = true;
  return Status();
}

}  // namespace platform::xlsx
