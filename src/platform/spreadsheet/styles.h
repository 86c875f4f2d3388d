#pragma once
// The workbook's style sheet (xl/styles.xml) as far as cell number formats
// go: the cell format that equals a given one except for its number format.
// Everything else of the style sheet (fonts, fills, borders, named styles,
// other formats) stays as it is.

#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace platform::xlsx {

// The prefix ("" or "x:") under which a part's document element writes its
// main namespace.
std::string prefixOf(const pugi::xml_node& root);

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
