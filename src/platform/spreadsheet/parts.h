#pragma once
// The package's catalogue of parts: the content types
// ([Content_Types].xml), the relationships of the workbook part, and the
// list of the sheets in the document's extended properties
// (docProps/app.xml), each with whether it changed since it was read; and
// the names of parts and the targets of relationships. Nothing here is seen
// outside src/platform/spreadsheet.

#include <pugixml.hpp>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/zip/package.h"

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

// The sheets as the list in the document properties names them: their
// names in order, and the relationship ids of the workbook part's sheet
// entries in order.
struct SheetList {
  std::vector<std::string> names, relIds;
};

class PartCatalogue {
 public:
  explicit PartCatalogue(zip::LazyPackage& package) : pkg(package) {}
  PartCatalogue(const PartCatalogue&) = delete;
  PartCatalogue& operator=(const PartCatalogue&) = delete;

  // Read at open: the content types, the relationships of the workbook
  // part (from the part `relsPart`), each false when it does not parse; and
  // the part of the document's extended properties ("" for none).
  bool readContentTypes(const std::string* bytes);
  bool readRelationships(std::string relsPart, const std::string* bytes);
  void setPropertiesPart(std::string part) { appPart = std::move(part); }

  // The relationships of the workbook part, to be read, and their part.
  pugi::xml_object_range<pugi::xml_named_node_iterator> relationships() const {
    return rels.child("Relationships").children("Relationship");
  }
  const std::string& relationshipsPart() const { return relsPart; }
  // A relationship added; its id.
  std::string addRelationship(const char* type, const std::string& target);
  // The relationship of that id leaves; the relationships are written anew.
  void removeRelationship(std::string_view id);

  // The content type an override gives the part; nullopt for none.
  std::optional<std::string> overrideType(std::string_view part);
  void addOverride(const std::string& part, const std::string& type);
  void removeOverride(const std::string& part);

  // The list of the sheets in the document's extended properties
  // (docProps/app.xml) follows every change of them: before the first
  // change since the last save the label the list gives each kind of sheet
  // is noted (sheetListChanging, with the sheets as they were), and the
  // save writes the list anew after a change (writeSheetList, with the
  // sheets as they are).
  void sheetListChanging(const SheetList& sheets);
  void writeSheetList(const SheetList& sheets);

  // A name for a new part like `like` that no part and no sheet (whose part
  // may be missing; `sheetParts`, their parts) has.
  std::string uniquePartName(const std::string& like, const std::vector<std::string>& sheetParts);
  // A copy of a part and of the parts it relates to, under new names (those
  // of parts copied before in `done`); the name of the copy.
  std::string clonePart(const std::string& part, std::map<std::string, std::string>& done,
                        const std::vector<std::string>& sheetParts);
  // The calculation chain leaves the package, with its relationship from
  // the workbook part `wbPart` and its content type.
  void removeCalcChain(const std::string& wbPart);
  // The relationships and the content types written to the package where
  // they changed.
  void flush();

 private:
  pugi::xml_node findOverride(std::string_view part);

  zip::LazyPackage& pkg;
  pugi::xml_document ct;  // the content types
  bool ctDirty = false;
  // The relationships of the workbook part.
  std::string relsPart;
  pugi::xml_document rels;
  bool relsDirty = false;
  std::string appPart;
  bool sheetListChanged = false;
  std::map<std::string, std::string> sheetGroupLabels;  // relationship type -> label
};

}  // namespace platform::xlsx
