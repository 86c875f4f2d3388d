#include "loads/BuildingLoadTables.h"

#include <functional>
#include <map>
#include <stdexcept>
#include <string_view>

#include "forms/text.h"
#include "workbooks/WorkbookData.h"

namespace aridex::buildingload {

namespace {

using Fields = std::vector<std::string>;

// The rows of a data file below its column header. The files are compiled
// in: one missing, or a row short of `columns` fields, is a fault of the
// build.
std::vector<Fields> tableRows(const std::string& file, std::size_t columns) {
  std::vector<Fields> rows = workbooks::dataRows(file);
  if (rows.size() < 2) throw std::logic_error(file + " is missing");
  rows.erase(rows.begin());
  for (const Fields& r : rows)
    if (r.size() < columns) throw std::logic_error(file + " has a short row");
  return rows;
}

// Every row of a data file made into a table entry.
template <class Entry, class Make>
std::vector<Entry> readTable(const std::string& file, std::size_t columns, Make make) {
  std::vector<Entry> v;
  for (const Fields& r : tableRows(file, columns)) v.push_back(make(r));
  return v;
}

// One table of building_load_steps.tsv by its name.
const Steps& steps(std::string_view name) {
  static const std::map<std::string, Steps, std::less<>> tables = [] {
    const std::string file = "building_load_steps.tsv";
    std::map<std::string, Steps, std::less<>> t;
    for (const Fields& r : tableRows(file, 3)) {
      Steps& s = t[r[0]];
      // A table's first row holds below every bound and has none itself.
      if (s.values.empty() != r[1].empty() || (!s.bounds.empty() && forms::val(r[1]) <= s.bounds.back()))
        throw std::logic_error(file + ": the bounds of " + r[0] + " are out of order");
      if (!r[1].empty()) s.bounds.push_back(forms::val(r[1]));
      s.values.push_back(forms::val(r[2]));
    }
    return t;
  }();
  auto i = tables.find(name);
  if (i == tables.end()) throw std::logic_error("building_load_steps.tsv has no table " + std::string(name));
  return i->second;
}

}  // namespace

double Steps::at(double x) const {
  for (std::size_t i = 0; i < bounds.size(); ++i)
    if (x < bounds[i]) return values[i];
  return values[bounds.size()];
}

const std::vector<Appliance>& appliances() {
  static const std::vector<Appliance> table =
      readTable<Appliance>("building_load_appliances.tsv", 3, [](const Fields& r) {
        return Appliance{r[0], r[1], r[2]};
      });
  return table;
}

const std::vector<Fuel>& fuels() {
  static const std::vector<Fuel> table = readTable<Fuel>("building_load_fuels.tsv", 3, [](const Fields& r) {
    return Fuel{r[0], forms::val(r[1]), forms::val(r[2])};
  });
  return table;
}

const std::vector<Workplace>& workplaces() {
  static const std::vector<Workplace> table =
      readTable<Workplace>("building_load_crowd_factors.tsv", 2, [](const Fields& r) {
        return Workplace{r[0], forms::val(r[1])};
      });
  return table;
}

const Steps& motorEfficiency() { return steps("motor_efficiency"); }
const Steps& waterDiffusion() { return steps("water_diffusion"); }
const Steps& latentHeat() { return steps("latent_heat"); }
const Steps& dryRoomFactor() { return steps("dry_room_factor"); }
const Steps& returnLeakage() { return steps("return_leakage"); }

}  // namespace aridex::buildingload
