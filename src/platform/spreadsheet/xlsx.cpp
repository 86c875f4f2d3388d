// The public objects of the workbook layer (Application, Workbook,
// Worksheet, Cell), reading a file, and the cell store: the rows and cells
// of the sheets, built or read as streams, and values as the files store
// them. The workbook's structure read at open and the save live in
// workbookimpl.cpp; workbookimpl.h says where the rest of the layer is.
#include "platform/spreadsheet/xlsx.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "forms/messages.h"
#include "forms/text.h"
#include "platform/names.h"
#include "platform/spreadsheet/agile.h"
#include "platform/spreadsheet/compoundfile.h"
#include "platform/spreadsheet/styles.h"
#include "platform/spreadsheet/workbookimpl.h"

namespace platform::xlsx {

namespace detail {

bool validSheetName(std::string_view name) {
  if (name.empty() || forms::charCount(name) > 31) return false;
  if (name.front() == '\'' || name.back() == '\'') return false;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F) return false;
    if (std::strchr("\\/:*?[]", c) && c != 0) return false;
  }
  if (sameSheetName(name, "History")) return false;
  // Well-formed UTF-8 of characters an XML file may hold only.
  return xmlSafe(name);
}

}  // namespace detail

using namespace detail;

namespace {

enum class ReadResult { Ok, Missing, Locked, TooLarge };
constexpr long long kMaxFile = static_cast<long long>(zip::kMaxPackageFile);

// The file opened for reading (in `fd`, with its size): a regular file no
// larger than a workbook is.
ReadResult openFile(const std::filesystem::path& p, int& fd, std::uint64_t& size) {
  fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);  // a pipe must not block
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Locked;
  struct stat st;
  ReadResult result = ReadResult::Ok;
  if (::fstat(fd, &st) != 0) result = ReadResult::Locked;
  else if (!S_ISREG(st.st_mode))  // a folder is no workbook file; a pipe or device is never read
    result = S_ISDIR(st.st_mode) ? ReadResult::Missing : ReadResult::Locked;
  else if (st.st_size > kMaxFile) result = ReadResult::TooLarge;
  if (result != ReadResult::Ok) {
    ::close(fd);
    fd = -1;
    return result;
  }
  size = static_cast<std::uint64_t>(st.st_size);
  return result;
}

// The whole of an open file of that size, from its start.
bool readAll(int fd, std::uint64_t size, std::string& out) {
  out.clear();
  out.reserve(static_cast<std::size_t>(size));  // one buffer, not a series of doublings
  char buf[65536];
  for (off_t at = 0;;) {
    const ssize_t r = ::pread(fd, buf, sizeof buf, at);
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (r == 0) return true;
    out.append(buf, static_cast<std::size_t>(r));
    at += r;
  }
}

}  // namespace

std::string failureText(Failure f) {
  switch (f) {
    case Failure::None: return {};
    case Failure::MissingFile: return "文件不存在";
    case Failure::Locked: return "文件被占用或无权访问";
    case Failure::NotWorkbook: return "文件已损坏或不是工作簿";
    case Failure::WrongPassword: return "密码错误";
    case Failure::Unsupported: return "不支持的加密方式";
    case Failure::MissingSheet: return "工作表不存在";
    case Failure::BadName:
      return forms::msg::badName;
    case Failure::DuplicateName: return "工作表名称已存在";
    case Failure::LastSheet: return "工作簿至少要保留一个工作表";
    case Failure::BadCell: return "单元格地址无效";
    case Failure::WriteFailed: return "无法写入文件";
    case Failure::Closed: return "工作簿已关闭";
    case Failure::TooLarge:
      return forms::msg::fileTooLarge;
    case Failure::SheetFull:
      return "工作表末行有内容，无法插入行";
    case Failure::NameTooLong:
      return "工作表名称不能超过31个字符";
    case Failure::DiskFull:
      return "磁盘空间不足";
    case Failure::FolderNotWritable:
      return "文件夹不可写";
    case Failure::FileNotWritable:
      return "文件不可写";
    case Failure::WriteTooLarge:
      return "文件太大，无法写入";
  }
  return {};
}

std::string saveFailedText(const Status& st, const std::filesystem::path& file) {
  return forms::msg::saveFailed + st.reason() + "：" + file.string();
}

std::string workbookPassword(const forms::SettingsService& settings) { return settings.value("workbookPassword"); }

// ---------------------------------------------------------------------------
// Worksheet cells

namespace detail {

int cellColumn(pugi::xml_node c) {
  int r, col;
  return parseCellRef(c.attribute("r").as_string(), r, col) ? col : 0;
}

// Rows and cells without their position get it (they are numbered in
// order): the number of the row, given the number of the row before it.
int numberRow(pugi::xml_node row, int lastRow) {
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
    if (!parseCellRef(c.attribute("r").as_string(), rr, cc) || rr != r || cc <= lastCol) {
      cc = lastCol + 1;
      if (!c.attribute("r")) c.append_attribute("r");
      c.attribute("r").set_value(cellRef(r, cc).c_str());
    }
    lastCol = cc;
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

bool rowApart(Worksheet::Impl& s, int row) {
  if (s.loaded || s.damaged) return false;
  if (!s.apart) {
    zip::LazyPackage& pkg = s.host->pkg();
    if (!pkg.contains(s.part) || pkg.declaredSize(s.part) < kApartFrom) return false;
    streamedCell(s, std::max(row, 1), 1);  // the view, with the head of the part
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
  pugi::xml_node stored = s.view->find(row);
  if (s.view->broken()) {
    if (s.view->damaged()) {
      s.damaged = true;
      s.host->pkg().setDamaged();
    }
    return false;
  }
  if (stored) {
    auto next = s.rows.upper_bound(row);
    const pugi::xml_node copy =
        next == s.rows.end() ? s.sheetData.append_copy(stored) : s.sheetData.insert_copy_before(stored, next->second);
    s.rows.emplace_hint(next, row, SheetRow(copy));
  }
  return true;
}

bool writeApart(Worksheet::Impl& s) {
  if (!s.apart || !s.view) return false;
  zip::LazyPackage& pkg = s.host->pkg();
  int r0 = 0, r1 = 0, c0 = 0, c1 = 0;  // the used range, as updateDimension finds it
  const std::string cName = s.n("c");
  auto each = [&](long r, pugi::xml_node row) {
    pugi::xml_node first = row.child(cName.c_str()), last;
    if (!first) return;
    for (auto c = row.last_child(); c && !last; c = c.previous_sibling())
      if (cName == c.name()) last = c;
    for (int cc : {cellColumn(first), cellColumn(last)}) {
      if (!r0) r0 = static_cast<int>(r);
      r1 = static_cast<int>(r);
      if (!c0 || cc < c0) c0 = cc;
      if (cc > c1) c1 = cc;
    }
  };
  // The text before the rows, written after them: it holds the used range.
  auto head = [&](const zip::LazyPackage::Put& put) {
    pugi::xml_document copy;
    copy.reset(s.doc);
    if (auto dim = copy.document_element().child(s.n("dimension"))) {
      const std::string ref = r0 ? cellRef(r0, c0) + (r0 == r1 && c0 == c1 ? "" : ":" + cellRef(r1, c1)) : "A1";
      if (!dim.attribute("ref")) dim.append_attribute("ref");
      dim.attribute("ref").set_value(ref.c_str());
    }
    pugi::xml_node rows = copy.document_element().child(s.n("sheetData"));
    while (pugi::xml_node c = rows.first_child()) rows.remove_child(c);
    rows.append_child(pugi::node_comment).set_value("rows");
    const std::string text = serialize(copy);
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
  if ((s.damaged && !s.tooLarge) || !s.host->pkg().contains(s.part)) return {};
  if (s.loaded) return findCell(s, row, col, false);
  if (!s.view)
    s.view = std::make_unique<ElementView>(
        s.host->pkg(), s.part, "sheetData", "row", 1,
        [](pugi::xml_node r, long previous) { return static_cast<long>(numberRow(r, static_cast<int>(previous))); },
        s.host->sheetBudget());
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

Worksheet::Worksheet(WorkbookImpl& book, std::unique_ptr<Impl> impl) : book_(&book), impl_(std::move(impl)) {
  impl_->host = &book;
}
Worksheet::~Worksheet() = default;

std::string Worksheet::name() const { return impl_->name; }
bool Worksheet::deleted() const { return impl_->isDeleted; }
int Worksheet::index() const {
  if (impl_->isDeleted || !book_) return 0;
  return book_->position(this) + 1;
}

Cell Worksheet::range(std::string_view address) {
  int r, c;
  if (!parseCellRef(address, r, c)) return Cell(this, 0, 0);
  return Cell(this, r, c);
}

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

Status Worksheet::select() {
  Impl& s = *impl_;
  WorkbookImpl& w = *book_;
  if (w.closed()) return Failure::Closed;
  if (s.isDeleted) return Failure::MissingSheet;
  int pos = w.position(this);
  auto views = w.wb().document_element().child(w.wn("bookViews"));
  if (!views)
    views = w.wb().document_element().insert_child_before(w.wn("bookViews"),
                                                          w.wb().document_element().child(w.wn("sheets")));
  auto view = views.child(w.wn("workbookView"));
  if (!view) view = views.append_child(w.wn("workbookView"));
  if (!view.attribute("activeTab")) view.append_attribute("activeTab");
  view.attribute("activeTab").set_value(pos);
  if (view.attribute("firstSheet") && view.attribute("firstSheet").as_int() > pos) view.attribute("firstSheet").set_value(pos);
  w.workbookPartChanged();
  for (auto& sh : w.sheets()) {
    Impl& o = *sh->impl_;
    if (!rowApart(o, 0)) loadSheet(o);  // a large sheet's views lie in the text before its rows
    auto sv = o.doc.document_element().child(o.n("sheetViews")).child(o.n("sheetView"));
    bool want = sh.get() == this;
    if (!sv) {
      if (!want) continue;
      auto root = o.doc.document_element();
      pugi::xml_node after;
      for (const char* e : {"sheetPr", "dimension"})
        if (auto c = root.child(o.n(e))) after = c;
      auto svs = after ? root.insert_child_after(o.n("sheetViews"), after) : root.prepend_child(o.n("sheetViews"));
      sv = svs.append_child(o.n("sheetView"));
      sv.append_attribute("workbookViewId") = 0;
    }
    bool has = sv.attribute("tabSelected").as_bool();
    if (has == want) continue;
    if (want) {
      if (!sv.attribute("tabSelected")) sv.prepend_attribute("tabSelected");
      sv.attribute("tabSelected").set_value("1");
    } else {
      sv.remove_attribute("tabSelected");
    }
    o.dirty = true;
  }
  return Status();
}

// Cell, Workbook, Application

Value Cell::value() const { return ws_ && row_ > 0 ? ws_->value(row_, col_) : Value{}; }
std::string Cell::formula() const { return ws_ && row_ > 0 ? ws_->formula(row_, col_) : std::string(); }
Status Cell::setValue(const Value& v) const { return ws_ && row_ > 0 ? ws_->setValue(row_, col_, v) : Failure::BadCell; }
Status Cell::setValue(std::string_view typed) const { return setValue(Value::fromInput(typed)); }
Status Cell::setValue(double x) const { return setValue(Value::of(x)); }
Status Cell::setNumberFormat(std::string_view code) const {
  return ws_ && row_ > 0 ? ws_->setNumberFormat(row_, col_, code) : Failure::BadCell;
}
Status Cell::setFormula(std::string_view f, const Value& cached) const {
  return ws_ && row_ > 0 ? ws_->setFormula(row_, col_, f, cached) : Failure::BadCell;
}

Workbook::Workbook() : impl_(std::make_unique<WorkbookImpl>(this)) {}
Workbook::~Workbook() = default;

const std::filesystem::path& Workbook::path() const { return impl_->path(); }
bool Workbook::encrypted() const { return impl_->wasEncrypted(); }
std::string Workbook::name() const { return impl_->path().filename().string(); }
void Workbook::setPassword(std::string password) { impl_->setPassword(std::move(password)); }
int Workbook::count() const { return impl_->closed() ? 0 : static_cast<int>(impl_->sheets().size()); }
bool Workbook::closed() const { return impl_->closed(); }
bool Workbook::damaged() const { return impl_->pkg().damaged() || impl_->pkg().tooLarge(); }
Status Workbook::readStatus() const {
  return impl_->pkg().damaged() ? Failure::NotWorkbook : impl_->pkg().tooLarge() ? Failure::TooLarge : Failure::None;
}
const std::vector<std::string>& Workbook::unreadFormulas() const { return impl_->unread(); }
std::string Workbook::readFailure(std::string_view file) const {
  if (damaged()) return readStatus().reason() + "：" + std::string(file);
  const std::vector<std::string>& cells = impl_->unread();
  if (cells.empty()) return {};
  constexpr std::size_t kNamed = 5;  // the first cells, and how many there are in all
  std::string out = "公式的值无法读取：" + std::string(file) + " 中的 ";
  for (std::size_t i = 0; i < cells.size() && i < kNamed; ++i) out += (i ? "、" : "") + cells[i];
  if (cells.size() > kNamed) out += " 等" + std::to_string(cells.size()) + "个单元格";
  return out;
}

Worksheet* Workbook::worksheet(int index) {
  if (impl_->closed() || index < 1 || index > count()) return nullptr;
  return impl_->sheets()[static_cast<std::size_t>(index - 1)].get();
}

Worksheet* Workbook::worksheet(std::string_view name) {
  if (impl_->closed()) return nullptr;
  for (auto& s : impl_->sheets())
    if (s->impl_->name == name) return s.get();
  for (auto& s : impl_->sheets())
    if (sameSheetName(s->impl_->name, name)) return s.get();
  return nullptr;
}

Worksheet* Workbook::worksheet(int index, Status& status) {
  Worksheet* ws = worksheet(index);
  status = ws ? Status() : Status(impl_->closed() ? Failure::Closed : Failure::MissingSheet);
  return ws;
}

Worksheet* Workbook::worksheet(std::string_view name, Status& status) {
  Worksheet* ws = worksheet(name);
  status = ws ? Status() : Status(impl_->closed() ? Failure::Closed : Failure::MissingSheet);
  return ws;
}

Worksheet* Workbook::activeSheet() {
  if (impl_->closed()) return nullptr;
  int tab = impl_->wb()
                .document_element()
                .child(impl_->wn("bookViews"))
                .child(impl_->wn("workbookView"))
                .attribute("activeTab")
                .as_int();
  if (tab < 0 || tab >= count()) tab = 0;
  return impl_->sheets()[static_cast<std::size_t>(tab)].get();
}

Status Workbook::save() { return impl_->save(impl_->path()); }

Status Workbook::saveAs(const std::filesystem::path& path) {
  Status st = impl_->save(path);
  if (st) impl_->setPath(path);
  return st;
}

void Workbook::close() { impl_->close(); }

std::unique_ptr<Workbook> Workbook::fromBytes(std::string_view bytes, std::string_view password, Status& status) {
  return open(bytes, nullptr, password, status);
}

// The package is held once: the bytes of a plain file become the package's
// own (when `owned` holds them), and those of an encrypted one are let go
// once decrypted.
std::unique_ptr<Workbook> Workbook::open(std::string_view bytes, std::string* owned, std::string_view password,
                                         Status& status) {
  std::unique_ptr<Workbook> book(new Workbook());
  std::string pkgBytes;
  if (isCompoundFile(bytes)) {
    switch (decryptPackage(bytes, password, pkgBytes, {}, &book->impl_->passwordSalt())) {
      case DecryptResult::Ok: break;
      case DecryptResult::WrongPassword: status = Failure::WrongPassword; return nullptr;
      case DecryptResult::Unsupported: status = Failure::Unsupported; return nullptr;
      default: status = Failure::NotWorkbook; return nullptr;
    }
    if (owned) std::string().swap(*owned);
    book->impl_->openedEncrypted(std::string(password));
  } else {
    pkgBytes = owned ? std::move(*owned) : std::string(bytes);
  }
  status = book->impl_->load(std::move(pkgBytes));
  if (!status) return nullptr;
  return book;
}

std::string Workbook::packageBytes(Status& status) {
  if (impl_->closed()) {
    status = Failure::Closed;
    return {};
  }
  auto b = impl_->packageBytes();
  status = b ? Status() : damaged() ? readStatus() : Status(Failure::WriteFailed);
  return b ? *b : std::string();
}

Application::Application() = default;
Application::~Application() { quit(); }

// A zip file is read where and when its parts are needed (the package
// holds the file open); an encrypted one, a compound file, is read whole to
// be decrypted.
Opened Application::open(const std::filesystem::path& path, std::string_view password) {
  Opened out;
  int fd = -1;
  std::uint64_t size = 0;
  switch (openFile(path, fd, size)) {
    case ReadResult::Missing: out.status = Failure::MissingFile; return out;
    case ReadResult::Locked: out.status = Failure::Locked; return out;
    case ReadResult::TooLarge: out.status = Failure::TooLarge; return out;
    case ReadResult::Ok: break;
  }
  std::unique_ptr<Workbook> book;
  char head[512] = {};  // as much as tells a compound file
  const ssize_t got = ::pread(fd, head, sizeof head, 0);
  if (got >= 0 && !isCompoundFile(std::string_view(head, static_cast<std::size_t>(got)))) {
    book.reset(new Workbook());
    out.status = book->impl_->loadFile(fd);  // the package holds the file from here on
    if (!out.status) return out;
  } else {
    std::string bytes;
    const bool read = got >= 0 && readAll(fd, size, bytes);
    ::close(fd);
    if (!read) {
      out.status = Failure::Locked;
      return out;
    }
    book = Workbook::open(bytes, &bytes, password, out.status);
    if (!book) return out;
  }
  book->impl_->setPath(path);
  books_.push_back(std::move(book));
  out.workbook = books_.back().get();
  return out;
}

int Application::workbookCount() const {
  int n = 0;
  for (auto& b : books_)
    if (!b->closed()) ++n;
  return n;
}

Workbook* Application::activeWorkbook() {
  for (auto it = books_.rbegin(); it != books_.rend(); ++it)
    if (!(*it)->closed()) return it->get();
  return nullptr;
}

void Application::quit() {
  for (auto& b : books_) b->close();
  books_.clear();
}

}  // namespace platform::xlsx
