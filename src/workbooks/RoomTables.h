#pragma once
// The tables of the room-load road, carried as data files (data/workbooks):
// per-person loads by activity and room temperature (used by the load and
// sweep sheets), the clean-class table and the saturated-steam table (used by
// the load windows and the power tools).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace workbooks {

// The five activity texts, in table order.
const std::vector<std::string>& activityLevels();

// Moisture compensation per person, g/h, of an activity (exact text match).
std::optional<double> peopleCompensation(std::string_view activity);
// Moisture ("散湿", g/h) and total heat ("全热", W) per person of an activity
// at a whole-degree temperature 16 to 30 (exact match of both).
std::optional<double> peopleMoisture(std::string_view activity, double temperature);
std::optional<double> peopleHeat(std::string_view activity, double temperature);

struct CleanClass {
  std::string name;      // "一百万级" …
  std::string isoClass;  // "9级" …
  std::string airChanges;  // "10" … (whole number, as text)
};
const std::vector<CleanClass>& cleanClassTable();
// Exact match of the class text; nullptr when no row matches.
const CleanClass* findCleanClass(std::string_view name);

struct SteamRow {
  double gauge;             // MPa gauge, 0.1 … 1.0
  std::string latentHeat;   // kJ/kg, shortest form ("2086", "2108.2")
  std::string temperature;  // °C, shortest form ("165", "151.9")
};
const std::vector<SteamRow>& steamTable();
// The row whose gauge pressure equals the number exactly; nullptr otherwise.
const SteamRow* findSteam(double gauge);

}  // namespace workbooks
