#include "platform/filelock.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/paths.h"

#ifndef sigev_notify_thread_id
#define sigev_notify_thread_id _sigev_un._tid
#endif

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// The bytes of the lock file that carry the locks: whoever holds kLockByte
// holds the lock; kTurnByte is held by the writer next in line while it
// waits for kLockByte. A writer takes kTurnByte before kLockByte and lets it
// go once it has kLockByte, so one that has just let go of the lock and
// wants it again queues behind the one already waiting, however fast it
// comes back: the kernel wakes a waiter when a lock is released but gives
// the lock to whoever asks first.
constexpr off_t kLockByte = 0;
constexpr off_t kTurnByte = 1;

int lockByte(int fd, off_t at, bool wait) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = at;
  fl.l_len = 1;
  return ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl);
}

void unlockByte(int fd, off_t at) {
  struct flock fl {};
  fl.l_type = F_UNLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = at;
  fl.l_len = 1;
  (void)::fcntl(fd, F_OFD_SETLK, &fl);
}

// The signal that ends a wait at its deadline, with a handler that does
// nothing and does not restart the interrupted call; 0 when the signal is
// already someone else's (the waits then poll).
int wakeSignal() {
  static const int sig = [] {
    const int s = SIGRTMIN + 5;
    struct sigaction old {};
    if (::sigaction(s, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) != 0 || old.sa_handler != SIG_DFL) return 0;
    struct sigaction wake {};
    wake.sa_handler = +[](int) {};
    sigemptyset(&wake.sa_mask);
    wake.sa_flags = 0;  // no SA_RESTART: the blocked lock call returns EINTR
    return ::sigaction(s, &wake, nullptr) == 0 ? s : 0;
  }();
  return sig;
}

// Ends a blocking wait of this thread at the deadline: a timer of this
// thread alone raises the wake signal at the deadline and every few
// milliseconds after it, so a wait that began just after one signal still
// ends at the next. The signal is unblocked in this thread while the timer
// runs, whatever mask the thread has. Without a timer the waits poll.
class Deadline {
 public:
  explicit Deadline(Clock::time_point at) : at_(at) {}
  ~Deadline() { disarm(); }
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;

  bool passed() const { return Clock::now() >= at_; }
  // Starts the timer before the first blocking wait; false: poll instead.
  bool arm() {
    if (armed_) return true;
    if (unavailable_) return false;
    unavailable_ = true;  // until the timer runs
    const int sig = wakeSignal();
    if (sig == 0) return false;
    sigevent ev{};
    ev.sigev_notify = SIGEV_THREAD_ID;
    ev.sigev_signo = sig;
    ev.sigev_notify_thread_id = ::gettid();
    if (::timer_create(CLOCK_MONOTONIC, &ev, &timer_) != 0) return false;
    sigset_t wake;
    sigemptyset(&wake);
    sigaddset(&wake, sig);
    if (::pthread_sigmask(SIG_UNBLOCK, &wake, &mask_) != 0) {
      ::timer_delete(timer_);
      return false;
    }
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(at_ - Clock::now()).count();
    itimerspec when{};
    when.it_value.tv_sec = left > 0 ? left / 1000000000 : 0;
    when.it_value.tv_nsec = left > 0 ? left % 1000000000 : 1;  // zero would disarm it
    when.it_interval.tv_nsec = 5000000;
    armed_ = true;
    if (::timer_settime(timer_, 0, &when, nullptr) != 0) {
      disarm();
      return false;
    }
    unavailable_ = false;
    return true;
  }

  void disarm() {
    if (!armed_) return;
    // A signal raised before the delete is taken by the handler while
    // still unblocked; none comes after it.
    ::timer_delete(timer_);
    ::pthread_sigmask(SIG_SETMASK, &mask_, nullptr);
    armed_ = false;
  }

 private:
  Clock::time_point at_;
  timer_t timer_{};
  sigset_t mask_{};
  bool armed_ = false;
  bool unavailable_ = false;  // no timer to be had: poll
};

enum class Outcome { Taken, Busy, Failed };

// Takes one lock byte: at once when it is free, else waiting in the kernel
// until the deadline (polling where no timer can end the wait).
Outcome takeByte(int fd, off_t at, Deadline* deadline) {
  if (lockByte(fd, at, false) == 0) return Outcome::Taken;
  for (;;) {
    const int err = errno;
    if (err != EINTR && err != EAGAIN && err != EACCES) return Outcome::Failed;  // no locks here
    if (!deadline || deadline->passed()) return Outcome::Busy;
    const bool block = deadline->arm();
    if (!block) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (lockByte(fd, at, block) == 0) return Outcome::Taken;
  }
}

// Whether the file open as fd is still the one at the path: a lock file
// that someone removed or replaced meanwhile locks nobody out.
bool stillThere(int fd, const std::filesystem::path& lock) {
  struct stat held {}, named {};
  if (::fstat(fd, &held) != 0 || ::lstat(lock.c_str(), &named) != 0) return false;
  return held.st_nlink > 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

std::filesystem::path lockFileOf(const std::filesystem::path& file) {
  std::filesystem::path lock = file;
  lock += ".lock";
  return lock;
}

FileLock::FileLock(const std::filesystem::path& lockFile, int waitMs) : lock_(lockFile) {
  Deadline deadline(Clock::now() + std::chrono::milliseconds(waitMs > 0 ? waitMs : 0));
  Deadline* const wait = waitMs > 0 ? &deadline : nullptr;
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
    // In turn: a mere try does not queue.
    Outcome got = wait ? takeByte(fd, kTurnByte, wait) : Outcome::Taken;
    if (got == Outcome::Taken) got = takeByte(fd, kLockByte, wait);
    if (wait) unlockByte(fd, kTurnByte);
    deadline.disarm();
    if (got != Outcome::Taken) {
      ::close(fd);
      busy_ = got == Outcome::Busy;
      return;
    }
    if (!stillThere(fd, lock_)) {
      ::close(fd);
      if (deadline.passed()) {
        busy_ = true;
        return;
      }
      continue;
    }
    // The marker: who holds it (a failure to write it changes nothing).
    const std::string pid = std::to_string(static_cast<long>(::getpid())) + "\n";
    (void)(::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) > 0);
    fd_ = fd;
    return;
  }
}

bool FileLock::heldByAnother(const std::filesystem::path& lockFile) {
  // Not blocking: a pipe in its place opens at once.
  const int fd = ::open(lockFile.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  bool held = false;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kLockByte;
    fl.l_len = 1;
    held = ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
  }
  ::close(fd);
  return held;
}

FileLock::~FileLock() {
  if (fd_ < 0) return;
  // The marker goes while the lock is still held; the file stays for the
  // writers waiting on it.
  (void)::ftruncate(fd_, 0);
  ::close(fd_);
}

std::string fileInUseText(const std::filesystem::path& file) { return "文件正被其他程序使用：" + utf8(file); }

}  // namespace platform
