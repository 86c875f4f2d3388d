#pragma once
// The one file lock of both programs: a read-modify-write of a workbook file
// that several windows (and several instances of the program) use holds it
// for the whole operation.

#include <filesystem>
#include <string>

namespace platform {

// "<file>.lock": the lock file beside a file that several writers change.
std::filesystem::path lockFileOf(const std::filesystem::path& file);

// An advisory lock of the kernel on a lock file (an open-file-description
// lock, so two objects of one process exclude each other as two processes
// do). The kernel releases it when its process ends, however it ends, so no
// lock outlives its holder: a lock file that nobody holds (left by a crash,
// or naming a process id that is gone or was reused) is simply taken. The
// lock file stays, so that every waiter waits on the one file; while the
// lock is held it names the holder's process id for whoever looks.
//
// Writers wait in turn: a waiter blocks in the kernel, and whoever let go
// of the lock queues behind those already waiting for it instead of taking
// it again at once.
class FileLock {
 public:
  // Long enough for the writers queued before this one to finish.
  static constexpr int kWaitMs = 3000;
  // Held at once or not at all.
  static constexpr int kTryOnly = 0;

  // Takes the lock on `lockFile` (made when missing): waits in turn for
  // about waitMs at most, or only tries.
  explicit FileLock(const std::filesystem::path& lockFile, int waitMs = kWaitMs);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool held() const { return fd_ >= 0; }
  // Not held because another holder kept it for the whole wait (rather
  // than because the lock file could not be made or locked at all).
  bool busy() const { return busy_; }

  // Whether another holder (another process, or another object of this
  // one) holds the lock on `lockFile` now. Looks only: it never takes the
  // lock and never makes the file.
  static bool heldByAnother(const std::filesystem::path& lockFile);

 private:
  std::filesystem::path lock_;
  int fd_ = -1;
  bool busy_ = false;
};

// The message for a file whose lock stayed busy: "文件正被其他程序使用：" and
// the file.
std::string fileInUseText(const std::filesystem::path& file);

}  // namespace platform
