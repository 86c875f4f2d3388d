#pragma once
// Names that become files, folders or worksheets (project and scheme
// names, names read back from workbooks).

#include <string_view>

namespace platform {

// Acceptable as a file, folder or worksheet name: not empty or blanks only,
// no "..", no path separator, no character a file name cannot hold
// (\ / : * ? " < > |), no control character; a worksheet name also has no
// brackets and at most 31 characters.
bool acceptableName(std::string_view name, bool worksheet);

// Worksheet names compare whole, ASCII letters without regard to case.
bool sameSheetName(std::string_view a, std::string_view b);

}  // namespace platform
