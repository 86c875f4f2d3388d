// The package's parts and relationships: the workbook's structure read at
// open, relationships and content types added or removed, parts cloned for
// a sheet copy, the calculation flags, and the parts written back at save.
#include <cctype>
#include <unistd.h>

#include "platform/files.h"
#include "platform/spreadsheet/agile.h"
#include "platform/spreadsheet/styles.h"
#include "platform/spreadsheet/workbookimpl.h"

namespace platform::xlsx {

namespace detail {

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

}  // namespace detail

using namespace detail;

const std::string* WorkbookImpl::workbookPart(std::string_view name) {
  constexpr std::uint64_t kMaxWorkbookPart = 8u << 20;
  return pkg.declaredSize(name) > kMaxWorkbookPart ? nullptr : pkg.find(name);
}

Status WorkbookImpl::load(std::string bytes) {
  if (!pkg.open(std::move(bytes))) return Failure::NotWorkbook;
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

std::string WorkbookImpl::addRelationship(const char* type, const std::string& target) {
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

pugi::xml_node WorkbookImpl::findOverride(std::string_view part) {
  std::string want = "/" + std::string(part);
  for (auto o : ct.document_element().children("Override"))
    if (Lower()(o.attribute("PartName").as_string()) == Lower()(want)) return o;
  return {};
}

void WorkbookImpl::addOverride(const std::string& part, const std::string& type) {
  if (findOverride(part)) return;
  auto o = ct.document_element().append_child("Override");
  o.append_attribute("PartName") = ("/" + part).c_str();
  o.append_attribute("ContentType") = type.c_str();
  ctDirty = true;
}

void WorkbookImpl::removeOverride(const std::string& part) {
  if (auto o = findOverride(part)) {
    ct.document_element().remove_child(o);
    ctDirty = true;
  }
}

pugi::xml_document* WorkbookImpl::styleSheet() {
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

void WorkbookImpl::flushParts() {
  if (cellsChanged) {
    if (valuesStale) recalculate();
    removeCalcChain();
    setFullCalcOnLoad();
  }
  for (auto& sh : sheets) {
    Worksheet::Impl& o = *sh->impl_;
    if (o.loaded && o.dirty && !o.damaged) {  // a damaged sheet is never written over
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
  // A workbook with a part that proved damaged is not written, nor is a
  // part copied that is not found whole (the package checks each).
  if (pkg.damaged()) return std::nullopt;
  flushParts();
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


}  // namespace platform::xlsx
