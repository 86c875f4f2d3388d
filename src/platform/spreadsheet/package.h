#pragma once
// The zip package of an office file: its parts in their stored order.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::xlsx {

struct Package {
  std::vector<std::pair<std::string, std::string>> parts;  // name (no leading "/"), bytes

  // Part names compare without regard to ASCII case, as package names do.
  const std::string* find(std::string_view name) const;
  std::string* find(std::string_view name);
  void set(const std::string& name, std::string bytes);
  bool remove(std::string_view name);
};

// Reads a zip package; false when the bytes are no readable zip file or it
// holds more than a workbook plausibly can (entries or inflated size).
bool readPackage(std::string_view bytes, Package& out);
// The package as a zip file (parts deflated, or stored with compress off);
// nothing on a library failure.
std::optional<std::string> writePackage(const Package& p, bool compress = true);

}  // namespace platform::xlsx
