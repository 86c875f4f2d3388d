// References outside the cells of the sheets: what a sheet's part holds
// besides its cells, the parts that belong to a sheet, and the parts that
// name sheets from anywhere in the package. Each part is rewritten only
// where an edit concerns it; a part it does not concern keeps its bytes.
#include "platform/spreadsheet/partrefs.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "forms/text.h"
#include "platform/zip/package.h"

namespace platform::xlsx::detail {

namespace {

std::string_view localName(std::string_view name) {
  const auto colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}
std::string_view localName(pugi::xml_node n) { return localName(std::string_view(n.name())); }

// The elements below a node in document order, found without recursion
// (a part may nest deeper than a stack allows).
std::vector<pugi::xml_node> elementsBelow(pugi::xml_node root) {
  std::vector<pugi::xml_node> out;
  for (pugi::xml_node n = root.first_child(); n; n = detail::nextBelow(n, root))
    if (n.type() == pugi::node_element) out.push_back(n);
  return out;
}

bool hasElementChild(pugi::xml_node n) {
  for (auto c : n.children())
    if (c.type() == pugi::node_element) return true;
  return false;
}

// The elements of a set leave the document below `root`: each once, and
// none inside one that went before it (a part may hold an item twice, or
// one inside another).
void removeAll(pugi::xml_node root, const std::set<pugi::xml_node>& gone) {
  if (gone.empty()) return;
  pugi::xml_node n = root.first_child();
  while (n) {
    if (gone.count(n)) {
      const pugi::xml_node next = detail::nextBelow(n, root, false);
      n.parent().remove_child(n);
      n = next;
      continue;
    }
    n = detail::nextBelow(n, root);
  }
}

// A formula rewritten when it may name the mention; true when it changed.
bool rewriteValue(std::string_view before, const RefRewriter& rw, std::string_view mention, std::string& after) {
  if (before.empty() || !mayName(before, mention)) return false;
  after = rewriteRefs(before, rw);
  return after != before;
}

bool rewriteText(pugi::xml_node n, const RefRewriter& rw, std::string_view mention) {
  std::string after;
  if (!n || !rewriteValue(n.text().get(), rw, mention, after)) return false;
  n.text().set(after.c_str());
  return true;
}

bool rewriteAttribute(pugi::xml_attribute a, const RefRewriter& rw, std::string_view mention) {
  std::string after;
  if (!a || !rewriteValue(a.value(), rw, mention, after)) return false;
  a.set_value(after.c_str());
  return true;
}

// A range list held in an attribute or a text: false when none of its
// ranges is left.
bool rewriteListAttribute(pugi::xml_attribute a, const RefRewriter& rw) {
  if (!a) return true;
  const std::string v = rewriteRangeList(a.value(), rw);
  if (!v.empty() && v != a.value()) a.set_value(v.c_str());
  return !v.empty();
}

bool rewriteListText(pugi::xml_node n, const RefRewriter& rw) {
  const std::string before = n.text().get();
  const std::string v = rewriteRangeList(before, rw);
  if (!v.empty() && v != before) n.text().set(v.c_str());
  return !v.empty();
}

// Where a row goes (1-based; 0: it is deleted, or pushed off the sheet).
int movedRow(int row, const RowEdit& e) {
  if (row < e.at) return row;
  if (e.insert) return row + 1 > kMaxRow ? 0 : row + 1;
  return row == e.at ? 0 : row - 1;
}

// Where a row of an anchor goes (0-based): an anchor in a deleted row
// stays on the row that takes its place.
int anchorRow(int row0, const RowEdit& e) {
  const int at0 = e.at - 1;
  if (e.insert) return row0 >= at0 ? std::min(row0 + 1, kMaxRow - 1) : row0;
  return row0 > at0 ? row0 - 1 : row0;
}

// The rows of the markers (<from>, <to>) of an anchor, each mapped.
template <class Move>
bool moveMarkerRows(pugi::xml_node anchor, Move move) {
  bool changed = false;
  for (auto m : anchor.children()) {
    const std::string_view ln = localName(m);
    if (ln != "from" && ln != "to") continue;
    for (auto k : m.children()) {
      if (localName(k) != "row") continue;
      const int r = k.text().as_int(-1);
      if (r < 0 || r >= kMaxRow) continue;  // no row of a sheet
      const int to = move(r);
      if (to != r) {
        k.text().set(to);
        changed = true;
      }
    }
  }
  return changed;
}

// The rows (the third and the seventh number) of a VML anchor "LeftColumn,
// LeftOffset, TopRow, TopOffset, RightColumn, RightOffset, BottomRow,
// BottomOffset", each mapped; the rest of the text stays as it is.
template <class Move>
bool moveVmlAnchor(pugi::xml_node anchor, Move move) {
  const std::string text = anchor.text().get();
  std::vector<std::string> parts;
  for (std::size_t i = 0;;) {
    const std::size_t j = text.find(',', i);
    parts.push_back(text.substr(i, j == std::string::npos ? std::string::npos : j - i));
    if (j == std::string::npos) break;
    i = j + 1;
  }
  if (parts.size() != 8) return false;
  bool changed = false;
  for (std::size_t k : {std::size_t{2}, std::size_t{6}}) {
    std::string& p = parts[k];
    const std::size_t b = p.find_first_not_of(" \t\r\n"), e = p.find_last_not_of(" \t\r\n");
    if (b == std::string::npos) return false;
    int r = 0;
    auto [end, ec] = std::from_chars(p.data() + b, p.data() + e + 1, r);
    if (ec != std::errc() || end != p.data() + e + 1 || r < 0 || r >= kMaxRow) return false;
    const int to = move(r);
    if (to != r) {
      p = p.substr(0, b) + std::to_string(to) + p.substr(e + 1);
      changed = true;
    }
  }
  if (!changed) return false;
  std::string out;
  for (std::size_t k = 0; k < parts.size(); ++k) out += (k ? "," : "") + parts[k];
  anchor.text().set(out.c_str());
  return true;
}

// Items of an extension list go, and the containers they leave empty go
// with them (a sparkline group with its last sparkline); a container left
// holding items counts them again where it counts them.
void removeExtensionItems(pugi::xml_node extLst, const std::set<pugi::xml_node>& gone) {
  if (gone.empty()) return;
  std::set<pugi::xml_node> containers;
  for (auto e : elementsBelow(extLst))
    if (hasElementChild(e)) containers.insert(e);
  removeAll(extLst, gone);
  // Children come before their parents in the reverse of document order.
  std::set<pugi::xml_node> doomed;
  const std::vector<pugi::xml_node> left = elementsBelow(extLst);
  for (auto it = left.rbegin(); it != left.rend(); ++it) {
    const pugi::xml_node e = *it;
    if (!containers.count(e)) continue;
    const bool empty = !hasElementChild(e);
    if (empty && localName(e) == "sparklines" && e.parent() != extLst) doomed.insert(e.parent());
    if (empty || doomed.count(e)) {
      e.parent().remove_child(e);
    } else if (auto count = e.attribute("count")) {
      int k = 0;
      for (auto c : e.children())
        if (c.type() == pugi::node_element) ++k;
      count.set_value(k);
    }
  }
}

bool saveIfChanged(WorkbookImpl& w, const std::string& part, const pugi::xml_document& doc, bool changed) {
  if (changed) w.pkg().set(part, serialize(doc));
  return changed;
}

}  // namespace

namespace {

void appendLowerCase(std::string& out, std::string_view s) {
  const std::size_t at = out.size();
  out.resize(at + s.size());
  for (std::size_t k = 0; k < s.size(); ++k) out[at + k] = zip::lowerAscii(s[k]);
}

// The character an entity or character reference (`amp`, `#x41`) stands
// for, 0 for one not known.
unsigned long entityCodePoint(std::string_view ent) {
  if (ent == "amp") return '&';
  if (ent == "lt") return '<';
  if (ent == "gt") return '>';
  if (ent == "quot") return '"';
  if (ent == "apos") return '\'';
  if (ent.size() <= 1 || ent[0] != '#') return 0;
  const bool hex = ent[1] == 'x' || ent[1] == 'X';
  const std::string_view digits = ent.substr(hex ? 2 : 1);
  unsigned long cp = 0;
  for (char d : digits) {
    const int v = std::isdigit(static_cast<unsigned char>(d))           ? d - '0'
                  : hex && std::isxdigit(static_cast<unsigned char>(d)) ? std::tolower(d) - 'a' + 10
                                                                        : -1;
    if (v < 0 || cp > 0x10FFFF) return 0;
    cp = cp * (hex ? 16 : 10) + static_cast<unsigned long>(v);
  }
  return digits.empty() || cp > 0x10FFFF ? 0 : cp;
}

// Whether the text, its ASCII letters in lower case, holds `mention`:
// found without a lowered copy, from each place where the mention's first
// character stands in either case.
bool holdsLowered(std::string_view text, std::string_view mention) {
  if (mention.empty()) return true;
  if (mention.size() > text.size()) return false;
  const auto first = static_cast<unsigned char>(mention[0]);
  // No letter lowered is in upper case.
  if (first >= 'A' && first <= 'Z') return false;
  const std::size_t starts = text.size() - mention.size() + 1;  // the places a match may start
  auto next = [&](std::size_t from, unsigned char c) {
    const void* at = std::memchr(text.data() + from, c, starts - from);
    return at ? static_cast<std::size_t>(static_cast<const char*>(at) - text.data()) : starts;
  };
  const bool letter = first >= 'a' && first <= 'z';
  std::size_t lower = next(0, first), upper = letter ? next(0, static_cast<unsigned char>(first - 32)) : starts;
  while (lower < starts || upper < starts) {
    const std::size_t at = std::min(lower, upper);
    std::size_t k = 1;
    while (k < mention.size() && zip::lowerAscii(text[at + k]) == mention[k]) ++k;
    if (k == mention.size()) return true;
    if (at == lower) lower = next(at + 1, first);
    if (at == upper) upper = next(at + 1, static_cast<unsigned char>(first - 32));
  }
  return false;
}

}  // namespace

bool xmlMayName(std::string_view xml, std::string_view mention) {
  // Without references the text is the XML as it stands.
  if (xml.find('&') == std::string_view::npos) return holdsLowered(xml, mention);
  // Else the text in lower case with its references read: the runs between
  // ampersands copied through the table, each reference on its own.
  std::string text;
  text.reserve(xml.size());
  for (std::size_t i = 0; i < xml.size();) {
    const std::size_t amp = std::min(xml.find('&', i), xml.size());
    appendLowerCase(text, xml.substr(i, amp - i));
    if (amp == xml.size()) break;
    const std::size_t end = xml.find(';', amp + 1);
    unsigned long cp = 0;
    if (end != std::string_view::npos && end - amp <= 12) cp = entityCodePoint(xml.substr(amp + 1, end - amp - 1));
    if (cp == 0) {
      text += '&';
      i = amp + 1;
      continue;
    }
    if (cp >= 'A' && cp <= 'Z') cp += 32;
    text += forms::fromCodePoint(static_cast<char32_t>(cp));
    i = end + 1;
  }
  return text.find(mention) != std::string::npos;
}

RefRewriter rowEditRewriter(const std::string& sheet, const RowEdit& e, bool here) {
  auto mine = [sheet, here](const std::optional<std::string>& named) {
    return named ? sameSheetName(*named, sheet) : here;
  };
  RefRewriter rw;
  rw.ref = [mine, e](const std::optional<std::string>& named, Ref& r) {
    if (!mine(named)) return true;
    r.row = movedRow(r.row, e);
    return r.row != 0;
  };
  rw.range = [mine, e](const std::optional<std::string>& named, Ref& a, Ref& b) {
    if (!mine(named)) return true;
    Ref& lo = a.row <= b.row ? a : b;
    Ref& hi = a.row <= b.row ? b : a;
    const bool toTheEnd = hi.row == kMaxRow && lo.row < hi.row;
    int first = 0, last = 0;
    if (e.insert) {
      first = lo.row >= e.at ? lo.row + 1 : lo.row;
      last = toTheEnd ? kMaxRow : hi.row >= e.at ? hi.row + 1 : hi.row;
      if (last > kMaxRow) return false;  // it lay wholly on the last row
    } else {
      first = lo.row > e.at ? lo.row - 1 : lo.row;
      last = toTheEnd ? kMaxRow : hi.row >= e.at ? hi.row - 1 : hi.row;
      if (last < first) return false;  // it lay wholly in the deleted row
    }
    lo.row = first;
    hi.row = last;
    return true;
  };
  return rw;
}

// ---------------------------------------------------------------------------
// The sheet's own part

bool rewriteSheetFormulas(Worksheet::Impl& s, const RefRewriter& rw, std::string_view mention) {
  auto root = s.doc.document_element();
  bool changed = false;
  for (auto cf : root.children(s.n("conditionalFormatting")))
    for (auto rule : cf.children(s.n("cfRule"))) {
      for (auto fm : rule.children(s.n("formula"))) changed |= rewriteText(fm, rw, mention);
      // Thresholds of colour scales, data bars and icon sets given by a formula.
      for (auto scale : rule.children())
        for (auto v : scale.children(s.n("cfvo")))
          if (std::string_view(v.attribute("type").as_string()) == "formula")
            changed |= rewriteAttribute(v.attribute("val"), rw, mention);
    }
  for (auto dv : root.child(s.n("dataValidations")).children(s.n("dataValidation"))) {
    changed |= rewriteText(dv.child(s.n("formula1")), rw, mention);
    changed |= rewriteText(dv.child(s.n("formula2")), rw, mention);
  }
  // The extensions write every formula as xm:f.
  if (auto ext = root.child(s.n("extLst")))
    for (auto e : elementsBelow(ext))
      if (localName(e) == "f") changed |= rewriteText(e, rw, mention);
  return changed;
}

void followRowEditInSheet(Worksheet::Impl& s, const RowEdit& e, const RefRewriter& here) {
  auto root = s.doc.document_element();
  auto listed = [&](const char* container, const char* item) {
    auto parent = root.child(s.n(container));
    if (!parent) return;
    std::vector<pugi::xml_node> gone;
    for (auto it : parent.children(s.n(item)))
      if (!rewriteListAttribute(it.attribute("sqref"), here)) gone.push_back(it);
    for (auto it : gone) parent.remove_child(it);
    if (!parent.child(s.n(item))) root.remove_child(parent);
  };
  listed("protectedRanges", "protectedRange");
  listed("ignoredErrors", "ignoredError");
  if (auto sort = root.child(s.n("sortState"))) {
    bool kept = rewriteListAttribute(sort.attribute("ref"), here);
    for (auto c : sort.children(s.n("sortCondition"))) kept &= rewriteListAttribute(c.attribute("ref"), here);
    if (!kept) root.remove_child(sort);
  }
  if (auto ext = root.child(s.n("extLst"))) {
    std::set<pugi::xml_node> gone;
    for (auto x : elementsBelow(ext))
      if (localName(x) == "sqref" && !rewriteListText(x, here) && x.parent() != ext) gone.insert(x.parent());
    removeExtensionItems(ext, gone);
    if (!hasElementChild(ext)) root.remove_child(ext);
  }
  // Form controls and embedded objects: their anchors move as pictures do.
  for (const char* holder : {"controls", "oleObjects"})
    for (auto x : elementsBelow(root.child(s.n(holder))))
      if (localName(x) == "anchor") moveMarkerRows(x, [&](int r) { return anchorRow(r, e); });
}

// ---------------------------------------------------------------------------
// The parts of the edited sheet

namespace {

// Notes: their cells; the boxes that LibreOffice anchors beside them move
// with their cells. A note whose cell is deleted goes.
bool followComments(pugi::xml_document& doc, const RowEdit& e) {
  bool changed = false;
  std::set<pugi::xml_node> gone;
  for (auto list : doc.document_element().children()) {
    if (localName(list) != "commentList") continue;
    for (auto c : list.children()) {
      if (localName(c) != "comment") continue;
      int row = 0, col = 0;
      if (!parseCellRef(c.attribute("ref").as_string(), row, col)) continue;
      const int to = movedRow(row, e);
      if (to == row) continue;
      changed = true;
      if (to == 0) {
        gone.insert(c);
        continue;
      }
      c.attribute("ref").set_value(cellRef(to, col).c_str());
      for (auto x : elementsBelow(c))
        if (localName(x) == "anchor")
          moveMarkerRows(x, [&](int r) { return std::clamp(r + to - row, 0, kMaxRow - 1); });
    }
  }
  removeAll(doc, gone);
  return changed;
}

// Threaded comments: every comment of a thread names the thread's cell.
bool followThreads(pugi::xml_document& doc, const RowEdit& e) {
  bool changed = false;
  std::set<pugi::xml_node> gone;
  for (auto c : doc.document_element().children()) {
    int row = 0, col = 0;
    if (localName(c) != "threadedComment" || !parseCellRef(c.attribute("ref").as_string(), row, col)) continue;
    const int to = movedRow(row, e);
    if (to == row) continue;
    changed = true;
    if (to == 0) gone.insert(c);
    else c.attribute("ref").set_value(cellRef(to, col).c_str());
  }
  removeAll(doc, gone);
  return changed;
}

// The VML shapes: a note's shape names its cell (x:Row, x:Column, from 0)
// and its box moves with it; a note whose cell is deleted goes. The
// anchors of other shapes (form controls) move as pictures do.
bool followVml(pugi::xml_document& doc, const RowEdit& e) {
  bool changed = false;
  std::set<pugi::xml_node> gone;
  for (auto data : elementsBelow(doc)) {
    if (localName(data) != "ClientData") continue;
    pugi::xml_node rowNode, anchor;
    for (auto c : data.children()) {
      if (localName(c) == "Row") rowNode = c;
      if (localName(c) == "Anchor") anchor = c;
    }
    if (std::string_view(data.attribute("ObjectType").as_string()) == "Note") {
      const int row0 = rowNode.text().as_int(-1);
      if (row0 < 0 || row0 >= kMaxRow) continue;
      const int row = row0 + 1, to = movedRow(row, e);
      if (to == row) continue;
      changed = true;
      if (to == 0) {
        gone.insert(data.parent());
        continue;
      }
      rowNode.text().set(to - 1);
      if (anchor) moveVmlAnchor(anchor, [&](int r) { return std::clamp(r + to - row, 0, kMaxRow - 1); });
    } else if (anchor) {
      changed |= moveVmlAnchor(anchor, [&](int r) { return anchorRow(r, e); });
    }
  }
  removeAll(doc, gone);
  return changed;
}

struct Area {
  int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
};
bool parseArea(std::string_view ref, Area& a) {
  const auto colon = ref.find(':');
  if (colon == std::string_view::npos) {
    if (!parseCellRef(ref, a.r1, a.c1)) return false;
    a.r2 = a.r1;
    a.c2 = a.c1;
    return true;
  }
  return parseCellRef(ref.substr(0, colon), a.r1, a.c1) && parseCellRef(ref.substr(colon + 1), a.r2, a.c2) &&
         a.r1 <= a.r2 && a.c1 <= a.c2;
}
std::string areaText(const Area& a) { return cellRef(a.r1, a.c1) + ":" + cellRef(a.r2, a.c2); }

// A table part's shape; none where its range or its row counts are no
// table's.
std::optional<TableShape> readTable(const pugi::xml_document& doc, const std::string& sheet) {
  const auto table = doc.document_element();
  Area a;
  if (!parseArea(table.attribute("ref").as_string(), a)) return std::nullopt;
  TableShape t;
  t.name =
      table.attribute("displayName") ? table.attribute("displayName").as_string() : table.attribute("name").as_string();
  t.sheet = sheet;
  t.r1 = a.r1;
  t.c1 = a.c1;
  t.r2 = a.r2;
  t.c2 = a.c2;
  t.headerRows = table.attribute("headerRowCount") ? table.attribute("headerRowCount").as_int() : 1;
  t.totalsRows = table.attribute("totalsRowCount").as_int();
  const int rows = a.r2 - a.r1 + 1;
  if (t.headerRows < 0 || t.totalsRows < 0 || t.headerRows > rows || t.totalsRows > rows - t.headerRows)
    return std::nullopt;
  for (auto list : table.children())
    if (localName(list) == "tableColumns")
      for (auto c : list.children())
        if (localName(c) == "tableColumn") t.columns.push_back(c.attribute("name").as_string());
  return t;
}

// The parts of a sheet that hold positions, by their relationship.
enum class SheetPart { Other, Comments, Threads, Vml, Table, Pivot };

SheetPart sheetPartOf(pugi::xml_node relationship) {
  if (std::string_view(relationship.attribute("TargetMode").as_string()) == "External") return SheetPart::Other;
  const std::string_view type = relationship.attribute("Type").as_string();
  return endsWith(type, "/comments")          ? SheetPart::Comments
         : endsWith(type, "/threadedComment") ? SheetPart::Threads
         : endsWith(type, "/vmlDrawing")      ? SheetPart::Vml
         : endsWith(type, "/table")           ? SheetPart::Table
         : endsWith(type, "/pivotTable")      ? SheetPart::Pivot
                                              : SheetPart::Other;
}

// Each part of the sheet that holds positions, parsed: each(kind, its
// relationship, its name, its document).
template <class Each>
void eachSheetPart(WorkbookImpl& w, const Worksheet::Impl& s, const pugi::xml_document& rels, Each each) {
  for (auto r : rels.child("Relationships").children("Relationship")) {
    const SheetPart kind = sheetPartOf(r);
    if (kind == SheetPart::Other) continue;
    const std::string part = resolveTarget(s.part, r.attribute("Target").as_string());
    pugi::xml_document doc;
    if (parseXml(doc, w.pkg().find(part))) each(kind, r, part, doc);
  }
}

enum class TableFate { Same, Changed, Gone };

// A table: a row inserted at or above its header moves it, one inside it
// (before its totals row included) grows it; a deleted row shrinks it,
// its totals row with it, but never below one data row, and its header
// row takes the table with it. Its auto filter covers what it covers but
// its totals row; its sort state follows.
TableFate followTable(pugi::xml_document& doc, const RowEdit& e, const RefRewriter& here) {
  auto table = doc.document_element();
  const std::optional<TableShape> shape = readTable(doc, {});
  if (!shape) return TableFate::Same;
  const Area a{shape->r1, shape->c1, shape->r2, shape->c2};
  const int header = shape->headerRows;
  int totals = shape->totalsRows;
  Area b = a;
  if (e.insert) {
    if (e.at <= a.r1) {
      ++b.r1;
      ++b.r2;
    } else if (e.at <= a.r2) {
      ++b.r2;
    }
    if (b.r2 > kMaxRow) return TableFate::Same;
  } else if (e.at < a.r1) {
    --b.r1;
    --b.r2;
  } else if (e.at <= a.r2) {
    if (header > 0 && e.at < a.r1 + header) return TableFate::Gone;
    if (e.at > a.r2 - totals) {
      --b.r2;
      --totals;
      table.attribute("totalsRowCount").set_value(totals);
    } else if (a.r2 - a.r1 + 1 - header - totals > 1) {
      --b.r2;
    }
  }
  if (b.r1 == a.r1 && b.r2 == a.r2) return TableFate::Same;
  table.attribute("ref").set_value(areaText(b).c_str());
  for (auto c : table.children()) {
    if (localName(c) != "autoFilter") continue;
    Area f;
    if (parseArea(c.attribute("ref").as_string(), f)) {
      f.r1 = b.r1;
      f.r2 = b.r2 - totals;
      c.attribute("ref").set_value(areaText(f).c_str());
    }
  }
  for (auto x : elementsBelow(table)) {
    if (localName(x) != "sortState") continue;
    bool kept = rewriteListAttribute(x.attribute("ref"), here);
    for (auto c : x.children())
      if (localName(c) == "sortCondition") kept &= rewriteListAttribute(c.attribute("ref"), here);
    if (!kept) x.parent().remove_child(x);
    break;
  }
  return TableFate::Changed;
}

// A pivot table's place on its sheet.
bool followPivotLocation(pugi::xml_document& doc, const RefRewriter& here) {
  for (auto c : doc.document_element().children()) {
    if (localName(c) != "location") continue;
    auto ref = c.attribute("ref");
    const std::string before = ref.as_string(), after = rewriteRangeList(before, here);
    if (after.empty() || after == before) return false;  // a place deleted whole is left as it was
    ref.set_value(after.c_str());
    return true;
  }
  return false;
}

}  // namespace

void followRowEditInParts(WorkbookImpl& w, Worksheet::Impl& s, const RowEdit& e, const RefRewriter& here) {
  const std::string relsName = relsPartOf(s.part);
  pugi::xml_document rels;
  if (!parseXml(rels, w.pkg().find(relsName))) return;
  std::vector<pugi::xml_node> goneTables;
  eachSheetPart(w, s, rels, [&](SheetPart kind, pugi::xml_node r, const std::string& part, pugi::xml_document& doc) {
    switch (kind) {
      case SheetPart::Comments:
        saveIfChanged(w, part, doc, followComments(doc, e));
        break;
      case SheetPart::Threads:
        saveIfChanged(w, part, doc, followThreads(doc, e));
        break;
      case SheetPart::Vml:
        saveIfChanged(w, part, doc, followVml(doc, e));
        break;
      case SheetPart::Pivot:
        saveIfChanged(w, part, doc, followPivotLocation(doc, here));
        break;
      case SheetPart::Table: {
        const TableFate fate = followTable(doc, e, here);
        if (fate == TableFate::Changed) saveIfChanged(w, part, doc, true);
        if (fate != TableFate::Gone) break;
        goneTables.push_back(r);
        w.pkg().remove(relsPartOf(part));
        w.pkg().remove(part);
        w.parts().removeOverride(part);
        break;
      }
      case SheetPart::Other:
        break;
    }
  });
  if (goneTables.empty()) return;
  // The sheet lets go of the tables that went.
  auto root = s.doc.document_element();
  auto parts = root.child(s.n("tableParts"));
  for (auto r : goneTables) {
    const std::string id = r.attribute("Id").as_string();
    std::vector<pugi::xml_node> users;
    for (auto t : parts.children(s.n("tablePart")))
      if (id == relIdAttribute(t).as_string()) users.push_back(t);
    for (auto t : users) parts.remove_child(t);
    rels.child("Relationships").remove_child(r);
  }
  if (parts && !parts.child(s.n("tablePart"))) root.remove_child(parts);
  else if (auto count = parts.attribute("count")) {
    int k = 0;
    for (auto t : parts.children(s.n("tablePart"))) (void)t, ++k;
    count.set_value(k);
  }
  w.pkg().set(relsName, serialize(rels));
}

bool rowInsertPushesOff(WorkbookImpl& w, Worksheet::Impl& s) {
  if (auto last = s.rows.find(kMaxRow); last != s.rows.end())
    for (auto& [col, c] : cellsOf(s, last->second))
      if (c.child(s.n("v")) || c.child(s.n("f")) || c.child(s.n("is"))) return true;
  for (auto m : s.doc.document_element().child(s.n("mergeCells")).children(s.n("mergeCell"))) {
    Area a;
    if (parseArea(m.attribute("ref").as_string(), a) && a.r2 == kMaxRow && a.r1 < a.r2) return true;
  }
  pugi::xml_document rels;
  if (!parseXml(rels, w.pkg().find(relsPartOf(s.part)))) return false;
  bool pushed = false;
  auto onLastRow = [](pugi::xml_node n) {
    int row = 0, col = 0;
    return parseCellRef(n.attribute("ref").as_string(), row, col) && row == kMaxRow;
  };
  eachSheetPart(w, s, rels, [&](SheetPart kind, pugi::xml_node, const std::string&, pugi::xml_document& doc) {
    for (auto x : elementsBelow(doc)) {
      const std::string_view ln = localName(x);
      Area a;
      if ((kind == SheetPart::Table && x == doc.document_element()) || (kind == SheetPart::Pivot && ln == "location"))
        pushed |= parseArea(x.attribute("ref").as_string(), a) && a.r2 == kMaxRow;
      else if ((kind == SheetPart::Comments && ln == "comment") ||
               (kind == SheetPart::Threads && ln == "threadedComment"))
        pushed |= onLastRow(x);
    }
  });
  return pushed;
}

std::vector<TableShape> goingTables(WorkbookImpl& w, const Worksheet::Impl& s, int deleted) {
  std::vector<TableShape> out;
  pugi::xml_document rels;
  if (!parseXml(rels, w.pkg().find(relsPartOf(s.part)))) return out;
  eachSheetPart(w, s, rels, [&](SheetPart kind, pugi::xml_node, const std::string&, pugi::xml_document& doc) {
    if (kind != SheetPart::Table) return;
    std::optional<TableShape> t = readTable(doc, s.name);
    if (t && (deleted == 0 || (t->headerRows > 0 && deleted >= t->r1 && deleted < t->r1 + t->headerRows)))
      out.push_back(std::move(*t));
  });
  return out;
}

// ---------------------------------------------------------------------------
// Formulas in the parts

namespace {

enum class PartKind { Drawing, Vml, Controls, Table, Chart, PivotCache };

struct FormulaPart {
  std::string part;
  PartKind kind;
  const Worksheet::Impl* owner;  // nullptr: the part names every sheet by name
};

// A part's relationships but the external ones, in order: each one's type
// and its target resolved against the part.
struct PartRelationship {
  std::string type, target;
};
using PartRelationships = std::vector<PartRelationship>;

// The relationships of a part as read from the text of its relationship
// part; null when it has none that reads. The last few texts read are
// kept with what they gave (the same part and text give the same): every
// edit of rows or of a sheet's name reads those of every sheet and drawing
// (formulaParts), most of them unchanged since the last edit.
std::shared_ptr<const PartRelationships> relationshipsOf(WorkbookImpl& w, const std::string& part) {
  struct Kept {
    std::string part, text;
    std::shared_ptr<const PartRelationships> rels;
  };
  constexpr std::size_t kKept = 8, kLargest = 64u << 10;
  thread_local std::vector<Kept> kept;  // the one read last at the end
  const std::string* text = w.pkg().find(relsPartOf(part));
  if (!text) return nullptr;
  for (auto it = kept.begin(); it != kept.end(); ++it)
    if (it->part == part && it->text == *text) {
      std::rotate(it, it + 1, kept.end());
      return kept.back().rels;
    }
  pugi::xml_document doc;
  if (!parseXml(doc, text)) return nullptr;
  auto rels = std::make_shared<PartRelationships>();
  for (auto r : doc.child("Relationships").children("Relationship"))
    if (std::string_view(r.attribute("TargetMode").as_string()) != "External")
      rels->push_back({r.attribute("Type").as_string(), resolveTarget(part, r.attribute("Target").as_string())});
  if (text->size() <= kLargest) {
    if (kept.size() == kKept) kept.erase(kept.begin());
    kept.push_back({part, *text, rels});
  }
  return rels;
}

// Calls each(type, target) for the relationships of a part but the
// external ones, in order.
template <class Each>
void eachRelationship(WorkbookImpl& w, const std::string& part, Each each) {
  if (const auto rels = relationshipsOf(w, part))
    for (const PartRelationship& r : *rels) each(std::string_view(r.type), r.target);
}

// The parts that hold formulas, found through the relationships: those of
// every sheet (a chart sheet's too), their drawings' charts, and the
// workbook's pivot caches.
std::vector<FormulaPart> formulaParts(WorkbookImpl& w) {
  std::vector<FormulaPart> out;
  std::set<std::string> seen;
  auto add = [&](const std::string& part, PartKind kind, const Worksheet::Impl* owner) {
    if (seen.insert(Lower()(part)).second) out.push_back({part, kind, owner});
  };
  for (const Worksheet::Impl* ws : w.sheetsInOrder()) {
    eachRelationship(w, ws->part, [&](std::string_view type, const std::string& target) {
      if (endsWith(type, "/drawing")) {
        add(target, PartKind::Drawing, ws);
        eachRelationship(w, target, [&](std::string_view t, const std::string& chart) {
          if (endsWith(t, "/chart") || endsWith(t, "/chartEx")) add(chart, PartKind::Chart, nullptr);
        });
      } else if (endsWith(type, "/vmlDrawing")) {
        add(target, PartKind::Vml, ws);
      } else if (endsWith(type, "/ctrlProp")) {
        add(target, PartKind::Controls, ws);
      } else if (endsWith(type, "/table")) {
        add(target, PartKind::Table, ws);
      }
    });
  }
  for (auto r : w.parts().relationships())
    if (endsWith(r.attribute("Type").as_string(), "/pivotCacheDefinition") &&
        std::string_view(r.attribute("TargetMode").as_string()) != "External")
      add(resolveTarget(w.wbPart(), r.attribute("Target").as_string()), PartKind::PivotCache, nullptr);
  return out;
}

// A sheet prefix as a formula writes it, as the name itself.
std::string unquotedSheet(const std::string& prefix) {
  if (prefix.size() < 2 || prefix.front() != '\'' || prefix.back() != '\'') return prefix;
  std::string out;
  for (std::size_t i = 1; i + 1 < prefix.size(); ++i) {
    out += prefix[i];
    if (prefix[i] == '\'' && prefix[i + 1] == '\'') ++i;
  }
  return out;
}

// A pivot cache's source: a range of a sheet named apart from it (one of
// another workbook has a relationship of its own and is not ours). A
// range that would vanish is left as it was.
bool rewritePivotSource(pugi::xml_node source, const RefRewriter& rw) {
  if (relIdAttribute(source)) return false;
  auto sheet = source.attribute("sheet");
  if (!sheet) return false;
  const std::string name = sheet.value();
  bool changed = false;
  if (auto ref = source.attribute("ref")) {
    const std::string qualified = sheetPrefix(name) + "!" + ref.value();
    const std::string after = rewriteRefs(qualified, rw);
    const std::string range = after.substr(after.rfind('!') + 1);
    if (after.find("#REF!") == std::string::npos && range != ref.value()) {
      ref.set_value(range.c_str());
      changed = true;
    }
  }
  if (rw.sheet)
    if (auto renamed = rw.sheet(name)) {
      sheet.set_value(unquotedSheet(*renamed).c_str());
      changed = true;
    }
  return changed;
}

bool rewriteFormulaPart(pugi::xml_document& doc, PartKind kind, const RefRewriter& rw, std::string_view mention) {
  bool changed = false;
  for (auto e : elementsBelow(doc)) {
    const std::string_view ln = localName(e);
    switch (kind) {
      case PartKind::Drawing:  // a shape whose text shows a cell
        changed |= rewriteAttribute(e.attribute("textlink"), rw, mention);
        break;
      case PartKind::Vml:  // a form control's linked cell, list range, text and group
        if (ln.substr(0, 4) == "Fmla" && ln != "FmlaMacro") changed |= rewriteText(e, rw, mention);
        break;
      case PartKind::Controls:
        for (const char* a : {"fmlaLink", "fmlaRange", "fmlaTxbx", "fmlaGroup"})
          changed |= rewriteAttribute(e.attribute(a), rw, mention);
        break;
      case PartKind::Table:
        if (ln == "calculatedColumnFormula" || ln == "totalsRowFormula") changed |= rewriteText(e, rw, mention);
        break;
      case PartKind::Chart:  // series, categories, titles, labels; a filtered series' full range
        if (ln == "f" || ln == "sqref") changed |= rewriteText(e, rw, mention);
        break;
      case PartKind::PivotCache:
        if (ln == "worksheetSource") changed |= rewritePivotSource(e, rw);
        break;
    }
  }
  return changed;
}

}  // namespace

void rewritePartFormulas(WorkbookImpl& w, const RefRewriter& rw, const std::string& mention,
                         const Worksheet::Impl* skip, const RefRewriter* skipRw) {
  // A pivot cache names its source's sheet as the name is, not as a
  // formula quotes it: the mention with its apostrophes single.
  std::string named;
  for (std::size_t i = 0; i < mention.size(); ++i) {
    named += mention[i];
    if (mention[i] == '\'') ++i;
  }
  for (const FormulaPart& p : formulaParts(w)) {
    const bool own = skipRw && p.owner && p.owner == skip;
    const std::string_view filter = own ? std::string_view() : std::string_view(mention);
    const std::string_view search = p.kind == PartKind::PivotCache ? std::string_view(named) : filter;
    const std::string* bytes = w.pkg().find(p.part);
    if (!bytes || (!filter.empty() && !xmlMayName(*bytes, search))) continue;
    pugi::xml_document doc;
    if (!parseXml(doc, bytes)) continue;
    saveIfChanged(w, p.part, doc, rewriteFormulaPart(doc, p.kind, own ? *skipRw : rw, filter));
  }
}

void tableRefsToCells(WorkbookImpl& w, const std::vector<TableShape>& tables, const Worksheet::Impl* except) {
  if (tables.empty()) return;
  std::vector<std::string> mentions;
  for (const TableShape& t : tables) mentions.push_back(Lower()(t.name));
  auto converted = [&](std::string text, const std::string& sheet, int row) {
    for (std::size_t k = 0; k < tables.size(); ++k)
      if (mayName(text, mentions[k]))
        text = tableRefsAsCells(text, tables[k], !sameSheetName(sheet, tables[k].sheet), row);
    return text;
  };
  for (Worksheet::Impl* sheet : w.editableSheets()) {
    Worksheet::Impl& o = *sheet;
    if (&o == except) continue;
    if (!o.loaded &&
        std::none_of(mentions.begin(), mentions.end(), [&](const std::string& m) { return w.unbuiltMayName(o, m); }))
      continue;
    loadSheet(o);
    for (auto c : formulaCells(o)) {
      auto f = c.child(o.n("f"));
      const std::string before = f.text().get();
      int row = 0, col = 0;
      parseCellRef(c.attribute("r").as_string(), row, col);
      const std::string after = converted(before, o.name, row);
      if (after == before) continue;
      f.text().set(after.c_str());
      o.dirty = true;
    }
  }
  for (auto dn : w.wb().document_element().child(w.wn("definedNames")).children(w.wn("definedName"))) {
    const std::string before = dn.text().get(), after = converted(before, {}, 0);
    if (after == before) continue;
    dn.text().set(after.c_str());
    w.workbookPartChanged();
  }
  // The column and totals formulas of the tables that stay (each of them
  // as its first data row or its totals row holds it), and pivot caches
  // whose source is a table that goes.
  for (const FormulaPart& p : formulaParts(w)) {
    if (p.kind != PartKind::Table && p.kind != PartKind::PivotCache) continue;
    if (p.kind == PartKind::Table && (!p.owner || p.owner == except)) continue;
    const std::string* bytes = w.pkg().find(p.part);
    pugi::xml_document doc;
    if (!bytes ||
        std::none_of(mentions.begin(), mentions.end(), [&](const std::string& m) { return xmlMayName(*bytes, m); }) ||
        !parseXml(doc, bytes))
      continue;
    bool changed = false;
    if (p.kind == PartKind::Table) {
      const std::optional<TableShape> holder = readTable(doc, p.owner->name);
      if (!holder || std::any_of(tables.begin(), tables.end(),
                                 [&](const TableShape& t) { return sameSheetName(t.name, holder->name); }))
        continue;
      for (auto e : elementsBelow(doc)) {
        const std::string_view ln = localName(e);
        if (ln != "calculatedColumnFormula" && ln != "totalsRowFormula") continue;
        const std::string before = e.text().get();
        const std::string after =
            converted(before, holder->sheet, ln == "totalsRowFormula" ? holder->r2 : holder->r1 + holder->headerRows);
        if (after == before) continue;
        e.text().set(after.c_str());
        changed = true;
      }
    } else {
      for (auto e : elementsBelow(doc)) {
        if (localName(e) != "worksheetSource" || relIdAttribute(e) || !e.attribute("name")) continue;
        for (const TableShape& t : tables) {
          if (!sameSheetName(e.attribute("name").as_string(), t.name)) continue;
          e.remove_attribute("name");
          (e.attribute("ref") ? e.attribute("ref") : e.append_attribute("ref"))
              .set_value(areaText({t.r1, t.c1, t.r2, t.c2}).c_str());
          (e.attribute("sheet") ? e.attribute("sheet") : e.append_attribute("sheet")).set_value(t.sheet.c_str());
          changed = true;
          break;
        }
      }
    }
    saveIfChanged(w, p.part, doc, changed);
  }
}

void retargetCopiedCharts(WorkbookImpl& w, const std::string& copyPart, const std::string& source,
                          const std::string& copy) {
  RefRewriter rw;
  rw.sheet = [&](const std::string& sheet) -> std::optional<std::string> {
    if (sameSheetName(sheet, source)) return sheetPrefix(copy);
    return std::nullopt;
  };
  const std::string mention = sheetMention(source);
  eachRelationship(w, copyPart, [&](std::string_view type, const std::string& drawing) {
    if (!endsWith(type, "/drawing")) return;
    eachRelationship(w, drawing, [&](std::string_view t, const std::string& chart) {
      if (!endsWith(t, "/chart") && !endsWith(t, "/chartEx")) return;
      const std::string* bytes = w.pkg().find(chart);
      pugi::xml_document doc;
      if (!bytes || !xmlMayName(*bytes, mention) || !parseXml(doc, bytes)) return;
      saveIfChanged(w, chart, doc, rewriteFormulaPart(doc, PartKind::Chart, rw, mention));
    });
  });
}

}  // namespace platform::xlsx::detail
