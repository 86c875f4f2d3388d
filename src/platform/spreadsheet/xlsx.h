#pragma once
// Workbook files (.xlsx) as packages this layer reads and writes: an
// application object opens workbooks (encrypted ones with their password),
// worksheets are taken by name or 1-based position, cells by address
// ("B210") or by row and column. The layer edits the package: a
// part it does not change is written back byte for byte, and what it
// changes keeps everything it does not touch (styles, number formats,
// merged cells, widths, heights, other sheets, defined names).
//
//   platform::xlsx::Application app;
//   auto opened = app.open(path, platform::xlsx::workbookPassword(settings));
//   if (!opened) { program.msgBox("保存失败，" + opened.status.reason()); return; }
//   platform::xlsx::Worksheet* ws = opened.workbook->worksheet("sheet1");
//   ws->cells(3, 2).setValue("12.5");        // numeric text is stored as a number
//   auto st = opened.workbook->save();       // atomic; st.reason() on failure
//   app.quit();                              // closes and releases everything
//
// Nothing throws; every operation that can fail returns a Status whose
// reason is a short text in the program's own words, never the password.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "forms/services.h"
#include "platform/cells.h"

namespace platform::xlsx {

enum class Failure {
  None,
  MissingFile,    // "文件不存在"
  Locked,         // "文件被占用或无权访问"
  NotWorkbook,    // "文件已损坏或不是工作簿"
  WrongPassword,  // "密码错误"
  Unsupported,    // "不支持的加密方式"
  MissingSheet,   // "工作表不存在"
  BadName,        // "名称含有非法字符，请重新命名"
  DuplicateName,  // "工作表名称已存在"
  LastSheet,      // "工作簿至少要保留一个工作表"
  BadCell,        // "单元格地址无效"
  WriteFailed,    // "无法写入文件"
  Closed,         // "工作簿已关闭"
  TooLarge,       // "文件太大，无法打开"
  SheetFull,      // "工作表末行有内容，无法插入行"
  NameTooLong,    // "工作表名称不能超过31个字符"
  // Saves that failed for a cause the user can mend.
  DiskFull,           // "磁盘空间不足"
  FolderNotWritable,  // "文件夹不可写"
  FileNotWritable,    // "文件不可写"
  WriteTooLarge,      // "文件太大，无法写入"
};

// The reason shown to the user for a failure ("" for None).
std::string failureText(Failure f);

class Status;
// The message of a change or save of the file that failed: "保存失败，"
// the reason, "：" and the file.
std::string saveFailedText(const Status& st, const std::filesystem::path& file);

class Status {
 public:
  Status() = default;
  Status(Failure f) : failure_(f) {}  // NOLINT: a failure converts to its status
  bool ok() const { return failure_ == Failure::None; }
  explicit operator bool() const { return ok(); }
  Failure failure() const { return failure_; }
  std::string reason() const { return failureText(failure_); }

 private:
  Failure failure_ = Failure::None;
};

// A cell value (empty, number, text or error), shared with the embedded workbooks.
using Value = platform::CellValue;

class Workbook;
class Worksheet;
class WorkbookImpl;

// One cell of a worksheet. A cell made from a malformed address reads empty
// and refuses writes with BadCell.
class Cell {
 public:
  Cell(Worksheet* ws, int row, int col) : ws_(ws), row_(row), col_(col) {}
  Value value() const;
  std::string text() const { return value().toText(); }
  double number() const { return value().toNumber(); }
  // The formula without its "=" ("" when the cell holds none).
  std::string formula() const;
  Status setValue(const Value& v) const;
  Status setValue(std::string_view typed) const;
  Status setValue(const char* typed) const { return setValue(std::string_view(typed)); }
  Status setValue(double x) const;
  // The number format in which the cell shows a number ("0.0"); the cell's
  // other formats (font, borders, alignment) stay.
  Status setNumberFormat(std::string_view code) const;
  // A formula ("=SUM(A1:A3)" or without "=") with the value it gives, which
  // readers see until a spreadsheet program recalculates.
  Status setFormula(std::string_view formula, const Value& cached) const;
  int row() const { return row_; }
  int column() const { return col_; }

 private:
  Worksheet* ws_;
  int row_, col_;
};

class Worksheet {
 public:
  ~Worksheet();
  std::string name() const;
  int index() const;  // 1-based position; 0 once deleted
  bool deleted() const;

  Cell range(std::string_view address);
  Cell cells(int row, int col) { return Cell(this, row, col); }
  Value value(int row, int col);
  Status setValue(int row, int col, const Value& v);
  Status setNumberFormat(int row, int col, std::string_view code);
  // Read as values are: a sheet only read is not built.
  std::string formula(int row, int col);
  Status setFormula(int row, int col, std::string_view formula, const Value& cached);

  // A name of at most 31 characters without \ / : * ? [ ] ' at its ends or
  // control characters, unused in the workbook (case ignored). References
  // follow the new name wherever the file holds them: formulas, defined
  // names, validations, conditional formats, charts, pivot caches.
  Status rename(std::string_view name);
  // Makes this the active and only selected worksheet.
  Status select();
  // Deletes without asking (alerts are never shown); the last sheet stays.
  // References to it, in formulas and in the file's other parts, become #REF!,
  // and so do those to its tables.
  Status remove();
  // Inserts an empty row before row r: cells, merged areas, notes, pictures
  // and tables below move down, and every reference to them follows
  // (formulas, defined names, validations, conditional formats, charts,
  // pivot caches); ranges over the row grow, and one that ends at the
  // sheet's last row (a whole column) keeps ending there; the new row takes
  // the formats of the row above it. Refused (SheetFull), changing nothing,
  // when the last row would be pushed off the sheet with content: a value
  // or formula, a note, a table, a pivot table or a merged area from the
  // rows above; what only formats it goes.
  Status insertRow(int row);
  // Deletes row r: the rows below move up; references to the deleted row
  // become #REF!, ranges over it shrink (but one that ends at the last
  // row), merged areas, notes, validations and conditional formats within
  // it go, and so does a table whose header row it was: the formulas that
  // named it name its cells.
  Status deleteRow(int row);
  // A copy of this sheet before `before` (styles, merges, widths, heights,
  // formulas, page setup, drawings with their charts, which draw the copy
  // where they drew this sheet), named "<name> (2)" as the spreadsheet
  // program names it; nullptr when the workbook is closed.
  Worksheet* copyBefore(Worksheet& before);
  // For tests: builds the sheet whole now, as a change of its structure
  // would (reads then go to the built sheet); the reason when it cannot be.
  Status build();

  struct Impl;  // the layer's own

 private:
  friend class Workbook;
  friend class WorkbookImpl;
  Worksheet(WorkbookImpl& book, std::unique_ptr<Impl> impl);
  // The workbook that holds the sheet, which the sheet edits work on; the
  // cell store in `impl_` sees it only as its host.
  WorkbookImpl* book_;
  std::unique_ptr<Impl> impl_;
};

class Workbook {
 public:
  ~Workbook();
  const std::filesystem::path& path() const;
  std::string name() const;  // the file name ("工程1.xlsx"), as the workbook's Name
  bool encrypted() const;
  // The password the next save encrypts with ("" saves unencrypted).
  void setPassword(std::string password);

  int count() const;  // worksheets
  // nullptr when missing; names compare without regard to case.
  Worksheet* worksheet(int index);
  Worksheet* worksheet(std::string_view name);
  Worksheet* worksheet(const char* name) { return worksheet(std::string_view(name)); }
  // The same, with MissingSheet (or Closed) in `status` when there is none.
  Worksheet* worksheet(int index, Status& status);
  Worksheet* worksheet(std::string_view name, Status& status);
  Worksheet* activeSheet();

  Status save();
  // Writes to a new path (the source file stays as it was); the workbook
  // then belongs to the new path, as after the application's SaveAs.
  Status saveAs(const std::filesystem::path& path);
  // Closes without saving; the object is released by its application.
  void close();
  bool closed() const;
  // A part of the file proved damaged as it was read: it does not inflate
  // to what the package's directory declares, or a sheet or the string
  // table does not parse. The cells of a damaged sheet read empty, writes
  // to it are refused, and the workbook is never saved (NotWorkbook). The
  // same holds, but for the reads, when something needed a part whole (a
  // sheet built, the string table loaded) that is too large for that
  // (TooLarge).
  bool damaged() const;
  // Why the workbook is damaged (NotWorkbook or TooLarge); ok when it is not.
  Status readStatus() const;
  // A formula cell reads the value the file holds for it, or, where the
  // file holds none (as files written by many programs hold none), what
  // the formula gives as the file stands, computed apart: the workbook
  // itself does not change. The cells read whose formula has no value and
  // cannot be computed (a function or a name the layer does not evaluate,
  // a reference cycle, a sheet that is missing) read empty; these are they,
  // as "方案1!T14", in the order first read.
  const std::vector<std::string>& unreadFormulas() const;
  // What a road that reads figures says when its reads of the workbook
  // (the file named `file`) fell short: "<reason>：<file>" when it is
  // damaged or too large (readStatus), "公式的值无法读取：<file> 中的
  // 方案1!T14、方案1!I41" (the first five and the count) for formulas
  // without a value; "" when every read gave what the file holds.
  std::string readFailure(std::string_view file) const;

  // For the fuzz target and tests: a workbook from package bytes.
  static std::unique_ptr<Workbook> fromBytes(std::string_view bytes, std::string_view password, Status& status);
  // The package as it would be saved (unencrypted).
  std::string packageBytes(Status& status);

 private:
  friend class Application;
  friend class Worksheet;
  friend class Cell;
  friend class WorkbookImpl;
  Workbook();
  static std::unique_ptr<Workbook> open(std::string_view bytes, std::string* owned, std::string_view password,
                                        Status& status);
  std::unique_ptr<WorkbookImpl> impl_;
};

struct Opened {
  Workbook* workbook = nullptr;
  Status status;
  explicit operator bool() const { return workbook != nullptr; }
};

// The application object. It is never visible and never asks: no window
// shows a workbook, and no question stops a save or a close.
// Its destructor closes every workbook still open, unsaved.
class Application {
 public:
  Application();
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Opens a workbook file; an encrypted one needs its password (a plain
  // file opens whatever password is given). A plain file is not read whole:
  // it is held open while the workbook is, its parts read as they are
  // needed (LazyPackage::openFile says what a file changed meanwhile does).
  Opened open(const std::filesystem::path& path, std::string_view password = {});
  int workbookCount() const;
  // The workbook opened last and still open (the application's active
  // workbook); nullptr when none is.
  Workbook* activeWorkbook();
  // Closes every workbook unsaved.
  void quit();

 private:
  std::vector<std::unique_ptr<Workbook>> books_;
};

// The password of the protected workbooks (setting "workbookPassword").
std::string workbookPassword(const forms::SettingsService& settings);

}  // namespace platform::xlsx
