#pragma once
// The fixed tables of the building load window, carried as data files
// (data/workbooks/building_load_*.tsv, each naming its source in its header)
// and compiled into the program.

#include <string>
#include <vector>

namespace aridex::buildingload {

// An appliance of the internal loads: the heat (W) and moisture (g/h) of one,
// as texts its slot's boxes take them.
struct Appliance {
  std::string name, heat, moisture;
};
// In the order of the appliance lists.
const std::vector<Appliance>& appliances();

}  // namespace aridex::buildingload
