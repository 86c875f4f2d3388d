#include "loads/BuildingLoadTables.h"

#include <functional>
#include <map>
#include <stdexcept>
#include <string_view>

#include "forms/text.h"
#include "workbooks/WorkbookData.h"

namespace aridex::buildingload {

namespace {

// The rows of a data file below its column header. The files are compiled
// in: one missing, or a row short of `columns` fields, is a fault of the
// build.
std::vector<std::vector<std::string>> tableRows(const std::string& file, std::size_t columns) {
  std::vector<std::vector<std::string>> rows = workbooks::dataRows(file);
  if (rows.size() < 2) throw std::logic_error(file + " is missing");
  rows.erase(rows.begin());
  for (const std::vector<std::string>& r : rows)
    if (r.size() < columns) throw std::logic_error(file + " has a short row");
  return rows;
}

// One table of building_load_steps.tsv by its name.
const Steps& steps(std::string_view name) {
  static const std::map<std::string, Steps, std::less<>> tables = [] {
    const std::string file = "building_load_steps.tsv";
    std::map<std::string, Steps, std::less<>> t;
    for (const std::vector<std::string>& r : tableRows(file, 3)) {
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
  static const std::vector<Appliance> table = [] {
    std::vector<Appliance> v;
    for (const std::vector<std::string>& r : tableRows("building_load_appliances.tsv", 3))
      v.push_back({r[0], r[1], r[2]});
    return v;
  }();
  return table;
}

const std::vector<Fuel>& fuels() {
  static const std::vector<Fuel> table = [] {
    std::vector<Fuel> v;
    for (const std::vector<std::string>& r : tableRows("building_load_fuels.tsv", 3))
      v.push_back({r[0], forms::val(r[1]), forms::val(r[2])});
    return v;
  }();
  return table;
}

const std::vector<Workplace>& workplaces() {
  static const std::vector<Workplace> table = [] {
    std::vector<Workplace> v;
    for (const std::vector<std::string>& r : tableRows("building_load_crowd_factors.tsv", 2))
      v.push_back({r[0], forms::val(r[1])});
    return v;
  }();
  return table;
}

const Steps& motorEfficiency() { return steps("motor_efficiency"); }
const Steps& waterDiffusion() { return steps("water_diffusion"); }
const Steps& latentHeat() { return steps("latent_heat"); }
const Steps& dryRoomFactor() { return steps("dry_room_factor"); }
const Steps& returnLeakage() { return steps("return_leakage"); }

}  // namespace aridex::buildingload
