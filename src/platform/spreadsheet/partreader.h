#pragma once
// Reading the rows of a sheet or the items of the shared strings without
// building the whole part: the part is inflated and scanned as a stream,
// its wanted elements ("row" in the sheet data, "si" in the string table)
// are parsed a chunk at a time when first asked for, and the chunks kept
// stay within a budget shared by the views of one workbook (the least
// recently used goes first and is parsed again from its offset when asked
// for again, the part inflated from the checkpoint before that offset).
// A view that keeps its pieces' text (a sheet taking edits apart) reads
// the rows of a piece in plain XML from its text alone (plainElements). A
// reader that needs the first rows of a sheet of a million rows inflates
// and parses those rows only. The markup around the wanted elements is
// checked as the whole part would be parsed (the text before the first
// one, and after the container once the stream gets there), so that a
// view reads what the part parsed whole gives, or breaks.

#include <pugixml.hpp>

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/zip/package.h"

namespace platform::xlsx {

class ElementView;

// An element of a run read from its text (see plainElements): where its
// start tag begins in the text, its name, and the text of its attributes
// (from after the name to before the tag's end); at the run's top level
// (`top`) or directly inside such an element. `r` is what
// exactAttribute(attributes, "r") gives (the attribute rows and cells are
// numbered by), when `hasR`.
struct PlainElement {
  std::size_t begin = 0;
  std::string_view name, attributes, r;
  bool top = false, hasR = false;
};

// Whether `text` is a run of elements named `wanted` (blanks at most
// between them) in the plain form of XML that the parser takes as it
// stands: elements with ASCII names and attributes written name="value"
// or name='value', one blank or more before each, end tags without blanks,
// character data, and the five named and numeric character references.
// Anything else (comments, processing instructions, CDATA, a NUL, a '<'
// in a value, an unknown reference, markup that does not close) says no,
// and the run is then left to the parser, which decides; so what this
// takes the parser takes too, as the same elements. The elements at the
// run's top level and those directly in them go into `out`, in document
// order.
bool plainElements(std::string_view text, std::string_view wanted, std::vector<PlainElement>& out);
// The value of the first attribute of that name in an element's
// attributes as plainElements gives them, when it is there and reads as
// it is written (it holds no reference and no tab, carriage return or
// line feed, which the parser would turn into other characters).
std::optional<std::string_view> exactAttribute(std::string_view attributes, std::string_view name);

// Whether an element of a local name (with the document element's prefix)
// occurs in a part's text, given piece by piece from the part's start: the
// answer is the same however the text is cut into pieces. Until the
// document element's name has been seen, the text is held (at most 1 MB:
// an element is taken to occur when that is not enough); after it, only
// the bytes a match may still begin with.
class ElementWatch {
 public:
  explicit ElementWatch(std::string local) : local_(std::move(local)) {}
  // The next piece of the text; `last` once it has ended (with the last
  // piece, or alone).
  void feed(std::string_view piece, bool last = false);
  const std::string& local() const { return local_; }
  // An element of the name may occur in the text fed so far.
  bool found() const { return found_; }
  // The text has been fed to its end.
  bool ended() const { return ended_; }
  // The bytes fed so far.
  std::uint64_t fed() const { return fed_; }

 private:
  void search(std::string_view text);
  std::string local_, pattern_, held_;
  std::uint64_t fed_ = 0;
  bool found_ = false, ended_ = false;
};

// The bytes of parsed text the views of one workbook keep at most; and of
// the text of pieces let go that views taking a run of edits keep
// unparsed (ElementView::keepPieces), at most what a part read whole may be.
struct ViewBudget {
  std::uint64_t limit = 8ull << 20;
  std::uint64_t used = 0;
  std::uint64_t keptLimit = 256ull << 20;
  std::uint64_t kept = 0;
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
  ElementView(zip::LazyPackage& pkg, std::string part, std::string container, std::string child, long firstKey,
              Keys keys, ViewBudget& budget);
  ~ElementView();
  ElementView(const ElementView&) = delete;
  ElementView& operator=(const ElementView&) = delete;

  // Elements kept apart that stand in for the part's own of the same keys,
  // and for keys it lacks (changed rows not yet written): find and visit
  // give them, and rewrite writes them.
  struct Replacements {
    std::function<pugi::xml_node(long key)> find;  // null for a key not replaced
    std::function<long(long key)> next;            // the least replaced key above `key`; LONG_MAX for none
  };
  void replaceWith(Replacements r) { replaced_ = std::move(r); }

  // The element of that key; null when there is none. The node stays valid
  // until the next call on a view of the same budget.
  pugi::xml_node find(long key);
  // Where find would parse the one element asked for from a piece kept as
  // text: the text it would parse (the element, and what lies between it
  // and the next). Else empty, and find gives the element.
  std::string_view storedText(long key);
  // From here on the text of each piece read is kept when the piece is
  // let go (within the budget's keptLimit): a later find in it parses the
  // one element asked for, a visit the piece, and rewrite writes it from
  // there, without inflating the part again, so that edits spread over the
  // part and their save inflate each piece once. Pieces parsed before
  // without their text are let go, to be read again when next asked for.
  void keepPieces();
  // From here on the view looks for elements of that local name in the
  // part's text as it reads the part from its start (see watched).
  void watch(const std::string& local) { watch_ = std::make_unique<ElementWatch>(local); }
  // What the view has found of the name watched in the text it read, from
  // the part's start on (null when it watches none).
  const ElementWatch* watched() const { return watch_.get(); }
  // What rewrite gives of each element: a number taken of the element when
  // it is parsed, for the pieces whose text is kept when they are first
  // parsed, so that rewrite writes such a piece without parsing it again.
  using Summary = std::function<std::uint64_t(pugi::xml_node element)>;
  void summarize(Summary fn) { summary_ = std::move(fn); }
  // The keys and the summaries of a run's elements from its text, for the
  // pieces whose text the view keeps: given what plainElements found of
  // the run and the key before its first element, the key and the summary
  // of each element at its top, exactly as the keys and the summary
  // function give them of the parsed elements (and where these would
  // change an element as they number it, false). Such a piece is then
  // kept as text without being parsed until an element of it is asked for
  // (as one whose tree the budget let go); false has it parsed.
  using TextKeys = std::function<bool(const std::vector<PlainElement>& run, long previous, std::vector<long>& keys,
                                      std::vector<std::uint64_t>& summaries)>;
  void keysFromText(TextKeys fn) { textKeys_ = std::move(fn); }
  // The elements whose keys lie in [from, to], in order, until `fn` says
  // false (then false).
  bool visit(long from, long to, const std::function<bool(long key, pugi::xml_node element)>& fn);
  // The document element's prefix ("" or "x:"); known after the first find.
  const std::string& prefix() const { return prefix_; }
  // The part's text before the content of the container, closed as a
  // document (the container then empty); known after the first find, and
  // empty when the part holds no container or an empty one.
  const std::string& head() const { return head_; }

  // The part from the content of the container on, written through `put`:
  // the stored elements and the text around them as they stand, the
  // replacements printed in place of the stored elements of their keys and
  // before the first of a greater key (after the last run those beyond all
  // stored keys), the end of the part as it stands. `each` sees every
  // element written, stored or replaced, in order, with its summary (0
  // without summarize). A kept piece whose elements follow one another
  // with nothing between them is written from the text and the summaries
  // kept, without being parsed again. The part is read
  // through once from the end of the pieces whose text the view keeps;
  // false when it cannot be read to its end (broken() and damaged() then
  // tell why, as for a find) or `put` says false.
  bool rewrite(const zip::LazyPackage::Put& put, const std::function<void(long key, std::uint64_t summary)>& each);
  // The part could not be read as far as asked: nothing more is found.
  // The reason is either damage (its bytes do not inflate, damaged()), or
  // what the stream does not follow: malformed markup, a construct it does
  // not read (a document type with an internal subset), an element larger
  // than a chunk may be. Only the part parsed whole tells these apart.
  bool broken() const { return broken_; }
  bool damaged() const { return damaged_; }
  // Called for each wanted element of a chunk when the chunk is first
  // parsed, in document order.
  void onFirstRead(std::function<void(long key, pugi::xml_node element)> fn) { firstRead_ = std::move(fn); }
  // Called with the text of a run of elements when it is first read,
  // before it is parsed (its first key given): when it takes the run
  // (true, with the key after its last element), the run is not parsed
  // until an element of it is asked for. It takes only a run it has read
  // through, for the run's end then lies between two elements.
  void onFirstText(std::function<bool(std::string_view text, long first, long& end)> fn) { firstText_ = std::move(fn); }

 private:
  struct Chunk;
  class Scanner;
  class Room;
  Chunk* chunkFor(long key, bool parsed = true);
  pugi::xml_node alone(Chunk& c, long key);
  // The text of the element of that key in a kept piece, to the next
  // element's start (or the piece's end); empty when it holds none.
  std::string_view textAt(const Chunk& c, long key) const;
  bool readChunk(bool nodes);
  bool load(Chunk& c, bool nodes = true);
  bool parse(Chunk& c, std::string text);
  bool indexText(std::string_view text, long previous);
  bool keepAsText(Chunk& c, std::string_view text);
  Room& room();
  // The chunk's text no longer kept (its room given back when it was the
  // last kept).
  void letGoOfStored(Chunk& c);
  void charge(Chunk& c);
  void evict(Chunk& c);

  zip::LazyPackage& pkg_;
  std::string part_, container_, child_;
  long firstKey_;
  Keys keys_;
  ViewBudget& budget_;
  std::vector<std::unique_ptr<Chunk>> chunks_;
  std::unique_ptr<Room> room_;        // where the kept pieces' text lies
  std::unique_ptr<Scanner> scanner_;  // where the last chunk ended
  std::string prefix_, head_;
  std::string document_;         // the document element's name
  std::uint64_t contentAt_ = 0;  // where the container's content begins
  Replacements replaced_;
  std::function<void(long, pugi::xml_node)> firstRead_;
  std::function<bool(std::string_view, long, long&)> firstText_;
  std::unique_ptr<ElementWatch> watch_;
  Summary summary_;
  TextKeys textKeys_;
  // What keepAsText found of the last run (kept for their room).
  std::vector<PlainElement> plain_;
  std::vector<long> textKeyed_;
  std::vector<std::uint64_t> textSummaries_;
  bool ended_ = false, broken_ = false, damaged_ = false, keep_ = false;
  // The element a find parsed alone, and its text.
  pugi::xml_document single_;
  std::string singleText_;
};

// XML as pugixml prints it given to a put function, each carriage return
// written as its character reference (see withCarriageReturnReferences).
class XmlPut : public pugi::xml_writer {
 public:
  explicit XmlPut(const zip::LazyPackage::Put& put) : put_(put) {}
  void write(const void* data, std::size_t size) override;
  // False once the put function said false.
  bool ok() const { return ok_; }

 private:
  const zip::LazyPackage::Put& put_;
  bool ok_ = true;
};

// What the tree of a part parsed whole (a sheet built, the string table or
// the style sheet loaded) may take: about 1 GB, which the rows of a sheet
// of 100 MB of text take (a text of empty elements takes 16 times itself).
inline constexpr std::uint64_t kMaxParsedTree = 1ull << 30;
// Whether parsing the part whole would take more than that: its text, which
// the parser copies, and the nodes and attributes made of it, counted on
// its text as a stream where the part is large enough for that to matter;
// or the part is larger than a part read whole may be. A part that does not
// inflate is not too large: reading it finds the damage.
bool tooLargeToParse(zip::LazyPackage& pkg, const std::string& part);

// Whether an element of that local name (with the document element's
// prefix) may occur in the part: false only when the streamed text holds
// none, or the part is missing. What a view watching that name found of
// the part (`read`, ElementView::watched) is taken as it stands: the part
// is inflated only from where the view's reading ended.
bool elementMayOccur(zip::LazyPackage& pkg, const std::string& part, const std::string& local,
                     const ElementWatch* read = nullptr);

}  // namespace platform::xlsx
