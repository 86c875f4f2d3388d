#pragma once
// A read-modify-write of a workbook file that several windows (and several
// instances of the program) use holds this lock for the whole operation.

#include <filesystem>

namespace aridex {

// The advisory lock of a workbook file: an flock held on "<file>.lock"
// beside it. The kernel releases it when its process ends, however it ends,
// so no lock outlives its holder: a lock file that nobody holds (left empty
// by a crash, or naming a process id that is gone or was reused) is simply
// taken. The file holds the holder's process id for whoever looks and is
// removed when the object goes. Two objects of one process exclude each
// other as two processes do.
class WorkbookLock {
 public:
  // Tries for about waitMs before giving up.
  explicit WorkbookLock(const std::filesystem::path& file, int waitMs = 500);
  ~WorkbookLock();
  WorkbookLock(const WorkbookLock&) = delete;
  WorkbookLock& operator=(const WorkbookLock&) = delete;
  bool held() const { return fd_ >= 0; }
  static std::filesystem::path lockPath(const std::filesystem::path& file);

 private:
  std::filesystem::path lock_;
  int fd_ = -1;
};

}  // namespace aridex
