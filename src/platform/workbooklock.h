#pragma once
// A read-modify-write of a workbook file that several windows (and several
// instances of the program) use holds this lock for the whole operation.

#include <filesystem>
#include <string>

namespace aridex {

// The advisory lock of a workbook file: a lock of the kernel on the file
// "<file>.lock" beside it (an open-file-description lock, so two objects of
// one process exclude each other as two processes do). The kernel releases
// it when its process ends, however it ends, so no lock outlives its holder:
// a lock file that nobody holds (left by a crash, or naming a process id
// that is gone or was reused) is simply taken. The lock file stays beside
// the workbook, so that every waiter waits on the one file; while the lock
// is held it names the holder's process id for whoever looks.
//
// Writers wait in turn: a waiter blocks in the kernel, and whoever let go
// of the lock queues behind those already waiting for it instead of taking
// it again at once.
class WorkbookLock {
 public:
  // Long enough for the writers queued before this one to finish.
  static constexpr int kWaitMs = 3000;

  // Waits for about waitMs at most; 0 only tries.
  explicit WorkbookLock(const std::filesystem::path& file, int waitMs = kWaitMs);
  ~WorkbookLock();
  WorkbookLock(const WorkbookLock&) = delete;
  WorkbookLock& operator=(const WorkbookLock&) = delete;
  bool held() const { return fd_ >= 0; }
  // Not held because another holder kept it for the whole wait (rather
  // than because the lock file could not be made or locked at all).
  bool busy() const { return busy_; }
  static std::filesystem::path lockPath(const std::filesystem::path& file);

 private:
  std::filesystem::path lock_;
  int fd_ = -1;
  bool busy_ = false;
};

// The message for a workbook file whose lock stayed busy:
// "文件正被其他程序使用：" and the file.
std::string fileInUseText(const std::filesystem::path& file);

}  // namespace aridex
