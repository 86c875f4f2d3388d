/*
 * Parses tab-separated data files into rows of text fields and turns three of them into tables:
 * per-person loads, clean classes and saturated steam. A table is built on the first call that
 * needs it, inside a function-local static, and is shared by later calls for the life of the
 * program. Look-ups scan for an exact match and answer nullopt or nullptr when nothing fits, so
 * callers have to test the result. References and pointers handed out point into those statics and
 * stay valid after the call.
 */
#include "workbooks/RoomTables.h"

#include <array>
#include <stdexcept>

#include "forms/text.h"
#include "workbooks/WorkbookData.h"

namespace workbooks {

// Empty fields between tabs and after a trailing tab are kept, so a column keeps its index: two
// tabs between a and b give three fields. Blank lines and lines starting with # are left out,
// which makes the column header row 0 even below leading remarks.
std::vector<std::vector<std::string>> dataRows(std::string_view name) {
  std::vector<std::vector<std::string>> rows;
  std::string_view data = dataFile(name);
  while (!data.empty()) {
    std::size_t end = data.find('\n');
    std::string_view line = data.substr(0, end);
    // On the last line end is npos and end + 1 would wrap to 0, handing back the same text
    // forever; the empty view ends the loop instead.
    data = end == std::string_view::npos ? std::string_view{} : data.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
      std::size_t tab = line.find('\t', start);
      fields.emplace_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
      if (tab == std::string_view::npos) break;
      start = tab + 1;
    }
    rows.push_back(std::move(fields));
  }
  return rows;
}

namespace {

struct PeopleTables {
  std::vector<std::string> activities;
  std::vector<double> compensation;
  std::vector<std::array<double, 15>> moisture, heat;
};

const PeopleTables& people() {
  static const PeopleTables t = [] {
    PeopleTables p;
    auto rows = dataRows("people_load.tsv");
    for (std::size_t i = 1; i < rows.size(); ++i) {  // row 0 is the column header
      const auto& r = rows[i];
      if (r.size() < 3) continue;
      if (r[0] == "compensation") {
        p.activities.push_back(r[1]);
        p.compensation.push_back(forms::val(r[2]));
      } else if (r.size() >= 17 && (r[0] == "moisture" || r[0] == "heat")) {
        // Field k + 2 belongs to 16 + k °C, the same index temperatureIndex returns. The activity
        // name in these rows is not read, so they must stand in the order of the compensation
        // rows.
        std::array<double, 15> v{};
        for (int k = 0; k < 15; ++k) v[static_cast<std::size_t>(k)] = forms::val(r[static_cast<std::size_t>(k) + 2]);
        (r[0] == "moisture" ? p.moisture : p.heat).push_back(v);
      }
    }
    // Compensation needs no check of its own because it grows together with activities. A throw
    // leaves the static uninitialised, so the next call tries to load again.
    if (p.activities.size() != 5 || p.moisture.size() != 5 || p.heat.size() != 5)
      throw std::logic_error("people_load.tsv is incomplete");
    return p;
  }();
  return t;
}

int activityIndex(std::string_view activity) {
  const auto& a = people().activities;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] == activity) return static_cast<int>(i);
  return -1;
}

// Whole degrees are exact in a double, so plain equality works; 20 gives 4, while 20.5 gives -1.
int temperatureIndex(double t) {
  for (int k = 0; k < 15; ++k)
    if (t == 16.0 + k) return k;
  return -1;
}

std::optional<double> tableValue(const std::vector<std::array<double, 15>>& table, std::string_view activity,
                                 double t) {
  int a = activityIndex(activity), k = temperatureIndex(t);
  if (a < 0 || k < 0) return std::nullopt;
  return table[static_cast<std::size_t>(a)][static_cast<std::size_t>(k)];
}

}  // namespace

const std::vector<std::string>& activityLevels() { return people().activities; }

std::optional<double> peopleCompensation(std::string_view activity) {
  int a = activityIndex(activity);
  if (a < 0) return std::nullopt;
  return people().compensation[static_cast<std::size_t>(a)];
}

std::optional<double> peopleMoisture(std::string_view activity, double t) {
  return tableValue(people().moisture, activity, t);
}

std::optional<double> peopleHeat(std::string_view activity, double t) { return tableValue(people().heat, activity, t); }

const std::vector<CleanClass>& cleanClassTable() {
  static const std::vector<CleanClass> t = [] {
    std::vector<CleanClass> v;
    auto rows = dataRows("clean_class.tsv");
    for (std::size_t i = 1; i < rows.size(); ++i)
      if (rows[i].size() >= 3) v.push_back({rows[i][0], rows[i][1], rows[i][2]});
    return v;
  }();
  return t;
}

const CleanClass* findCleanClass(std::string_view name) {
  for (const auto& c : cleanClassTable())
    if (c.name == name) return &c;
  return nullptr;
}

const std::vector<SteamRow>& steamTable() {
  static const std::vector<SteamRow> t = [] {
    std::vector<SteamRow> v;
    auto rows = dataRows("steam.tsv");
    for (std::size_t i = 1; i < rows.size(); ++i)
      if (rows[i].size() >= 3) v.push_back({forms::val(rows[i][0]), rows[i][1], rows[i][2]});
    return v;
  }();
  return t;
}

const SteamRow* findSteam(double gauge) {
  for (const auto& s : steamTable())
    if (s.gauge == gauge) return &s;
  return nullptr;
}

}  // namespace workbooks
