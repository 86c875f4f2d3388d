#pragma once
// The package's catalogue of parts: the content types
// ([Content_Types].xml), the relationships of the workbook part, and the
// list of the sheets in the document's extended properties
// (docProps/app.xml), each with whether it changed since it was read; and
// the names of parts and the targets of relationships. Nothing here is seen
// outside src/platform/spreadsheet.

#include <pugixml.hpp>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/spreadsheet/package.h"
#include "platform/spreadsheet/xlsx.h"

namespace platform::xlsx {

namespace detail {

// Part names and relationship targets.
std::string folderOf(std::string_view part);
std::string relsPartOf(std::string_view part);
// A relationship target as a part name.
std::string resolveTarget(std::string_view sourcePart, std::string_view target);
// A part name relative to the folder of another part.
std::string relativeTarget(std::string_view sourcePart, std::string_view part);
// The "r:id" attribute of an element, whatever its prefix.
pugi::xml_attribute relIdAttribute(pugi::xml_node n);

}  // namespace detail

class PartCatalogue {
 public:
  explicit PartCatalogue(LazyPackage& pkg) : pkg(pkg) {}
  PartCatalogue(const PartCatalogue&) = delete;
  PartCatalogue& operator=(const PartCatalogue&) = delete;

  LazyPackage& pkg;
  pugi::xml_document ct;  // the content types
  bool ctDirty = false;
  // The relationships of the workbook part.
  std::string relsPart;
  pugi::xml_document rels;
  bool relsDirty = false;
  // The document's extended properties (docProps/app.xml), whose list of
  // the sheets follows every change of them: before the first change since
  // the last save the label the list gives each kind of sheet is noted
  // (sheetListChanging), and the save writes the list anew.
  std::string appPart;
  bool sheetListChanged = false;
  std::map<std::string, std::string> sheetGroupLabels;  // relationship type -> label
  void sheetListChanging(const WorkbookImpl& w);
  void writeSheetList(const WorkbookImpl& w);

  std::string addRelationship(const char* type, const std::string& target);
  pugi::xml_node findOverride(std::string_view part);
  void addOverride(const std::string& part, const std::string& type);
  void removeOverride(const std::string& part);
  // A name for a new part like `like` that no part and none of the sheets
  // (whose part may be missing) has.
  std::string uniquePartName(const std::string& like, const std::vector<const Worksheet::Impl*>& sheets);
  // A copy of a part and of the parts it relates to, under new names (those
  // of parts copied before in `done`); the name of the copy.
  std::string clonePart(const std::string& part, std::map<std::string, std::string>& done,
                        const std::vector<const Worksheet::Impl*>& sheets);
  // The calculation chain leaves the package, with its relationship from
  // the workbook part `wbPart` and its content type.
  void removeCalcChain(const std::string& wbPart);
  // The relationships and the content types written to the package where
  // they changed.
  void flush();
};

}  // namespace platform::xlsx
