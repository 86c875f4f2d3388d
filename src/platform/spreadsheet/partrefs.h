#pragma once
// References that the package holds outside the cells of its sheets, for
// the sheet edits (sheetedit.cpp). Nothing here is seen outside
// src/platform/spreadsheet.

#include <string_view>

namespace platform::xlsx::detail {

// Whether XML may hold a text (in lower case): the XML searched as a reader
// reads it, entity and character references resolved ("R&amp;D", "&#38;"),
// ASCII letters in lower case. For a part and a sheet mention
// (sheetMention): whether it may hold a formula naming that sheet. Markup
// is searched too, which at worst reads a part that did not need it.
bool xmlMayName(std::string_view xml, std::string_view mention);

}  // namespace platform::xlsx::detail
