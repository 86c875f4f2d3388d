#pragma once
// What plainElements and rowKeysFromText make of a run's text, against the
// parser (the tests and the fuzz target fuzz_spreadsheet_rows): where
// plainElements takes a text, the parser takes it too, with the same
// elements at the top (all of the wanted name) and directly in them,
// beginning where it says, and every attribute value exactAttribute reads
// is the parser's; where rowKeysFromText reads the numbers and the used
// columns of the rows, numberRow changes none of the parsed rows and gives
// the same numbers, and rowColumns the same columns.

#include <pugixml.hpp>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/spreadsheet/partreader.h"
#include "platform/spreadsheet/sheet.h"

namespace plainruns {

inline constexpr unsigned kRunParse =
    pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata | pugi::parse_fragment;

inline std::string printed(pugi::xml_node n) {
  std::ostringstream os;
  n.print(os, "", pugi::format_raw);
  return os.str();
}

struct Verdict {
  bool taken = false;        // plainElements took the text / rowKeysFromText read it
  std::string disagreement;  // with the parser; empty when there is none
};

inline Verdict elementsAgainstParser(const std::string& text, const std::string& wanted) {
  using platform::xlsx::PlainElement;
  Verdict v;
  std::vector<PlainElement> run;
  if (!platform::xlsx::plainElements(text, wanted, run)) return v;
  v.taken = true;
  std::string copy = text;
  pugi::xml_document doc;
  if (!doc.load_buffer_inplace(copy.data(), copy.size(), kRunParse, pugi::encoding_utf8)) {
    v.disagreement = "the parser refuses it";
    return v;
  }
  std::vector<std::pair<PlainElement, pugi::xml_node>> parsed;
  auto add = [&](pugi::xml_node e, bool top) {
    parsed.push_back({{static_cast<std::size_t>(e.name() - copy.data() - 1), e.name(), {}, {}, top}, e});
  };
  for (pugi::xml_node n : doc.children()) {
    if (n.type() == pugi::node_pcdata && std::string_view(n.value()).find_first_not_of(" \t\r\n") == std::string::npos)
      continue;
    if (n.type() != pugi::node_element || n.name() != wanted) {
      v.disagreement = "at the top: " + printed(n);
      return v;
    }
    add(n, true);
    for (pugi::xml_node c : n.children())
      if (c.type() == pugi::node_element) add(c, false);
  }
  if (run.size() != parsed.size()) {
    v.disagreement = std::to_string(run.size()) + " elements, the parser " + std::to_string(parsed.size());
    return v;
  }
  for (std::size_t i = 0; i < run.size(); ++i) {
    const auto& [expected, node] = parsed[i];
    if (run[i].begin != expected.begin || run[i].name != expected.name || run[i].top != expected.top) {
      v.disagreement = "element " + std::to_string(i) + ": " + std::string(run[i].name) + " at " +
                       std::to_string(run[i].begin) + ", the parser " + std::string(expected.name) + " at " +
                       std::to_string(expected.begin);
      return v;
    }
    for (pugi::xml_attribute a : node.attributes()) {
      if (node.attribute(a.name()) != a) continue;  // the parser's look-up gives the first of a name
      const std::optional<std::string_view> value = platform::xlsx::exactAttribute(run[i].attributes, a.name());
      if (value && *value != a.value()) {
        v.disagreement = std::string(a.name()) + "=" + std::string(*value) + ", the parser " + a.value();
        return v;
      }
    }
    // A name no attribute can have (names hold no blank).
    if (platform::xlsx::exactAttribute(run[i].attributes, "no name")) v.disagreement = "an attribute it lacks";
    // The r it took as it went, as exactAttribute reads it.
    const std::optional<std::string_view> r = platform::xlsx::exactAttribute(run[i].attributes, "r");
    if (run[i].hasR != r.has_value() || (r && run[i].r != *r))
      v.disagreement = "r=" + std::string(run[i].r) + " taken, " + std::string(r.value_or("none")) + " read";
  }
  return v;
}

inline Verdict rowsAgainstParser(const std::string& text, long previous) {
  using namespace platform::xlsx::detail;
  Verdict v;
  std::vector<platform::xlsx::PlainElement> run;
  std::vector<long> keys, parsedKeys;
  std::vector<std::uint64_t> summaries, parsedSummaries;
  if (!platform::xlsx::plainElements(text, "row", run) || !rowKeysFromText(run, previous, keys, summaries)) return v;
  v.taken = true;
  pugi::xml_document doc;
  if (!doc.load_buffer(text.data(), text.size(), kRunParse, pugi::encoding_utf8)) {
    v.disagreement = "the parser refuses it";
    return v;
  }
  for (pugi::xml_node row : doc.children("row")) {
    const std::string before = printed(row);
    previous = numberRow(row, static_cast<int>(previous));
    if (printed(row) != before) v.disagreement = "numbered anew: " + before;
    parsedKeys.push_back(previous);
    parsedSummaries.push_back(rowColumns(row, "c"));
  }
  if (v.disagreement.empty() && (keys != parsedKeys || summaries != parsedSummaries))
    v.disagreement = "other numbers or columns";
  return v;
}

}  // namespace plainruns
