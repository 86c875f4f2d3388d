#pragma once
// The workbook files of the project window: the advisory lock held beside
// a workbook for the length of a read-modify-write, and the messages that
// name a file that could not be opened or saved.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "forms/forms.h"
#include "platform/spreadsheet/xlsx.h"

namespace aridex {

// An exclusive lock on "<workbook>.lock" beside the workbook, released when
// the object goes. A second writer (this program or the document
// generator) waits up to waitMs for it.
class WorkbookLock {
 public:
  static std::unique_ptr<WorkbookLock> acquire(const std::filesystem::path& workbook, int waitMs = 500);
  ~WorkbookLock();
  WorkbookLock(const WorkbookLock&) = delete;
  WorkbookLock& operator=(const WorkbookLock&) = delete;
  static std::filesystem::path lockPath(const std::filesystem::path& workbook);

 private:
  explicit WorkbookLock(int fd) : fd_(fd) {}
  int fd_;
};

// "无法打开文件：" and the file.
void sayCannotOpen(forms::Program& p, const std::filesystem::path& file);
// "保存失败，" the reason, "：" and the file.
void saySaveFailed(forms::Program& p, const platform::xlsx::Status& st, const std::filesystem::path& file);

// A read-modify-write of a workbook file under its lock: opens it (with the
// password), runs `change` on it and saves it. Every failure shows its one
// message naming the file and leaves the file as it was; false then.
// `change` returns false to leave the file unsaved without a message.
bool changeWorkbookFile(forms::Program& p, const std::filesystem::path& file, const std::string& password,
                        const std::function<bool(platform::xlsx::Workbook&)>& change);

}  // namespace aridex
