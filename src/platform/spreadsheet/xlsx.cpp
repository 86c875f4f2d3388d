// The public objects of the workbook layer (Application, Workbook,
// Worksheet, Cell) and reading a file. The cells a Worksheet reads and
// writes are the cell store's (cellstore.cpp); the workbook's structure
// read at open and the save live in workbookimpl.cpp; workbookimpl.h says
// where the rest of the layer is.
#include "platform/spreadsheet/xlsx.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "forms/messages.h"
#include "forms/text.h"
#include "platform/names.h"
#include "platform/spreadsheet/agile.h"
#include "platform/spreadsheet/compoundfile.h"
#include "platform/spreadsheet/styles.h"
#include "platform/spreadsheet/workbookimpl.h"

namespace platform::xlsx {

namespace detail {

// The limit of 31 applies to forms::charCount, not to the byte length. The empty name is refused
// first because front() and back() need at least one character. An apostrophe is refused only at
// the ends, so one inside the name passes.
bool validSheetName(std::string_view name) {
  if (name.empty() || forms::charCount(name) > 31) return false;
  if (name.front() == '\'' || name.back() == '\'') return false;
  // Taken as unsigned, the bytes of a multi-byte UTF-8 character are 0x80 and up; as signed char
  // they would be negative and fall to the control-character test.
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F) return false;
    // strchr also finds the terminating NUL of its list, so a zero byte needs the extra test to
    // not count as a match.
    if (std::strchr("\\/:*?[]", c) && c != 0) return false;
  }
  // Excel keeps this name for itself and refuses it for a sheet. The comparison is the one the
  // lookup by name falls back on.
  if (sameSheetName(name, "History")) return false;
  // Well-formed UTF-8 of characters an XML file may hold only.
  return xmlSafe(name);
}

}  // namespace detail

using namespace detail;

namespace {

enum class ReadResult { Ok, Missing, Locked, TooLarge };
constexpr long long kMaxFile = static_cast<long long>(zip::kMaxPackageFile);

// The file opened for reading (in `fd`, with its size): a regular file no
// larger than a workbook is.
ReadResult openFile(const std::filesystem::path& p, int& fd, std::uint64_t& size) {
  fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);  // a pipe must not block
  // ENOTDIR means that a folder along the path is itself a plain file, so nothing can exist there;
  // other errors, such as missing rights, count as Locked.
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Locked;
  struct stat st;
  ReadResult result = ReadResult::Ok;
  // The checks go through the descriptor, not the path, so they hold for the very file that is
  // read afterwards even if the path is replaced meanwhile.
  if (::fstat(fd, &st) != 0) result = ReadResult::Locked;
  else if (!S_ISREG(st.st_mode))  // a folder is no workbook file; a pipe or device is never read
    result = S_ISDIR(st.st_mode) ? ReadResult::Missing : ReadResult::Locked;
  else if (st.st_size > kMaxFile) result = ReadResult::TooLarge;
  // Only Ok hands the caller an open descriptor. On any other result it is closed here and fd is
  // -1, so the caller has nothing to release.
  if (result != ReadResult::Ok) {
    ::close(fd);
    fd = -1;
    return result;
  }
  size = static_cast<std::uint64_t>(st.st_size);
  return result;
}

// The whole of an open file of that size, from its start.
bool readAll(int fd, std::uint64_t size, std::string& out) {
  out.clear();
  // The size only sets the buffer's capacity. The loop runs until pread returns 0, so a short read
  // simply goes round again from the new offset.
  out.reserve(static_cast<std::size_t>(size));  // one buffer, not a series of doublings
  char buf[65536];
  for (off_t at = 0;;) {
    const ssize_t r = ::pread(fd, buf, sizeof buf, at);
    if (r < 0) {
      // A signal interrupted the call before it read anything; the same offset is tried again.
      if (errno == EINTR) continue;
      return false;
    }
    if (r == 0) return true;
    out.append(buf, static_cast<std::size_t>(r));
    at += r;
  }
}

}  // namespace

// The switch has no default, so a compiler can warn when a new Failure lacks its text; a value
// outside the enumeration drops to the empty string at the end.
std::string failureText(Failure f) {
  switch (f) {
    case Failure::None: return {};
    case Failure::MissingFile: return "文件不存在";
    case Failure::Locked: return "文件被占用或无权访问";
    case Failure::NotWorkbook: return "文件已损坏或不是工作簿";
    case Failure::WrongPassword: return "密码错误";
    case Failure::Unsupported: return "不支持的加密方式";
    case Failure::MissingSheet: return "工作表不存在";
    case Failure::BadName:
      return forms::msg::badName;
    case Failure::DuplicateName: return "工作表名称已存在";
    case Failure::LastSheet: return "工作簿至少要保留一个工作表";
    case Failure::BadCell: return "单元格地址无效";
    case Failure::WriteFailed: return "无法写入文件";
    case Failure::Closed: return "工作簿已关闭";
    case Failure::TooLarge:
      return forms::msg::fileTooLarge;
    case Failure::SheetFull:
      return "工作表末行有内容，无法插入行";
    case Failure::NameTooLong:
      return "工作表名称不能超过31个字符";
    case Failure::DiskFull:
      return "磁盘空间不足";
    case Failure::FolderNotWritable:
      return "文件夹不可写";
    case Failure::FileNotWritable:
      return "文件不可写";
    case Failure::WriteTooLarge:
      return "文件太大，无法写入";
  }
  return {};
}

std::string saveFailedText(const Status& st, const std::filesystem::path& file) {
  return forms::msg::saveFailed + st.reason() + "：" + file.string();
}

std::string workbookPassword(const forms::SettingsService& settings) { return settings.value("workbookPassword"); }

// Once moved from, the parameter is empty, so the body goes through the member. The cell store
// reaches the workbook through host, which makes the workbook outliving its sheets a precondition.
Worksheet::Worksheet(WorkbookImpl& book, std::unique_ptr<Impl> impl) : book_(&book), impl_(std::move(impl)) {
  impl_->host = &book;
}
Worksheet::~Worksheet() = default;

std::string Worksheet::name() const { return impl_->name; }
bool Worksheet::deleted() const { return impl_->isDeleted; }
// Counts from 1, as worksheet(int) does; 0 means that the sheet is not in the workbook. A position
// of -1 also comes out as 0.
int Worksheet::index() const {
  if (impl_->isDeleted || !book_) return 0;
  return book_->position(this) + 1;
}

// An address that cannot be parsed is not reported here: it gives a cell at row 0, which reads as
// empty and refuses writes with BadCell.
Cell Worksheet::range(std::string_view address) {
  int r, c;
  if (!parseCellRef(address, r, c)) return Cell(this, 0, 0);
  return Cell(this, r, c);
}

// The selection is held twice, as activeTab in the workbook part and as tabSelected in each
// sheet's view, and both are brought into line here. With the first of three sheets selected,
// selecting the third sets activeTab to 2, removes the mark from the first, adds it to the third
// and leaves the second unmarked as changed.
Status Worksheet::select() {
  Impl& s = *impl_;
  WorkbookImpl& w = *book_;
  if (w.closed()) return Failure::Closed;
  if (s.isDeleted) return Failure::MissingSheet;
  int pos = w.position(this);
  // The schema fixes the order of the workbook's children, and bookViews has to come before
  // sheets.
  auto views = w.wb().document_element().child(w.wn("bookViews"));
  if (!views)
    views = w.wb().document_element().insert_child_before(w.wn("bookViews"),
                                                          w.wb().document_element().child(w.wn("sheets")));
  auto view = views.child(w.wn("workbookView"));
  if (!view) view = views.append_child(w.wn("workbookView"));
  if (!view.attribute("activeTab")) view.append_attribute("activeTab");
  view.attribute("activeTab").set_value(pos);
  // firstSheet is the leftmost tab shown. Left above the selected position it would keep that tab
  // scrolled out of sight: with firstSheet 4 and position 1 it becomes 1. A lower value is left
  // alone.
  if (view.attribute("firstSheet") && view.attribute("firstSheet").as_int() > pos) view.attribute("firstSheet").set_value(pos);
  w.workbookPartChanged();
  // All sheets are visited, not just this one, because Excel treats several sheets with
  // tabSelected as a group and applies an edit to all of them.
  for (auto& sh : w.sheets()) {
    Impl& o = *sh->impl_;
    if (!rowApart(o, 0)) loadSheet(o);  // a large sheet's views lie in the text before its rows
    auto sv = o.doc.document_element().child(o.n("sheetViews")).child(o.n("sheetView"));
    bool want = sh.get() == this;
    if (!sv) {
      // A sheet without a view carries no mark to remove, so it is left as it is.
      if (!want) continue;
      auto root = o.doc.document_element();
      pugi::xml_node after;
      // The schema wants sheetViews after sheetPr and dimension. The loop ends with the later of
      // the two that exists; with neither, the new element goes first.
      for (const char* e : {"sheetPr", "dimension"})
        if (auto c = root.child(o.n(e))) after = c;
      auto svs = after ? root.insert_child_after(o.n("sheetViews"), after) : root.prepend_child(o.n("sheetViews"));
      sv = svs.append_child(o.n("sheetView"));
      // The attribute is required; 0 refers to the first workbookView, the one that was given
      // activeTab above.
      sv.append_attribute("workbookViewId") = 0;
    }
    bool has = sv.attribute("tabSelected").as_bool();
    // A sheet already in the wanted state is not marked dirty. A missing attribute reads as false,
    // so it equals an explicit 0.
    if (has == want) continue;
    if (want) {
      if (!sv.attribute("tabSelected")) sv.prepend_attribute("tabSelected");
      sv.attribute("tabSelected").set_value("1");
    } else {
      sv.remove_attribute("tabSelected");
    }
    o.dirty = true;
  }
  return Status();
}

// Cell, Workbook, Application

Value Cell::value() const { return ws_ && row_ > 0 ? ws_->value(row_, col_) : Value{}; }
std::string Cell::formula() const { return ws_ && row_ > 0 ? ws_->formula(row_, col_) : std::string(); }
// Reads from a cell without a sheet or row give an empty result, while writes report BadCell. The
// two overloads below pass through this one and so share its check.
Status Cell::setValue(const Value& v) const { return ws_ && row_ > 0 ? ws_->setValue(row_, col_, v) : Failure::BadCell; }
Status Cell::setValue(std::string_view typed) const { return setValue(Value::fromInput(typed)); }
Status Cell::setValue(double x) const { return setValue(Value::of(x)); }
Status Cell::setNumberFormat(std::string_view code) const {
  return ws_ && row_ > 0 ? ws_->setNumberFormat(row_, col_, code) : Failure::BadCell;
}
Status Cell::setFormula(std::string_view f, const Value& cached) const {
  return ws_ && row_ > 0 ? ws_->setFormula(row_, col_, f, cached) : Failure::BadCell;
}

Workbook::Workbook() : impl_(std::make_unique<WorkbookImpl>(this)) {}
Workbook::~Workbook() = default;

const std::filesystem::path& Workbook::path() const { return impl_->path(); }
// Tells how the file was opened; setPassword does not change it.
bool Workbook::encrypted() const { return impl_->wasEncrypted(); }
std::string Workbook::name() const { return impl_->path().filename().string(); }
void Workbook::setPassword(std::string password) { impl_->setPassword(std::move(password)); }
int Workbook::count() const { return impl_->closed() ? 0 : static_cast<int>(impl_->sheets().size()); }
bool Workbook::closed() const { return impl_->closed(); }
// True for a package that is too large as well; readStatus tells the two apart, with damage taking
// precedence.
bool Workbook::damaged() const { return impl_->pkg().damaged() || impl_->pkg().tooLarge(); }
Status Workbook::readStatus() const {
  return impl_->pkg().damaged() ? Failure::NotWorkbook : impl_->pkg().tooLarge() ? Failure::TooLarge : Failure::None;
}
const std::vector<std::string>& Workbook::unreadFormulas() const { return impl_->unread(); }
// An empty result means that nothing failed to read. A damaged package is reported before any
// cells. With seven unread cells the text names the first five and then gives the total, 7, not
// the two left over.
std::string Workbook::readFailure(std::string_view file) const {
  if (damaged()) return readStatus().reason() + "：" + std::string(file);
  const std::vector<std::string>& cells = impl_->unread();
  if (cells.empty()) return {};
  constexpr std::size_t kNamed = 5;  // the first cells, and how many there are in all
  std::string out = "公式的值无法读取：" + std::string(file) + " 中的 ";
  for (std::size_t i = 0; i < cells.size() && i < kNamed; ++i) out += (i ? "、" : "") + cells[i];
  if (cells.size() > kNamed) out += " 等" + std::to_string(cells.size()) + "个单元格";
  return out;
}

Worksheet* Workbook::worksheet(int index) {
  if (impl_->closed() || index < 1 || index > count()) return nullptr;
  return impl_->sheets()[static_cast<std::size_t>(index - 1)].get();
}

// The exact name is sought through all sheets before the looser comparison starts, so an earlier
// sheet that matches only loosely cannot win over an exact match.
Worksheet* Workbook::worksheet(std::string_view name) {
  if (impl_->closed()) return nullptr;
  for (auto& s : impl_->sheets())
    if (s->impl_->name == name) return s.get();
  for (auto& s : impl_->sheets())
    if (sameSheetName(s->impl_->name, name)) return s.get();
  return nullptr;
}

Worksheet* Workbook::worksheet(int index, Status& status) {
  Worksheet* ws = worksheet(index);
  // A null result has two causes, and the status separates a closed workbook from a sheet that is
  // not there.
  status = ws ? Status() : Status(impl_->closed() ? Failure::Closed : Failure::MissingSheet);
  return ws;
}

Worksheet* Workbook::worksheet(std::string_view name, Status& status) {
  Worksheet* ws = worksheet(name);
  status = ws ? Status() : Status(impl_->closed() ? Failure::Closed : Failure::MissingSheet);
  return ws;
}

Worksheet* Workbook::activeSheet() {
  if (impl_->closed()) return nullptr;
  int tab = impl_->wb()
                .document_element()
                .child(impl_->wn("bookViews"))
                .child(impl_->wn("workbookView"))
                .attribute("activeTab")
                .as_int();
  // The stored tab may be missing, which reads as 0, or point past the sheets: 5 in a workbook of
  // three falls back to the first.
  if (tab < 0 || tab >= count()) tab = 0;
  return impl_->sheets()[static_cast<std::size_t>(tab)].get();
}

Status Workbook::save() { return impl_->save(impl_->path()); }

Status Workbook::saveAs(const std::filesystem::path& path) {
  Status st = impl_->save(path);
  // The path moves only after a successful save, so after a failed one save() still writes to the
  // former file.
  if (st) impl_->setPath(path);
  return st;
}

void Workbook::close() { impl_->close(); }

// With no owned string the bytes are copied or decrypted into a new one, so the caller's buffer is
// needed only during the call.
std::unique_ptr<Workbook> Workbook::fromBytes(std::string_view bytes, std::string_view password, Status& status) {
  return open(bytes, nullptr, password, status);
}

// The package is held once: the bytes of a plain file become the package's
// own (when `owned` holds them), and those of an encrypted one are let go
// once decrypted.
std::unique_ptr<Workbook> Workbook::open(std::string_view bytes, std::string* owned, std::string_view password,
                                         Status& status) {
  std::unique_ptr<Workbook> book(new Workbook());
  std::string pkgBytes;
  if (isCompoundFile(bytes)) {
    switch (decryptPackage(bytes, password, pkgBytes, {}, &book->impl_->passwordSalt())) {
      case DecryptResult::Ok: break;
      case DecryptResult::WrongPassword: status = Failure::WrongPassword; return nullptr;
      case DecryptResult::Unsupported: status = Failure::Unsupported; return nullptr;
      default: status = Failure::NotWorkbook; return nullptr;
    }
    // The view may lie in this very string, as it does for Application::open, so bytes must not be
    // read from here on. Swapping with a temporary gives the memory back before the package is
    // loaded.
    if (owned) std::string().swap(*owned);
    // setPassword would not do here: seeing a password that differs from the empty one, it would
    // clear the salt decryptPackage was just given to fill.
    book->impl_->openedEncrypted(std::string(password));
  } else {
    pkgBytes = owned ? std::move(*owned) : std::string(bytes);
  }
  status = book->impl_->load(std::move(pkgBytes));
  if (!status) return nullptr;
  return book;
}

std::string Workbook::packageBytes(Status& status) {
  if (impl_->closed()) {
    status = Failure::Closed;
    return {};
  }
  auto b = impl_->packageBytes();
  // A failure is put down to the package when that is damaged or too large, and to writing
  // otherwise.
  status = b ? Status() : damaged() ? readStatus() : Status(Failure::WriteFailed);
  return b ? *b : std::string();
}

Application::Application() = default;
Application::~Application() { quit(); }

// A zip file is read where and when its parts are needed (the package
// holds the file open); an encrypted one, a compound file, is read whole to
// be decrypted.
Opened Application::open(const std::filesystem::path& path, std::string_view password) {
  Opened out;
  int fd = -1;
  std::uint64_t size = 0;
  switch (openFile(path, fd, size)) {
    case ReadResult::Missing: out.status = Failure::MissingFile; return out;
    case ReadResult::Locked: out.status = Failure::Locked; return out;
    case ReadResult::TooLarge: out.status = Failure::TooLarge; return out;
    case ReadResult::Ok: break;
  }
  std::unique_ptr<Workbook> book;
  char head[512] = {};  // as much as tells a compound file
  const ssize_t got = ::pread(fd, head, sizeof head, 0);
  // A file shorter than the buffer is judged by the bytes it has. A failed read goes to the other
  // branch, which closes the descriptor and reports Locked.
  if (got >= 0 && !isCompoundFile(std::string_view(head, static_cast<std::size_t>(got)))) {
    book.reset(new Workbook());
    // loadFile takes the descriptor even when it fails, so closing it on the early return would
    // close it twice.
    out.status = book->impl_->loadFile(fd);  // the package holds the file from here on
    if (!out.status) return out;
  } else {
    std::string bytes;
    const bool read = got >= 0 && readAll(fd, size, bytes);
    ::close(fd);
    if (!read) {
      out.status = Failure::Locked;
      return out;
    }
    // The string is passed both as the view to read and as the buffer to give up, so its contents
    // are not to be used after the call.
    book = Workbook::open(bytes, &bytes, password, out.status);
    if (!book) return out;
  }
  book->impl_->setPath(path);
  // The application owns the workbook, and the caller gets a plain pointer. A closed workbook
  // stays in the list, so that pointer holds until quit().
  books_.push_back(std::move(book));
  out.workbook = books_.back().get();
  return out;
}

int Application::workbookCount() const {
  int n = 0;
  for (auto& b : books_)
    if (!b->closed()) ++n;
  return n;
}

// Searched from the back, so this is the most recently opened workbook that is still open.
Workbook* Application::activeWorkbook() {
  for (auto it = books_.rbegin(); it != books_.rend(); ++it)
    if (!(*it)->closed()) return it->get();
  return nullptr;
}

// Destroys the workbooks, which ends every Workbook and Worksheet pointer handed out. A second
// call, as from the destructor, finds an empty list and does nothing.
void Application::quit() {
  for (auto& b : books_) b->close();
  books_.clear();
}

}  // namespace platform::xlsx
