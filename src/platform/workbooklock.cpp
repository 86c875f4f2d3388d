#include "platform/workbooklock.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace aridex {
namespace {

// A lock left by a process that no longer runs.
bool staleLock(const std::filesystem::path& lock) {
  std::ifstream in(lock);
  long pid = 0;
  if (!(in >> pid) || pid <= 0) return false;  // being written, or not ours to judge
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

std::filesystem::path WorkbookLock::lockPath(const std::filesystem::path& file) {
  std::filesystem::path lock = file;
  lock += ".lock";
  return lock;
}

WorkbookLock::WorkbookLock(const std::filesystem::path& file, int waitMs) : lock_(lockPath(file)) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    const int fd = ::open(lock_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      const std::string pid = std::to_string(static_cast<long>(::getpid())) + "\n";
      held_ = ::write(fd, pid.data(), pid.size()) == static_cast<ssize_t>(pid.size());
      ::close(fd);
      if (!held_) std::filesystem::remove(lock_);
      return;
    }
    if (errno != EEXIST) return;  // the folder cannot take the lock file
    if (staleLock(lock_)) {
      std::error_code ec;
      std::filesystem::remove(lock_, ec);
      continue;
    }
    if (std::chrono::steady_clock::now() >= deadline) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

WorkbookLock::~WorkbookLock() {
  if (!held_) return;
  std::error_code ec;
  std::filesystem::remove(lock_, ec);
}

}  // namespace aridex
