// Sheet-structure edits: rename, remove, insert and delete rows, copy a
// sheet. Each rewrites the references that follow it: formulas of every
// sheet, defined names, merged areas, validations, conditional formats,
// selections and the anchors of pictures.
#include <algorithm>
#include <cctype>

#include "forms/text.h"
#include "platform/spreadsheet/partrefs.h"
#include "platform/spreadsheet/styles.h"
#include "platform/spreadsheet/workbookimpl.h"

namespace platform::xlsx {

using namespace detail;

Status Worksheet::rename(std::string_view newName) {
  Impl& s = *impl_;
  WorkbookImpl& w = *book_;
  if (w.closed()) return Failure::Closed;
  if (s.isDeleted) return Failure::MissingSheet;
  if (!validSheetName(newName)) return forms::charCount(newName) > 31 ? Failure::NameTooLong : Failure::BadName;
  if (newName == s.name) return Status();
  if (w.nameTaken(newName, this)) return Failure::DuplicateName;
  w.parts().sheetListChanging(w.sheetList());
  std::string old = s.name;
  std::string fresh(newName);
  w.sheetNode(w.position(this)).attribute("name").set_value(fresh.c_str());
  s.name = fresh;
  w.workbookPartChanged();
  w.recalc().forgetFormulas();  // references by name now find other sheets
  RefRewriter rw;
  rw.sheet = [&](const std::string& sh) -> std::optional<std::string> {
    if (sameSheetName(sh, old)) return sheetPrefix(fresh);
    return std::nullopt;
  };
  w.rewriteAllFormulas(rw, sheetMention(old));
  return Status();
}

Status Worksheet::remove() {
  Impl& s = *impl_;
  WorkbookImpl& w = *book_;
  if (w.closed()) return Failure::Closed;
  if (s.isDeleted) return Failure::MissingSheet;
  if (w.sheets().size() <= 1) return Failure::LastSheet;
  w.parts().sheetListChanging(w.sheetList());
  // Its tables go with it: references to them name their cells, which
  // become #REF! below with every other reference to the sheet.
  tableRefsToCells(w, goingTables(w, s, 0), &s);
  int pos = w.position(this);
  auto node = w.sheetNode(pos);
  std::string rid = relIdAttribute(node).as_string();
  node.parent().remove_child(node);
  w.parts().removeRelationship(rid);
  // The sheet's part, its relationships and the parts only it used (a
  // picture or printer settings shared with a copy stays).
  std::vector<std::string> doomed{s.part};
  std::set<std::string> gone;
  auto usedElsewhere = [&](const std::string& target) {
    for (const std::string& name : w.pkg().names()) {
      if (!endsWith(name, ".rels") || name == w.parts().relationshipsPart()) continue;
      const std::string* found = w.pkg().find(name);
      if (!found) continue;
      const std::string& bytes = *found;
      // The file name as the XML may spell it ("R&amp;D.png").
      if (!xmlMayName(bytes, Lower()(target.substr(target.rfind('/') + 1)))) continue;
      pugi::xml_document rels;
      if (!rels.load_buffer(bytes.data(), bytes.size())) continue;
      // The part the relationships belong to: "a/_rels/b.xml.rels" -> "a/b.xml".
      std::string folder = folderOf(name);
      std::string owner = folder.substr(0, folder.size() - std::string("_rels/").size()) +
                          name.substr(folder.size(), name.size() - folder.size() - 5);
      for (auto r : rels.child("Relationships").children("Relationship"))
        if (resolveTarget(owner, r.attribute("Target").as_string()) == target) return true;
    }
    for (auto r : w.parts().relationships())
      if (resolveTarget(w.wbPart(), r.attribute("Target").as_string()) == target) return true;
    return false;
  };
  while (!doomed.empty()) {
    std::string p = doomed.back();
    doomed.pop_back();
    if (gone.count(p)) continue;
    if (p != s.part && usedElsewhere(p)) continue;
    gone.insert(p);
    pugi::xml_document rels;
    std::string relsName = relsPartOf(p);
    if (parseXml(rels, w.pkg().find(relsName))) {
      for (auto r : rels.child("Relationships").children("Relationship"))
        if (std::string_view(r.attribute("TargetMode").as_string()) != "External")
          doomed.push_back(resolveTarget(p, r.attribute("Target").as_string()));
    }
    w.pkg().remove(relsName);
    w.pkg().remove(p);
    w.parts().removeOverride(p);
  }
  // Defined names: the sheet's own go, later positions move up, global
  // names that pointed into the sheet become #REF!.
  w.adjustLocalNames(pos, -1, pos);
  std::string old = s.name;
  for (auto dn : w.wb().document_element().child(w.wn("definedNames")).children(w.wn("definedName"))) {
    bool hit = false;
    RefRewriter rw;
    rw.sheet = [&](const std::string& sh) -> std::optional<std::string> {
      if (sameSheetName(sh, old)) hit = true;
      return std::nullopt;
    };
    rewriteRefs(dn.text().get(), rw);
    if (hit) dn.text().set("#REF!");
  }
  RefRewriter toRefError;
  toRefError.ref = [&](const std::optional<std::string>& sheet, Ref&) { return !(sheet && sameSheetName(*sheet, old)); };
  // A span of sheets that ends at the sheet has lost that end.
  toRefError.span = [&](const std::string& first, const std::string& last, Ref&, Ref*) {
    return !sameSheetName(first, old) && !sameSheetName(last, old);
  };
  w.rewriteAllFormulas(toRefError, sheetMention(old), this);
  if (auto view = w.wb().document_element().child(w.wn("bookViews")).child(w.wn("workbookView"))) {
    int count = static_cast<int>(w.sheets().size()) - 1;
    for (const char* a : {"activeTab", "firstSheet"}) {
      auto at = view.attribute(a);
      if (!at) continue;
      int v = at.as_int();
      if (v > pos) --v;
      if (v >= count) v = count - 1;
      at.set_value(v);
    }
  }
  w.workbookPartChanged();
  w.recalc().sheetsChanged();
  s.isDeleted = true;
  w.graveyard().push_back(std::move(w.sheets()[static_cast<std::size_t>(pos)]));
  w.sheets().erase(w.sheets().begin() + pos);
  return Status();
}

namespace {
// The position of the sheet of that name; -1 when there is none.
int positionOf(const WorkbookImpl& w, const std::string& name) {
  for (std::size_t k = 0; k < w.sheets().size(); ++k)
    if (sameSheetName(w.sheets()[k]->name(), name)) return static_cast<int>(k);
  return -1;
}

// References into a span of sheets ("Jan:Mar!B2") follow a row edit of a
// sheet of the span as the office programs' own edits move them: none
// moves (the rows of the span's other sheets stay where they are), a range
// grows by a row inserted within it below its top row and shrinks by a row
// deleted from it, and a reference that reads only the deleted row becomes
// #REF!.
void followInSpans(RefRewriter& rw, const WorkbookImpl& w, const std::string& sheet, const RowEdit& e) {
  rw.span = [&w, sheet, e](const std::string& first, const std::string& last, Ref& a, Ref* b) {
    const int at = positionOf(w, sheet);
    int p1 = positionOf(w, first), p2 = positionOf(w, last);
    if (p1 > p2) std::swap(p1, p2);
    if (p1 < 0 || at < p1 || at > p2) return true;
    if (!b) return e.insert || a.row != e.at;
    Ref& lo = a.row <= b->row ? a : *b;
    Ref& hi = a.row <= b->row ? *b : a;
    if (hi.row == kMaxRow && lo.row < hi.row) return true;  // to the sheet's end
    if (e.insert) {
      if (lo.row < e.at && e.at <= hi.row && hi.row < kMaxRow) ++hi.row;
      return true;
    }
    if (e.at < lo.row || e.at > hi.row) return true;
    --hi.row;
    return hi.row >= lo.row;
  };
}

// What a formula holding a span of sheets over the sheet at `pos` holds
// where it does not name that sheet: the name of a sheet before it as the
// span's first end ("jan:", "jan 1':").
std::vector<std::string> spanMentions(const WorkbookImpl& w, int pos) {
  std::vector<std::string> out;
  for (int k = 0; k < pos; ++k) {
    const std::string m = sheetMention(w.sheets()[static_cast<std::size_t>(k)]->name());
    out.push_back(m + ":");
    out.push_back(m + "':");
  }
  return out;
}

// Shared formulas become single ones, so that every formula moves alone.
void expandAllShared(Worksheet::Impl& s) {
  if (s.sharedExpanded) return;
  s.sharedExpanded = true;
  std::set<std::string> groups;
  for (auto c : formulaCells(s))
    if (auto f = c.child(s.n("f")); std::string_view(f.attribute("t").as_string()) == "shared")
      groups.insert(f.attribute("si").as_string());
  for (auto& g : groups) expandShared(s, g);
}

// What a row insert or delete checks and prepares before it moves
// anything. An insert that would push content off the sheet is refused.
Status beginRowEdit(WorkbookImpl& w, Worksheet::Impl& s, const RowEdit& e) {
  if (w.closed()) return Failure::Closed;
  if (s.isDeleted) return Failure::MissingSheet;
  if (e.at < 1 || e.at > kMaxRow) return Failure::BadCell;
  loadSheet(s);
  if (s.damaged) return s.tooLarge ? Failure::TooLarge : Failure::NotWorkbook;  // its rows are not known
  if (e.insert && rowInsertPushesOff(w, s)) return Failure::SheetFull;
  expandAllShared(s);
  s.forgetCell();
  return {};
}

// The ranges of a list attribute ("A1:B2 C3") rewritten, those that became
// #REF! left out; false when none is left.
bool rewriteRangeAttr(pugi::xml_attribute a, const RefRewriter& rw) {
  if (!a) return true;
  const std::string out = rewriteRangeList(a.as_string(), rw);
  a.set_value(out.c_str());
  return !out.empty();
}

// The ranges the sheet's own elements hold besides its cells: merged
// areas, validations, hyperlinks, conditional formats, the auto filter,
// page breaks and selections. One that lay wholly in a deleted row, or on
// the last row that an insert pushes off, goes (a selection goes to A1).
void moveSheetRanges(Worksheet::Impl& s, const RowEdit& e, const RefRewriter& here) {
  auto root = s.doc.document_element();
  auto dropEmpty = [&](pugi::xml_node parent, const char* child) {
    std::vector<pugi::xml_node> gone;
    for (auto it : parent.children(s.n(child))) {
      const char* attr = it.attribute("sqref") ? "sqref" : "ref";
      if (!rewriteRangeAttr(it.attribute(attr), here)) gone.push_back(it);
    }
    for (auto it : gone) parent.remove_child(it);
    if (parent.attribute("count")) {
      int k = 0;
      for (auto it : parent.children(s.n(child))) (void)it, ++k;
      parent.attribute("count").set_value(k);
    }
    if (!parent.child(s.n(child))) parent.parent().remove_child(parent);
  };
  if (auto m = root.child(s.n("mergeCells"))) dropEmpty(m, "mergeCell");
  if (auto d = root.child(s.n("dataValidations"))) dropEmpty(d, "dataValidation");
  if (auto h = root.child(s.n("hyperlinks"))) dropEmpty(h, "hyperlink");
  {
    std::vector<pugi::xml_node> gone;
    for (auto cf : root.children(s.n("conditionalFormatting")))
      if (!rewriteRangeAttr(cf.attribute("sqref"), here)) gone.push_back(cf);
    for (auto cf : gone) root.remove_child(cf);
  }
  if (auto af = root.child(s.n("autoFilter")); af && !rewriteRangeAttr(af.attribute("ref"), here))
    root.remove_child(af);
  if (auto rb = root.child(s.n("rowBreaks"))) {
    std::vector<pugi::xml_node> gone;
    for (auto b : rb.children(s.n("brk"))) {
      const long long id = b.attribute("id").as_int();
      if (e.insert && id >= e.at) b.attribute("id").set_value(id + 1);
      if (!e.insert && id == e.at) gone.push_back(b);
      if (!e.insert && id > e.at) b.attribute("id").set_value(id - 1);
    }
    for (auto b : gone) rb.remove_child(b);
  }
  for (auto sv : root.child(s.n("sheetViews")).children(s.n("sheetView")))
    for (auto sel : sv.children(s.n("selection"))) {
      if (!rewriteRangeAttr(sel.attribute("activeCell"), here)) sel.attribute("activeCell").set_value("A1");
      if (!rewriteRangeAttr(sel.attribute("sqref"), here)) sel.attribute("sqref").set_value("A1");
    }
  rewriteSheetFormulas(s, here, {});
  followRowEditInSheet(s, e, here);
}
}  // namespace

Status Worksheet::insertRow(int at) {
  Impl& s = *impl_;
  WorkbookImpl& w = *book_;
  const RowEdit edit{at, true};
  if (Status st = beginRowEdit(w, s, edit); !st) return st;

  const std::string me = s.name;
  // References inside this sheet, and those from other sheets and names.
  RefRewriter here = rowEditRewriter(me, edit, true), elsewhere = rowEditRewriter(me, edit, false);
  followInSpans(here, w, me, edit);
  followInSpans(elsewhere, w, me, edit);

  // Rows from the bottom up, each with its cells (their columns stay).
  std::vector<int> moving;
  for (auto it = s.rows.lower_bound(at); it != s.rows.end(); ++it) moving.push_back(it->first);
  for (auto r = moving.rbegin(); r != moving.rend(); ++r) {
    auto entry = s.rows.extract(*r);
    SheetRow& row = entry.mapped();
    const int nr = *r + 1;
    if (nr > kMaxRow) {
      s.sheetData.remove_child(row);
      s.formulaCellsKnown = false;
      continue;
    }
    row.attribute("r").set_value(nr);
    for (auto& [col, c] : cellsOf(s, row)) c.attribute("r").set_value(cellRef(nr, col).c_str());
    entry.key() = nr;
    s.rows.insert(std::move(entry));
  }
  // Formulas of this sheet.
  for (auto c : formulaCells(s)) {
    auto f = c.child(s.n("f"));
    f.text().set(rewriteRefs(f.text().get(), here).c_str());
    if (auto ref = f.attribute("ref"); ref && !rewriteRangeAttr(ref, here)) f.remove_attribute("ref");
  }
  // The new row takes the formats of the row above.
  if (at > 1) {
    auto above = s.rows.find(at - 1);
    if (above != s.rows.end()) {
      pugi::xml_node nr;
      for (auto& [col, c] : cellsOf(s, above->second)) {
        auto st = c.attribute("s");
        if (!st || std::string_view(st.as_string()) == "0") continue;
        if (!nr) {
          nr = s.sheetData.insert_child_after(s.n("row"), above->second);
          nr.append_attribute("r") = at;
          s.rows[at] = nr;
        }
        auto nc = nr.append_child(s.n("c"));
        nc.append_attribute("r") = cellRef(at, col).c_str();
        nc.append_attribute("s") = st.as_string();
      }
      if (above->second.attribute("customFormat").as_bool()) {
        if (!nr) {
          nr = s.sheetData.insert_child_after(s.n("row"), above->second);
          nr.append_attribute("r") = at;
          s.rows[at] = nr;
        }
        nr.append_attribute("s") = above->second.attribute("s").as_string();
        nr.append_attribute("customFormat") = "1";
      }
    }
  }
  moveSheetRanges(s, edit, here);
  s.dirty = true;
  w.recalc().sheetsChanged();

  // Pictures anchored at or below the new row move down with their cells;
  // one that spans it grows.
  pugi::xml_document sheetRels;
  if (parseXml(sheetRels, w.pkg().find(relsPartOf(s.part))))
    for (auto r : sheetRels.child("Relationships").children("Relationship")) {
      if (!endsWith(r.attribute("Type").as_string(), "/drawing")) continue;
      std::string part = resolveTarget(s.part, r.attribute("Target").as_string());
      pugi::xml_document drawing;
      if (!parseXml(drawing, w.pkg().find(part))) continue;
      bool moved = false;
      const int at0 = at - 1;  // anchors count rows from 0
      for (auto anchor : drawing.document_element().children()) {
        if (anchor.type() != pugi::node_element) continue;
        pugi::xml_node from, to;
        for (auto c : anchor.children()) {
          std::string_view n = c.name();
          if (endsWith(n, ":from") || n == "from") from = c;
          if (endsWith(n, ":to") || n == "to") to = c;
        }
        auto rowOf = [](pugi::xml_node pos) {
          for (auto c : pos.children())
            if (std::string_view(c.name()) == "row" || endsWith(c.name(), ":row")) return c;
          return pugi::xml_node();
        };
        auto fr = rowOf(from), tr = rowOf(to);
        // Rows count from 0; one on the last row stays there.
        bool fromMoves = fr && fr.text().as_int() >= at0 && fr.text().as_int() < kMaxRow - 1;
        if (fromMoves) {
          fr.text().set(static_cast<long long>(fr.text().as_int()) + 1);
          moved = true;
        }
        if (tr && (fromMoves || tr.text().as_int() >= at0) && tr.text().as_int() < kMaxRow - 1 &&
            std::string_view(anchor.attribute("editAs").as_string()) != "absolute") {
          tr.text().set(static_cast<long long>(tr.text().as_int()) + 1);
          moved = true;
        }
      }
      if (moved) w.pkg().set(part, serialize(drawing));
    }

  // Notes, tables and the like; then other sheets, the defined names and
  // the formulas of the parts.
  followRowEditInParts(w, s, edit, here);
  w.rewriteAllFormulas(elsewhere, sheetMention(me), this, &here, spanMentions(w, w.position(this)));
  return Status();
}

Status Worksheet::deleteRow(int at) {
  Impl& s = *impl_;
  WorkbookImpl& w = *book_;
  const RowEdit edit{at, false};
  if (Status st = beginRowEdit(w, s, edit); !st) return st;

  const std::string me = s.name;
  RefRewriter here = rowEditRewriter(me, edit, true), elsewhere = rowEditRewriter(me, edit, false);
  followInSpans(here, w, me, edit);
  followInSpans(elsewhere, w, me, edit);
  // A table whose header row goes is a plain range from now on: the
  // references to it name its cells, and move with them.
  tableRefsToCells(w, goingTables(w, s, at), nullptr);

  // The row goes; the rows below move up, each with its cells.
  if (auto it = s.rows.find(at); it != s.rows.end()) {
    s.sheetData.remove_child(it->second);
    s.rows.erase(it);
    s.formulaCellsKnown = false;
  }
  std::vector<int> moving;
  for (auto it = s.rows.upper_bound(at); it != s.rows.end(); ++it) moving.push_back(it->first);
  for (int r : moving) {
    auto entry = s.rows.extract(r);
    SheetRow& row = entry.mapped();
    row.attribute("r").set_value(r - 1);
    for (auto& [col, c] : cellsOf(s, row)) c.attribute("r").set_value(cellRef(r - 1, col).c_str());
    entry.key() = r - 1;
    s.rows.insert(std::move(entry));
  }
  for (auto c : formulaCells(s)) {
    auto f = c.child(s.n("f"));
    f.text().set(rewriteRefs(f.text().get(), here).c_str());
    if (auto ref = f.attribute("ref"); ref && !rewriteRangeAttr(ref, here)) f.remove_attribute("ref");
  }
  moveSheetRanges(s, edit, here);
  // Pictures below move up; one that spanned the row shrinks.
  pugi::xml_document sheetRels;
  if (parseXml(sheetRels, w.pkg().find(relsPartOf(s.part))))
    for (auto r : sheetRels.child("Relationships").children("Relationship")) {
      if (!endsWith(r.attribute("Type").as_string(), "/drawing")) continue;
      std::string part = resolveTarget(s.part, r.attribute("Target").as_string());
      pugi::xml_document drawing;
      if (!parseXml(drawing, w.pkg().find(part))) continue;
      bool moved = false;
      const int at0 = at - 1;
      for (auto anchor : drawing.document_element().children()) {
        if (anchor.type() != pugi::node_element) continue;
        pugi::xml_node fr, tr;
        for (auto c : anchor.children()) {
          std::string_view n = c.name();
          bool isFrom = endsWith(n, ":from") || n == "from", isTo = endsWith(n, ":to") || n == "to";
          if (!isFrom && !isTo) continue;
          for (auto k : c.children())
            if (std::string_view(k.name()) == "row" || endsWith(k.name(), ":row")) (isFrom ? fr : tr) = k;
        }
        int from = fr ? fr.text().as_int() : -1;
        if (fr && from > at0) {
          fr.text().set(from - 1);
          moved = true;
        }
        if (tr && std::string_view(anchor.attribute("editAs").as_string()) != "absolute") {
          int to = tr.text().as_int();
          if (to >= at0 && to - 1 >= (fr ? fr.text().as_int() : 0)) {
            tr.text().set(to - 1);
            moved = true;
          }
        }
      }
      if (moved) w.pkg().set(part, serialize(drawing));
    }
  s.dirty = true;
  w.recalc().sheetsChanged();

  followRowEditInParts(w, s, edit, here);
  // Other sheets, the defined names, the parts.
  w.rewriteAllFormulas(elsewhere, sheetMention(me), this, &here, spanMentions(w, w.position(this)));
  return Status();
}

namespace {

// Whether a text is a name XML allows as a prefix: a letter, "_" or a
// character past ASCII first, then those, digits, "-" and ".".
bool xmlPrefixName(std::string_view p) {
  if (p.empty()) return false;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(p[i]);
    const bool start = std::isalpha(c) || c == '_' || c >= 0x80;
    if (!(start || (i > 0 && (std::isdigit(c) || c == '-' || c == '.')))) return false;
  }
  return true;
}

// The prefix of the relationships namespace on the workbook part's root:
// one the root binds to it and XML allows, else "r" or "r1", "r2", …, the
// first one unbound, bound to it.
std::string relationshipPrefix(pugi::xml_node root) {
  for (auto a : root.attributes()) {
    const std::string_view an = a.name();
    if (an.substr(0, 6) == "xmlns:" && std::string_view(a.as_string()) == kRelNs && xmlPrefixName(an.substr(6)))
      return std::string(an.substr(6));
  }
  std::string prefix = "r";
  for (int k = 1; root.attribute(("xmlns:" + prefix).c_str()); ++k) prefix.assign("r").append(std::to_string(k));
  root.append_attribute(("xmlns:" + prefix).c_str()) = kRelNs;
  return prefix;
}

}  // namespace

Worksheet* Worksheet::copyBefore(Worksheet& before) {
  Impl& s = *impl_;
  WorkbookImpl& w = *book_;
  if (w.closed() || s.isDeleted || before.impl_->isDeleted || before.book_ != &w) return nullptr;
  loadSheet(s);
  if (s.damaged) return nullptr;  // a damaged sheet is not copied
  w.parts().sheetListChanging(w.sheetList());
  const std::string name = w.copyName(s.name);
  std::string part = w.parts().uniquePartName(s.part, w.sheetParts());
  pugi::xml_document copy;
  copy.reset(s.doc);
  auto root = copy.document_element();
  std::string pfx = prefixOf(root);
  const std::string svsName = pfx + "sheetViews", svName = pfx + "sheetView";
  for (auto sv : root.child(svsName.c_str()).children(svName.c_str())) sv.remove_attribute("tabSelected");

  // Related parts: pictures and printer settings are shared, drawings and
  // comments copied, tables and pivot tables (whose names must be unique)
  // left out of the copy.
  pugi::xml_document rels;
  if (parseXml(rels, w.pkg().find(relsPartOf(s.part)))) {
    std::map<std::string, std::string> done;
    std::vector<pugi::xml_node> drop;
    for (auto r : rels.child("Relationships").children("Relationship")) {
      std::string type = r.attribute("Type").as_string();
      if (std::string_view(r.attribute("TargetMode").as_string()) == "External") continue;
      if (endsWith(type, "/table") || endsWith(type, "/pivotTable") || endsWith(type, "/threadedComment") ||
          endsWith(type, "/queryTable") || endsWith(type, "/slicer")) {
        drop.push_back(r);
        continue;
      }
      if (endsWith(type, "/image") || endsWith(type, "/printerSettings") || endsWith(type, "/oleObject") ||
          endsWith(type, "/package") || endsWith(type, "/hyperlink"))
        continue;
      std::string target = resolveTarget(s.part, r.attribute("Target").as_string());
      std::string cloned = w.parts().clonePart(target, done, w.sheetParts());
      r.attribute("Target").set_value(relativeTarget(part, cloned).c_str());
    }
    for (auto r : drop) {
      std::string id = r.attribute("Id").as_string();
      std::vector<pugi::xml_node> users;
      for (auto n : copy.select_nodes("//*")) {
        auto a = relIdAttribute(n.node());
        if (a && id == a.as_string()) users.push_back(n.node());
      }
      for (auto u : users) {
        auto parent = u.parent();
        parent.remove_child(u);
        if (parent.attribute("count")) parent.attribute("count").set_value(static_cast<long long>(parent.attribute("count").as_int()) - 1);
        if (!parent.find_child([](pugi::xml_node c) { return c.type() == pugi::node_element; }) && parent != root)
          parent.parent().remove_child(parent);
      }
      rels.child("Relationships").remove_child(r);
    }
    w.pkg().set(relsPartOf(part), serialize(rels));
  }
  w.pkg().set(part, serialize(copy));
  w.parts().addOverride(part, w.parts().overrideType(s.part).value_or(kWorksheetCt));
  std::string rid = w.parts().addRelationship(kWorksheetType, relativeTarget(w.wbPart(), part));

  int pos = w.position(&before);
  int src = w.position(this);
  // The sheet's number: one past the largest, or the least one free when
  // the largest is the last there is.
  std::set<unsigned> ids;
  auto sheetsNode = w.wb().document_element().child(w.wn("sheets"));
  for (auto sh : sheetsNode.children(w.wn("sheet"))) ids.insert(sh.attribute("sheetId").as_uint());
  unsigned id = ids.empty() ? 1 : *ids.rbegin() + 1;
  if (id == 0) {
    id = 1;
    while (ids.count(id)) ++id;
  }
  auto node = sheetsNode.insert_child_before(w.wn("sheet"), w.sheetNode(pos));
  node.append_attribute("name") = name.c_str();
  node.append_attribute("sheetId") = id;
  node.append_attribute((relationshipPrefix(w.wb().document_element()) + ":id").c_str()) = rid.c_str();

  // Names local to a sheet hold its position: later ones move, and the
  // source's own names (print areas and the like) are copied to the copy.
  w.adjustLocalNames(pos, +1, -1);
  if (src >= pos) ++src;
  auto dns = w.wb().document_element().child(w.wn("definedNames"));
  std::vector<pugi::xml_node> own;
  for (auto dn : dns.children(w.wn("definedName")))
    if (dn.attribute("localSheetId") && dn.attribute("localSheetId").as_int() == src) own.push_back(dn);
  for (auto dn : own) {
    auto c = dns.insert_copy_after(dn, dn);
    c.attribute("localSheetId").set_value(pos);
    RefRewriter rw;
    std::string old = s.name;
    rw.sheet = [&](const std::string& sh) -> std::optional<std::string> {
      if (sameSheetName(sh, old)) return sheetPrefix(name);
      return std::nullopt;
    };
    c.text().set(rewriteRefs(dn.text().get(), rw).c_str());
  }
  if (auto view = w.wb().document_element().child(w.wn("bookViews")).child(w.wn("workbookView")))
    if (auto at = view.attribute("activeTab"); at && at.as_int() >= pos) at.set_value(static_cast<long long>(at.as_int()) + 1);

  retargetCopiedCharts(w, part, s.name, name);

  auto impl = std::make_unique<Impl>();
  impl->name = name;
  impl->part = part;
  w.sheets().insert(w.sheets().begin() + pos, std::unique_ptr<Worksheet>(new Worksheet(w, std::move(impl))));
  w.workbookPartChanged();
  w.recalc().sheetsChanged();
  return w.sheets()[static_cast<std::size_t>(pos)].get();
}

// ---------------------------------------------------------------------------
// Workbook internals

// The name the spreadsheet program gives a copy: "<name> (2)", "(3)", …,
// the name cut to leave room for the number within 31 characters. Each
// sheet's name equals at most one of these names (they differ in their
// numbers), so one of the first count + 1 is free. Bytes of the name that
// are no UTF-8 become U+FFFD, as do characters no XML file may hold.
std::string WorkbookImpl::copyName(std::string_view source) const {
  std::u32string chars = forms::toU32(xmlSafeText(source));
  for (char32_t& c : chars)
    if (c < 0x20) c = 0xFFFD;
  const int last = static_cast<int>(sheets_.size()) + 2;
  for (int k = 2; k <= last; ++k) {
    const std::string suffix = " (" + std::to_string(k) + ")";
    const std::size_t room = 31 - suffix.size();
    std::string name = forms::fromU32(std::u32string_view(chars).substr(0, std::min(room, chars.size()))) + suffix;
    if (!nameTaken(name, nullptr) || k == last) return name;
  }
  return {};
}

bool WorkbookImpl::nameTaken(std::string_view name, const Worksheet* except) const {
  for (auto& sh : sheets_)
    if (sh.get() != except && sameSheetName(sh->impl_->name, name)) return true;
  // Non-ASCII letters compare as they are; the program's names are Chinese
  // or ASCII.
  return false;
}

void WorkbookImpl::adjustLocalNames(int from, int delta, int removeId) {
  auto dns = wb_.document_element().child(wn("definedNames"));
  std::vector<pugi::xml_node> remove;
  for (auto dn : dns.children(wn("definedName"))) {
    auto a = dn.attribute("localSheetId");
    if (!a) continue;
    int id = a.as_int();
    if (id == removeId) remove.push_back(dn);
    else if (id >= from && !(delta < 0 && id == from)) a.set_value(static_cast<long long>(id) + delta);
  }
  for (auto dn : remove) dns.remove_child(dn);
  if (dns && !dns.child(wn("definedName"))) wb_.document_element().remove_child(dns);
  wbDirty_ = true;
}

// A part not built does not change: what it was found not to hold it
// never holds. (One without cell formulas may still name a sheet in a
// validation or a conditional format.)
bool WorkbookImpl::unbuiltMayName(Worksheet::Impl& o, const std::string& mention) {
  return unbuiltMayName(o, std::vector<std::string>{mention});
}

bool WorkbookImpl::unbuiltMayName(Worksheet::Impl& o, const std::vector<std::string>& mentions) {
  std::vector<std::string> open;
  for (const std::string& m : mentions)
    if (!o.absentMentions.count(m)) open.push_back(m);
  if (open.empty()) return false;
  std::string raw;
  if (!pkg_.read(o.part, raw)) return false;
  for (const std::string& m : open) {
    if (xmlMayName(raw, m)) return true;
    o.absentMentions.insert(m);
  }
  return false;
}

namespace {
// A shared group of another sheet rewritten as its cells would be one by
// one, each with the first cell's formula moved to it: the first cell's
// new formula serves the group while it still stands for each cell's,
// else every cell takes its own formula. A group whose formulas the edit
// does not change stays as it is. True when it changed.
bool rewriteSharedGroup(Worksheet::Impl& o, pugi::xml_node first, const std::vector<pugi::xml_node>& group,
                        const RefRewriter& rw) {
  auto head = first.child(o.n("f"));
  const std::string text = head.text().get();
  int fr = 0, fc = 0;
  parseCellRef(first.attribute("r").as_string(), fr, fc);
  const std::string moved = rewriteRefs(text, rw);
  std::vector<std::string> own;
  bool changed = false, serves = true;
  for (auto c : group) {
    int r = 0, col = 0;
    parseCellRef(c.attribute("r").as_string(), r, col);
    const std::string before = movedFormula(text, r - fr, col - fc);
    own.push_back(rewriteRefs(before, rw));
    changed |= own.back() != before;
    serves = serves && movedFormula(moved, r - fr, col - fc) == own.back();
  }
  if (!changed) return false;
  if (serves) {
    head.text().set(moved.c_str());
    return true;
  }
  for (std::size_t k = 0; k < group.size(); ++k) {
    auto f = group[k].child(o.n("f"));
    for (const char* a : {"t", "si", "ref"}) f.remove_attribute(a);
    f.text().set(own[k].c_str());
  }
  return true;
}
}  // namespace

void WorkbookImpl::rewriteAllFormulas(const RefRewriter& rw, const std::string& mention, const Worksheet* skip,
                                      const RefRewriter* skipNames, const std::vector<std::string>& spanMentions) {
  auto named = [&](std::string_view formula) {
    return mayName(formula, mention) || std::any_of(spanMentions.begin(), spanMentions.end(),
                                                    [&](const std::string& m) { return mayName(formula, m); });
  };
  std::vector<std::string> mentions{mention};
  mentions.insert(mentions.end(), spanMentions.begin(), spanMentions.end());
  for (auto& sh : sheets_) {
    if (sh.get() == skip) continue;
    Worksheet::Impl& o = *sh->impl_;
    if (!o.loaded && !unbuiltMayName(o, mentions)) continue;
    loadSheet(o);
    // Shared groups by their number: the first cell (the one that holds
    // the formula) and every cell.
    std::map<std::string, std::pair<pugi::xml_node, std::vector<pugi::xml_node>>> groups;
    for (auto c : formulaCells(o)) {
      auto f = c.child(o.n("f"));
      if (std::string_view(f.attribute("t").as_string()) == "shared") {
        auto& g = groups[f.attribute("si").as_string()];
        if (f.attribute("ref")) g.first = c;
        g.second.push_back(c);
        continue;
      }
      std::string before = f.text().get();
      if (!named(before)) continue;
      std::string t = rewriteRefs(before, rw);
      if (t != before) {
        f.text().set(t.c_str());
        o.dirty = true;
      }
    }
    for (auto& [si, g] : groups)
      if (g.first && named(g.first.child(o.n("f")).text().get()) && rewriteSharedGroup(o, g.first, g.second, rw))
        o.dirty = true;
    if (!o.damaged && rewriteSheetFormulas(o, rw, mention)) o.dirty = true;
  }
  const int own = skipNames ? position(skip) : -1;
  for (auto dn : wb_.document_element().child(wn("definedNames")).children(wn("definedName"))) {
    const bool local = skipNames && dn.attribute("localSheetId") && dn.attribute("localSheetId").as_int() == own;
    std::string t = rewriteRefs(dn.text().get(), local ? *skipNames : rw);
    if (t != dn.text().get()) {
      dn.text().set(t.c_str());
      wbDirty_ = true;
    }
  }
  rewritePartFormulas(*this, rw, mention, skip ? skip->impl_.get() : nullptr, skipNames);
}

}  // namespace platform::xlsx
