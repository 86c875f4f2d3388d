#pragma once
// The provinces and stations that the weather look-up window offers, in its
// fixed order (32 provinces, 202 stations). The lists are the window's own;
// every station is a station name of the weather workbook's station table.
// They differ from the table's own grouping in three places: "重庆" stands
// under its own province "重庆市" (the table files it under "四川省"),
// "昭通" is not offered, and "威宁" is the last station of "贵州省".

#include <string>
#include <vector>

namespace workbooks {

struct OfferedProvince {
  std::string name;              // the province list item, "北京市" …
  std::string label;             // the caption of its map label, "北京" …
  int labelNumber;               // the map label control: 30 for Label30 …
  std::vector<std::string> stations;  // the station list after the province is picked
};

// Index 0 to 31, as the province list holds them.
const std::vector<OfferedProvince>& offeredProvinces();

}  // namespace workbooks
