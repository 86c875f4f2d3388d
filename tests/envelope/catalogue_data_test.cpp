// The catalogue row data as the pages carry it, and the drawn table
// pictures: every marker lies inside its own line of the picture, and no
// rule runs through a head.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <tuple>
#include <vector>
#include <set>
#include <string>

#include "envelope/CatalogueData.h"
#include "forms/text.h"
#include "support/peers.h"
#include "support/table_rules.h"

using namespace aridex;

namespace {

const ConstructionLine* line(const char* file, const std::string& marker) {
  for (const ConstructionLine& l : constructionLines(file))
    if (l.marker == marker) return &l;
  return nullptr;
}

TEST(CatalogueData, EveryPageHasItsLinesWithUniqueMarkersInScreenOrder) {
  struct Page {
    const char* file;
    std::size_t lines;
    double firstTop, lastTop;
  };
  for (const Page& p : {Page{"wall_page1.tsv", 243, 195, 87000}, Page{"wall_page2.tsv", 92, 60, 31020},
                        Page{"roof_page1.tsv", 204, 10, 55880}, Page{"roof_page2.tsv", 136, 10, 40080}}) {
    SCOPED_TRACE(p.file);
    const auto& rows = constructionLines(p.file);
    ASSERT_EQ(rows.size(), p.lines);
    EXPECT_EQ(rows.front().top, p.firstTop);
    EXPECT_EQ(rows.back().top, p.lastTop);
    std::set<std::string> names;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_TRUE(names.insert(rows[i].marker).second) << rows[i].marker;
      EXPECT_EQ(rows[i].seq, static_cast<int>(i + 1));
      if (i > 0) {
        EXPECT_GT(rows[i].top, rows[i - 1].top) << rows[i].marker;
      }
      EXPECT_GE(rows[i].type, 1);
      EXPECT_LE(rows[i].type, 6);
      EXPECT_GT(rows[i].h, 0);
      EXPECT_LE(rows[i].h, 32767);
      // No K carries more decimals than its format prints.
      EXPECT_EQ(forms::val(forms::format(rows[i].k, rows[i].kFormat)), rows[i].k) << rows[i].marker;
    }
    // Markers are Image1 … ImageN, each once (wall page 1 skips some numbers).
    EXPECT_TRUE(names.count("Image1"));
  }
  const auto& materials = materialLines();
  ASSERT_EQ(materials.size(), 109u);
  std::set<std::string> names;
  for (std::size_t i = 0; i < materials.size(); ++i) {
    EXPECT_TRUE(names.insert(materials[i].marker).second);
    EXPECT_EQ(materials[i].row, static_cast<int>(i + 1));
    if (i > 0) {
      EXPECT_GT(materials[i].top, materials[i - 1].top);
    }
  }
  for (const char* narrow : {"Image14", "Image15", "Image58", "Image71", "Image72"})
    for (const MaterialLine& m : materials)
      if (m.marker == narrow) {
        EXPECT_EQ(m.left, 13305) << narrow;
      }
}

TEST(CatalogueData, SpotLinesHandTheCataloguesValues) {
  struct Spot {
    const char* file;
    const char* marker;
    int seq;
    double k;
    const char* format;
    int type, h;
  };
  const Spot spots[] = {
      {"wall_page1.tsv", "Image1", 1, 2.05, "0.00", 3, 2737},
      {"wall_page1.tsv", "Image12", 5, 1.5, "0.00", 2, 4928},
      {"wall_page1.tsv", "Image4", 13, 0.37, "0.00", 1, 8025},
      {"wall_page1.tsv", "Image17", 27, 2.79, "0.00", 2, 23682},
      {"wall_page1.tsv", "Image122", 120, 0.62, "0.00", 1, 5385},  // kept as printed
      {"wall_page1.tsv", "Image209", 207, 3.58, "0.00", 6, 7733},
      {"wall_page1.tsv", "Image211", 209, 2.91, "0.00", 4, 14062},  // the printed type
      {"wall_page1.tsv", "Image214", 212, 2.27, "0.00", 2, 23556},  // the printed type
      {"wall_page1.tsv", "Image246", 243, 0.53, "0.00", 3, 3605},
      {"wall_page2.tsv", "Image1", 1, 1.4, "0.00", 6, 3538},
      {"wall_page2.tsv", "Image56", 56, 2.21, "0.00", 2, 27794},
      {"wall_page2.tsv", "Image60", 60, 0.793, "0.000", 2, 20000},
      {"wall_page2.tsv", "Image71", 71, 0.9, "0.00", 2, 102},
      {"roof_page1.tsv", "Image1", 1, 1.86, "0.00", 6, 13916},
      {"roof_page1.tsv", "Image28", 11, 0.8, "0.00", 5, 14896},
      {"roof_page1.tsv", "Image120", 120, 0.48, "0.00", 4, 19125},
      {"roof_page1.tsv", "Image204", 204, 0.42, "0.00", 1, 28766},  // kept as printed
      {"roof_page2.tsv", "Image1", 1, 1.07, "0.00", 4, 15361},
      {"roof_page2.tsv", "Image6", 6, 0.5, "0.00", 3, 16016},
      {"roof_page2.tsv", "Image33", 33, 1, "0.00", 3, 16416},
      {"roof_page2.tsv", "Image80", 80, 0.96, "0.00", 2, 21489},
      {"roof_page2.tsv", "Image118", 118, 0.75, "0.00", 1, 26485},
      {"roof_page2.tsv", "Image136", 136, 0.33, "0.00", 1, 5466},
  };
  for (const Spot& s : spots) {
    SCOPED_TRACE(std::string(s.file) + " " + s.marker);
    const ConstructionLine* l = line(s.file, s.marker);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->seq, s.seq);
    EXPECT_EQ(l->k, s.k);
    EXPECT_EQ(l->kFormat, s.format);
    EXPECT_EQ(l->type, s.type);
    EXPECT_EQ(l->h, s.h);
  }
  // The sandwich panels of wall page 2 are the only three-decimal lines.
  for (const ConstructionLine& l : constructionLines("wall_page2.tsv"))
    EXPECT_EQ(l.kFormat, l.seq >= 60 && l.seq <= 70 ? "0.000" : "0.00") << l.seq;
  // The inner walls and the floors hand type 1.
  for (const ConstructionLine& l : constructionLines("wall_page2.tsv"))
    if (l.seq >= 79) {
      EXPECT_EQ(l.type, 1);
    }
  for (const ConstructionLine& l : constructionLines("roof_page2.tsv"))
    if (l.seq >= 121) {
      EXPECT_EQ(l.type, 1);
    }
  // Roof page 1 block starts: a pitch of 270 twips reproduces them.
  const auto& roof = constructionLines("roof_page1.tsv");
  for (auto [seq, top] : {std::pair{33, 8670}, {65, 17320}, {81, 21650}, {97, 26010}, {113, 31275},
                          {145, 39930}, {165, 45330}, {185, 50740}})
    EXPECT_EQ(roof[static_cast<std::size_t>(seq - 1)].top, top) << seq;
}

TEST(CatalogueData, SpotMaterialRows) {
  struct Spot {
    int row;
    const char* marker;
    const char* name;
    double density, conductivity, storage, heat;
    const char* permeability;
  };
  const Spot spots[] = {
      {1, "Image1", "钢筋混凝土", 2500, 1.74, 17.2, 0.92, "0.0000158"},
      {21, "Image40", "火山灰渣、沙、水泥混凝土", 1700, 0.57, 6.3, 0.57, "0.0000395"},
      {38, "Image47", "矿棉、岩棉、玻璃棉板", 80, 0.05, 0.59, 1.22, "不防水"},
      {43, "Image52", "矿棉、岩棉、玻璃棉松散料", 140, 0.045, 0.51, 0.84, "0.000488"},  // kept as printed
      {57, "Image57", "泡沫石灰", 300, 0.116, 1.7, 1.05, "不确定"},
      {77, "Image77", "粉煤灰", 1000, 0.23, 3.93, 0.92, "--"},
      {84, "Image84", "膨胀珍珠岩", 80, 0.058, 0.63, 0.17, "不防水"},  // kept as printed
      {104, "Image104", "紫铜", 8500, 407, 324, 0.42, "防水"},
      {109, "Image109", "空气层", 1.2, 0.0252, 0.01, 1.01, "不防水"},
  };
  const auto& rows = materialLines();
  for (const Spot& s : spots) {
    SCOPED_TRACE(s.row);
    const MaterialLine& m = rows[static_cast<std::size_t>(s.row - 1)];
    EXPECT_EQ(m.marker, s.marker);
    EXPECT_EQ(m.name, s.name);
    EXPECT_EQ(m.density, s.density);
    EXPECT_EQ(m.conductivity, s.conductivity);
    EXPECT_EQ(m.storage, s.storage);
    EXPECT_EQ(m.specificHeat, s.heat);
    EXPECT_EQ(m.permeability, s.permeability);
  }
  // The words of the permeability column.
  std::set<int> waterproof, open, unknown, dashes;
  for (const MaterialLine& m : rows) {
    if (m.permeability == "防水") waterproof.insert(m.row);
    if (m.permeability == "不防水") open.insert(m.row);
    if (m.permeability == "不确定") unknown.insert(m.row);
    if (m.permeability == "--") dashes.insert(m.row);
  }
  EXPECT_EQ(waterproof, (std::set<int>{51, 54, 55, 88, 89, 90, 91, 92, 102, 103, 104, 105, 106, 107, 108}));
  EXPECT_EQ(open, (std::set<int>{38, 40, 42, 44, 80, 81, 82, 83, 84, 86, 87, 93, 109}));
  EXPECT_EQ(unknown, (std::set<int>{57, 58}));
  EXPECT_EQ(dashes, (std::set<int>{77}));
}

// In the table picture a black rule crosses the per-line column x at every
// boundary between two lines: no rule may cross a marker's 17 pixel rows,
// and one must lie between any two markers.
void markersInsideTheirLines(const char* picture, int width, int height, int x,
                             const std::vector<double>& tops) {
  SCOPED_TRACE(picture);
  forms::PicturePtr pic = testsupport::drawnPicture(std::filesystem::path(ARIDEX_PICTURES_DIR) / "pictures" / picture);
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->width, width);
  EXPECT_EQ(pic->height, height);
  // A rule pixel is dark (the pictures are JPEG: near black, not exactly).
  auto rule = [&](int y) {
    const std::uint32_t c = pic->pixel(x, y);
    return ((c >> 16) & 0xFF) < 96 && ((c >> 8) & 0xFF) < 96 && (c & 0xFF) < 96;
  };
  for (std::size_t i = 0; i < tops.size(); ++i) {
    const int y0 = static_cast<int>(std::ceil(tops[i] / 15)), y1 = static_cast<int>(std::floor(tops[i] / 15)) + 17;
    EXPECT_LE(y1, height) << "marker " << i + 1;
    for (int y = y0; y < y1; ++y) EXPECT_FALSE(rule(y)) << "marker " << i + 1 << " y " << y;
    if (i + 1 < tops.size()) {
      bool between = false;
      for (int y = y1; y <= static_cast<int>(std::ceil(tops[i + 1] / 15)); ++y) between = between || rule(y);
      EXPECT_TRUE(between) << "markers " << i + 1 << " and " << i + 2 << " share a line";
    }
  }
}

TEST(CatalogueData, EveryMarkerLiesInsideItsOwnLineOfThePicture) {
  struct Page {
    const char* file;
    const char* picture;
    int height;
  };
  for (const Page& p : {Page{"wall_page1.tsv", "catalogue-wall1.jpg", 5819},
                        Page{"wall_page2.tsv", "catalogue-wall2.jpg", 2094},
                        Page{"roof_page1.tsv", "catalogue-roof1.jpg", 3743},
                        Page{"roof_page2.tsv", "catalogue-roof2.jpg", 2739}}) {
    std::vector<double> tops;
    for (const ConstructionLine& l : constructionLines(p.file)) tops.push_back(l.top);
    // x 1047: the left edge of the type column, a rule on every line.
    markersInsideTheirLines(p.picture, 1119, p.height, 1047, tops);
  }
  std::vector<double> tops;
  for (const MaterialLine& m : materialLines()) tops.push_back(m.top);
  markersInsideTheirLines("catalogue-materials.jpg", 903, 2395, 784, tops);
  for (auto [name, w, h] : {std::tuple{"catalogue-heading.png", 1119, 67},
                            {"catalogue-material-heading.png", 903, 37}, {"catalogue-marker.png", 15, 17}}) {
    forms::PicturePtr pic = testsupport::drawnPicture(std::filesystem::path(ARIDEX_PICTURES_DIR) / "pictures" / name);
    ASSERT_TRUE(pic) << name;
    EXPECT_EQ(pic->width, w);
    EXPECT_EQ(pic->height, h);
  }
}

// The heading strip of the wall and roof pages: twelve heads, 材料 and 厚度
// under the shared head "保温厚(mm) l"; no rule may run through any of them.
TEST(CatalogueData, NoRuleRunsThroughAHeadOfTheConstructionPages) {
  forms::PicturePtr pic =
      testsupport::drawnPicture(std::filesystem::path(ARIDEX_PICTURES_DIR) / "pictures" / "catalogue-heading.png");
  ASSERT_TRUE(pic);
  const int xs[] = {0, 77, 231, 375, 464, 553, 642, 731, 803, 875, 947, 1046, 1118};
  std::vector<testsupport::TableCell> heads = {{xs[4], 0, xs[6], 33}, {xs[4], 33, xs[5], 66}, {xs[5], 33, xs[6], 66}};
  for (int c = 0; c < 12; ++c)
    if (c != 4 && c != 5) heads.push_back({xs[c], 0, xs[c + 1], 66});
  for (const testsupport::TableCell& h : heads)
    EXPECT_EQ(testsupport::ruleThrough(*pic, h), "") << "head at x " << h.x0 << ".." << h.x1 << ", y " << h.y0;
}

}  // namespace
