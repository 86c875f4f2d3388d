// The workbook as a whole: its structure read at open (the workbook part,
// its sheets and the parts it relates to), the calculation flags of the
// workbook part, the sheets a recalculation runs over, and everything
// written back to the package at save.
#include <unistd.h>

#include "platform/files.h"
#include "platform/spreadsheet/agile.h"
#include "platform/spreadsheet/styles.h"
#include "platform/spreadsheet/workbookimpl.h"

namespace platform::xlsx {

using namespace detail;

const std::string* WorkbookImpl::workbookPart(std::string_view name) {
  constexpr std::uint64_t kMaxWorkbookPart = 8u << 20;
  return pkg_.declaredSize(name) > kMaxWorkbookPart ? nullptr : pkg_.find(name);
}

Status WorkbookImpl::load(std::string bytes) {
  if (!pkg_.open(std::move(bytes))) return pkg_.tooLarge() ? Failure::TooLarge : Failure::NotWorkbook;
  return loadParts();
}

Status WorkbookImpl::loadFile(int fd) {
  if (!pkg_.openFile(fd)) return pkg_.tooLarge() ? Failure::TooLarge : Failure::NotWorkbook;
  return loadParts();
}

namespace {

// What the formulas of the workbook read beyond the cells (its live sheets
// left to the caller).
FormulaBook formulaBook(const WorkbookImpl& w) {
  FormulaBook book;
  book.sheets = w.sheetsInOrder();
  const pugi::xml_node root = w.wb().document_element();
  book.definedNames = root.child(w.wn("definedNames"));
  book.definedName = w.wn("definedName");
  book.dates1904 = root.child(w.wn("workbookPr")).attribute("date1904").as_bool();
  return book;
}

}  // namespace

std::optional<Value> WorkbookImpl::computedValue(Worksheet::Impl& sheet, int row, int col) {
  FormulaBook book = formulaBook(*this);
  for (auto& sh : sheets_)
    if (!sh->impl_->isDeleted) book.live.push_back(sh->impl_.get());
  return platform::xlsx::computedValue(book, sheet, row, col);
}

Status WorkbookImpl::loadParts() {
  pugi::xml_document rootRels;
  if (!parseXml(rootRels, workbookPart("_rels/.rels"))) return Failure::NotWorkbook;
  std::string appPart;
  for (auto r : rootRels.first_element_by_path("Relationships").children("Relationship")) {
    const std::string_view type = r.attribute("Type").as_string();
    if (endsWith(type, "/officeDocument") && wbPart_.empty())
      wbPart_ = resolveTarget("", r.attribute("Target").as_string());
    if (endsWith(type, "/extended-properties") && appPart.empty())
      appPart = resolveTarget("", r.attribute("Target").as_string());
  }
  parts_.setPropertiesPart(std::move(appPart));
  if (wbPart_.empty() || !parseXml(wb_, workbookPart(wbPart_)) ||
      !parts_.readContentTypes(workbookPart("[Content_Types].xml")))
    return Failure::NotWorkbook;
  const std::string relsPart = relsPartOf(wbPart_);
  if (!parts_.readRelationships(relsPart, workbookPart(relsPart))) return Failure::NotWorkbook;
  pugi::xml_node root = wb_.document_element();
  wbPfx_ = prefixOf(root);
  if (std::string_view(root.name()) != wn("workbook")) return Failure::NotWorkbook;
  std::map<std::string, std::string> targets;
  std::string stringsPart, stylesPart;
  for (auto r : parts_.relationships()) {
    std::string type = r.attribute("Type").as_string();
    std::string target = resolveTarget(wbPart_, r.attribute("Target").as_string());
    // A sheet lies only in a part of a sheet's kind (a worksheet, chart
    // sheet, dialog or macro sheet): a sheet entry that names any other
    // part (the calculation chain, the styles) is a damaged file.
    if (endsWith(type, "sheet")) targets[r.attribute("Id").as_string()] = target;
    if (endsWith(type, "/sharedStrings")) stringsPart = target;
    if (endsWith(type, "/styles")) stylesPart = target;
  }
  std::set<std::string> sheetParts;
  for (auto s : root.child(wn("sheets")).children(wn("sheet"))) {
    auto impl = std::make_unique<Worksheet::Impl>();
    impl->name = s.attribute("name").as_string();
    auto it = targets.find(relIdAttribute(s).as_string());
    if (it == targets.end()) return Failure::NotWorkbook;
    impl->part = it->second;
    if (!sheetParts.insert(Lower()(impl->part)).second)
      return Failure::NotWorkbook;  // two sheets in one part: a damaged file
    sheets_.push_back(std::unique_ptr<Worksheet>(new Worksheet(*this, std::move(impl))));
  }
  if (sheets_.empty()) return Failure::NotWorkbook;
  strings_.open(stringsPart);
  styles_.open(stylesPart);
  return Status();
}

void WorkbookImpl::setFullCalcOnLoad() {
  auto root = wb_.document_element();
  auto calc = root.child(wn("calcPr"));
  if (!calc) {
    pugi::xml_node after;
    for (const char* e : {"sheets", "functionGroups", "externalReferences", "definedNames"})
      if (auto c = root.child(wn(e))) after = c;
    calc = after ? root.insert_child_after(wn("calcPr"), after) : root.append_child(wn("calcPr"));
  }
  if (!calc.attribute("fullCalcOnLoad")) calc.append_attribute("fullCalcOnLoad");
  calc.attribute("fullCalcOnLoad").set_value("1");
  wbDirty_ = true;
}

void WorkbookImpl::close() {
  closed_ = true;
  for (auto& s : sheets_) {
    s->impl_->doc.reset();
    s->impl_->rows.clear();
    s->impl_->formulaCells.clear();
    s->impl_->formulaCellsKnown = false;
    s->impl_->forgetCell();
    s->impl_->loaded = s->impl_->apart = false;
  }
  strings_.close();
  for (auto& s : sheets_) s->impl_->view.reset();
  for (auto& s : graveyard_) s->impl_->view.reset();
  pkg_.clear();
}

void WorkbookImpl::readWithoutValue(const Worksheet::Impl& sheet, int row, int col) {
  if (unreadCells_.insert({&sheet, {row, col}}).second) unread_.push_back(sheet.name + "!" + detail::cellRef(row, col));
}

Status WorkbookImpl::sharedTextsReady() {
  if (strings_.load()) return Status();
  return strings_.tooLargeToLoad() ? Failure::TooLarge : Failure::NotWorkbook;
}

Status WorkbookImpl::stylesReady() {
  if (styles_.load(wbPart_, parts_)) return Status();
  return styles_.tooLargeToLoad() ? Failure::TooLarge : Failure::NotWorkbook;
}

void WorkbookImpl::recalculateForRead() {
  recalculated_ = true;
  recalculate();
}

void WorkbookImpl::recalculate() {
  // Sheets with formulas are built; the others are read as streams. A
  // sheet too large to be built is read as a stream too: its formulas keep
  // what the file holds for them, and the file asks its reader for a full
  // recalculation.
  FormulaBook book = formulaBook(*this);
  bool unbuilt = false;
  for (auto& sh : sheets_) {
    Worksheet::Impl& o = *sh->impl_;
    if (o.isDeleted) continue;
    // What the sheet's view has read of the part is not inflated again.
    if (!o.loaded && o.storedFormulas < 0)
      o.storedFormulas = elementMayOccur(pkg_, o.part, "f", o.view ? o.view->watched() : nullptr) ? 1 : 0;
    const bool streamed = !o.loaded && o.storedFormulas != 0 && !o.damaged && tooLargeToParse(pkg_, o.part);
    unbuilt = unbuilt || streamed;
    if (o.loaded || o.storedFormulas == 0 || streamed || loadSheet(o)) book.live.push_back(&o);
  }
  if (recalc_.run(book) || unbuilt) setFullCalcOnLoad();
}

void WorkbookImpl::flushParts() {
  // A save with nothing written since the open stores what a full
  // recalculation gives all the same: the values a file brings are not
  // trusted. Where they hold, nothing is rewritten.
  recalculated_ = true;
  if (recalc_.prepareSave([this] { recalculate(); })) {
    parts_.removeCalcChain(wbPart_);
    setFullCalcOnLoad();
  }
  for (auto& sh : sheets_) {
    Worksheet::Impl& o = *sh->impl_;
    if (!o.dirty || o.damaged) continue;  // a damaged sheet is never written over
    // A sheet taken apart is written through from its part; one whose part
    // the stream cannot follow is loaded, its changes taken in.
    if (o.apart && !o.loaded && (writeApart(o) || !loadSheet(o))) continue;
    if (!o.loaded) continue;
    updateDimension(o);
    // Written as it is serialized: no copy of its text is made but the
    // first 8 MB the deflate holds (see setStreamed).
    if (!pkg_.setStreamed(o.part, [&](const zip::LazyPackage::Put& put) {
          XmlPut out(put);
          o.doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
          return out.ok();
        }))
      pkg_.set(o.part, serialize(o.doc));
    o.dirty = false;
  }
  strings_.flush();
  parts_.writeSheetList(sheetList());
  styles_.flush();
  if (wbDirty_) pkg_.set(wbPart_, serialize(wb_));
  wbDirty_ = false;
  parts_.flush();
  recalc_.saved();
}

std::optional<std::string> WorkbookImpl::packageBytes() {
  // A workbook with a part that proved damaged is not written, nor is a
  // part copied that is not found whole (the package checks each).
  if (pkg_.damaged() || pkg_.tooLarge()) return std::nullopt;
  flushParts();
  if (pkg_.damaged() || pkg_.tooLarge()) return std::nullopt;
  // The content types first, as office programs write them.
  return pkg_.write("[Content_Types].xml");
}

Status WorkbookImpl::save(const std::filesystem::path& target) {
  if (closed_) return Failure::Closed;
  std::error_code ec;
  if (std::filesystem::exists(target, ec) && ::access(target.c_str(), W_OK) != 0) return Failure::FileNotWritable;
  auto bytes = packageBytes();
  if (!bytes) return self_->damaged() ? self_->readStatus() : Failure::WriteFailed;  // a part read proved damaged
  std::string file = password_.empty() ? std::move(*bytes) : encryptPackage(*bytes, password_, {}, &passwordSalt_);
  if (file.empty()) return Failure::WriteFailed;
  WriteFault fault = WriteFault::None;
  if (!writeFileAtomic(target, file, nullptr, &fault)) {
    switch (fault) {
      case WriteFault::NoSpace:
        return Failure::DiskFull;
      case WriteFault::FolderNotWritable:
        return Failure::FolderNotWritable;
      case WriteFault::FileNotWritable:
        return Failure::FileNotWritable;
      case WriteFault::TooLarge:
        return Failure::WriteTooLarge;
      default:
        return Failure::WriteFailed;
    }
  }
  return Status();
}

}  // namespace platform::xlsx
