#pragma once
// The workbook's style sheet (xl/styles.xml) as far as cell number formats
// go: the part of an open workbook (StyleSheet), and the cell format that
// equals a given one except for its number format. Everything else of the
// style sheet (fonts, fills, borders, named styles, other formats) stays as
// it is.

#include <pugixml.hpp>

#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace platform::zip {
class LazyPackage;
}  // namespace platform::zip

namespace platform::xlsx {

class PartCatalogue;

// The style sheet of an open workbook, read when a number format is first
// set.
class StyleSheet {
 public:
  explicit StyleSheet(zip::LazyPackage& package) : pkg(package) {}
  StyleSheet(const StyleSheet&) = delete;
  StyleSheet& operator=(const StyleSheet&) = delete;

  // The style sheet lies in that part ("" for a workbook without one).
  void open(std::string name) { part = std::move(name); }
  // The style sheet read, or made when the workbook has none (beside its
  // workbook part `wbPart`, entered in the catalogue); false when the
  // workbook's own cannot be read (tooLargeToLoad() tells one too large to
  // be read whole from a damaged one).
  bool load(const std::string& wbPart, PartCatalogue& parts);
  bool tooLargeToLoad() const { return tooLarge; }
  // The cell format equal to `cellXf` but for the number format `code`
  // ("" for the general format), as styles::withNumberFormat finds or adds
  // it; -1 when the document is no style sheet. The style sheet is loaded
  // (load() came first).
  int withNumberFormat(int cellXf, std::string_view code);
  // The style sheet written to the package when it changed.
  void flush();

 private:
  zip::LazyPackage& pkg;
  std::string part;  // "" for a workbook without one
  pugi::xml_document doc;
  bool loaded = false, dirty = false;
  // The style sheet is too large to be read whole (tooLargeToParse).
  bool tooLarge = false;
  // The cell format a number format code makes of a cell format, as found
  // once (the style sheet changes only by adding formats).
  std::map<std::pair<int, std::string>, int> numberFormats;
};

}  // namespace platform::xlsx

namespace platform::xlsx::styles {

// A style sheet with the one default cell format, for a workbook without one.
std::string emptyStyleSheet();

// The index of the cell format (cellXfs) equal to format `xf` with the
// number format `code` ("0.0"): an existing one when there is one, otherwise
// appended. A built-in code takes its built-in id; another code is taken from
// the sheet's own number formats or added to them. An `xf` outside the list
// counts as the default format 0. -1 when the document is no style sheet.
int withNumberFormat(pugi::xml_document& doc, int xf, std::string_view code);

}  // namespace platform::xlsx::styles
