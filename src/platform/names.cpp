#include "platform/names.h"

#include <cctype>

#include "forms/text.h"

namespace platform {

bool acceptableName(std::string_view name, bool worksheet) {
  if (forms::trim(name).empty()) return false;
  if (name.find("..") != std::string_view::npos) return false;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F) return false;
    if (std::string_view("\\/:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos) return false;
    if (worksheet && (c == '[' || c == ']')) return false;
  }
  return !(worksheet && forms::charCount(name) > 31);
}

bool sameSheetName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x < 0x80 && y < 0x80 ? std::tolower(x) != std::tolower(y) : x != y) return false;
  }
  return true;
}

}  // namespace platform
