#include "envelope/CatalogueData.h"

#include <map>
#include <mutex>

#include "forms/text.h"
#include "workbooks/WorkbookData.h"

namespace aridex {

namespace {

int whole(const std::string& s) { return static_cast<int>(forms::roundHalfEven(forms::val(s))); }

std::vector<ConstructionLine> readConstructionLines(std::string_view file) {
  // Wall pages: seq marker top group layers δ material l K format type H …
  // Roof pages: seq marker top construction slab material l K format type H …
  const bool roof = file.substr(0, 4) == "roof";
  const std::size_t kAt = roof ? 7 : 8;
  std::vector<ConstructionLine> out;
  for (const std::vector<std::string>& f : workbooks::dataRows(file)) {
    if (f.empty() || f[0] == "group" || f[0] == "section" || f.size() < kAt + 4) continue;
    ConstructionLine l;
    l.seq = whole(f[0]);
    l.marker = f[1];
    l.top = forms::val(f[2]);
    l.group = f[3];
    l.k = forms::val(f[kAt]);
    l.kFormat = f[kAt + 1];
    l.type = whole(f[kAt + 2]);
    l.h = whole(f[kAt + 3]);
    out.push_back(std::move(l));
  }
  return out;
}

}  // namespace

const std::vector<ConstructionLine>& constructionLines(std::string_view file) {
  static std::mutex lock;
  static std::map<std::string, std::vector<ConstructionLine>, std::less<>> tables;
  std::lock_guard<std::mutex> guard(lock);
  auto it = tables.find(file);
  if (it == tables.end()) it = tables.emplace(std::string(file), readConstructionLines(file)).first;
  return it->second;
}

const std::vector<MaterialLine>& materialLines() {
  static const std::vector<MaterialLine> rows = [] {
    // row marker top left name density conductivity storage heat permeability …
    std::vector<MaterialLine> out;
    for (const std::vector<std::string>& f : workbooks::dataRows("materials.tsv")) {
      if (f.empty() || f[0] == "section" || f.size() < 10) continue;
      MaterialLine m;
      m.row = whole(f[0]);
      m.marker = f[1];
      m.top = forms::val(f[2]);
      m.left = forms::val(f[3]);
      m.name = f[4];
      m.density = forms::val(f[5]);
      m.conductivity = forms::val(f[6]);
      m.storage = forms::val(f[7]);
      m.specificHeat = forms::val(f[8]);
      m.permeability = f[9];
      out.push_back(std::move(m));
    }
    return out;
  }();
  return rows;
}

}  // namespace aridex
