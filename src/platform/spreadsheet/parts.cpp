// The package's parts and relationships: part names and relationship
// targets, relationships and content types added or removed, parts cloned
// for a sheet copy and their names, the calculation chain, and the list of
// the sheets in the document properties.
#include "platform/spreadsheet/parts.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "platform/spreadsheet/xml.h"

namespace platform::xlsx {

namespace detail {

std::string folderOf(std::string_view part) {
  auto p = part.rfind('/');
  return p == std::string_view::npos ? std::string() : std::string(part.substr(0, p + 1));
}

std::string relsPartOf(std::string_view part) {
  const std::size_t at = part.rfind('/') + 1;  // where the file name starts (0 without a folder)
  std::string rels;
  rels.reserve(part.size() + 11);
  rels.append(part.substr(0, at)).append("_rels/").append(part.substr(at)).append(".rels");
  return rels;
}

// A relationship target as a part name.
std::string resolveTarget(std::string_view sourcePart, std::string_view target) {
  // The segments of the source's folder and then of the target (of the
  // target alone when it starts from the root), each put after a slash:
  // "." and empty ones are left out, ".." takes the one before away.
  std::string out;
  out.reserve(sourcePart.size() + target.size());
  auto take = [&out](std::string_view path) {
    std::size_t i = 0;
    while (i <= path.size()) {
      std::size_t j = path.find('/', i);
      if (j == std::string_view::npos) j = path.size();
      const std::string_view s = path.substr(i, j - i);
      if (s == "..") {
        const std::size_t cut = out.rfind('/');
        out.resize(cut == std::string::npos ? 0 : cut);
      } else if (!s.empty() && s != ".") {
        if (!out.empty()) out += '/';
        out += s;
      }
      i = j + 1;
    }
  };
  if (!target.empty() && target[0] == '/') {
    take(target.substr(1));
  } else {
    take(sourcePart.substr(0, sourcePart.rfind('/') + 1));  // its folder ("" without one)
    take(target);
  }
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

bool PartCatalogue::readContentTypes(const std::string* bytes) { return parseXml(ct, bytes); }

bool PartCatalogue::readRelationships(std::string part, const std::string* bytes) {
  relsPart = std::move(part);
  return parseXml(rels, bytes);
}

std::string PartCatalogue::addRelationship(const char* type, const std::string& target) {
  auto list = rels.child("Relationships");
  std::set<std::string> ids;
  for (auto r : list.children("Relationship")) ids.insert(r.attribute("Id").as_string());
  int k = 1;
  while (ids.count("rId" + std::to_string(k))) ++k;
  std::string id = "rId" + std::to_string(k);
  auto r = list.append_child("Relationship");
  r.append_attribute("Id") = id.c_str();
  r.append_attribute("Type") = type;
  r.append_attribute("Target") = target.c_str();
  relsDirty = true;
  return id;
}

void PartCatalogue::removeRelationship(std::string_view id) {
  auto list = rels.child("Relationships");
  for (auto r : list.children("Relationship"))
    if (id == r.attribute("Id").as_string()) {
      list.remove_child(r);
      break;
    }
  relsDirty = true;
}

pugi::xml_node PartCatalogue::findOverride(std::string_view part) {
  for (auto o : ct.document_element().children("Override")) {
    const std::string_view name = o.attribute("PartName").as_string();
    if (!name.empty() && name[0] == '/' && zip::sameName(name.substr(1), part)) return o;
  }
  return {};
}

std::optional<std::string> PartCatalogue::overrideType(std::string_view part) {
  if (auto o = findOverride(part)) return std::string(o.attribute("ContentType").as_string());
  return std::nullopt;
}

void PartCatalogue::addOverride(const std::string& part, const std::string& type) {
  if (findOverride(part)) return;
  auto o = ct.document_element().append_child("Override");
  o.append_attribute("PartName") = ("/" + part).c_str();
  o.append_attribute("ContentType") = type.c_str();
  ctDirty = true;
}

void PartCatalogue::removeOverride(const std::string& part) {
  if (auto o = findOverride(part)) {
    ct.document_element().remove_child(o);
    ctDirty = true;
  }
}

std::string PartCatalogue::uniquePartName(const std::string& like, const std::vector<std::string>& sheetParts) {
  std::string folder = folderOf(like);
  std::string file = like.substr(folder.size());
  auto dot = file.rfind('.');
  std::string ext = dot == std::string::npos ? "" : file.substr(dot);
  std::string stem = file.substr(0, dot);
  while (!stem.empty() && std::isdigit(static_cast<unsigned char>(stem.back()))) stem.pop_back();
  // The numbers the parts (and the sheets, whose part may be missing) take
  // of the names <folder><stem><number><ext>, found in one pass: each name
  // takes at most one, so one of the first count + 1 is free.
  std::vector<std::string> names = pkg.names();
  for (const std::string& part : sheetParts) names.push_back(part);
  const std::string head = folder + stem;  // a name's start and end, but for case
  const std::string_view tail = ext;
  std::vector<char> taken(names.size() + 2, 0);
  for (const std::string& n : names) {
    if (n.size() <= head.size() + tail.size()) continue;
    const std::string_view name = n;
    if (!zip::sameName(name.substr(0, head.size()), head) ||
        !zip::sameName(name.substr(name.size() - tail.size()), tail))
      continue;
    const std::string_view digits = name.substr(head.size(), name.size() - head.size() - tail.size());
    if (digits.empty() || digits.size() > 9 || digits[0] == '0' ||
        digits.find_first_not_of("0123456789") != std::string_view::npos)
      continue;
    std::size_t k = 0;
    for (char d : digits) k = k * 10 + static_cast<std::size_t>(d - '0');
    if (k < taken.size()) taken[k] = 1;
  }
  std::size_t k = 1;
  while (taken[k]) ++k;
  return folder + stem + std::to_string(k) + ext;
}

std::string PartCatalogue::clonePart(const std::string& part, std::map<std::string, std::string>& done,
                                     const std::vector<std::string>& sheetParts) {
  auto it = done.find(part);
  if (it != done.end()) return it->second;
  const std::string* bytes = pkg.find(part);
  if (!bytes) return part;
  std::string fresh = uniquePartName(part, sheetParts);
  done[part] = fresh;
  std::string data = *bytes;
  pkg.set(fresh, data);
  if (auto ov = findOverride(part)) addOverride(fresh, ov.attribute("ContentType").as_string());
  pugi::xml_document partRels;
  if (parseXml(partRels, pkg.find(relsPartOf(part)))) {
    for (auto r : partRels.child("Relationships").children("Relationship")) {
      std::string type = r.attribute("Type").as_string();
      if (std::string_view(r.attribute("TargetMode").as_string()) == "External" || endsWith(type, "/image") ||
          endsWith(type, "/printerSettings") || endsWith(type, "/oleObject") || endsWith(type, "/package"))
        continue;
      std::string c = clonePart(resolveTarget(part, r.attribute("Target").as_string()), done, sheetParts);
      r.attribute("Target").set_value(relativeTarget(fresh, c).c_str());
    }
    pkg.set(relsPartOf(fresh), serialize(partRels));
  }
  return fresh;
}

// ---------------------------------------------------------------------------
// The list of the sheets in the extended properties: HeadingPairs holds
// (label, count) pairs, one for each kind of sheet ("Worksheets", "Charts",
// and others such as the named ranges), TitlesOfParts the names, group
// after group.

namespace {

constexpr const char* kVtNs = "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes";

struct TitleGroup {
  std::string label;
  std::vector<std::string> titles;
};

pugi::xml_node firstElement(pugi::xml_node n) {
  for (auto c : n.children())
    if (c.type() == pugi::node_element) return c;
  return {};
}

std::vector<TitleGroup> titleGroups(pugi::xml_node pairs, pugi::xml_node titles) {
  std::vector<TitleGroup> groups;
  std::vector<std::string> names;
  for (auto t : firstElement(titles).children())
    if (t.type() == pugi::node_element) names.push_back(t.text().get());
  std::size_t next = 0;
  pugi::xml_node label;
  for (auto v : firstElement(pairs).children()) {
    if (v.type() != pugi::node_element) continue;
    if (!label) {
      label = v;
      continue;
    }
    TitleGroup g;
    g.label = firstElement(label).text().get();
    const int count = firstElement(v).text().as_int();
    for (int i = 0; i < count && next < names.size(); ++i) g.titles.push_back(names[next++]);
    groups.push_back(std::move(g));
    label = {};
  }
  return groups;
}

// The kind of each sheet, in order: the type of its relationship without
// the namespace ("worksheet", "chartsheet", …).
std::vector<std::string> sheetKinds(const pugi::xml_document& rels, const SheetList& sheets) {
  std::map<std::string, std::string> types;
  for (auto r : rels.child("Relationships").children("Relationship")) {
    const std::string type = r.attribute("Type").as_string();
    types[r.attribute("Id").as_string()] = type.substr(type.rfind('/') + 1);
  }
  std::vector<std::string> kinds;
  for (const std::string& id : sheets.relIds) {
    auto it = types.find(id);
    kinds.push_back(it == types.end() ? "worksheet" : it->second);
  }
  return kinds;
}

}  // namespace

void PartCatalogue::sheetListChanging(const SheetList& sheets) {
  if (sheetListChanged) return;
  sheetListChanged = true;
  sheetGroupLabels.clear();
  pugi::xml_document app;
  if (appPart.empty() || !parseXml(app, pkg.find(appPart))) return;
  const auto root = app.document_element();
  const std::string pfx = prefixOf(root);
  const auto groups = titleGroups(root.child((pfx + "HeadingPairs").c_str()), root.child((pfx + "TitlesOfParts").c_str()));
  const auto kinds = sheetKinds(rels, sheets);
  const std::vector<std::string>& sheetNames = sheets.names;
  for (std::size_t i = 0; i < sheetNames.size() && i < kinds.size(); ++i) {
    if (sheetGroupLabels.count(kinds[i])) continue;
    for (const TitleGroup& g : groups)
      if (std::find(g.titles.begin(), g.titles.end(), sheetNames[i]) != g.titles.end()) {
        sheetGroupLabels[kinds[i]] = g.label;
        break;
      }
  }
}

// The list names the sheets as they now are, worksheets first, each kind
// under the label the file gave it (or the office programs' own); the other
// groups (named ranges and the like) are left out rather than left stale.
// A file whose properties hold no list is left as it is.
void PartCatalogue::writeSheetList(const SheetList& sheets) {
  if (!sheetListChanged) return;
  sheetListChanged = false;
  pugi::xml_document app;
  if (appPart.empty() || !parseXml(app, pkg.find(appPart))) return;
  auto root = app.document_element();
  const std::string pfx = prefixOf(root);
  auto pairs = root.child((pfx + "HeadingPairs").c_str()), titles = root.child((pfx + "TitlesOfParts").c_str());
  if (!pairs && !titles) return;
  std::string vt = prefixOf(firstElement(pairs ? pairs : titles));
  if (vt.empty() && !firstElement(pairs ? pairs : titles)) vt = "vt:";
  if (vt == "vt:" && !root.attribute("xmlns:vt")) root.append_attribute("xmlns:vt") = kVtNs;
  if (!pairs) pairs = root.insert_child_before((pfx + "HeadingPairs").c_str(), titles);
  if (!titles) titles = root.insert_child_after((pfx + "TitlesOfParts").c_str(), pairs);

  std::vector<TitleGroup> groups;
  const auto kinds = sheetKinds(rels, sheets);
  const std::vector<std::string>& sheetNames = sheets.names;
  auto rank = [](const std::string& kind) { return kind == "worksheet" ? 0 : kind == "chartsheet" ? 1 : 2; };
  for (int pass = 0; pass < 3; ++pass)
    for (std::size_t i = 0; i < sheetNames.size() && i < kinds.size(); ++i) {
      if (rank(kinds[i]) != pass) continue;
      auto known = sheetGroupLabels.find(kinds[i]);
      const std::string label = known != sheetGroupLabels.end() ? known->second
                                : kinds[i] == "chartsheet"     ? "Charts"
                                : kinds[i] == "dialogsheet"    ? "Dialogs"
                                : kinds[i] == "worksheet"      ? "Worksheets"
                                                               : "Excel 4.0 Macros";
      auto g = std::find_if(groups.begin(), groups.end(), [&](const TitleGroup& t) { return t.label == label; });
      if (g == groups.end()) g = groups.insert(groups.end(), TitleGroup{label, {}});
      g->titles.push_back(sheetNames[i]);
    }

  while (auto c = pairs.first_child()) pairs.remove_child(c);
  while (auto c = titles.first_child()) titles.remove_child(c);
  const std::string vector = vt + "vector", variant = vt + "variant", lpstr = vt + "lpstr", i4 = vt + "i4";
  auto heads = pairs.append_child(vector.c_str());
  heads.append_attribute("size") = static_cast<unsigned long long>(2 * groups.size());
  heads.append_attribute("baseType") = "variant";
  auto names = titles.append_child(vector.c_str());
  std::size_t total = 0;
  for (const TitleGroup& g : groups) {
    heads.append_child(variant.c_str()).append_child(lpstr.c_str()).text().set(g.label.c_str());
    heads.append_child(variant.c_str()).append_child(i4.c_str()).text().set(static_cast<unsigned long long>(g.titles.size()));
    for (const std::string& t : g.titles) names.append_child(lpstr.c_str()).text().set(t.c_str());
    total += g.titles.size();
  }
  names.append_attribute("size") = static_cast<unsigned long long>(total);
  names.append_attribute("baseType") = "lpstr";
  pkg.set(appPart, serialize(app));
}

// The calculation chain lists formula cells by sheet; after a change the
// spreadsheet program rebuilds it, and a stale one would make it repair the file.
void PartCatalogue::removeCalcChain(const std::string& wbPart) {
  auto list = rels.child("Relationships");
  for (auto r : list.children("Relationship"))
    if (endsWith(r.attribute("Type").as_string(), "/calcChain")) {
      std::string part = resolveTarget(wbPart, r.attribute("Target").as_string());
      pkg.remove(part);
      removeOverride(part);
      list.remove_child(r);
      relsDirty = true;
      break;
    }
}

void PartCatalogue::flush() {
  if (relsDirty) pkg.set(relsPart, serialize(rels));
  if (ctDirty) pkg.set("[Content_Types].xml", serialize(ct));
  relsDirty = ctDirty = false;
}

}  // namespace platform::xlsx
