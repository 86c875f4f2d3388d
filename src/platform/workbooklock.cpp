#include "platform/workbooklock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

namespace aridex {
namespace {

// Whether the file open as fd is still the one at the path: a holder removes
// the lock file before it lets go, so a waiter may lock a file that is no
// longer there and must try again on the one that is.
bool stillThere(int fd, const std::filesystem::path& lock) {
  struct stat held {}, named {};
  if (::fstat(fd, &held) != 0 || ::lstat(lock.c_str(), &named) != 0) return false;
  return held.st_nlink > 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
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
    // Never through a link: the marker is written into the file opened.
    const int fd = ::open(lock_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EINTR) continue;
      return;  // the folder cannot take the lock file
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      if (stillThere(fd, lock_)) {
        // The marker: who holds it (a failure to write it changes nothing).
        const std::string pid = std::to_string(static_cast<long>(::getpid())) + "\n";
        (void)(::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) > 0);
        fd_ = fd;
        return;
      }
      ::close(fd);
      // The holder removed it as it let go: the next one is free.
      if (std::chrono::steady_clock::now() >= deadline) return;
      continue;
    }
    const int err = errno;
    ::close(fd);
    if (err != EWOULDBLOCK && err != EINTR) return;  // the file system takes no locks
    if (std::chrono::steady_clock::now() >= deadline) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

WorkbookLock::~WorkbookLock() {
  if (fd_ < 0) return;
  // Removed while still held, so whoever opened it meanwhile sees it gone.
  ::unlink(lock_.c_str());
  ::close(fd_);
}

}  // namespace aridex
