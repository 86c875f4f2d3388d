#include "platform/spreadsheet/xlsx.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <unordered_map>
#include <utility>

#include "forms/text.h"
#include "platform/files.h"
#include "platform/spreadsheet/agile.h"
#include "platform/spreadsheet/compoundfile.h"
#include "platform/spreadsheet/formulas.h"
#include "platform/spreadsheet/package.h"
#include "platform/spreadsheet/partreader.h"
#include "platform/spreadsheet/refs.h"
#include "platform/spreadsheet/styles.h"

namespace platform::xlsx {

namespace {

constexpr const char* kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kWorksheetType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
constexpr const char* kSharedStringsType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings";
constexpr const char* kWorksheetCt = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
constexpr const char* kSharedStringsCt = "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml";
constexpr const char* kStylesType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
constexpr const char* kStylesCt = "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";
constexpr unsigned kParse = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata;
constexpr int kMaxRow = platform::kMaxSheetRow, kMaxCol = platform::kMaxSheetColumn;

bool endsWith(std::string_view s, std::string_view t) { return s.size() >= t.size() && s.substr(s.size() - t.size()) == t; }

bool parseXml(pugi::xml_document& doc, const std::string* bytes) {
  if (!bytes) return false;
  return static_cast<bool>(doc.load_buffer(bytes->data(), bytes->size(), kParse, pugi::encoding_utf8));
}

std::string serialize(const pugi::xml_document& doc) {
  std::ostringstream os;
  doc.save(os, "", pugi::format_raw, pugi::encoding_utf8);
  return os.str();
}

std::string folderOf(std::string_view part) {
  auto p = part.rfind('/');
  return p == std::string_view::npos ? std::string() : std::string(part.substr(0, p + 1));
}

std::string relsPartOf(std::string_view part) {
  auto p = part.rfind('/');
  std::string folder = p == std::string_view::npos ? std::string() : std::string(part.substr(0, p + 1));
  std::string file = std::string(p == std::string_view::npos ? part : part.substr(p + 1));
  return folder + "_rels/" + file + ".rels";
}

// A relationship target as a part name.
std::string resolveTarget(std::string_view sourcePart, std::string_view target) {
  std::string path = !target.empty() && target[0] == '/' ? std::string(target.substr(1)) : folderOf(sourcePart) + std::string(target);
  std::vector<std::string> segs;
  std::size_t i = 0;
  while (i <= path.size()) {
    auto j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    std::string s = path.substr(i, j - i);
    if (s == "..") {
      if (!segs.empty()) segs.pop_back();
    } else if (!s.empty() && s != ".") {
      segs.push_back(s);
    }
    i = j + 1;
  }
  std::string out;
  for (auto& s : segs) out += (out.empty() ? "" : "/") + s;
  return out;
}

// A part name relative to the folder of another part.
std::string relativeTarget(std::string_view sourcePart, std::string_view part) {
  std::string folder = folderOf(sourcePart);
  std::string up;
  while (part.substr(0, folder.size()) != folder) {
    folder = folderOf(folder.substr(0, folder.size() - 1));
    up += "../";
  }
  return up + std::string(part.substr(folder.size()));
}

pugi::xml_attribute relIdAttribute(pugi::xml_node n) {
  for (auto a : n.attributes()) {
    std::string_view name = a.name();
    if (endsWith(name, ":id")) return a;
  }
  return {};
}

bool parseCellRef(std::string_view a, int& row, int& col) { return platform::parseCellAddress(a, row, col); }
std::string cellRef(int row, int col) { return platform::cellAddress(row, col); }

// Numbers as the file stores them: the shortest text that reads back as
// the same double.
std::string storedNumber(double x) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, x);
  return std::string(buf, r.ptr);
}
bool readNumber(std::string_view s, double& x) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '+')) s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), x);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

void appendUtf8(std::string& out, unsigned cp) {
  if (cp < 0x80) out += static_cast<char>(cp);
  else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool hex4(std::string_view s, unsigned& v) {
  if (s.size() < 4) return false;
  v = 0;
  for (int i = 0; i < 4; ++i) {
    char c = s[static_cast<std::size_t>(i)];
    v <<= 4;
    if (c >= '0' && c <= '9') v |= static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f') v |= static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') v |= static_cast<unsigned>(c - 'A' + 10);
    else return false;
  }
  return true;
}

// "_x000D_" escapes of stored strings.
std::string unescapeText(std::string_view s) {
  if (s.find("_x") == std::string_view::npos) return std::string(s);
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    unsigned v;
    if (s[i] == '_' && i + 6 < s.size() + 0 && s[i + 1] == 'x' && hex4(s.substr(i + 2), v) && s[i + 6] == '_') {
      appendUtf8(out, v);
      i += 7;
    } else {
      out += s[i++];
    }
  }
  return out;
}
std::string escapeText(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    unsigned v;
    if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "_x%04X_", c);
      out += buf;
    } else if (c == '_' && i + 6 < s.size() && s[i + 1] == 'x' && hex4(s.substr(i + 2), v) && s[i + 6] == '_') {
      out += "_x005F_";
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// The text of a string item: its <t>, or the <t> of its runs (phonetic
// readings left out).
std::string itemText(pugi::xml_node si, const std::string& pfx) {
  std::string out;
  const std::string tName = pfx + "t", rName = pfx + "r";
  if (auto t = si.child(tName.c_str())) return unescapeText(t.text().get());
  for (auto r : si.children(rName.c_str())) out += r.child(tName.c_str()).text().get();
  return unescapeText(out);
}

void setTextNode(pugi::xml_node t, std::string_view text) {
  std::string esc = escapeText(text);
  t.text().set(esc.c_str());
  bool spaces = !text.empty() && (text.front() == ' ' || text.back() == ' ' || text.find('\n') != std::string_view::npos ||
                                  text.front() == '\t' || text.back() == '\t');
  if (spaces && !t.attribute("xml:space")) t.append_attribute("xml:space") = "preserve";
}

struct Lower {
  std::string operator()(std::string_view s) const {
    std::string r(s);
    for (auto& c : r)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return r;
  }
};

bool validSheetName(std::string_view name) {
  if (name.empty() || forms::charCount(name) > 31) return false;
  if (name.front() == '\'' || name.back() == '\'') return false;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F) return false;
    if (std::strchr("\\/:*?[]", c) && c != 0) return false;
  }
  if (sameSheetName(name, "History")) return false;
  // Well-formed UTF-8 only.
  for (std::size_t i = 0; i < name.size();) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > name.size()) return false;
    for (std::size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(name[i + k]) >> 6) != 2) return false;
    i += len;
  }
  return true;
}

enum class ReadResult { Ok, Missing, Locked, TooLarge };
constexpr long long kMaxFile = 512ll << 20;  // far above any workbook of the program
ReadResult readWhole(const std::filesystem::path& p, std::string& out) {
  int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);  // a pipe must not block
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Locked;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return ReadResult::Locked;
  }
  if (!S_ISREG(st.st_mode)) {  // a folder is no workbook file; a pipe or device is never read
    ::close(fd);
    return S_ISDIR(st.st_mode) ? ReadResult::Missing : ReadResult::Locked;
  }
  if (st.st_size > kMaxFile) {
    ::close(fd);
    return ReadResult::TooLarge;
  }
  out.clear();
  out.reserve(static_cast<std::size_t>(st.st_size));  // one buffer, not a series of doublings
  char buf[65536];
  for (;;) {
    ssize_t r = ::read(fd, buf, sizeof buf);
    if (r < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return ReadResult::Locked;
    }
    if (r == 0) break;
    out.append(buf, static_cast<std::size_t>(r));
  }
  ::close(fd);
  return ReadResult::Ok;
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
    case Failure::BadName: return "名称含有非法字符，请重新命名";
    case Failure::DuplicateName: return "工作表名称已存在";
    case Failure::LastSheet: return "工作簿至少要保留一个工作表";
    case Failure::BadCell: return "单元格地址无效";
    case Failure::WriteFailed: return "无法写入文件";
    case Failure::Closed: return "工作簿已关闭";
  }
  return {};
}

std::string workbookPassword(const forms::SettingsService& settings) { return settings.value("workbookPassword"); }

// ---------------------------------------------------------------------------

struct Worksheet::Impl {
  WorkbookImpl* wb = nullptr;
  std::string name;
  std::string part;
  bool isDeleted = false;
  bool loaded = false;
  bool dirty = false;
  pugi::xml_document doc;
  std::string pfx;
  pugi::xml_node sheetData;
  std::map<int, pugi::xml_node> rows;
  // Until the sheet is loaded, reads go through its rows as a stream.
  std::unique_ptr<ElementView> view;
  // Whether the part as stored holds formulas (-1 not known yet).
  int storedFormulas = -1;
  // Whether the loaded sheet's shared formulas have been made single ones
  // (nothing here writes a shared formula, so once is enough).
  bool sharedExpanded = false;
  // The cell found last: a value and then its format go to the same cell.
  // Forgotten whenever cells or rows move or go.
  struct { int row = 0, col = 0; pugi::xml_node node; } lastCell;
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

class WorkbookImpl {
 public:
  Workbook* self = nullptr;
  std::filesystem::path path;
  std::string password;
  // The salt `password` was spun with in the file opened or last saved: a
  // save keeps it, so neither the save nor a later open spins again.
  PasswordSalt passwordSalt;
  bool wasEncrypted = false;
  bool closed = false;
  LazyPackage pkg;
  // What the streamed sheets and the streamed string table keep parsed.
  ViewBudget sheetBudget, stringBudget;
  std::string wbPart, wbRelsPart, sstPart;
  pugi::xml_document ct, wb, wbRels, sst;
  std::string wbPfx, sstPfx;
  bool ctDirty = false, wbDirty = false, relsDirty = false, sstDirty = false, cellsChanged = false;
  // Set by every change of cells or formulas: cached formula values may be stale.
  bool valuesStale = false;
  // Cells written since the formulas were last computed; a change of the
  // sheets themselves (rows, copies, deletions) has every formula computed.
  std::set<std::tuple<Worksheet::Impl*, int, int>> changedCells;
  bool recalcAll = false;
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
      std::vector<int> reads, readBy;  // the formula cells it reads, and those that read it
    };
    struct Area {  // a rectangle of more than one cell a formula reads
      Worksheet::Impl* sheet;
      int r1, c1, r2, c2;
      int node;
    };
    std::vector<Node> nodes;
    std::map<Worksheet::Impl*, std::map<int, std::vector<std::pair<int, int>>>> at;  // sheet -> row -> (column, node)
    std::map<std::tuple<Worksheet::Impl*, int, int>, std::vector<int>> readersOf;  // single cells read
    std::vector<Area> areas;
    std::vector<int> order;  // what a formula reads before it
    bool ordered = true;     // false: too large to order; everything is computed as it is read
    int find(Worksheet::Impl* sheet, int row, int col) const;
  };
  std::unique_ptr<FormulaGraph> graph;
  void buildGraph(const std::vector<Worksheet::Impl*>& live);
  // The sheets themselves changed (rows, copies, deletions): every formula
  // is computed anew and the graph built again.
  void sheetsChanged() {
    cellsChanged = valuesStale = recalcAll = true;
    graph.reset();
  }
  // The string table, read whole once a write needs it; until then its
  // items are read as a stream, as far as cells ask for them.
  bool stringsLoaded = false;
  std::unique_ptr<ElementView> stringView;
  std::vector<std::string> strings;
  std::unordered_map<std::string, int> stringIndex;
  std::vector<std::unique_ptr<Worksheet>> sheets, graveyard;
  // The style sheet, read when a number format is first set.
  std::string stylesPart;
  pugi::xml_document styles;
  bool stylesLoaded = false, stylesDirty = false;

  const char* wn(const char* local) const {  // as Worksheet::Impl::n
    if (wbPfx.empty()) return local;
    auto& v = names[local];
    if (v.empty()) v = wbPfx + local;
    return v.c_str();
  }
  mutable std::map<std::string, std::string> names;

  // The parts read whole at open (the relationships, the content types,
  // the workbook part): one far beyond what 20 000 parts need is a damaged
  // file, not built.
  const std::string* workbookPart(std::string_view name) {
    constexpr std::uint64_t kMaxWorkbookPart = 8u << 20;
    return pkg.declaredSize(name) > kMaxWorkbookPart ? nullptr : pkg.find(name);
  }

  Status load(std::string_view bytes) {
    if (!pkg.open(std::string(bytes))) return Failure::NotWorkbook;
    pugi::xml_document rootRels;
    if (!parseXml(rootRels, workbookPart("_rels/.rels"))) return Failure::NotWorkbook;
    for (auto r : rootRels.first_element_by_path("Relationships").children("Relationship"))
      if (endsWith(r.attribute("Type").as_string(), "/officeDocument")) {
        wbPart = resolveTarget("", r.attribute("Target").as_string());
        break;
      }
    if (wbPart.empty() || !parseXml(wb, workbookPart(wbPart)) || !parseXml(ct, workbookPart("[Content_Types].xml")))
      return Failure::NotWorkbook;
    wbRelsPart = relsPartOf(wbPart);
    if (!parseXml(wbRels, workbookPart(wbRelsPart))) return Failure::NotWorkbook;
    pugi::xml_node root = wb.document_element();
    wbPfx = prefixOf(root);
    if (std::string_view(root.name()) != wn("workbook")) return Failure::NotWorkbook;
    std::map<std::string, std::string> targets;
    for (auto r : wbRels.child("Relationships").children("Relationship")) {
      std::string type = r.attribute("Type").as_string();
      std::string target = resolveTarget(wbPart, r.attribute("Target").as_string());
      // A sheet lies only in a part of a sheet's kind (a worksheet, chart
      // sheet, dialog or macro sheet): a sheet entry that names any other
      // part (the calculation chain, the styles) is a damaged file.
      if (endsWith(type, "sheet")) targets[r.attribute("Id").as_string()] = target;
      if (endsWith(type, "/sharedStrings")) sstPart = target;
      if (endsWith(type, "/styles")) stylesPart = target;
    }
    std::set<std::string> parts;
    for (auto s : root.child(wn("sheets")).children(wn("sheet"))) {
      auto impl = std::make_unique<Worksheet::Impl>();
      impl->wb = this;
      impl->name = s.attribute("name").as_string();
      auto it = targets.find(relIdAttribute(s).as_string());
      if (it == targets.end()) return Failure::NotWorkbook;
      impl->part = it->second;
      if (!parts.insert(Lower()(impl->part)).second) return Failure::NotWorkbook;  // two sheets in one part: a damaged file
      sheets.push_back(std::unique_ptr<Worksheet>(new Worksheet(std::move(impl))));
    }
    if (sheets.empty()) return Failure::NotWorkbook;
    if (!sstPart.empty() && !pkg.contains(sstPart)) sstPart.clear();
    return Status();
  }

  // The text of a shared string; nullopt for an index the table lacks (or
  // a table that cannot be read that far).
  std::optional<std::string> sharedText(double index) {
    if (index < 0 || index >= 2147483647.0) return std::nullopt;
    const long i = static_cast<long>(index);
    if (stringsLoaded) {
      if (static_cast<std::size_t>(i) >= strings.size()) return std::nullopt;
      return strings[static_cast<std::size_t>(i)];
    }
    if (sstPart.empty()) return std::nullopt;
    if (!stringView)
      stringView = std::make_unique<ElementView>(pkg, sstPart, "", "si", 0, [](pugi::xml_node, long previous) {
        return previous + 1;
      }, stringBudget);
    pugi::xml_node si = stringView->find(i);
    if (!si) return std::nullopt;
    return itemText(si, stringView->prefix());
  }

  // The whole string table with its index, as a write of a text needs it;
  // false when the table cannot be read.
  bool loadStrings() {
    if (stringsLoaded) return true;
    if (!sstPart.empty()) {
      std::string bytes;
      if (!pkg.read(sstPart, bytes) || !sst.load_buffer(bytes.data(), bytes.size(), kParse, pugi::encoding_utf8))
        return false;
      sstPfx = prefixOf(sst.document_element());
      const std::string siName = sstPfx + "si";
      for (auto si : sst.document_element().children(siName.c_str())) {
        strings.push_back(itemText(si, sstPfx));
        stringIndex.emplace(strings.back(), static_cast<int>(strings.size() - 1));
      }
    }
    stringView.reset();
    stringsLoaded = true;
    return true;
  }

  pugi::xml_node sheetNode(int pos) {
    int i = 0;
    for (auto s : wb.document_element().child(wn("sheets")).children(wn("sheet")))
      if (i++ == pos) return s;
    return {};
  }
  void rewriteFromOtherSheets(const Worksheet* self, const std::string& me, const RefRewriter& here,
                              const RefRewriter& elsewhere);
  int position(const Worksheet* ws) const {
    for (std::size_t i = 0; i < sheets.size(); ++i)
      if (sheets[i].get() == ws) return static_cast<int>(i);
    return -1;
  }

  // The index of a text in the string table, added when new (the table is
  // loaded: loadStrings() came first).
  int sharedString(std::string_view text) {
    std::string key(text);
    auto it = stringIndex.find(key);
    if (it != stringIndex.end()) return it->second;
    if (sstPart.empty()) {
      sstPart = resolveTarget(wbPart, "sharedStrings.xml");
      sst.reset();
      auto decl = sst.append_child(pugi::node_declaration);
      decl.append_attribute("version") = "1.0";
      decl.append_attribute("encoding") = "UTF-8";
      decl.append_attribute("standalone") = "yes";
      auto r = sst.append_child("sst");
      r.append_attribute("xmlns") = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
      sstPfx.clear();
      addRelationship(kSharedStringsType, relativeTarget(wbPart, sstPart));
      addOverride(sstPart, kSharedStringsCt);
    }
    auto si = sst.document_element().append_child((sstPfx + "si").c_str());
    setTextNode(si.append_child((sstPfx + "t").c_str()), text);
    strings.push_back(key);
    int idx = static_cast<int>(strings.size() - 1);
    stringIndex.emplace(std::move(key), idx);
    sstDirty = true;
    return idx;
  }

  std::string addRelationship(const char* type, const std::string& target) {
    auto rels = wbRels.child("Relationships");
    std::set<std::string> ids;
    for (auto r : rels.children("Relationship")) ids.insert(r.attribute("Id").as_string());
    int k = 1;
    while (ids.count("rId" + std::to_string(k))) ++k;
    std::string id = "rId" + std::to_string(k);
    auto r = rels.append_child("Relationship");
    r.append_attribute("Id") = id.c_str();
    r.append_attribute("Type") = type;
    r.append_attribute("Target") = target.c_str();
    relsDirty = true;
    return id;
  }
  pugi::xml_node findOverride(std::string_view part) {
    std::string want = "/" + std::string(part);
    for (auto o : ct.document_element().children("Override"))
      if (Lower()(o.attribute("PartName").as_string()) == Lower()(want)) return o;
    return {};
  }
  void addOverride(const std::string& part, const std::string& type) {
    if (findOverride(part)) return;
    auto o = ct.document_element().append_child("Override");
    o.append_attribute("PartName") = ("/" + part).c_str();
    o.append_attribute("ContentType") = type.c_str();
    ctDirty = true;
  }
  void removeOverride(const std::string& part) {
    if (auto o = findOverride(part)) {
      ct.document_element().remove_child(o);
      ctDirty = true;
    }
  }

  // The style sheet, made when the workbook has none; nullptr when the
  // workbook's own cannot be read.
  pugi::xml_document* styleSheet() {
    if (stylesLoaded) return &styles;
    const std::string* bytes = stylesPart.empty() ? nullptr : pkg.find(stylesPart);
    if (bytes) {
      if (!parseXml(styles, bytes)) return nullptr;
    } else {
      const std::string fresh = styles::emptyStyleSheet();
      styles.load_buffer(fresh.data(), fresh.size(), kParse, pugi::encoding_utf8);
      if (stylesPart.empty()) {
        stylesPart = resolveTarget(wbPart, "styles.xml");
        addRelationship(kStylesType, relativeTarget(wbPart, stylesPart));
      }
      addOverride(stylesPart, kStylesCt);
      stylesDirty = true;
    }
    stylesLoaded = true;
    return &styles;
  }
  bool nameTaken(std::string_view name, const Worksheet* except) const;
  void rewriteAllFormulas(const RefRewriter& rw, const std::function<bool(std::string_view)>& mayContain,
                          const Worksheet* skip = nullptr);
  Status save(const std::filesystem::path& target);
  std::optional<std::string> packageBytes();
  void flushParts();
  void setFullCalcOnLoad();
  // Stores fresh cached values in every formula cell (none where the
  // formula cannot be evaluated).
  void recalculate();
  void removeCalcChain();
  void adjustLocalNames(int from, int delta, int removeId);
  std::string uniquePartName(const std::string& like);
  std::string clonePart(const std::string& part, std::map<std::string, std::string>& done);
};

// ---------------------------------------------------------------------------
// Worksheet

namespace {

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

bool loadSheet(Worksheet::Impl& s) {
  if (s.loaded) return true;
  if (s.isDeleted || !s.wb) return false;
  s.view.reset();
  std::string bytes;
  if (!s.wb->pkg.read(s.part, bytes) || !parseXml(s.doc, &bytes)) {
    // A sheet part that is missing or unreadable reads as an empty sheet
    // and is written anew only when changed.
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
    s.sheetData = after ? root.insert_child_after(s.n("sheetData"), after)
                        : root.prepend_child(s.n("sheetData"));
  }
  int lastRow = 0;
  for (auto row : s.sheetData.children(s.n("row"))) {
    lastRow = numberRow(row, lastRow);
    s.rows[lastRow] = row;
  }
  s.sharedExpanded = false;
  s.forgetCell();
  s.loaded = true;
  return true;
}

// The cell of a row in that column; null when there is none, with `before`
// (when asked for) the first cell to its right.
pugi::xml_node cellOfRow(const Worksheet::Impl& s, pugi::xml_node row, int col, pugi::xml_node* before = nullptr) {
  for (auto c : row.children(s.n("c"))) {
    const int cc = cellColumn(c);
    if (cc == col) return c;
    if (cc > col) {
      if (before) *before = c;
      break;
    }
  }
  return {};
}

// A cell of a sheet not loaded, from the rows streamed so far (empty when
// the part is missing or cannot be read that far, as a sheet that cannot
// be parsed reads empty).
pugi::xml_node streamedCell(Worksheet::Impl& s, int row, int col) {
  if (!s.view)
    s.view = std::make_unique<ElementView>(s.wb->pkg, s.part, "sheetData", "row", 1, [](pugi::xml_node r, long previous) {
      return static_cast<long>(numberRow(r, static_cast<int>(previous)));
    }, s.wb->sheetBudget);
  pugi::xml_node r = s.view->find(row);
  if (s.pfx != s.view->prefix()) s.setPrefix(s.view->prefix());
  return r ? cellOfRow(s, r, col) : pugi::xml_node();
}

// A new cell takes the format of its row, or else of its column, as the
// spreadsheet program gives a value typed into an empty cell.
void inheritStyle(Worksheet::Impl& s, pugi::xml_node row, pugi::xml_node c, int col) {
  std::string style;
  if (row.attribute("customFormat").as_bool()) {
    style = row.attribute("s").as_string();
  } else {
    for (auto cols : s.doc.document_element().children(s.n("cols")))
      for (auto cd : cols.children(s.n("col")))
        if (cd.attribute("min").as_int() <= col && col <= cd.attribute("max").as_int()) style = cd.attribute("style").as_string();
  }
  if (!style.empty() && style != "0") c.append_attribute("s") = style.c_str();
}

pugi::xml_node findCellInRow(Worksheet::Impl& s, int row, int col, bool create) {
  auto it = s.rows.find(row);
  pugi::xml_node rowNode;
  if (it == s.rows.end()) {
    if (!create) return {};
    auto next = s.rows.upper_bound(row);
    rowNode = next == s.rows.end() ? s.sheetData.append_child(s.n("row"))
                                   : s.sheetData.insert_child_before(s.n("row"), next->second);
    rowNode.append_attribute("r") = row;
    s.rows[row] = rowNode;
  } else {
    rowNode = it->second;
  }
  pugi::xml_node before;
  if (pugi::xml_node c = cellOfRow(s, rowNode, col, &before)) return c;
  if (!create) return {};
  auto nc = before ? rowNode.insert_child_before(s.n("c"), before) : rowNode.append_child(s.n("c"));
  nc.append_attribute("r") = cellRef(row, col).c_str();
  inheritStyle(s, rowNode, nc, col);
  rowNode.remove_attribute("spans");  // a hint that no longer holds
  return nc;
}

pugi::xml_node findCell(Worksheet::Impl& s, int row, int col, bool create) {
  if (s.lastCell.node && s.lastCell.row == row && s.lastCell.col == col) return s.lastCell.node;
  pugi::xml_node c = findCellInRow(s, row, col, create);
  if (c) s.lastCell = {row, col, c};
  return c;
}

// The used range of a changed sheet.
void updateDimension(Worksheet::Impl& s) {
  int r0 = 0, r1 = 0, c0 = 0, c1 = 0;
  for (auto& [r, row] : s.rows)
    for (auto c : row.children(s.n("c"))) {
      int cc = cellColumn(c);
      if (!r0) r0 = r;
      r1 = r;
      if (!c0 || cc < c0) c0 = cc;
      if (cc > c1) c1 = cc;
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
    if (!readNumber(text, idx) || !(shared = s.wb->sharedText(idx))) return Value::error("#REF!");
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

// Turns every cell of a shared-formula group into a formula of its own.
void expandShared(Worksheet::Impl& s, const std::string& si) {
  std::string master;
  int mr = 0, mc = 0;
  std::vector<pugi::xml_node> group;
  for (auto& [r, row] : s.rows)
    for (auto c : row.children(s.n("c"))) {
      auto f = c.child(s.n("f"));
      if (!f || std::string_view(f.attribute("t").as_string()) != "shared" || si != f.attribute("si").as_string()) continue;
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
    int dr = r - mr, dc = col - mc;
    RefRewriter rw;
    rw.ref = [dr, dc](const std::optional<std::string>&, Ref& ref) {
      if (!ref.rowAbs) ref.row += dr;
      if (ref.col > 0 && !ref.colAbs) ref.col += dc;
      return true;
    };
    std::string text = rewriteRefs(master, rw);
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
  }
  while (auto v = c.child(s.n("v"))) c.remove_child(v);
  while (auto is = c.child(s.n("is"))) c.remove_child(is);
  c.remove_attribute("t");
}

void putValue(Worksheet::Impl& s, pugi::xml_node c, const Value& v) {
  switch (v.type) {
    case Value::Type::Empty: break;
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
      c.append_child(s.n("v")).text().set(s.wb->sharedString(v.text));
      break;
    case Value::Type::Error:
      c.append_attribute("t") = "e";
      c.append_child(s.n("v")).text().set(v.text.c_str());
      break;
  }
}

// Attribute lists of ranges ("A1:B2 C3") and single references.
void shiftRangeAttr(pugi::xml_attribute a, const RefRewriter& rw) {
  if (!a) return;
  std::string v = rewriteRefs(a.as_string(), rw);
  a.set_value(v.c_str());
}

}  // namespace

Worksheet::Worksheet(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Worksheet::~Worksheet() = default;

std::string Worksheet::name() const { return impl_->name; }
bool Worksheet::deleted() const { return impl_->isDeleted; }
int Worksheet::index() const {
  if (impl_->isDeleted || !impl_->wb) return 0;
  return impl_->wb->position(this) + 1;
}

Cell Worksheet::range(std::string_view address) {
  int r, c;
  if (!parseCellRef(address, r, c)) return Cell(this, 0, 0);
  return Cell(this, r, c);
}

Value Worksheet::value(int row, int col) {
  Impl& s = *impl_;
  if (row < 1 || row > kMaxRow || col < 1 || col > kMaxCol || s.wb->closed || s.isDeleted) return {};
  if (!s.loaded) {
    // A sheet only read is not built whole.
    pugi::xml_node c = streamedCell(s, row, col);
    if (!(c.child(s.n("f")) && s.wb->valuesStale)) return readCell(s, c);
  }
  if (!loadSheet(s)) return {};
  pugi::xml_node c = findCell(s, row, col, false);
  // A formula shows its value after the latest changes.
  if (c.child(s.n("f")) && s.wb->valuesStale) {
    s.wb->recalculate();
    c = findCell(s, row, col, false);
  }
  return readCell(s, c);
}

std::string Worksheet::formula(int row, int col) {
  Impl& s = *impl_;
  if (row < 1 || row > kMaxRow || col < 1 || col > kMaxCol || s.wb->closed || !loadSheet(s)) return {};
  auto c = findCell(s, row, col, false);
  auto f = c.child(s.n("f"));
  if (!f) return {};
  if (std::string_view(f.attribute("t").as_string()) == "shared" && !f.attribute("ref")) {
    expandShared(s, f.attribute("si").as_string());
    f = c.child(s.n("f"));
  }
  return f.text().get();
}

Status Worksheet::setValue(int row, int col, const Value& v) {
  Impl& s = *impl_;
  if (s.wb->closed) return Failure::Closed;
  if (s.isDeleted) return Failure::MissingSheet;
  if (row < 1 || row > kMaxRow || col < 1 || col > kMaxCol) return Failure::BadCell;
  if (v.isText() && !s.wb->loadStrings()) return Failure::NotWorkbook;
  loadSheet(s);
  auto c = findCell(s, row, col, !v.isEmpty());
  if (!c) return Status();
  if (c.child(s.n("f"))) s.wb->graph.reset();  // a formula goes
  s.wb->changedCells.emplace(&s, row, col);
  clearContent(s, c);
  if (v.isEmpty() && (!c.attribute("s") || std::string_view(c.attribute("s").as_string()) == "0")) {
    s.forgetCell();
    c.parent().remove_child(c);
  } else {
    putValue(s, c, v);
  }
  s.dirty = true;
  s.wb->cellsChanged = true;
  s.wb->valuesStale = true;
  return Status();
}

Status Worksheet::setFormula(int row, int col, std::string_view formula, const Value& cached) {
  Impl& s = *impl_;
  if (s.wb->closed) return Failure::Closed;
  if (s.isDeleted) return Failure::MissingSheet;
  if (row < 1 || row > kMaxRow || col < 1 || col > kMaxCol) return Failure::BadCell;
  if (!formula.empty() && formula.front() == '=') formula.remove_prefix(1);
  if (formula.empty()) return setValue(row, col, cached);
  loadSheet(s);
  auto c = findCell(s, row, col, true);
  s.wb->graph.reset();
  s.wb->changedCells.emplace(&s, row, col);
  clearContent(s, c);
  c.append_child(s.n("f")).text().set(std::string(formula).c_str());
  if (cached.isText()) {
    c.append_attribute("t") = "str";
    c.append_child(s.n("v")).text().set(escapeText(cached.text).c_str());
  } else {
    putValue(s, c, cached);
  }
  s.dirty = true;
  s.wb->cellsChanged = true;
  s.wb->valuesStale = true;
  return Status();
}

Status Worksheet::setNumberFormat(int row, int col, std::string_view code) {
  Impl& s = *impl_;
  if (s.wb->closed) return Failure::Closed;
  if (s.isDeleted) return Failure::MissingSheet;
  if (row < 1 || row > kMaxRow || col < 1 || col > kMaxCol) return Failure::BadCell;
  loadSheet(s);
  pugi::xml_document* sheet = s.wb->styleSheet();
  if (!sheet) return Failure::NotWorkbook;
  auto c = findCell(s, row, col, true);
  const int xf = styles::withNumberFormat(*sheet, c.attribute("s").as_int(), code.empty() ? "General" : code);
  if (xf < 0) return Failure::NotWorkbook;
  s.wb->stylesDirty = true;
  if (!c.attribute("s")) c.append_attribute("s");
  c.attribute("s").set_value(xf);
  s.dirty = true;
  return Status();
}

Status Worksheet::rename(std::string_view newName) {
  Impl& s = *impl_;
  WorkbookImpl& w = *s.wb;
  if (w.closed) return Failure::Closed;
  if (s.isDeleted) return Failure::MissingSheet;
  if (!validSheetName(newName)) return Failure::BadName;
  if (newName == s.name) return Status();
  if (w.nameTaken(newName, this)) return Failure::DuplicateName;
  std::string old = s.name;
  std::string fresh(newName);
  w.sheetNode(w.position(this)).attribute("name").set_value(fresh.c_str());
  s.name = fresh;
  w.wbDirty = true;
  w.graph.reset();  // references by name now find other sheets
  RefRewriter rw;
  rw.sheet = [&](const std::string& sh) -> std::optional<std::string> {
    if (sameSheetName(sh, old)) return sheetPrefix(fresh);
    return std::nullopt;
  };
  w.rewriteAllFormulas(rw, [&](std::string_view f) { return f.find(old) != std::string_view::npos ||
                                                            Lower()(f).find(Lower()(old)) != std::string::npos; });
  return Status();
}

Status Worksheet::select() {
  Impl& s = *impl_;
  WorkbookImpl& w = *s.wb;
  if (w.closed) return Failure::Closed;
  if (s.isDeleted) return Failure::MissingSheet;
  int pos = w.position(this);
  auto views = w.wb.document_element().child(w.wn("bookViews"));
  if (!views) views = w.wb.document_element().insert_child_before(w.wn("bookViews"),
                                                                  w.wb.document_element().child(w.wn("sheets")));
  auto view = views.child(w.wn("workbookView"));
  if (!view) view = views.append_child(w.wn("workbookView"));
  if (!view.attribute("activeTab")) view.append_attribute("activeTab");
  view.attribute("activeTab").set_value(pos);
  if (view.attribute("firstSheet") && view.attribute("firstSheet").as_int() > pos) view.attribute("firstSheet").set_value(pos);
  w.wbDirty = true;
  for (auto& sh : w.sheets) {
    Impl& o = *sh->impl_;
    loadSheet(o);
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

Status Worksheet::remove() {
  Impl& s = *impl_;
  WorkbookImpl& w = *s.wb;
  if (w.closed) return Failure::Closed;
  if (s.isDeleted) return Failure::MissingSheet;
  if (w.sheets.size() <= 1) return Failure::LastSheet;
  int pos = w.position(this);
  auto node = w.sheetNode(pos);
  std::string rid = relIdAttribute(node).as_string();
  node.parent().remove_child(node);
  for (auto r : w.wbRels.child("Relationships").children("Relationship"))
    if (rid == r.attribute("Id").as_string()) {
      w.wbRels.child("Relationships").remove_child(r);
      break;
    }
  // The sheet's part, its relationships and the parts only it used (a
  // picture or printer settings shared with a copy stays).
  std::vector<std::string> doomed{s.part};
  std::set<std::string> gone;
  auto usedElsewhere = [&](const std::string& target) {
    for (const std::string& name : w.pkg.names()) {
      if (!endsWith(name, ".rels") || name == w.wbRelsPart) continue;
      const std::string* found = w.pkg.find(name);
      if (!found) continue;
      const std::string& bytes = *found;
      if (bytes.find(target.substr(target.rfind('/') + 1)) == std::string::npos) continue;
      pugi::xml_document rels;
      if (!rels.load_buffer(bytes.data(), bytes.size())) continue;
      // The part the relationships belong to: "a/_rels/b.xml.rels" -> "a/b.xml".
      std::string folder = folderOf(name);
      std::string owner = folder.substr(0, folder.size() - std::string("_rels/").size()) +
                          name.substr(folder.size(), name.size() - folder.size() - 5);
      for (auto r : rels.child("Relationships").children("Relationship"))
        if (resolveTarget(owner, r.attribute("Target").as_string()) == target) return true;
    }
    for (auto r : w.wbRels.child("Relationships").children("Relationship"))
      if (resolveTarget(w.wbPart, r.attribute("Target").as_string()) == target) return true;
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
    if (parseXml(rels, w.pkg.find(relsName))) {
      for (auto r : rels.child("Relationships").children("Relationship"))
        if (std::string_view(r.attribute("TargetMode").as_string()) != "External")
          doomed.push_back(resolveTarget(p, r.attribute("Target").as_string()));
    }
    w.pkg.remove(relsName);
    w.pkg.remove(p);
    w.removeOverride(p);
  }
  // Defined names: the sheet's own go, later positions move up, global
  // names that pointed into the sheet become #REF!.
  w.adjustLocalNames(pos, -1, pos);
  std::string old = s.name;
  for (auto dn : w.wb.document_element().child(w.wn("definedNames")).children(w.wn("definedName"))) {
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
  w.rewriteAllFormulas(toRefError, [&](std::string_view f) { return Lower()(f).find(Lower()(old)) != std::string::npos; }, this);
  if (auto view = w.wb.document_element().child(w.wn("bookViews")).child(w.wn("workbookView"))) {
    int count = static_cast<int>(w.sheets.size()) - 1;
    for (const char* a : {"activeTab", "firstSheet"}) {
      auto at = view.attribute(a);
      if (!at) continue;
      int v = at.as_int();
      if (v > pos) --v;
      if (v >= count) v = count - 1;
      at.set_value(v);
    }
  }
  w.wbDirty = w.relsDirty = true;
  w.sheetsChanged();
  s.isDeleted = true;
  w.graveyard.push_back(std::move(w.sheets[static_cast<std::size_t>(pos)]));
  w.sheets.erase(w.sheets.begin() + pos);
  return Status();
}

// After rows of one sheet moved: the formulas of the other sheets that name
// it, and the defined names (local ones of that sheet with its own rules).
void WorkbookImpl::rewriteFromOtherSheets(const Worksheet* self, const std::string& me, const RefRewriter& here,
                                          const RefRewriter& elsewhere) {
  std::string meLower = Lower()(me);
  for (auto& sh : sheets) {
    if (sh.get() == self) continue;
    Worksheet::Impl& o = *sh->impl_;
    std::string raw;
    if (!o.loaded && (!pkg.read(o.part, raw) || Lower()(raw).find(meLower) == std::string::npos)) continue;
    loadSheet(o);
    for (auto& [r, row] : o.rows)
      for (auto c : row.children(o.n("c")))
        if (auto f = c.child(o.n("f"))) {
          std::string before = f.text().get();
          if (Lower()(before).find(meLower) == std::string::npos) continue;
          std::string t = rewriteRefs(before, elsewhere);
          if (t != before) {
            f.text().set(t.c_str());
            o.dirty = true;
          }
        }
  }
  for (auto dn : wb.document_element().child(wn("definedNames")).children(wn("definedName"))) {
    bool local = dn.attribute("localSheetId") && dn.attribute("localSheetId").as_int() == position(self);
    std::string t = rewriteRefs(dn.text().get(), local ? here : elsewhere);
    if (t != dn.text().get()) {
      dn.text().set(t.c_str());
      wbDirty = true;
    }
  }
}

namespace {
// Shared formulas become single ones, so that every formula moves alone.
void expandAllShared(Worksheet::Impl& s) {
  if (s.sharedExpanded) return;
  s.sharedExpanded = true;
  std::set<std::string> groups;
  for (auto& [r, row] : s.rows)
    for (auto c : row.children(s.n("c")))
      if (auto f = c.child(s.n("f")); f && std::string_view(f.attribute("t").as_string()) == "shared")
        groups.insert(f.attribute("si").as_string());
  for (auto& g : groups) expandShared(s, g);
}
}  // namespace

Status Worksheet::insertRow(int at) {
  Impl& s = *impl_;
  WorkbookImpl& w = *s.wb;
  if (w.closed) return Failure::Closed;
  if (s.isDeleted) return Failure::MissingSheet;
  if (at < 1 || at > kMaxRow) return Failure::BadCell;
  loadSheet(s);
  expandAllShared(s);
  s.forgetCell();

  const std::string me = s.name;
  RefRewriter here;  // references inside this sheet
  here.ref = [&](const std::optional<std::string>& sheet, Ref& r) {
    if ((!sheet || sameSheetName(*sheet, me)) && r.row >= at) ++r.row;
    return true;
  };
  RefRewriter elsewhere;  // references from other sheets and names
  elsewhere.ref = [&](const std::optional<std::string>& sheet, Ref& r) {
    if (sheet && sameSheetName(*sheet, me) && r.row >= at) ++r.row;
    return true;
  };

  // Rows from the bottom up.
  std::vector<std::pair<int, pugi::xml_node>> moving;
  for (auto it = s.rows.lower_bound(at); it != s.rows.end(); ++it) moving.emplace_back(it->first, it->second);
  for (auto it = moving.rbegin(); it != moving.rend(); ++it) {
    int nr = it->first + 1;
    if (nr > kMaxRow) {
      s.sheetData.remove_child(it->second);
      s.rows.erase(it->first);
      continue;
    }
    it->second.attribute("r").set_value(nr);
    for (auto c : it->second.children(s.n("c"))) c.attribute("r").set_value(cellRef(nr, cellColumn(c)).c_str());
    s.rows.erase(it->first);
    s.rows[nr] = it->second;
  }
  // Formulas of this sheet.
  for (auto& [r, row] : s.rows)
    for (auto c : row.children(s.n("c")))
      if (auto f = c.child(s.n("f"))) {
        std::string t = rewriteRefs(f.text().get(), here);
        f.text().set(t.c_str());
        shiftRangeAttr(f.attribute("ref"), here);
      }
  // The new row takes the formats of the row above.
  if (at > 1) {
    auto above = s.rows.find(at - 1);
    if (above != s.rows.end()) {
      pugi::xml_node nr;
      for (auto c : above->second.children(s.n("c"))) {
        auto st = c.attribute("s");
        if (!st || std::string_view(st.as_string()) == "0") continue;
        if (!nr) {
          nr = s.sheetData.insert_child_after(s.n("row"), above->second);
          nr.append_attribute("r") = at;
          s.rows[at] = nr;
        }
        auto nc = nr.append_child(s.n("c"));
        nc.append_attribute("r") = cellRef(at, cellColumn(c)).c_str();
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
  // Ranges held in the sheet's other elements.
  auto root = s.doc.document_element();
  shiftRangeAttr(root.child(s.n("dimension")).attribute("ref"), here);
  for (auto m : root.child(s.n("mergeCells")).children(s.n("mergeCell"))) shiftRangeAttr(m.attribute("ref"), here);
  for (auto cf : root.children(s.n("conditionalFormatting"))) {
    shiftRangeAttr(cf.attribute("sqref"), here);
    for (auto rule : cf.children(s.n("cfRule")))
      for (auto fm : rule.children(s.n("formula"))) fm.text().set(rewriteRefs(fm.text().get(), here).c_str());
  }
  for (auto dv : root.child(s.n("dataValidations")).children(s.n("dataValidation"))) shiftRangeAttr(dv.attribute("sqref"), here);
  for (auto h : root.child(s.n("hyperlinks")).children(s.n("hyperlink"))) shiftRangeAttr(h.attribute("ref"), here);
  shiftRangeAttr(root.child(s.n("autoFilter")).attribute("ref"), here);
  for (auto b : root.child(s.n("rowBreaks")).children(s.n("brk")))
    if (b.attribute("id").as_int() >= at) b.attribute("id").set_value(static_cast<long long>(b.attribute("id").as_int()) + 1);
  for (auto sv : root.child(s.n("sheetViews")).children(s.n("sheetView")))
    for (auto sel : sv.children(s.n("selection"))) {
      shiftRangeAttr(sel.attribute("activeCell"), here);
      shiftRangeAttr(sel.attribute("sqref"), here);
    }
  s.dirty = true;
  w.sheetsChanged();

  // Pictures anchored at or below the new row move down with their cells;
  // one that spans it grows.
  pugi::xml_document sheetRels;
  if (parseXml(sheetRels, w.pkg.find(relsPartOf(s.part))))
    for (auto r : sheetRels.child("Relationships").children("Relationship")) {
      if (!endsWith(r.attribute("Type").as_string(), "/drawing")) continue;
      std::string part = resolveTarget(s.part, r.attribute("Target").as_string());
      pugi::xml_document drawing;
      if (!parseXml(drawing, w.pkg.find(part))) continue;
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
        bool fromMoves = fr && fr.text().as_int() >= at0;
        if (fromMoves) {
          fr.text().set(static_cast<long long>(fr.text().as_int()) + 1);
          moved = true;
        }
        if (tr && (fromMoves || tr.text().as_int() >= at0) &&
            std::string_view(anchor.attribute("editAs").as_string()) != "absolute") {
          tr.text().set(static_cast<long long>(tr.text().as_int()) + 1);
          moved = true;
        }
      }
      if (moved) w.pkg.set(part, serialize(drawing));
    }

  // Other sheets and the defined names.
  w.rewriteFromOtherSheets(this, me, here, elsewhere);
  return Status();
}

namespace {

// Ranges of an attribute list ("A1:B2 C3"), with the parts that became
// #REF! left out; false when none is left.
bool rewriteRangeList(pugi::xml_attribute a, const RefRewriter& rw) {
  if (!a) return true;
  std::string out;
  std::string_view v = a.as_string();
  std::size_t i = 0;
  while (i < v.size()) {
    std::size_t j = v.find(' ', i);
    if (j == std::string_view::npos) j = v.size();
    std::string item = rewriteRefs(v.substr(i, j - i), rw);
    if (!item.empty() && item.find("#REF!") == std::string::npos) out += (out.empty() ? "" : " ") + item;
    i = j + 1;
  }
  a.set_value(out.c_str());
  return !out.empty();
}

}  // namespace

Status Worksheet::deleteRow(int at) {
  Impl& s = *impl_;
  WorkbookImpl& w = *s.wb;
  if (w.closed) return Failure::Closed;
  if (s.isDeleted) return Failure::MissingSheet;
  if (at < 1 || at > kMaxRow) return Failure::BadCell;
  loadSheet(s);
  expandAllShared(s);
  s.forgetCell();

  const std::string me = s.name;
  auto mine = [&](const std::optional<std::string>& sheet, bool here) { return sheet ? sameSheetName(*sheet, me) : here; };
  auto makeRewriter = [&](bool here) {
    RefRewriter rw;
    rw.ref = [=, &mine](const std::optional<std::string>& sheet, Ref& r) {
      if (!mine(sheet, here)) return true;
      if (r.row == at) return false;
      if (r.row > at) --r.row;
      return true;
    };
    rw.range = [=, &mine](const std::optional<std::string>& sheet, Ref& a, Ref& b) {
      if (!mine(sheet, here)) return true;
      Ref& lo = a.row <= b.row ? a : b;
      Ref& hi = a.row <= b.row ? b : a;
      int first = lo.row > at ? lo.row - 1 : lo.row;
      int last = hi.row >= at ? hi.row - 1 : hi.row;
      if (last < first) return false;
      lo.row = first;
      hi.row = last;
      return true;
    };
    return rw;
  };
  const RefRewriter here = makeRewriter(true), elsewhere = makeRewriter(false);

  // The row goes; the rows below move up.
  if (auto it = s.rows.find(at); it != s.rows.end()) {
    s.sheetData.remove_child(it->second);
    s.rows.erase(it);
  }
  std::vector<std::pair<int, pugi::xml_node>> moving;
  for (auto it = s.rows.upper_bound(at); it != s.rows.end(); ++it) moving.emplace_back(it->first, it->second);
  for (auto& [r, node] : moving) {
    node.attribute("r").set_value(r - 1);
    for (auto c : node.children(s.n("c"))) c.attribute("r").set_value(cellRef(r - 1, cellColumn(c)).c_str());
    s.rows.erase(r);
    s.rows[r - 1] = node;
  }
  for (auto& [r, row] : s.rows)
    for (auto c : row.children(s.n("c")))
      if (auto f = c.child(s.n("f"))) {
        f.text().set(rewriteRefs(f.text().get(), here).c_str());
        if (auto ref = f.attribute("ref"); ref && !rewriteRangeList(ref, here)) f.remove_attribute("ref");
      }
  auto root = s.doc.document_element();
  auto dropEmpty = [&](pugi::xml_node parent, const char* child) {
    std::vector<pugi::xml_node> gone;
    for (auto e : parent.children(s.n(child))) {
      const char* attr = e.attribute("sqref") ? "sqref" : "ref";
      if (!rewriteRangeList(e.attribute(attr), here)) gone.push_back(e);
    }
    for (auto e : gone) parent.remove_child(e);
    if (parent.attribute("count")) {
      int k = 0;
      for (auto e : parent.children(s.n(child))) (void)e, ++k;
      parent.attribute("count").set_value(k);
    }
    if (!parent.child(s.n(child))) parent.parent().remove_child(parent);
  };
  if (auto m = root.child(s.n("mergeCells"))) dropEmpty(m, "mergeCell");
  if (auto d = root.child(s.n("dataValidations"))) dropEmpty(d, "dataValidation");
  if (auto h = root.child(s.n("hyperlinks"))) dropEmpty(h, "hyperlink");
  {
    std::vector<pugi::xml_node> gone;
    for (auto cf : root.children(s.n("conditionalFormatting"))) {
      if (!rewriteRangeList(cf.attribute("sqref"), here)) gone.push_back(cf);
      for (auto rule : cf.children(s.n("cfRule")))
        for (auto fm : rule.children(s.n("formula"))) fm.text().set(rewriteRefs(fm.text().get(), here).c_str());
    }
    for (auto cf : gone) root.remove_child(cf);
  }
  if (auto af = root.child(s.n("autoFilter")); af && !rewriteRangeList(af.attribute("ref"), here)) root.remove_child(af);
  if (auto rb = root.child(s.n("rowBreaks"))) {
    std::vector<pugi::xml_node> gone;
    for (auto b : rb.children(s.n("brk"))) {
      int id = b.attribute("id").as_int();
      if (id == at) gone.push_back(b);
      else if (id > at) b.attribute("id").set_value(id - 1);
    }
    for (auto b : gone) rb.remove_child(b);
  }
  for (auto sv : root.child(s.n("sheetViews")).children(s.n("sheetView")))
    for (auto sel : sv.children(s.n("selection"))) {
      if (!rewriteRangeList(sel.attribute("activeCell"), here)) sel.attribute("activeCell").set_value("A1");
      if (!rewriteRangeList(sel.attribute("sqref"), here)) sel.attribute("sqref").set_value("A1");
    }
  // Pictures below move up; one that spanned the row shrinks.
  pugi::xml_document sheetRels;
  if (parseXml(sheetRels, w.pkg.find(relsPartOf(s.part))))
    for (auto r : sheetRels.child("Relationships").children("Relationship")) {
      if (!endsWith(r.attribute("Type").as_string(), "/drawing")) continue;
      std::string part = resolveTarget(s.part, r.attribute("Target").as_string());
      pugi::xml_document drawing;
      if (!parseXml(drawing, w.pkg.find(part))) continue;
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
      if (moved) w.pkg.set(part, serialize(drawing));
    }
  s.dirty = true;
  w.sheetsChanged();

  w.rewriteFromOtherSheets(this, me, here, elsewhere);
  return Status();
}

Worksheet* Worksheet::copyBefore(Worksheet& before) {
  Impl& s = *impl_;
  WorkbookImpl& w = *s.wb;
  if (w.closed || s.isDeleted || before.impl_->isDeleted || before.impl_->wb != &w) return nullptr;
  loadSheet(s);
  // The name the spreadsheet program gives a copy: "<name> (2)", "(3)", …
  std::string name;
  for (int k = 2;; ++k) {
    std::string suffix = " (" + std::to_string(k) + ")";
    std::string base = s.name;
    while (forms::charCount(base) + forms::charCount(suffix) > 31) base = forms::leftChars(base, forms::charCount(base) - 1);
    name = base + suffix;
    if (!w.nameTaken(name, nullptr)) break;
  }
  std::string part = w.uniquePartName(s.part);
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
  if (parseXml(rels, w.pkg.find(relsPartOf(s.part)))) {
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
      std::string cloned = w.clonePart(target, done);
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
    w.pkg.set(relsPartOf(part), serialize(rels));
  }
  w.pkg.set(part, serialize(copy));
  auto ov = w.findOverride(s.part);
  w.addOverride(part, ov ? ov.attribute("ContentType").as_string() : kWorksheetCt);
  std::string rid = w.addRelationship(kWorksheetType, relativeTarget(w.wbPart, part));

  int pos = w.position(&before);
  int src = w.position(this);
  unsigned maxId = 0;
  auto sheetsNode = w.wb.document_element().child(w.wn("sheets"));
  for (auto sh : sheetsNode.children(w.wn("sheet"))) maxId = std::max(maxId, sh.attribute("sheetId").as_uint());
  auto node = sheetsNode.insert_child_before(w.wn("sheet"), w.sheetNode(pos));
  node.append_attribute("name") = name.c_str();
  node.append_attribute("sheetId") = maxId + 1;
  std::string relPrefix = "r";
  for (auto a : w.wb.document_element().attributes()) {
    std::string_view an = a.name();
    if (an.substr(0, 6) == "xmlns:" && std::string_view(a.as_string()) == kRelNs) relPrefix = std::string(an.substr(6));
  }
  if (relPrefix == "r" && !w.wb.document_element().attribute("xmlns:r"))
    w.wb.document_element().append_attribute("xmlns:r") = kRelNs;
  node.append_attribute((relPrefix + ":id").c_str()) = rid.c_str();

  // Names local to a sheet hold its position: later ones move, and the
  // source's own names (print areas and the like) are copied to the copy.
  w.adjustLocalNames(pos, +1, -1);
  if (src >= pos) ++src;
  auto dns = w.wb.document_element().child(w.wn("definedNames"));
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
  if (auto view = w.wb.document_element().child(w.wn("bookViews")).child(w.wn("workbookView")))
    if (auto at = view.attribute("activeTab"); at && at.as_int() >= pos) at.set_value(static_cast<long long>(at.as_int()) + 1);

  auto impl = std::make_unique<Impl>();
  impl->wb = &w;
  impl->name = name;
  impl->part = part;
  w.sheets.insert(w.sheets.begin() + pos, std::unique_ptr<Worksheet>(new Worksheet(std::move(impl))));
  w.wbDirty = w.relsDirty = true;
  w.sheetsChanged();
  return w.sheets[static_cast<std::size_t>(pos)].get();
}

// ---------------------------------------------------------------------------
// Workbook internals

bool WorkbookImpl::nameTaken(std::string_view name, const Worksheet* except) const {
  for (auto& sh : sheets)
    if (sh.get() != except && sameSheetName(sh->impl_->name, name)) return true;
  // Non-ASCII letters compare as they are; the program's names are Chinese
  // or ASCII.
  return false;
}

void WorkbookImpl::adjustLocalNames(int from, int delta, int removeId) {
  auto dns = wb.document_element().child(wn("definedNames"));
  std::vector<pugi::xml_node> remove;
  for (auto dn : dns.children(wn("definedName"))) {
    auto a = dn.attribute("localSheetId");
    if (!a) continue;
    int id = a.as_int();
    if (id == removeId) remove.push_back(dn);
    else if (id >= from && !(delta < 0 && id == from)) a.set_value(static_cast<long long>(id) + delta);
  }
  for (auto dn : remove) dns.remove_child(dn);
  if (dns && !dns.child(wn("definedName"))) wb.document_element().remove_child(dns);
  wbDirty = true;
}

void WorkbookImpl::rewriteAllFormulas(const RefRewriter& rw, const std::function<bool(std::string_view)>& mayContain,
                                      const Worksheet* skip) {
  for (auto& sh : sheets) {
    if (sh.get() == skip) continue;
    Worksheet::Impl& o = *sh->impl_;
    std::string raw;
    if (!o.loaded && (!pkg.read(o.part, raw) || !mayContain(raw))) continue;
    loadSheet(o);
    for (auto& [r, row] : o.rows)
      for (auto c : row.children(o.n("c")))
        if (auto f = c.child(o.n("f"))) {
          std::string before = f.text().get();
          if (!mayContain(before)) continue;
          std::string t = rewriteRefs(before, rw);
          if (t != before) {
            f.text().set(t.c_str());
            o.dirty = true;
          }
        }
  }
  for (auto dn : wb.document_element().child(wn("definedNames")).children(wn("definedName"))) {
    std::string t = rewriteRefs(dn.text().get(), rw);
    if (t != dn.text().get()) {
      dn.text().set(t.c_str());
      wbDirty = true;
    }
  }
}

std::string WorkbookImpl::uniquePartName(const std::string& like) {
  std::string folder = folderOf(like);
  std::string file = like.substr(folder.size());
  auto dot = file.rfind('.');
  std::string ext = dot == std::string::npos ? "" : file.substr(dot);
  std::string stem = file.substr(0, dot);
  while (!stem.empty() && std::isdigit(static_cast<unsigned char>(stem.back()))) stem.pop_back();
  auto taken = [&](const std::string& cand) {
    if (pkg.contains(cand)) return true;
    for (auto& sh : sheets)  // a sheet whose part is missing still owns its name
      if (Lower()(sh->impl_->part) == Lower()(cand)) return true;
    return false;
  };
  for (int k = 1;; ++k) {
    std::string cand = folder + stem + std::to_string(k) + ext;
    if (!taken(cand)) return cand;
  }
}

std::string WorkbookImpl::clonePart(const std::string& part, std::map<std::string, std::string>& done) {
  auto it = done.find(part);
  if (it != done.end()) return it->second;
  const std::string* bytes = pkg.find(part);
  if (!bytes) return part;
  std::string fresh = uniquePartName(part);
  done[part] = fresh;
  std::string data = *bytes;
  pkg.set(fresh, data);
  if (auto ov = findOverride(part)) addOverride(fresh, ov.attribute("ContentType").as_string());
  pugi::xml_document rels;
  if (parseXml(rels, pkg.find(relsPartOf(part)))) {
    for (auto r : rels.child("Relationships").children("Relationship")) {
      std::string type = r.attribute("Type").as_string();
      if (std::string_view(r.attribute("TargetMode").as_string()) == "External" || endsWith(type, "/image") ||
          endsWith(type, "/printerSettings") || endsWith(type, "/oleObject") || endsWith(type, "/package"))
        continue;
      std::string c = clonePart(resolveTarget(part, r.attribute("Target").as_string()), done);
      r.attribute("Target").set_value(relativeTarget(fresh, c).c_str());
    }
    pkg.set(relsPartOf(fresh), serialize(rels));
  }
  return fresh;
}

void WorkbookImpl::setFullCalcOnLoad() {
  auto root = wb.document_element();
  auto calc = root.child(wn("calcPr"));
  if (!calc) {
    pugi::xml_node after;
    for (const char* e : {"sheets", "functionGroups", "externalReferences", "definedNames"})
      if (auto c = root.child(wn(e))) after = c;
    calc = after ? root.insert_child_after(wn("calcPr"), after) : root.append_child(wn("calcPr"));
  }
  if (!calc.attribute("fullCalcOnLoad")) calc.append_attribute("fullCalcOnLoad");
  calc.attribute("fullCalcOnLoad").set_value("1");
  wbDirty = true;
}

// The calculation chain lists formula cells by sheet; after a change the
// spreadsheet program rebuilds it, and a stale one would make it repair the file.
void WorkbookImpl::removeCalcChain() {
  auto rels = wbRels.child("Relationships");
  for (auto r : rels.children("Relationship"))
    if (endsWith(r.attribute("Type").as_string(), "/calcChain")) {
      std::string part = resolveTarget(wbPart, r.attribute("Target").as_string());
      pkg.remove(part);
      removeOverride(part);
      rels.remove_child(r);
      relsDirty = true;
      break;
    }
}

namespace {

// The cached value a formula result is stored as: the cell type ("" for a
// number) and the text of <v>; no value when the formula cannot be
// evaluated.
struct StoredResult {
  bool present = false;
  std::string type, text;
};

StoredResult storedResult(const std::optional<FormulaValue>& r) {
  StoredResult out;
  if (!r) return out;
  out.present = true;
  if (r->isBool) {
    out.type = "b";
    out.text = r->truth ? "1" : "0";
    return out;
  }
  const Value& v = r->value;
  switch (v.type) {
    case Value::Type::Empty: out.text = "0"; break;
    case Value::Type::Number:
      if (std::isfinite(v.number)) {
        out.text = storedNumber(v.number);
      } else {
        out.type = "e";
        out.text = "#NUM!";
      }
      break;
    case Value::Type::Text:
      out.type = "str";
      out.text = escapeText(v.text);
      break;
    case Value::Type::Error:
      out.type = "e";
      out.text = v.text;
      break;
  }
  return out;
}

// Whether the cell already holds that result (a number that reads back the
// same counts as the same, however it is spelt).
bool holdsResult(Worksheet::Impl& s, pugi::xml_node c, const StoredResult& r) {
  auto v = c.child(s.n("v"));
  const std::string type = c.attribute("t").as_string();
  if (!r.present) return !v && type.empty();
  if (!v || type != r.type) return false;
  const std::string_view old = v.text().get();
  if (old == r.text) return true;
  double a = 0, b = 0;
  return r.type.empty() && readNumber(old, a) && readNumber(r.text, b) && a == b;
}

void storeResult(Worksheet::Impl& s, pugi::xml_node c, const StoredResult& r) {
  if (holdsResult(s, c, r)) return;
  while (auto v = c.child(s.n("v"))) c.remove_child(v);
  c.remove_attribute("t");
  if (r.present) {
    if (!r.type.empty()) c.append_attribute("t") = r.type.c_str();
    c.append_child(s.n("v")).text().set(r.text.c_str());
  }
  s.dirty = true;
}

// The cell value a formula reads from a stored cell.
FormulaValue cellInput(Worksheet::Impl& s, pugi::xml_node c) {
  FormulaValue f;
  if (std::string_view(c.attribute("t").as_string()) == "b") {
    f.isBool = true;
    const std::string_view t = c.child(s.n("v")).text().get();
    f.truth = t == "1" || t == "true";
    return f;
  }
  f.value = readCell(s, c);
  return f;
}

}  // namespace

namespace {

// The live sheet a formula names; its own sheet for no name.
Worksheet::Impl* sheetNamed(const std::vector<Worksheet::Impl*>& live, Worksheet::Impl* own, std::string_view name) {
  if (name.empty()) return own;
  for (Worksheet::Impl* o : live)
    if (sameSheetName(o->name, name)) return o;
  return nullptr;
}

// A shared formula group: the text of its first cell, and that cell.
struct SharedGroup {
  std::string text;
  int row = 0, col = 0;
};

// The formula text of a cell, a shared one moved to its cell; nullopt for
// kinds that are not evaluated (arrays, tables, a group without its first
// cell).
std::optional<std::string> formulaText(Worksheet::Impl& o, pugi::xml_node c,
                                       const std::map<std::string, SharedGroup>& shared) {
  auto f = c.child(o.n("f"));
  const std::string_view kind = f.attribute("t").as_string();
  if (kind.empty() || kind == "normal") return std::string(f.text().get());
  if (kind != "shared") return std::nullopt;
  if (f.attribute("ref")) return std::string(f.text().get());
  auto it = shared.find(f.attribute("si").as_string());
  if (it == shared.end()) return std::nullopt;
  int r = 0, col = 0;
  parseCellRef(c.attribute("r").as_string(), r, col);
  const int dr = r - it->second.row, dc = col - it->second.col;
  RefRewriter rw;
  rw.ref = [dr, dc](const std::optional<std::string>&, Ref& ref) {
    if (!ref.rowAbs) ref.row += dr;
    if (ref.col > 0 && !ref.colAbs) ref.col += dc;
    return ref.row >= 1 && ref.row <= kMaxRow && ref.col >= 0 && ref.col <= kMaxCol;
  };
  return rewriteRefs(it->second.text, rw);
}

}  // namespace

int WorkbookImpl::FormulaGraph::find(Worksheet::Impl* sheet, int row, int col) const {
  auto s = at.find(sheet);
  if (s == at.end()) return -1;
  auto r = s->second.find(row);
  if (r == s->second.end()) return -1;
  auto c = std::lower_bound(r->second.begin(), r->second.end(), std::make_pair(col, -1));
  return c != r->second.end() && c->first == col ? c->second : -1;
}

void WorkbookImpl::buildGraph(const std::vector<Worksheet::Impl*>& live) {
  // Formula cells read by more formulas than this in all are not ordered:
  // they are computed as they are read, with a bounded depth.
  constexpr std::size_t kMaxEdges = 4'000'000;
  graph = std::make_unique<FormulaGraph>();
  FormulaGraph& g = *graph;
  for (Worksheet::Impl* o : live) {
    std::map<std::string, SharedGroup> shared;
    for (auto& [r, row] : o->rows)
      for (auto c : row.children(o->n("c")))
        if (auto f = c.child(o->n("f")); f && std::string_view(f.attribute("t").as_string()) == "shared" &&
                                         f.attribute("ref")) {
          SharedGroup& grp = shared[f.attribute("si").as_string()];
          grp.text = f.text().get();
          parseCellRef(c.attribute("r").as_string(), grp.row, grp.col);
        }
    auto& cells = g.at[o];
    for (auto& [r, row] : o->rows)
      for (auto c : row.children(o->n("c")))
        if (c.child(o->n("f"))) {
          FormulaGraph::Node n;
          n.sheet = o;
          n.cell = c;
          n.row = r;
          n.col = cellColumn(c);
          n.text = formulaText(*o, c, shared);
          cells[r].emplace_back(n.col, static_cast<int>(g.nodes.size()));
          g.nodes.push_back(std::move(n));
        }
  }
  const int count = static_cast<int>(g.nodes.size());
  std::size_t edges = 0;
  for (int v = 0; v < count && g.ordered; ++v) {
    FormulaGraph::Node& n = g.nodes[static_cast<std::size_t>(v)];
    std::vector<FormulaRange> refs;
    if (!n.text || !formulaReferences(*n.text, [&](const FormulaRange& r) { refs.push_back(r); })) {
      n.opaque = true;
      continue;
    }
    for (const FormulaRange& ref : refs) {
      Worksheet::Impl* sheet = sheetNamed(live, n.sheet, ref.sheet);
      if (!sheet) {  // a sheet that does not exist: never computed
        n.opaque = true;
        break;
      }
      if (ref.r1 == ref.r2 && ref.c1 == ref.c2) g.readersOf[{sheet, ref.r1, ref.c1}].push_back(v);
      else g.areas.push_back({sheet, ref.r1, ref.c1, ref.r2, ref.c2, v});
      const auto& rows = g.at[sheet];
      for (auto it = rows.lower_bound(ref.r1); it != rows.end() && it->first <= ref.r2; ++it)
        for (auto c = std::lower_bound(it->second.begin(), it->second.end(), std::make_pair(ref.c1, -1));
             c != it->second.end() && c->first <= ref.c2; ++c) {
          n.reads.push_back(c->second);
          g.nodes[static_cast<std::size_t>(c->second)].readBy.push_back(v);
          ++edges;
        }
      if (edges > kMaxEdges) {
        g.ordered = false;
        break;
      }
    }
  }
  if (!g.ordered) {
    for (int v = 0; v < count; ++v) g.order.push_back(v);
    return;
  }
  // What a formula reads comes before it (strongly connected components,
  // found without recursion); the cells of a reference cycle are marked.
  std::vector<int> index(static_cast<std::size_t>(count), -1), low(static_cast<std::size_t>(count), 0), stack;
  std::vector<char> onStack(static_cast<std::size_t>(count), 0);
  std::vector<std::pair<int, std::size_t>> calls;
  int counter = 0;
  auto enter = [&](int v) {
    index[static_cast<std::size_t>(v)] = low[static_cast<std::size_t>(v)] = counter++;
    stack.push_back(v);
    onStack[static_cast<std::size_t>(v)] = 1;
    calls.emplace_back(v, 0);
  };
  for (int root = 0; root < count; ++root) {
    if (index[static_cast<std::size_t>(root)] >= 0) continue;
    enter(root);
    while (!calls.empty()) {
      const int v = calls.back().first;
      const std::vector<int>& reads = g.nodes[static_cast<std::size_t>(v)].reads;
      if (calls.back().second < reads.size()) {
        const int w = reads[calls.back().second++];
        if (index[static_cast<std::size_t>(w)] < 0) enter(w);
        else if (onStack[static_cast<std::size_t>(w)])
          low[static_cast<std::size_t>(v)] = std::min(low[static_cast<std::size_t>(v)], index[static_cast<std::size_t>(w)]);
        continue;
      }
      calls.pop_back();
      if (!calls.empty()) {
        const int parent = calls.back().first;
        low[static_cast<std::size_t>(parent)] = std::min(low[static_cast<std::size_t>(parent)], low[static_cast<std::size_t>(v)]);
      }
      if (low[static_cast<std::size_t>(v)] != index[static_cast<std::size_t>(v)]) continue;
      std::size_t from = stack.size();
      while (stack[--from] != v) {
      }
      const bool cycle = stack.size() - from > 1 || std::count(reads.begin(), reads.end(), v) > 0;
      for (std::size_t k = from; k < stack.size(); ++k) {
        const int w = stack[k];
        onStack[static_cast<std::size_t>(w)] = 0;
        g.nodes[static_cast<std::size_t>(w)].cyclic = cycle;
        g.order.push_back(w);
      }
      stack.resize(from);
    }
  }
}

void WorkbookImpl::recalculate() {
  valuesStale = false;
  constexpr int kMaxChain = 200;  // formulas that refer to formulas, in a row, when not ordered
  // Sheets with formulas are built; the others are read as streams.
  std::vector<Worksheet::Impl*> live;
  for (auto& sh : sheets) {
    Worksheet::Impl& o = *sh->impl_;
    if (o.isDeleted) continue;
    if (!o.loaded && o.storedFormulas < 0) o.storedFormulas = elementMayOccur(pkg, o.part, "f") ? 1 : 0;
    if (o.loaded || o.storedFormulas == 0 || loadSheet(o)) live.push_back(&o);
  }
  if (!graph) buildGraph(live);
  FormulaGraph& g = *graph;
  const std::size_t count = g.nodes.size();

  // The formulas to compute: those that read a changed cell, and what reads
  // them in turn; those that hold no value yet or can never be computed.
  const bool all = recalcAll || !g.ordered;
  std::vector<char> dirty(count, all ? 1 : 0);
  if (!all) {
    std::vector<int> queue;
    auto mark = [&](int v) {
      if (v >= 0 && !dirty[static_cast<std::size_t>(v)]) {
        dirty[static_cast<std::size_t>(v)] = 1;
        queue.push_back(v);
      }
    };
    for (std::size_t v = 0; v < count; ++v) {
      const FormulaGraph::Node& n = g.nodes[v];
      if (n.opaque || n.cyclic || !n.cell.child(n.sheet->n("v"))) mark(static_cast<int>(v));
    }
    std::map<Worksheet::Impl*, std::map<int, std::set<int>>> changedAt;  // sheet -> column -> rows
    for (const auto& [sheet, r, c] : changedCells) {
      changedAt[sheet][c].insert(r);
      mark(g.find(sheet, r, c));
      if (auto it = g.readersOf.find({sheet, r, c}); it != g.readersOf.end())
        for (int v : it->second) mark(v);
    }
    for (const FormulaGraph::Area& a : g.areas) {
      auto sheet = changedAt.find(a.sheet);
      if (dirty[static_cast<std::size_t>(a.node)] || sheet == changedAt.end()) continue;
      for (auto col = sheet->second.lower_bound(a.c1); col != sheet->second.end() && col->first <= a.c2; ++col)
        if (auto r = col->second.lower_bound(a.r1); r != col->second.end() && *r <= a.r2) {
          mark(a.node);
          break;
        }
    }
    while (!queue.empty()) {
      const int v = queue.back();
      queue.pop_back();
      for (int d : g.nodes[static_cast<std::size_t>(v)].readBy) mark(d);
    }
  }
  changedCells.clear();
  recalcAll = false;

  // Each formula to compute is computed once, after what it reads; one not
  // to compute gives its stored value.
  std::vector<std::optional<FormulaValue>> result(count);
  std::vector<char> state(count, 0);  // 0 open, 1 being computed, 2 done
  int chain = 0;
  // Cells read in all: a workbook of formulas over large ranges stops here;
  // what is left loses its cached value.
  long budget = 4'000'000;
  std::function<std::optional<FormulaValue>(int)> evaluate;
  auto valueOf = [&](Worksheet::Impl& o, pugi::xml_node c, int r, int col) -> std::optional<FormulaValue> {
    if (--budget < 0) return std::nullopt;
    if (!c) return FormulaValue{};
    if (!c.child(o.n("f"))) return cellInput(o, c);
    const int v = g.find(&o, r, col);
    if (v < 0) return std::nullopt;
    if (!dirty[static_cast<std::size_t>(v)] && c.child(o.n("v"))) return cellInput(o, c);
    return evaluate(v);
  };
  FormulaCells cells;
  Worksheet::Impl* current = nullptr;
  cells.cell = [&](std::string_view sheet, int r, int col) -> std::optional<FormulaValue> {
    Worksheet::Impl* o = sheetNamed(live, current, sheet);
    if (!o) return std::nullopt;
    return valueOf(*o, o->loaded ? findCell(*o, r, col, false) : streamedCell(*o, r, col), r, col);
  };
  cells.each = [&](std::string_view sheet, int r1, int c1, int r2, int c2,
                   const std::function<void(const FormulaValue&)>& visit) {
    Worksheet::Impl* o = sheetNamed(live, current, sheet);
    if (!o) return false;
    auto row = [&](int r, pugi::xml_node node) {
      for (auto c : node.children(o->n("c"))) {
        if (--budget < 0) return false;
        const int cc = cellColumn(c);
        if (cc < c1 || cc > c2) continue;
        std::optional<FormulaValue> v = valueOf(*o, c, r, cc);
        if (!v) return false;
        visit(*v);
      }
      return true;
    };
    if (!o->loaded) {
      streamedCell(*o, r1, c1);  // the view and its prefix
      return o->view->visit(r1, r2, [&](long r, pugi::xml_node node) { return row(static_cast<int>(r), node); });
    }
    for (auto it = o->rows.lower_bound(r1); it != o->rows.end() && it->first <= r2; ++it)
      if (!row(it->first, it->second)) return false;
    return true;
  };
  evaluate = [&](int v) -> std::optional<FormulaValue> {
    const std::size_t k = static_cast<std::size_t>(v);
    if (state[k] == 2) return result[k];
    const FormulaGraph::Node& n = g.nodes[k];
    if (n.opaque || n.cyclic) {  // never computed: a reference cycle, or what the evaluator lacks
      state[k] = 2;
      return result[k] = std::nullopt;
    }
    if (state[k] == 1 || chain >= kMaxChain) return std::nullopt;  // a cycle, or too deep
    state[k] = 1;
    ++chain;
    Worksheet::Impl* outer = std::exchange(current, n.sheet);
    std::optional<FormulaValue> r = evaluateFormula(*n.text, cells);
    current = outer;
    --chain;
    state[k] = 0;
    // A result that rests on a cut chain is not final: it stays open for
    // its own turn.
    if (r || chain == 0) {
      state[k] = 2;
      result[k] = r;
    }
    return r;
  };
  for (int v : g.order)
    if (dirty[static_cast<std::size_t>(v)]) {
      const FormulaGraph::Node& n = g.nodes[static_cast<std::size_t>(v)];
      storeResult(*n.sheet, n.cell, storedResult(evaluate(v)));
    }
}

void WorkbookImpl::flushParts() {
  if (cellsChanged) {
    if (valuesStale) recalculate();
    removeCalcChain();
    setFullCalcOnLoad();
  }
  for (auto& sh : sheets) {
    Worksheet::Impl& o = *sh->impl_;
    if (o.loaded && o.dirty) {
      updateDimension(o);
      pkg.set(o.part, serialize(o.doc));
      o.dirty = false;
    }
  }
  if (sstDirty) {
    auto root = sst.document_element();
    for (const char* a : {"count", "uniqueCount"}) {
      if (!root.attribute(a)) root.append_attribute(a);
      root.attribute(a).set_value(static_cast<unsigned long long>(strings.size()));
    }
    pkg.set(sstPart, serialize(sst));
    sstDirty = false;
  }
  if (stylesDirty) pkg.set(stylesPart, serialize(styles));
  stylesDirty = false;
  if (wbDirty) pkg.set(wbPart, serialize(wb));
  if (relsDirty) pkg.set(wbRelsPart, serialize(wbRels));
  if (ctDirty) pkg.set("[Content_Types].xml", serialize(ct));
  wbDirty = relsDirty = ctDirty = false;
  cellsChanged = false;
}

std::optional<std::string> WorkbookImpl::packageBytes() {
  flushParts();
  // A part that proved damaged is not written over.
  if (pkg.damaged()) return std::nullopt;
  // The content types first, as office programs write them.
  return pkg.write("[Content_Types].xml");
}

Status WorkbookImpl::save(const std::filesystem::path& target) {
  if (closed) return Failure::Closed;
  std::error_code ec;
  if (std::filesystem::exists(target, ec) && ::access(target.c_str(), W_OK) != 0) return Failure::Locked;
  auto bytes = packageBytes();
  if (!bytes) return pkg.damaged() ? Failure::NotWorkbook : Failure::WriteFailed;  // a part read proved damaged
  std::string file = password.empty() ? std::move(*bytes) : encryptPackage(*bytes, password, {}, &passwordSalt);
  if (file.empty()) return Failure::WriteFailed;
  if (!writeFileAtomic(target, file)) return Failure::WriteFailed;
  return Status();
}

// ---------------------------------------------------------------------------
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

Workbook::Workbook() : impl_(std::make_unique<WorkbookImpl>()) { impl_->self = this; }
Workbook::~Workbook() = default;

const std::filesystem::path& Workbook::path() const { return impl_->path; }
bool Workbook::encrypted() const { return impl_->wasEncrypted; }
std::string Workbook::name() const { return impl_->path.filename().string(); }
void Workbook::setPassword(std::string password) {
  if (password != impl_->password) impl_->passwordSalt = {};  // a new password gets a new salt
  impl_->password = std::move(password);
}
int Workbook::count() const { return impl_->closed ? 0 : static_cast<int>(impl_->sheets.size()); }
bool Workbook::closed() const { return impl_->closed; }

Worksheet* Workbook::worksheet(int index) {
  if (impl_->closed || index < 1 || index > count()) return nullptr;
  return impl_->sheets[static_cast<std::size_t>(index - 1)].get();
}

Worksheet* Workbook::worksheet(std::string_view name) {
  if (impl_->closed) return nullptr;
  for (auto& s : impl_->sheets)
    if (s->impl_->name == name) return s.get();
  for (auto& s : impl_->sheets)
    if (sameSheetName(s->impl_->name, name)) return s.get();
  return nullptr;
}

Worksheet* Workbook::worksheet(int index, Status& status) {
  Worksheet* ws = worksheet(index);
  status = ws ? Status() : Status(impl_->closed ? Failure::Closed : Failure::MissingSheet);
  return ws;
}

Worksheet* Workbook::worksheet(std::string_view name, Status& status) {
  Worksheet* ws = worksheet(name);
  status = ws ? Status() : Status(impl_->closed ? Failure::Closed : Failure::MissingSheet);
  return ws;
}

Worksheet* Workbook::activeSheet() {
  if (impl_->closed) return nullptr;
  int tab = impl_->wb.document_element()
                .child(impl_->wn("bookViews"))
                .child(impl_->wn("workbookView"))
                .attribute("activeTab")
                .as_int();
  if (tab < 0 || tab >= count()) tab = 0;
  return impl_->sheets[static_cast<std::size_t>(tab)].get();
}

Status Workbook::save() { return impl_->save(impl_->path); }

Status Workbook::saveAs(const std::filesystem::path& path) {
  Status st = impl_->save(path);
  if (st) impl_->path = path;
  return st;
}

void Workbook::close() {
  impl_->closed = true;
  for (auto& s : impl_->sheets) {
    s->impl_->doc.reset();
    s->impl_->rows.clear();
    s->impl_->forgetCell();
    s->impl_->loaded = false;
  }
  impl_->stringView.reset();
  for (auto& s : impl_->sheets) s->impl_->view.reset();
  for (auto& s : impl_->graveyard) s->impl_->view.reset();
  impl_->pkg.clear();
}

std::unique_ptr<Workbook> Workbook::fromBytes(std::string_view bytes, std::string_view password, Status& status) {
  std::unique_ptr<Workbook> book(new Workbook());
  std::string plain;
  std::string_view pkgBytes = bytes;
  if (isCompoundFile(bytes)) {
    switch (decryptPackage(bytes, password, plain, {}, &book->impl_->passwordSalt)) {
      case DecryptResult::Ok: break;
      case DecryptResult::WrongPassword: status = Failure::WrongPassword; return nullptr;
      case DecryptResult::Unsupported: status = Failure::Unsupported; return nullptr;
      default: status = Failure::NotWorkbook; return nullptr;
    }
    pkgBytes = plain;
    book->impl_->wasEncrypted = true;
    book->impl_->password = std::string(password);
  }
  status = book->impl_->load(pkgBytes);
  if (!status) return nullptr;
  return book;
}

std::string Workbook::packageBytes(Status& status) {
  if (impl_->closed) {
    status = Failure::Closed;
    return {};
  }
  auto b = impl_->packageBytes();
  status = b ? Status() : Status(Failure::WriteFailed);
  return b ? *b : std::string();
}

Application::Application() = default;
Application::~Application() { quit(); }

Opened Application::open(const std::filesystem::path& path, std::string_view password) {
  Opened out;
  std::string bytes;
  switch (readWhole(path, bytes)) {
    case ReadResult::Missing: out.status = Failure::MissingFile; return out;
    case ReadResult::Locked: out.status = Failure::Locked; return out;
    case ReadResult::TooLarge: out.status = Failure::NotWorkbook; return out;
    case ReadResult::Ok: break;
  }
  auto book = Workbook::fromBytes(bytes, password, out.status);
  if (!book) return out;
  book->impl_->path = path;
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
