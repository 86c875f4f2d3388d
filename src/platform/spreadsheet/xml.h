#pragma once
// The XML of the package's parts as the workbook layer reads and writes
// it: parsing and serializing a part, the prefix of its main namespace,
// numbers and texts as the parts store them, and walking a part without
// recursion. Nothing here is seen outside src/platform/spreadsheet.

#include <pugixml.hpp>

#include <string>
#include <string_view>

namespace platform::xlsx {

// The prefix ("" or "x:") under which a part's document element writes its
// main namespace.
std::string prefixOf(const pugi::xml_node& root);

namespace detail {

inline constexpr unsigned kParse = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata;

bool endsWith(std::string_view s, std::string_view t);
bool parseXml(pugi::xml_document& doc, const std::string* bytes);
std::string serialize(const pugi::xml_document& doc);

// Numbers as the file stores them: the shortest text that reads back as
// the same double.
std::string storedNumber(double x);
bool readNumber(std::string_view s, double& x);

// "_x000D_" escapes of stored strings.
std::string unescapeText(std::string_view s);
std::string escapeText(std::string_view s);
// The text of a string item: its <t>, or the <t> of its runs (phonetic
// readings left out).
std::string itemText(pugi::xml_node si, const std::string& pfx);
// The same appended to `out`, the element names given with their prefix.
void appendItemText(pugi::xml_node si, const char* t, const char* r, std::string& out);
void setTextNode(pugi::xml_node t, std::string_view text);

struct Lower {
  std::string operator()(std::string_view s) const {
    std::string r(s);
    for (auto& c : r)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return r;
  }
};

// The node after `n` in document order below `root`, without recursion (a
// part may nest deeper than a stack allows): its first child when `into`,
// else what follows it and its children; null at the end.
inline pugi::xml_node nextBelow(pugi::xml_node n, pugi::xml_node root, bool into = true) {
  if (into && n.first_child()) return n.first_child();
  while (n != root && !n.next_sibling()) n = n.parent();
  return n == root ? pugi::xml_node() : n.next_sibling();
}

}  // namespace detail

}  // namespace platform::xlsx
