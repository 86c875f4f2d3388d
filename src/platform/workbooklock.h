#pragma once
// A read-modify-write of a workbook file that several windows (and several
// instances of the program) use holds this lock for the whole operation.

#include <filesystem>

namespace aridex {

// The advisory lock of a workbook file: "<file>.lock" beside it, made
// exclusively and holding the process id. A lock whose process is gone is
// taken over. Released when the object goes.
class WorkbookLock {
 public:
  // Tries for about waitMs before giving up.
  explicit WorkbookLock(const std::filesystem::path& file, int waitMs = 500);
  ~WorkbookLock();
  WorkbookLock(const WorkbookLock&) = delete;
  WorkbookLock& operator=(const WorkbookLock&) = delete;
  bool held() const { return held_; }
  static std::filesystem::path lockPath(const std::filesystem::path& file);

 private:
  std::filesystem::path lock_;
  bool held_ = false;
};

}  // namespace aridex
