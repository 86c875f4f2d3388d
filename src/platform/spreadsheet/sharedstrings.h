#pragma once
// The workbook's shared-string table (xl/sharedStrings.xml): the texts that
// cells of type "s" hold by their index. Nothing here is seen outside
// src/platform/spreadsheet.

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/spreadsheet/partreader.h"
#include "platform/zip/package.h"

namespace platform::xlsx {

class PartCatalogue;

class SharedStrings {
 public:
  explicit SharedStrings(zip::LazyPackage& package) : pkg(package) {}
  SharedStrings(const SharedStrings&) = delete;
  SharedStrings& operator=(const SharedStrings&) = delete;

  // The table lies in that part ("" for a workbook without one); a part
  // the package lacks is no table.
  void open(std::string part);

  // The text of a shared string; nullopt for an index the table lacks (or
  // a table that cannot be read that far).
  std::optional<std::string> text(double index);

  // The whole table with its index, as a write of a text needs it; false
  // when the table cannot be read (tooLargeToLoad() tells a table too large to
  // be read whole from a damaged one).
  bool load();
  bool tooLargeToLoad() const { return tooLarge; }

  // The index of a text in the table, added when new (the table is loaded:
  // load() came first). A workbook without a table gets one beside its
  // workbook part `wbPart`, entered in the catalogue.
  int add(std::string_view text, const std::string& wbPart, PartCatalogue& parts);

  // The table written to the package when it changed.
  void flush();

  // The workbook closes: the stream and the texts it kept let go.
  void close() { dropStream(); }

 private:
  // The stream and the texts it kept let go (the table is loaded, damaged
  // or closed).
  void dropStream() {
    view.reset();
    std::string().swap(streamedTexts);
    std::vector<std::uint32_t>().swap(streamedEnds);
  }

  zip::LazyPackage& pkg;
  // What the streamed table keeps parsed.
  ViewBudget budget;
  std::string part;  // "" for a workbook without a table
  pugi::xml_document doc;
  std::string pfx;
  bool dirty = false;
  // The table, read whole once a write needs it; until then its items are
  // read as a stream, as far as cells ask for them.
  bool loaded = false, damaged = false;
  // The table is too large to be read whole (tooLargeToParse).
  bool tooLarge = false;
  std::unique_ptr<ElementView> view;
  // The texts of the items streamed so far, one after another, up to a
  // bound: an item read once is found again without reading the table.
  std::string streamedTexts;
  std::vector<std::uint32_t> streamedEnds;
  std::vector<std::string> texts;
  std::unordered_map<std::string, int> indexOf;
};

}  // namespace platform::xlsx
