#pragma once
// Case-insensitive text, as spreadsheet programs compare texts: every
// character by Unicode's simple case folding, so "É" matches "é" and "Σ"
// matches "ς".

#include <string>
#include <string_view>

namespace platform::xlsx {

// The text with each character folded (UTF-8 in and out; bytes that are
// no well-formed UTF-8 stay as they are).
std::string foldCase(std::string_view text);

}  // namespace platform::xlsx
