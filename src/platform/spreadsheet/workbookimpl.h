#pragma once
// The workbook layer's own view of an open workbook (WorkbookImpl), with
// the helpers its files share. A part the workbook keeps apart is an
// object of its own that owns its document and whether it changed, and
// is asked what the workbook needs through its methods; the parts see the
// package and each other, never the workbook. The workbook holds those
// objects, its package, its workbook part and its sheets. The files:
//   xlsx.cpp          the public objects (Application, Workbook, Worksheet,
//                     Cell) and reading a file;
//   sheet.h           a worksheet's parsed part (Worksheet::Impl), the cell
//                     store's functions and what the store needs of the
//                     workbook (CellStoreHost, which WorkbookImpl gives);
//   cellstore.cpp     the cell store: rows and cells of built sheets,
//                     streamed reads, large sheets written apart, values as
//                     the files store them, the cells a Worksheet reads and
//                     writes;
//   workbookimpl.cpp  the workbook's structure read at open, the calculation
//                     flags of the workbook part, the sheets a
//                     recalculation runs over, and the save;
//   parts.h/.cpp      the part catalogue (PartCatalogue): the content types,
//                     the workbook's relationships and the list of the
//                     sheets in the document properties; part names, parts
//                     added and cloned, the calculation chain;
//   sharedstrings.h/.cpp  the shared-string table (SharedStrings);
//   styles.h/.cpp     the style sheet (StyleSheet) and its number formats;
//   recalc.h/.cpp     the recalculation of cached values (Recalculation):
//                     what changed since, the formula graph, computing the
//                     formulas; it sees the sheets and what a FormulaBook
//                     gives of the workbook part;
//   sheetedit.cpp     sheet-structure edits (rename, remove, insert and
//                     delete rows, copy) with the rewriting of references
//                     they need;
//   partrefs.h/.cpp   the references held outside the cells (notes, tables,
//                     charts, validations and the like) that the edits
//                     rewrite.
// Below them: the parts' XML, stored numbers and texts (xml.h), the zip
// package (platform/zip/package.h), parts read as streams (partreader.h), references
// and formulas (refs.h, formulas.h), and encryption (agile.h,
// compoundfile.h, keycache.h). Nothing here is seen outside
// src/platform/spreadsheet; tests/layers checks that no part reaches this
// header.

#include <pugixml.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cells.h"
#include "platform/spreadsheet/agile.h"
#include "platform/spreadsheet/partreader.h"
#include "platform/spreadsheet/parts.h"
#include "platform/spreadsheet/recalc.h"
#include "platform/spreadsheet/refs.h"
#include "platform/spreadsheet/sharedstrings.h"
#include "platform/spreadsheet/sheet.h"
#include "platform/spreadsheet/styles.h"
#include "platform/spreadsheet/xlsx.h"
#include "platform/spreadsheet/xml.h"
#include "platform/zip/package.h"

namespace platform::xlsx {

namespace detail {

inline constexpr const char* kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr const char* kWorksheetType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
inline constexpr const char* kWorksheetCt = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";

bool validSheetName(std::string_view name);

}  // namespace detail

// An open workbook; what it holds is reached through its methods. They
// are defined in workbookimpl.cpp (open, recalculate and save, and what
// the cell store asks of it as its host) and sheetedit.cpp (sheet names,
// the sheet positions of local defined names and the formulas the edits
// rewrite).
class WorkbookImpl final : public CellStoreHost {
 public:
  explicit WorkbookImpl(Workbook* self) : self_(self), parts_(pkg_), strings_(pkg_), styles_(pkg_) {}

  // The file it was opened from or last saved to.
  const std::filesystem::path& path() const { return path_; }
  void setPath(std::filesystem::path file) { path_ = std::move(file); }
  // The password a save encrypts with (none: not encrypted).
  void setPassword(std::string given) {
    if (given != password_) passwordSalt_ = {};  // a new password gets a new salt
    password_ = std::move(given);
  }
  // The salt `password` was spun with in the file opened or last saved: a
  // save keeps it, so neither the save nor a later open spins again.
  PasswordSalt& passwordSalt() { return passwordSalt_; }
  // Opened from an encrypted file with that password.
  void openedEncrypted(std::string given) {
    wasEncrypted_ = true;
    password_ = std::move(given);
  }
  bool wasEncrypted() const { return wasEncrypted_; }
  bool closed() const override { return closed_; }
  // Closes the workbook: its sheets and parts let go of what they hold,
  // the package of its file.
  void close();

  zip::LazyPackage& pkg() override { return pkg_; }
  const zip::LazyPackage& pkg() const { return pkg_; }
  // The parts kept apart, and the state of the cached formula values.
  PartCatalogue& parts() { return parts_; }
  SharedStrings& strings() { return strings_; }
  StyleSheet& styles() { return styles_; }
  Recalculation& recalc() { return recalc_; }
  // What the streamed sheets keep parsed.
  ViewBudget& sheetBudget() override { return sheetBudget_; }
  // The workbook part: its name and its document.
  const std::string& wbPart() const { return wbPart_; }
  pugi::xml_document& wb() { return wb_; }
  const pugi::xml_document& wb() const { return wb_; }
  // The workbook part changed: a save writes it.
  void workbookPartChanged() { wbDirty_ = true; }
  // The sheets in their order, and those deleted (held on to for the
  // Worksheet objects callers may keep).
  std::vector<std::unique_ptr<Worksheet>>& sheets() { return sheets_; }
  const std::vector<std::unique_ptr<Worksheet>>& sheets() const { return sheets_; }
  std::vector<std::unique_ptr<Worksheet>>& graveyard() { return graveyard_; }

  const char* wn(const char* local) const {  // as Worksheet::Impl::n
    if (wbPfx_.empty()) return local;
    auto& v = names_[local];
    if (v.empty()) v = wbPfx_ + local;
    return v.c_str();
  }

  // The parts read whole at open (the relationships, the content types,
  // the workbook part): one far beyond what 20 000 parts need is a damaged
  // file, not built.
  const std::string* workbookPart(std::string_view name);

  Status load(std::string bytes);
  // The same from a zip file open at `fd` (taken), read as it is needed.
  Status loadFile(int fd);
  // The structure read from the package once it is open.
  Status loadParts();

  // Whether the workbook has computed its formulas since it was opened (a
  // read after a change, or a save): then a formula cell without a value
  // holds one that cannot be computed.
  bool recalculated() const override { return recalculated_; }
  // The value of a formula cell as the cells stand, computing only what
  // the formula reads (recalc.h computedValue): where the file holds no
  // value for a formula, a read takes it from there (the workbook's own
  // recalculation would drop the values the file holds for formulas it
  // cannot compute). No sheet is built for it and nothing is marked;
  // nullopt where it cannot be computed.
  std::optional<Value> computedValue(Worksheet::Impl& sheet, int row, int col) override;
  // The cells read whose formula has no value, as "Sheet!A1", in order.
  const std::vector<std::string>& unread() const { return unread_; }
  void readWithoutValue(const Worksheet::Impl& sheet, int row, int col) override;

  // What the cell store asks of its sheets' workbook beyond the above
  // (CellStoreHost): the shared strings, the style sheet and the
  // recalculation, which the store tells of its writes.
  std::optional<std::string> sharedText(double index) override { return strings_.text(index); }
  Status sharedTextsReady() override;
  int addSharedText(std::string_view text) override { return strings_.add(text, wbPart_, parts_); }
  Status stylesReady() override;
  int styleWithNumberFormat(int xf, std::string_view code) override { return styles_.withNumberFormat(xf, code); }
  bool valuesStale() const override { return recalc_.stale(); }
  void cellWritten(Worksheet::Impl& sheet, int row, int col) override { recalc_.cellWritten(&sheet, row, col); }
  void formulasChanged() override { recalc_.forgetFormulas(); }

  pugi::xml_node sheetNode(int pos) {
    int i = 0;
    for (auto s : wb_.document_element().child(wn("sheets")).children(wn("sheet")))
      if (i++ == pos) return s;
    return {};
  }
  std::vector<const Worksheet::Impl*> sheetsInOrder() const {
    std::vector<const Worksheet::Impl*> out;
    for (auto& sh : sheets_) out.push_back(sh->impl_.get());
    return out;
  }
  std::vector<Worksheet::Impl*> editableSheets() {
    std::vector<Worksheet::Impl*> out;
    for (auto& sh : sheets_) out.push_back(sh->impl_.get());
    return out;
  }
  // The parts of the sheets, in order.
  std::vector<std::string> sheetParts() const {
    std::vector<std::string> out;
    for (auto& sh : sheets_) out.push_back(sh->impl_->part);
    return out;
  }
  // The sheets as the document properties list them.
  SheetList sheetList() const {
    SheetList out;
    for (auto& sh : sheets_) out.names.push_back(sh->impl_->name);
    for (auto s : wb_.document_element().child(wn("sheets")).children(wn("sheet")))
      out.relIds.push_back(detail::relIdAttribute(s).as_string());
    return out;
  }
  Worksheet::Impl* sheetOfPart(const std::string& part) {
    for (auto& sh : sheets_)
      if (sh->impl_->part == part) return sh->impl_.get();
    return nullptr;
  }
  int position(const Worksheet* ws) const {
    for (std::size_t i = 0; i < sheets_.size(); ++i)
      if (sheets_[i].get() == ws) return static_cast<int>(i);
    return -1;
  }

  bool nameTaken(std::string_view name, const Worksheet* except) const;
  // The name of a copy of the sheet of that name.
  std::string copyName(std::string_view source) const;
  // Rewrites the formulas of every sheet but `skip` that may name the sheet
  // of the mention (sheetMention), those of their validations and
  // conditional formats among them, the defined names (those local to
  // `skip` with `skipNames` where given) and the formulas of the other
  // parts (those of `skip`'s own with `skipNames`); sheets not built that
  // cannot name it stay so. A formula that holds one of `spanMentions`
  // instead (a span of sheets that may reach over the sheet) is rewritten
  // too. A shared group moves as its cells would one by one.
  void rewriteAllFormulas(const RefRewriter& rw, const std::string& mention, const Worksheet* skip = nullptr,
                          const RefRewriter* skipNames = nullptr, const std::vector<std::string>& spanMentions = {});
  // Whether a sheet not built may hold a formula naming that sheet (any of
  // those sheets).
  bool unbuiltMayName(Worksheet::Impl& o, const std::string& mention);
  bool unbuiltMayName(Worksheet::Impl& o, const std::vector<std::string>& mentions);
  Status save(const std::filesystem::path& target);
  std::optional<std::string> packageBytes();
  void flushParts();
  void setFullCalcOnLoad();
  // Stores fresh cached values in every formula cell (none where the
  // formula cannot be evaluated): the sheets with formulas are built, and
  // the recalculation runs over them.
  void recalculate();
  // The same for a read of a formula cell: from then on a formula cell
  // without a value holds one that cannot be computed.
  void recalculateForRead() override;
  void adjustLocalNames(int from, int delta, int removeId);

 private:
  Workbook* self_ = nullptr;
  std::filesystem::path path_;
  std::string password_;
  PasswordSalt passwordSalt_;
  bool wasEncrypted_ = false;
  bool closed_ = false;
  zip::LazyPackage pkg_;
  PartCatalogue parts_;
  SharedStrings strings_;
  StyleSheet styles_;
  Recalculation recalc_;
  // Declared before the sheets, whose streams it counts.
  ViewBudget sheetBudget_;
  std::string wbPart_;
  pugi::xml_document wb_;
  std::string wbPfx_;
  bool wbDirty_ = false;
  std::vector<std::unique_ptr<Worksheet>> sheets_, graveyard_;
  mutable std::map<std::string, std::string> names_;
  bool recalculated_ = false;
  std::vector<std::string> unread_;
  std::set<std::pair<const Worksheet::Impl*, std::pair<int, int>>> unreadCells_;
};

}  // namespace platform::xlsx
