#include "platform/filelock.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "forms/messages.h"
#include "platform/files.h"
#include "platform/paths.h"

#ifndef sigev_notify_thread_id
#define sigev_notify_thread_id _sigev_un._tid
#endif

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The bytes of the lock file that carry the locks (see the header): the
// lock, and the tickets of the queue from kFirstTicket on.
constexpr off_t kLockByte = 0;
constexpr off_t kFirstTicket = 16;
constexpr off_t kTicketEnd = off_t{1} << 60;
// A waiter first in line that leaves the free lock untaken this long, for
// each waiter before the one who looks, is passed.
constexpr milliseconds kStuckMs{500};
// How soon a waiter looks again while it has nobody working to block on.
constexpr milliseconds kLookMs{20};
// Bounds: the tickets one look reads, the tries for a ticket, the new starts
// on a lock file that was replaced meanwhile.
constexpr std::size_t kMaxTickets = 4096;
constexpr int kTicketTries = 1000;
constexpr int kMaxStarts = 100;

int setLock(int fd, short type, off_t at, bool wait) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = at;
  fl.l_len = 1;
  return ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl);
}

// A lock another holds on [from, to) (l_type F_UNLCK when none); false
// where the file system gives no locks.
bool lockIn(int fd, off_t from, off_t to, struct flock& found) {
  found = {};
  found.l_type = F_WRLCK;
  found.l_whence = SEEK_SET;
  found.l_start = from;
  found.l_len = to - from;
  return ::fcntl(fd, F_OFD_GETLK, &found) == 0;
}

// Another has the byte (or a signal ended the wait for it).
bool contended(int err) { return err == EAGAIN || err == EACCES || err == EINTR; }

// The signal that ends a wait at its time, with a handler that does nothing
// and does not restart the interrupted call; 0 when the signal is already
// someone else's (the waits then poll).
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

// Ends the blocking waits of this thread: a timer of this thread alone
// raises the wake signal at the time set and every few milliseconds after
// it, so a wait that began just after one signal still ends at the next.
// The signal is unblocked in this thread while the timer exists, whatever
// mask the thread has, and the mask is restored at the end. Without a timer
// the waits poll.
class Waker {
 public:
  Waker() = default;
  ~Waker() { stop(); }
  Waker(const Waker&) = delete;
  Waker& operator=(const Waker&) = delete;

  // The next blocking call ends at `when` at the latest; false: no timer to
  // be had, poll instead.
  bool at(Clock::time_point when) {
    if (!started_ && !start()) return false;
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(when - Clock::now()).count();
    itimerspec setting{};
    setting.it_value.tv_sec = left > 0 ? left / 1000000000 : 0;
    setting.it_value.tv_nsec = left > 0 ? left % 1000000000 : 1;  // zero would disarm it
    setting.it_interval.tv_nsec = 5000000;
    if (::timer_settime(timer_, 0, &setting, nullptr) == 0) return true;
    stop();
    unavailable_ = true;
    return false;
  }

  void stop() {
    if (!started_) return;
    // A signal raised before the delete is taken by the handler while
    // still unblocked; none comes after it.
    ::timer_delete(timer_);
    ::pthread_sigmask(SIG_SETMASK, &mask_, nullptr);
    started_ = false;
  }

 private:
  bool start() {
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
    started_ = true;
    unavailable_ = false;
    return true;
  }

  timer_t timer_{};
  sigset_t mask_{};
  bool started_ = false;
  bool unavailable_ = false;
};

// A ticket of the queue: its byte, and whether its writer holds the lock.
struct Ticket {
  off_t at;
  bool working;
};

// What a writer sees of the lock at one look: the tickets of the others in
// order, and whether another holds the lock byte.
struct Look {
  std::vector<Ticket> tickets;
  off_t end = kFirstTicket;  // the byte after every ticket
  bool lockHeld = false;

  off_t working() const {
    for (const Ticket& t : tickets)
      if (t.working) return t.at;
    return -1;
  }
  off_t lowest() const { return tickets.empty() ? -1 : tickets.front().at; }
  // Nobody holds the lock.
  bool idle() const { return !lockHeld && working() < 0; }
  bool has(off_t at) const {
    return std::binary_search(tickets.begin(), tickets.end(), Ticket{at, false},
                              [](const Ticket& a, const Ticket& b) { return a.at < b.at; });
  }
};

// One look: each question to the kernel names one lock in a range, and the
// ranges on either side of it are asked in turn.
std::optional<Look> lookAt(int fd) {
  Look look;
  struct flock found {};
  if (!lockIn(fd, kLockByte, kLockByte + 1, found)) return std::nullopt;
  look.lockHeld = found.l_type != F_UNLCK;
  std::vector<std::pair<off_t, off_t>> ranges{{kFirstTicket, kTicketEnd}};
  while (!ranges.empty() && look.tickets.size() < kMaxTickets) {
    const auto [from, to] = ranges.back();
    ranges.pop_back();
    if (from >= to) continue;
    if (!lockIn(fd, from, to, found)) return std::nullopt;
    if (found.l_type == F_UNLCK) continue;
    const off_t start = std::max<off_t>(found.l_start, from);
    const off_t stop = found.l_len == 0 || found.l_start + found.l_len > to ? to : found.l_start + found.l_len;
    look.tickets.push_back({start, found.l_type == F_RDLCK});
    look.end = std::max(look.end, stop);
    ranges.emplace_back(from, start);
    ranges.emplace_back(stop, to);
  }
  std::sort(look.tickets.begin(), look.tickets.end(), [](const Ticket& a, const Ticket& b) { return a.at < b.at; });
  return look;
}

// Whether the front of the queue moved between two looks: another works,
// the first ticket went, or a waiter before `mine` went while nobody held
// the lock (it passed one that did not move and was done before the look).
bool frontMoved(const Look& before, const Look& now, off_t mine) {
  if (before.working() != now.working() || before.lowest() != now.lowest()) return true;
  if (!before.idle() || !now.idle()) return false;
  for (const Ticket& t : before.tickets)
    if (t.at < mine && !now.has(t.at)) return true;
  return false;
}

enum class Outcome { Taken, Busy, Failed };

// The lock is this writer's: its ticket turns into the mark of the one
// working.
Outcome holding(int fd, off_t ticket) {
  if (ticket >= 0) (void)setLock(fd, F_RDLCK, ticket, false);
  return Outcome::Taken;
}

// Waits in turn for the lock (see the header).
Outcome waitInTurn(int fd, Clock::duration wait) {
  Waker waker;
  off_t mine = -1;
  for (int tries = 0; mine < 0 && tries < kTicketTries; ++tries) {
    const std::optional<Look> seen = lookAt(fd);
    if (!seen) return Outcome::Failed;
    if (seen->end >= kTicketEnd) break;
    if (setLock(fd, F_WRLCK, seen->end, false) == 0) mine = seen->end;
    else if (!contended(errno)) return Outcome::Failed;
  }
  // Without a ticket (none to be had) the writer waits as the first in line.
  const off_t place = mine >= 0 ? mine : kFirstTicket;
  std::optional<Look> before;
  Clock::time_point moved = Clock::now();
  std::set<off_t> passed;  // waiters seen passed by one who works
  // The waiters before this one while nobody holds the lock: stuck, the same
  // ones at every look since stuckSince.
  std::vector<off_t> stuckAhead;
  bool stuck = false;
  Clock::time_point stuckSince;
  for (;;) {
    const std::optional<Look> look = lookAt(fd);
    if (!look) return Outcome::Failed;
    const Clock::time_point now = Clock::now();
    if (before && frontMoved(*before, *look, place)) moved = now;
    const off_t working = look->working();
    for (auto it = passed.begin(); it != passed.end();) it = look->has(*it) ? std::next(it) : passed.erase(it);
    std::vector<off_t> ahead;
    for (const Ticket& t : look->tickets) {
      if (t.working || t.at >= place) continue;
      if (working > t.at) passed.insert(t.at);
      if (mine >= 0 && !passed.count(t.at)) ahead.push_back(t.at);
    }
    if (!ahead.empty() && look->idle()) {
      if (!stuck || stuckAhead != ahead) stuckSince = now;
      stuck = true;
      stuckAhead = ahead;
    } else {
      stuck = false;
    }
    const Clock::time_point passAt =
        stuck ? stuckSince + kStuckMs * static_cast<int>(ahead.size()) : Clock::time_point::max();
    const bool first = ahead.empty();
    if (first || now >= passAt) {
      if (setLock(fd, F_WRLCK, kLockByte, false) == 0) return holding(fd, mine);
      if (!contended(errno)) return Outcome::Failed;
    }
    // This look, after the wait, was the last.
    const Clock::time_point deadline = moved + wait;
    if (now >= deadline) return Outcome::Busy;
    before = look;
    // Blocks until what comes next: the first in line on the lock itself,
    // the others on the ticket of the one working, else on that of the
    // first waiting, looking again soon.
    off_t on = kLockByte;
    Clock::time_point wakeAt = deadline;
    if (!first) {
      on = working >= 0 ? working : ahead.front();
      if (working < 0) wakeAt = std::min(deadline, stuck ? passAt : now + kLookMs);
    }
    if (!waker.at(wakeAt)) {
      std::this_thread::sleep_for(milliseconds(5));
      continue;
    }
    if (setLock(fd, F_WRLCK, on, true) == 0) {
      if (on == kLockByte) return holding(fd, mine);
      (void)setLock(fd, F_UNLCK, on, false);  // it only woke this one: the byte is not its own
    } else if (!contended(errno)) {
      return Outcome::Failed;
    }
  }
}

Outcome tryOnce(int fd) {
  if (setLock(fd, F_WRLCK, kLockByte, false) == 0) return Outcome::Taken;
  return contended(errno) ? Outcome::Busy : Outcome::Failed;
}

// Whether the file open as fd is still the one at the path: a lock file
// that someone removed or replaced meanwhile locks nobody out.
bool stillThere(int fd, const std::filesystem::path& lock) {
  struct stat held {}, named {};
  if (::fstat(fd, &held) != 0 || ::lstat(lock.c_str(), &named) != 0) return false;
  return held.st_nlink > 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// What stands at the lock path when it cannot be opened (err: why not).
LockFault openFault(const std::filesystem::path& lock, int err) {
  const bool denied = err == EACCES || err == EPERM || err == EROFS;
  struct stat st {};
  if (::lstat(lock.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return LockFault::LockFolder;
    if (S_ISLNK(st.st_mode)) return LockFault::LockLink;
    if (!S_ISREG(st.st_mode)) return LockFault::LockSpecial;
    return denied ? LockFault::LockNoWrite : LockFault::LockFailed;
  }
  if (errno != ENOENT) return LockFault::Unreachable;
  if (err == ENOENT || err == ENOTDIR) return LockFault::Unreachable;
  return denied ? LockFault::LockNoCreate : LockFault::LockFailed;
}

}  // namespace

std::filesystem::path lockFileOf(const std::filesystem::path& file) {
  std::filesystem::path lock = linkTarget(file).value_or(file);
  lock += ".lock";
  return lock;
}

FileLock::FileLock(OfFile, const std::filesystem::path& file, int waitMs) : file_(file) {
  if (file.empty()) {
    fault_ = LockFault::NoPath;
    return;
  }
  const std::optional<std::filesystem::path> target = linkTarget(file);
  if (!target) {
    fault_ = LockFault::Unreachable;
    return;
  }
  const std::filesystem::path name = target->filename();
  std::error_code ec;
  if (name.empty() || name == "." || name == ".." || std::filesystem::is_directory(*target, ec)) {
    fault_ = LockFault::Folder;
    return;
  }
  lock_ = *target;
  lock_ += ".lock";
  take(waitMs);
}

FileLock::FileLock(const std::filesystem::path& lockFile, int waitMs) : file_(lockFile), lock_(lockFile) {
  take(waitMs);
}

void FileLock::take(int waitMs) {
  if (lock_.empty()) {
    fault_ = LockFault::NoPath;
    return;
  }
  for (int start = 0;; ++start) {
    // Never through a link, never blocking on a pipe: what is opened is
    // looked at before anything is written into it.
    const int fd = ::open(lock_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EINTR) continue;
      fault_ = openFault(lock_, errno);
      return;
    }
    // A lock file is a regular file of its own: one that is also another
    // name of some other file (a hard link to the workbook) is not written.
    struct stat st {};
    const bool fstated = ::fstat(fd, &st) == 0;
    if (!fstated || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
      ::close(fd);
      fault_ = !fstated ? LockFault::LockFailed : !S_ISREG(st.st_mode) ? LockFault::LockSpecial : LockFault::LockLinked;
      return;
    }
    const Outcome got = waitMs > 0 ? waitInTurn(fd, milliseconds(waitMs)) : tryOnce(fd);
    if (got != Outcome::Taken) {
      ::close(fd);
      fault_ = got == Outcome::Busy ? LockFault::Busy : LockFault::LockFailed;
      return;
    }
    if (!stillThere(fd, lock_)) {
      ::close(fd);
      if (start < kMaxStarts) continue;
      fault_ = LockFault::Busy;
      return;
    }
    // The marker: who holds it (a failure to write it changes nothing).
    const std::string pid = std::to_string(static_cast<long>(::getpid())) + "\n";
    (void)(::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) > 0);
    fd_ = fd;
    return;
  }
}

std::string FileLock::whyNot() const {
  const std::string lock = utf8(lock_);
  switch (fault_) {
    case LockFault::None:
      return {};
    case LockFault::Busy:
      return fileInUseText(file_);
    case LockFault::NoPath:
      return "文件路径为空";
    case LockFault::Folder:
      return "路径是文件夹，不是文件：" + utf8(file_);
    case LockFault::Unreachable:
      return forms::msg::cannotOpenFile + utf8(file_);
    case LockFault::LockFolder:
      return "锁文件是文件夹：" + lock;
    case LockFault::LockLink:
      return "锁文件是符号链接：" + lock;
    case LockFault::LockSpecial:
      return "锁文件不是普通文件：" + lock;
    case LockFault::LockLinked:
      return "锁文件另有硬链接：" + lock;
    case LockFault::LockNoCreate:
      return "无法创建锁文件，文件夹不可写：" + lock;
    case LockFault::LockNoWrite:
      return "无法写入锁文件，没有权限：" + lock;
    case LockFault::LockFailed:
      return "无法锁定文件：" + lock;
  }
  return {};
}

bool FileLock::heldByAnother(const std::filesystem::path& lockFile) {
  // Not blocking: a pipe in its place opens at once.
  const int fd = ::open(lockFile.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  bool held = false;
  struct stat st {};
  struct flock found {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
    held = lockIn(fd, kLockByte, kLockByte + 1, found) && found.l_type != F_UNLCK;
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
