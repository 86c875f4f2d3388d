// The people heat workbook: both look-up blocks against its reference
// tables, cell for cell, and the exact-match look-up of the
// calculation row.

#include <string>

#include <gtest/gtest.h>

#include "support/headless.h"
#include "workbooks/Form7.h"
#include "workbooks/PeopleHeatWorkbook.h"

namespace workbooks {
namespace {

struct PeopleRow {
  const char* activity;
  double values[13];
};

const PeopleRow kMoisture[] = {
    {"静坐(剧场)", {26, 30, 33, 35, 38, 40, 45, 50, 56, 61, 68, 75, 82}},
    {"极轻活动(办公室旅馆)", {50, 54, 59, 64, 69, 76, 83, 89, 96, 100, 109, 110, 123}},
    {"轻度活动(商店行走轻度劳动)", {105, 110, 118, 126, 134, 140, 150, 158, 167, 175, 184, 194, 203}},
    {"中等活动(工厂中等劳动)", {128, 141, 153, 165, 175, 184, 196, 207, 219, 227, 240, 250, 260}},
    {"重度活动(工厂重度劳动)", {321, 330, 339, 347, 356, 365, 373, 382, 391, 400, 408, 417, 425}},
};
const PeopleRow kHeat[] = {
    {"静坐(剧场)", {116.3, 112.8, 111.6, 110.5, 109.3, 108.2, 108.2, 108.2, 108.2, 108.2, 108.2, 108.2, 108.2}},
    {"极轻活动(办公室旅馆)",
     {141.9, 140.7, 139.6, 139.6, 136.1, 136.1, 134.9, 133.7, 133.7, 133.7, 133.7, 133.7, 133.7}},
    {"轻度活动(商店行走轻度劳动)",
     {188.4, 186.1, 184.9, 182.6, 182.6, 181.4, 181.4, 181.4, 181.4, 181.4, 181.4, 181.4, 181.4}},
    {"中等活动(工厂中等劳动)",
     {236.1, 236.1, 236.1, 236.1, 234.9, 234.9, 234.9, 234.9, 234.9, 234.9, 234.9, 234.9, 234.9}},
    {"重度活动(工厂重度劳动)",
     {407.1, 407.1, 407.1, 407.1, 407.1, 407.1, 407.1, 407.1, 407.1, 407.1, 407.1, 407.1, 407.1}},
};

TEST(BuildingLoadPeople, EveryCellOfBothTablesLooksUp) {
  PeopleHeatWorkbook wb;
  Sheet s = wb.sheet(1);
  for (int i = 0; i < 5; ++i)
    for (int t = 16; t <= 28; ++t) {
      s.range("F29").setValue(kMoisture[i].activity);
      s.range("I29").setValue(std::to_string(t));
      EXPECT_EQ(s.range("D29").number(), kMoisture[i].values[t - 16]) << kMoisture[i].activity << t;
      EXPECT_EQ(s.range("M29").number(), kHeat[i].values[t - 16]) << kHeat[i].activity << t;
    }
  // This workbook's own heavy-activity figure at 19 °C.
  s.range("F29").setValue("重度活动(工厂重度劳动)");
  s.range("I29").setValue("19");
  EXPECT_EQ(s.range("D29").number(), 347);
  EXPECT_EQ(s.range("M29").number(), 407.1);
}

TEST(BuildingLoadPeople, DefaultsAndMisses) {
  testsupport::HeadlessProgram h;
  Sheet s = h.program().form<aridex::Form7>().OLE1.object().sheet(1);
  for (auto [cell, v] : {std::pair{"D29", 89.0}, {"A29", 89.0}, {"K29", 133.7}, {"M29", 133.7}, {"C29", 1.0}})
    EXPECT_EQ(s.range(cell).number(), v) << cell;
  s.range("F29").setValue("静坐（剧场）");  // full-width parentheses are not the key
  EXPECT_EQ(s.range("D29").text(), "#N/A");
  EXPECT_EQ(s.range("M29").text(), "#N/A");
  s.range("F29").setValue("静坐(剧场)");
  s.range("I29").setValue("29");
  EXPECT_EQ(s.range("K29").text(), "#N/A");
  s.range("I29").setValue("16.5");
  EXPECT_EQ(s.range("K29").text(), "#N/A");
  s.range("I29").setValue("16");
  EXPECT_EQ(s.range("D29").number(), 26);
  EXPECT_EQ(s.range("M29").number(), 116.3);
}

}  // namespace
}  // namespace workbooks
