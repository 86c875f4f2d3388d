// The part catalogue on its own: relationships and content types added and
// removed and written back only when they changed, the calculation chain
// dropped, names for new parts, parts cloned with what they relate to, and
// the list of the sheets in the document properties.

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/spreadsheet/parts.h"
#include "platform/zip/package.h"
#include "spreadsheet_parts_fixture.h"

namespace {

using platform::xlsx::PartCatalogue;
using platform::xlsx::SheetList;
using platform::zip::LazyPackage;

const char* const kTypes = "[Content_Types].xml";
const char* const kRels = "xl/_rels/workbook.xml.rels";
const char* const kSheetCt = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";

std::vector<std::string> relationshipIds(const PartCatalogue& parts) {
  std::vector<std::string> ids;
  for (auto r : parts.relationships()) ids.push_back(r.attribute("Id").value());
  return ids;
}

// A relationship's target as the part it names: relative to the folder
// of the part that holds it, or from the root when it starts with "/",
// with "." and ".." segments and doubled slashes taken out.
TEST(PartNames, ARelationshipTargetNamesThePartAsTheFolderOfItsSourceReadsIt) {
  const struct {
    const char *source, *target, *part;
  } cases[] = {
      {"xl/workbook.xml", "worksheets/sheet1.xml", "xl/worksheets/sheet1.xml"},
      {"xl/worksheets/sheet1.xml", "../drawings/drawing1.xml", "xl/drawings/drawing1.xml"},
      {"xl/worksheets/sheet1.xml", "/xl/media/image1.png", "xl/media/image1.png"},
      {"xl/worksheets/sheet1.xml", "./.././/charts//chart1.xml", "xl/charts/chart1.xml"},
      {"xl/a.xml", "../../../../b.xml", "b.xml"},
      {"workbook.xml", "sheet.xml", "sheet.xml"},
      {"xl/workbook.xml", "", "xl"},
      {"xl/workbook.xml", "/", ""},
      {"xl/workbook.xml", "..", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::xlsx::detail::resolveTarget(c.source, c.target), c.part) << c.source << " " << c.target;
}

// The relationships of a part lie in the _rels folder beside it, under
// its file name with ".rels" after it (those of the package itself, the
// part without a name, in _rels/.rels).
TEST(PartNames, TheRelationshipsOfAPartLieInTheRelsFolderBesideIt) {
  const struct {
    const char *part, *rels;
  } cases[] = {
      {"xl/workbook.xml", "xl/_rels/workbook.xml.rels"},
      {"xl/worksheets/sheet1.xml", "xl/worksheets/_rels/sheet1.xml.rels"},
      {"workbook.xml", "_rels/workbook.xml.rels"},
      {"", "_rels/.rels"},
      {"xl/", "xl/_rels/.rels"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::xlsx::detail::relsPartOf(c.part), c.rels) << c.part;
}

TEST(PartCatalogue, KeepsRelationshipsAndContentTypesAndWritesThemOnlyWhenChanged) {
  LazyPackage pkg;
  PartCatalogue parts(pkg);
  partsfixture::openCatalogue(pkg, parts);
  EXPECT_EQ(parts.relationshipsPart(), kRels);
  EXPECT_EQ(relationshipIds(parts), (std::vector<std::string>{"rId1", "rId2", "rId4"}));
  // Part names compare without regard to case.
  EXPECT_EQ(parts.overrideType("XL/Worksheets/Sheet1.xml"), kSheetCt);
  EXPECT_EQ(parts.overrideType("xl/worksheets/sheet2.xml"), std::nullopt);
  const std::string types = *pkg.find(kTypes), rels = *pkg.find(kRels);
  parts.addOverride("xl/worksheets/sheet1.xml", "text/plain");  // there is one already: nothing changes
  parts.flush();
  EXPECT_EQ(*pkg.find(kTypes), types);
  EXPECT_EQ(*pkg.find(kRels), rels);

  // The first free id.
  EXPECT_EQ(parts.addRelationship("urn:sheet", "worksheets/sheet2.xml"), "rId3");
  EXPECT_EQ(parts.addRelationship("urn:sheet", "worksheets/sheet3.xml"), "rId5");
  parts.removeRelationship("rId2");
  parts.addOverride("xl/worksheets/sheet2.xml", kSheetCt);
  parts.removeOverride("xl/drawings/drawing1.xml");
  parts.flush();
  pugi::xml_document written;
  partsfixture::parse(pkg, kRels, written);
  std::vector<std::string> ids;
  for (auto r : written.child("Relationships").children("Relationship"))
    ids.push_back(std::string(r.attribute("Id").value()) + " " + r.attribute("Target").value());
  EXPECT_EQ(ids, (std::vector<std::string>{"rId1 worksheets/sheet1.xml", "rId4 calcChain.xml",
                                           "rId3 worksheets/sheet2.xml", "rId5 worksheets/sheet3.xml"}));
  partsfixture::parse(pkg, kTypes, written);
  EXPECT_TRUE(written.select_node("//Override[@PartName='/xl/worksheets/sheet2.xml']"));
  EXPECT_FALSE(written.select_node("//Override[@PartName='/xl/drawings/drawing1.xml']"));
}

TEST(PartCatalogue, TheCalculationChainLeavesWithItsRelationshipAndContentType) {
  LazyPackage pkg;
  PartCatalogue parts(pkg);
  partsfixture::openCatalogue(pkg, parts);
  parts.removeCalcChain("xl/workbook.xml");
  parts.flush();
  EXPECT_FALSE(pkg.contains("xl/calcChain.xml"));
  EXPECT_EQ(relationshipIds(parts), (std::vector<std::string>{"rId1", "rId2"}));
  EXPECT_EQ(parts.overrideType("xl/calcChain.xml"), std::nullopt);
  pugi::xml_document written;
  partsfixture::parse(pkg, kTypes, written);
  EXPECT_FALSE(written.select_node("//Override[@PartName='/xl/calcChain.xml']"));
}

TEST(PartCatalogue, NamesNewPartsAndClonesAPartWithWhatItRelatesTo) {
  LazyPackage pkg;
  PartCatalogue parts(pkg);
  partsfixture::openCatalogue(pkg, parts,
                              {{"xl/worksheets/sheet2.xml", "<worksheet/>"},
                               {"xl/drawings/drawing1.xml", "<wsDr/>"},
                               {"xl/drawings/_rels/drawing1.xml.rels", partsfixture::file("drawing1.xml.rels")},
                               {"xl/charts/chart1.xml", "<chartSpace/>"},
                               {"xl/charts/chart2.xml", "<chartSpace/>"},
                               {"xl/media/image1.png", "png"}});
  // A sheet whose part is missing holds its name all the same.
  EXPECT_EQ(parts.uniquePartName("xl/worksheets/sheet1.xml", {"xl/worksheets/Sheet3.xml"}), "xl/worksheets/sheet4.xml");
  EXPECT_EQ(parts.uniquePartName("xl/worksheets/sheet1.xml", {}), "xl/worksheets/sheet3.xml");

  std::map<std::string, std::string> done;
  const std::string copy = parts.clonePart("xl/drawings/drawing1.xml", done, {});
  EXPECT_EQ(copy, "xl/drawings/drawing2.xml");
  EXPECT_EQ(*pkg.find(copy), "<wsDr/>");
  EXPECT_EQ(done, (std::map<std::string, std::string>{{"xl/drawings/drawing1.xml", "xl/drawings/drawing2.xml"},
                                                      {"xl/charts/chart1.xml", "xl/charts/chart3.xml"}}));
  EXPECT_EQ(*pkg.find("xl/charts/chart3.xml"), "<chartSpace/>");
  EXPECT_EQ(parts.overrideType("xl/drawings/drawing2.xml"), parts.overrideType("xl/drawings/drawing1.xml"));
  EXPECT_EQ(parts.overrideType("xl/charts/chart3.xml"), parts.overrideType("xl/charts/chart1.xml"));
  // The copy relates to the chart's copy; the picture and the link are shared.
  pugi::xml_document rels;
  partsfixture::parse(pkg, "xl/drawings/_rels/drawing2.xml.rels", rels);
  std::vector<std::string> targets;
  for (auto r : rels.child("Relationships").children("Relationship")) targets.push_back(r.attribute("Target").value());
  EXPECT_EQ(targets, (std::vector<std::string>{"../charts/chart3.xml", "../media/image1.png", "https://example.org/"}));
  // A part cloned before is not cloned again.
  EXPECT_EQ(parts.clonePart("xl/charts/chart1.xml", done, {}), "xl/charts/chart3.xml");
  EXPECT_FALSE(pkg.contains("xl/charts/chart4.xml"));
}

TEST(PartCatalogue, TheSheetListFollowsTheSheetsUnderTheLabelsTheFileGaveThem) {
  const std::string app = partsfixture::file("app.xml");
  LazyPackage pkg;
  PartCatalogue parts(pkg);
  partsfixture::openCatalogue(pkg, parts, {{"docProps/app.xml", app}});
  parts.setPropertiesPart("docProps/app.xml");
  const SheetList before{{"方案1", "风量图"}, {"rId1", "rId2"}};
  const SheetList after{{"方案1", "风量图", "方案1 (2)"}, {"rId1", "rId2", "rId5"}};
  parts.writeSheetList(after);  // no change announced: nothing written
  EXPECT_EQ(*pkg.find("docProps/app.xml"), app);

  parts.sheetListChanging(before);
  parts.sheetListChanging(after);  // only the first since the save counts
  parts.writeSheetList(after);
  pugi::xml_document doc;
  partsfixture::parse(pkg, "docProps/app.xml", doc);
  std::vector<std::string> heads, titles;
  for (auto v : doc.select_nodes("//HeadingPairs/vt:vector/vt:variant/*")) heads.push_back(v.node().text().get());
  for (auto t : doc.select_nodes("//TitlesOfParts/vt:vector/vt:lpstr")) titles.push_back(t.node().text().get());
  // The new relationship rId5 is not in the fixture's list: a worksheet.
  EXPECT_EQ(heads, (std::vector<std::string>{"工作表", "2", "图表", "1"}));
  EXPECT_EQ(titles, (std::vector<std::string>{"方案1", "方案1 (2)", "风量图"}));
  EXPECT_STREQ(doc.select_node("//TitlesOfParts/vt:vector").node().attribute("size").value(), "3");

  // Written once; the next change since the save is noted anew.
  const std::string written = *pkg.find("docProps/app.xml");
  parts.writeSheetList(before);
  EXPECT_EQ(*pkg.find("docProps/app.xml"), written);
}

}  // namespace
