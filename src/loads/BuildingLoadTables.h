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

// A fuel burnt in the room: its heat value (kJ) and the moisture it gives
// (g), per m³ or kg.
struct Fuel {
  std::string name;
  double heat, moisture;
};
// In the order of the fuel list.
const std::vector<Fuel>& fuels();

// A workplace and the crowd factor of the people heat of more than ten
// persons there.
struct Workplace {
  std::string name;
  double factor;
};
// In the order of the workplace list.
const std::vector<Workplace>& workplaces();

// A step table read from the top: the value of the first bound that x lies
// below, else the last value (also for a number that compares with none).
struct Steps {
  std::vector<double> bounds;  // rising
  std::vector<double> values;  // one more than the bounds
  double at(double x) const;
};
// The motor efficiency by the unit power of a process machine, kW.
const Steps& motorEfficiency();
// The diffusion coefficient α of an open water surface, and the latent heat
// of the water evaporated from it (kJ/kg), by the water temperature, °C.
const Steps& waterDiffusion();
const Steps& latentHeat();
// The factor on the moisture compensation per person by the room's moisture
// content, g/kg: the drier the room, the more the persons give off.
const Steps& dryRoomFactor();
// The leakage factor of the return air by the room's moisture content, g/kg.
const Steps& returnLeakage();

}  // namespace aridex::buildingload
