#pragma once
// Reading the rows of a sheet or the items of the shared strings without
// building the whole part: the part is inflated and scanned as a stream,
// its wanted elements ("row" in the sheet data, "si" in the string table)
// are parsed a chunk at a time when first asked for, and the chunks kept
// stay within a budget shared by the views of one workbook (the least
// recently used goes first and is parsed again from its offset when asked
// for again). A reader that needs the first rows of a sheet of a million
// rows inflates and parses those rows only.

#include <pugixml.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/spreadsheet/package.h"

namespace platform::xlsx {

class ElementView;

// The bytes of parsed text the views of one workbook keep at most.
struct ViewBudget {
  std::uint64_t limit = 8ull << 20;
  std::uint64_t used = 0;
  std::uint64_t clock = 0;
  std::vector<ElementView*> views;
};

class ElementView {
 public:
  // The key of a wanted element, given the key of the one before it (one
  // less than the first key for the first): strictly increasing in
  // document order. It may number the element as it reads it.
  using Keys = std::function<long(pugi::xml_node element, long previous)>;

  // The elements named `child` (with the document element's prefix)
  // directly inside the first element named `container` under the
  // document element, or inside the document element itself when
  // `container` is empty. Keys start at `firstKey`.
  ElementView(LazyPackage& pkg, std::string part, std::string container, std::string child, long firstKey, Keys keys,
              ViewBudget& budget);
  ~ElementView();
  ElementView(const ElementView&) = delete;
  ElementView& operator=(const ElementView&) = delete;

  // The element of that key; null when there is none. The node stays valid
  // until the next call on a view of the same budget.
  pugi::xml_node find(long key);
  // The elements whose keys lie in [from, to], in order, until `fn` says
  // false (then false).
  bool visit(long from, long to, const std::function<bool(long key, pugi::xml_node element)>& fn);
  // The document element's prefix ("" or "x:"); known after the first find.
  const std::string& prefix() const { return prefix_; }
  // The part could not be read as far as asked (damaged, malformed or an
  // element beyond any workbook's size): nothing more is found.
  bool broken() const { return broken_; }

 private:
  struct Chunk;
  class Scanner;
  Chunk* chunkFor(long key);
  bool readChunk();
  bool load(Chunk& c);
  bool parse(Chunk& c, const std::string& text);
  void charge(Chunk& c);
  void evict(Chunk& c);

  LazyPackage& pkg_;
  std::string part_, container_, child_;
  long firstKey_;
  Keys keys_;
  ViewBudget& budget_;
  std::vector<std::unique_ptr<Chunk>> chunks_;
  std::unique_ptr<Scanner> scanner_;  // where the last chunk ended
  std::string prefix_;
  bool ended_ = false, broken_ = false;
};

// Whether an element of that local name (with the document element's
// prefix) may occur in the part: false only when the streamed text holds
// none, or the part is missing.
bool elementMayOccur(LazyPackage& pkg, const std::string& part, const std::string& local);

}  // namespace platform::xlsx
