#include "loads/BuildingLoadTables.h"

#include <stdexcept>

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

}  // namespace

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

}  // namespace aridex::buildingload
