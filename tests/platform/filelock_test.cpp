// The file lock dies with its holder: a lock file nobody holds
// is taken whatever it holds, a held one makes another writer wait and give
// up as busy, a holder's end releases it, writers racing for a left lock
// file take it one at a time. Writers queue in the order they came, however
// many, and wait as long as the front of the queue moves; a waiter stopped
// in the queue holds nobody back and takes the lock when it goes on. Every
// path to one file shares its lock. What stands at the lock path and is no
// lock file of its own is named and never written, and a path that names no
// file is refused before anything is touched. A wait ends at its deadline
// whatever signals the waiting thread blocks or receives. A probe sees
// another holder without ever taking the lock.
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/filelock.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "support/headless.h"

namespace {

namespace fs = std::filesystem;
using platform::FileLock;
using platform::LockFault;
using namespace std::chrono_literals;

std::string readAll(const fs::path& p) { return platform::readFile(p).value_or("<missing>"); }
void write(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }
// Waits until the child has ended without reaping it: a process id that
// still answers kill(pid, 0), as a reused one does.
void awaitEnd(pid_t child) {
  siginfo_t info{};
  ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0);
  ASSERT_EQ(::kill(child, 0), 0);
}
int reap(pid_t child, std::chrono::seconds deadline = 120s) { return testsupport::reapChild(child, deadline); }
// Whether the thread (of this process, or a child's main thread) is
// blocked in the kernel waiting for a lock: in fcntl with F_OFD_SETLKW,
// which a writer calls only once it has its place in the queue.
bool blockedOnLock(const std::string& task) {
  std::ifstream in(task + "/syscall");
  long number = -1;
  std::string fd, cmd;
  return in >> number >> fd >> cmd && number == SYS_fcntl && std::stol(cmd, nullptr, 16) == F_OFD_SETLKW;
}
void awaitBlocked(const std::string& task) {
  const auto until = std::chrono::steady_clock::now() + 60s;
  while (!blockedOnLock(task)) {
    ASSERT_LT(std::chrono::steady_clock::now(), until) << "the waiter never blocked on the lock";
    std::this_thread::sleep_for(1ms);
  }
}
void awaitBlocked(const std::atomic<pid_t>& tid) {
  const auto until = std::chrono::steady_clock::now() + 60s;
  while (tid == 0) {
    ASSERT_LT(std::chrono::steady_clock::now(), until) << "the waiter never started";
    std::this_thread::sleep_for(1ms);
  }
  awaitBlocked("/proc/self/task/" + std::to_string(tid));
}
// The number a file holds (0 when it holds none).
int countIn(const fs::path& p) { return std::atoi(platform::readFile(p).value_or("0").c_str()); }

class Lock : public ::testing::Test {
 protected:
  testsupport::TempDir dir{"workbook-lock"};
  fs::path file = dir.path() / "用户数据.xlsx";
  fs::path lock = platform::lockFileOf(file);
};

TEST_F(Lock, ALockFileNobodyHoldsIsTakenWhateverItHolds) {
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"left empty by a crash", ""},
      {"a live process that holds no lock", std::to_string(::getppid()) + "\n"},
      {"process 1", "1\n"},
      {"a process that has ended", "999999999\n"},
      {"no number", "x"},
  };
  for (const Case& c : cases) {
    write(lock, c.text);
    {
      FileLock taken(lock, FileLock::kTryOnly);
      EXPECT_TRUE(taken.held()) << c.what;
      EXPECT_FALSE(taken.busy()) << c.what;
      EXPECT_EQ(readAll(lock), std::to_string(::getpid()) + "\n") << c.what;
    }
    // The file stays for those who wait on it, naming nobody.
    EXPECT_EQ(readAll(lock), "") << c.what;
  }
}

TEST_F(Lock, AHeldLockMakesAnotherWriterWaitThenGiveUpAsBusy) {
  {
    FileLock first(lock);
    ASSERT_TRUE(first.held());
    FileLock second(lock, 60);  // in one process as between two
    EXPECT_FALSE(second.held());
    EXPECT_TRUE(second.busy());
    FileLock tried(lock, FileLock::kTryOnly);
    EXPECT_FALSE(tried.held());
    EXPECT_TRUE(tried.busy());
  }
  EXPECT_TRUE(FileLock(lock, FileLock::kTryOnly).held());
  // A writer that waits gets the lock as soon as its holder lets go.
  std::optional<FileLock> holder(std::in_place, lock);
  std::thread release([&] {
    std::this_thread::sleep_for(50ms);
    holder.reset();
  });
  FileLock waiter(lock, 60000);
  release.join();
  EXPECT_TRUE(waiter.held());
}

// What stands at the lock path and is no lock file of its own is named with
// the reason; nothing is written into it or through it, and the file it
// stands beside keeps its bytes.
TEST_F(Lock, WhatIsNoLockFileOfItsOwnIsNamedAndNeverWritten) {
  const fs::path elsewhere = dir.path() / "elsewhere", other = dir.path() / "other.txt";
  write(other, "another file");
  struct Case {
    const char* what;
    std::function<void(const fs::path& file, const fs::path& lock)> make;
    LockFault fault;
    std::string said;  // before the lock file's name
  } cases[] = {
      {"a folder", [](const fs::path&, const fs::path& l) { fs::create_directory(l); }, LockFault::LockFolder,
       "锁文件是文件夹："},
      {"a link that leads nowhere", [&](const fs::path&, const fs::path& l) { fs::create_symlink(elsewhere, l); },
       LockFault::LockLink, "锁文件是符号链接："},
      {"a link to another file", [&](const fs::path&, const fs::path& l) { fs::create_symlink(other, l); },
       LockFault::LockLink, "锁文件是符号链接："},
      {"a pipe", [](const fs::path&, const fs::path& l) { ASSERT_EQ(::mkfifo(l.c_str(), 0600), 0); },
       LockFault::LockSpecial, "锁文件不是普通文件："},
      {"a socket",
       [](const fs::path&, const fs::path& l) {
         const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un at{};
         at.sun_family = AF_UNIX;
         ASSERT_LT(l.native().size(), sizeof at.sun_path);
         std::strcpy(at.sun_path, l.c_str());
         ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
         ::close(s);
       },
       LockFault::LockSpecial, "锁文件不是普通文件："},
      {"a hard link to the workbook", [](const fs::path& f, const fs::path& l) { fs::create_hard_link(f, l); },
       LockFault::LockLinked, "锁文件另有硬链接："},
  };
  int n = 0;
  for (const Case& c : cases) {
    const fs::path f = dir.path() / ("book" + std::to_string(++n) + ".xlsx"), l = platform::lockFileOf(f);
    write(f, "the workbook's 7,203 bytes");
    c.make(f, l);
    {
      FileLock taken(FileLock::ofFile, f);
      EXPECT_FALSE(taken.held()) << c.what;
      EXPECT_EQ(taken.fault(), c.fault) << c.what;
      EXPECT_EQ(taken.whyNot(), c.said + platform::utf8(l)) << c.what;
    }
    EXPECT_EQ(readAll(f), "the workbook's 7,203 bytes") << c.what;
  }
  EXPECT_FALSE(fs::exists(elsewhere));  // nothing written through a link
  EXPECT_EQ(readAll(other), "another file");
  // A file whose folder is missing cannot be opened.
  const fs::path lost = dir.path() / "none" / "x.xlsx";
  FileLock taken(FileLock::ofFile, lost);
  EXPECT_EQ(taken.fault(), LockFault::Unreachable);
  EXPECT_EQ(taken.whyNot(), "无法打开文件：" + platform::utf8(lost));
}

// A folder that takes no new file, and a lock file that may not be written,
// are said to be so (the superuser writes anywhere: the writer runs as
// nobody).
TEST_F(Lock, AFolderOrLockFileThatMayNotBeWrittenIsSaidToBeSo) {
  const fs::path folder = dir.path() / "只读", missing = folder / "x.xlsx", kept = folder / "y.xlsx";
  fs::create_directory(folder);
  write(missing, "x");
  write(kept, "y");
  write(platform::lockFileOf(kept), "");
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 && (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)) _exit(9);
    const FileLock created(FileLock::ofFile, missing), opened(FileLock::ofFile, kept);
    if (created.whyNot() != "无法创建锁文件，文件夹不可写：" + platform::utf8(platform::lockFileOf(missing))) _exit(1);
    if (opened.whyNot() != "无法写入锁文件，没有权限：" + platform::utf8(platform::lockFileOf(kept))) _exit(2);
    _exit(0);
  }
  EXPECT_EQ(reap(child, 60s), 0);
  ::chmod(folder.c_str(), 0755);
}

// An empty path, or one that names a folder, is refused before anything is
// touched: no lock file in the working folder or beside the folder.
TEST_F(Lock, APathThatNamesNoFileIsRefusedBeforeAnythingIsTouched) {
  const fs::path was = fs::current_path(), folder = dir.path() / "文件夹";
  fs::create_directory(folder);
  fs::current_path(dir.path());
  struct Case {
    fs::path path;
    LockFault fault;
    std::string said;
  } cases[] = {
      {"", LockFault::NoPath, "文件路径为空"},
      {folder, LockFault::Folder, "路径是文件夹，不是文件：" + platform::utf8(folder)},
      {"文件夹/", LockFault::Folder, "路径是文件夹，不是文件：文件夹/"},
      {"gone/", LockFault::Folder, "路径是文件夹，不是文件：gone/"},
      {".", LockFault::Folder, "路径是文件夹，不是文件：."},
  };
  for (const Case& c : cases) {
    FileLock taken(FileLock::ofFile, c.path);
    EXPECT_FALSE(taken.held()) << c.path;
    EXPECT_EQ(taken.fault(), c.fault) << c.path;
    EXPECT_EQ(taken.whyNot(), c.said) << c.path;
  }
  EXPECT_EQ(FileLock(fs::path()).fault(), LockFault::NoPath);
  fs::current_path(was);
  std::vector<fs::path> left;
  for (const auto& e : fs::directory_iterator(dir.path())) left.push_back(e.path());
  EXPECT_EQ(left, std::vector<fs::path>{folder});
  EXPECT_TRUE(fs::is_empty(folder));
}

// One file through two paths, the file and a link to it: one lock, beside
// the file, and two writers changing it through either path lose nothing.
TEST_F(Lock, WritersThroughALinkAndThroughTheFileShareOneLock) {
  const fs::path link = dir.path() / "link.xlsx";
  fs::create_symlink("用户数据.xlsx", link);
  EXPECT_EQ(platform::lockFileOf(link), lock);
  constexpr int kRounds = 200;
  write(file, "0");
  const std::vector<pid_t> writers = testsupport::forkTogether(2, [&](int k) {
    const fs::path& path = k == 0 ? file : link;
    for (int round = 0; round < kRounds; ++round) {
      FileLock held(FileLock::ofFile, path, 60000);
      if (!held.held() || !platform::writeFileAtomic(path, std::to_string(countIn(path) + 1))) return 1;
    }
    return 0;
  });
  ASSERT_EQ(writers.size(), 2u);
  for (pid_t w : writers) EXPECT_EQ(reap(w), 0);
  EXPECT_EQ(countIn(file), 2 * kRounds);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_FALSE(fs::exists(platform::lockFileOf(file).string() + ".lock"));
  EXPECT_FALSE(fs::exists(dir.path() / "link.xlsx.lock"));
}

TEST_F(Lock, ALockEndsWithItsProcess) {
  int taken[2];
  ASSERT_EQ(::pipe(taken), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    FileLock held(lock);
    const char c = held.held() ? '1' : '0';
    if (::write(taken[1], &c, 1) != 1) _exit(2);
    std::this_thread::sleep_for(100ms);
    _exit(0);  // ends holding it: nothing releases it but the kernel
  }
  ::close(taken[1]);
  char c = 0;
  ASSERT_EQ(::read(taken[0], &c, 1), 1);
  ::close(taken[0]);
  ASSERT_EQ(c, '1');
  EXPECT_TRUE(FileLock(lock, FileLock::kTryOnly).busy());
  EXPECT_TRUE(FileLock::heldByAnother(lock));
  awaitEnd(child);
  EXPECT_FALSE(FileLock::heldByAnother(lock));
  EXPECT_EQ(readAll(lock), std::to_string(child) + "\n");  // the marker stays, naming the ended process
  EXPECT_TRUE(FileLock(lock, FileLock::kTryOnly).held());
  EXPECT_EQ(reap(child), 0);
}

TEST_F(Lock, WritersRacingForALeftLockTakeItOneAtATime) {
  constexpr int kWriters = 6, kRounds = 10;
  const fs::path inside = dir.path() / "inside";
  for (int round = 0; round < kRounds; ++round) {
    write(lock, "999999999\n");  // left by a process that has ended
    const std::vector<pid_t> writers = testsupport::forkTogether(kWriters, [&](int) {
      int code = 0;
      {
        FileLock held(lock, 60000);
        if (!held.held()) return 2;
        // Nobody else is inside while this one is.
        const int fd = ::open(inside.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0) code = 1;
        std::this_thread::sleep_for(5ms);
        if (fd >= 0) {
          ::close(fd);
          ::unlink(inside.c_str());
        }
      }
      return code;
    });
    ASSERT_EQ(writers.size(), static_cast<std::size_t>(kWriters));
    for (pid_t w : writers) EXPECT_EQ(reap(w), 0) << "round " << round;
    EXPECT_TRUE(FileLock(lock, FileLock::kTryOnly).held()) << "round " << round;
  }
}

// The probe sees another holder and only looks: it makes no file and never
// takes the lock, so a writer that tries meanwhile is never turned away.
TEST_F(Lock, AProbeSeesAnotherHolderAndOnlyLooks) {
  EXPECT_FALSE(FileLock::heldByAnother(lock));
  EXPECT_FALSE(fs::exists(lock));
  write(lock, "999999999\n");  // left by a process that has ended
  EXPECT_FALSE(FileLock::heldByAnother(lock));
  {
    FileLock held(lock);
    EXPECT_TRUE(FileLock::heldByAnother(lock));  // another object of this process
  }
  EXPECT_FALSE(FileLock::heldByAnother(lock));
  const fs::path pipe = dir.path() / "pipe.lock";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_FALSE(FileLock::heldByAnother(pipe));  // at once: nobody opens its other end
  std::atomic<bool> done{false};
  std::thread prober([&] {
    while (!done) (void)FileLock::heldByAnother(lock);
  });
  int refused = 0;
  for (int k = 0; k < 2000; ++k) refused += FileLock(lock, FileLock::kTryOnly).held() ? 0 : 1;
  done = true;
  prober.join();
  EXPECT_EQ(refused, 0);
}

// Waiters are served in the order they came, and the one that let go
// queues behind them all, however fast it comes back for the lock.
TEST_F(Lock, WritersAreServedInTheOrderTheyCame) {
  constexpr int kWaiters = 5;
  for (int round = 0; round < 10; ++round) {
    std::optional<FileLock> first(std::in_place, lock);
    ASSERT_TRUE(first->held());
    std::array<std::atomic<pid_t>, kWaiters> tids{};
    std::array<int, kWaiters + 1> turnOf{};
    std::atomic<int> turns{0};
    std::vector<std::thread> waiters;
    for (int k = 0; k < kWaiters; ++k) {
      waiters.emplace_back([&, k] {
        tids[static_cast<std::size_t>(k)] = static_cast<pid_t>(::gettid());
        FileLock mine(lock, 60000);
        if (mine.held()) turnOf[static_cast<std::size_t>(k)] = ++turns;
      });
      awaitBlocked(tids[static_cast<std::size_t>(k)]);
    }
    first.reset();
    if (FileLock again(lock, 60000); again.held()) turnOf[kWaiters] = ++turns;
    for (std::thread& w : waiters) w.join();
    EXPECT_EQ(turnOf, (std::array<int, kWaiters + 1>{1, 2, 3, 4, 5, 6})) << "round " << round;
  }
}

// Five writers of 450 ms each, 1.5 s of wait: the queue before one is up to
// 1.8 s long, yet none is refused while the lock changes hands, no update is
// lost, and between two saves of one writer come at most the four others.
// (The holders write without a sync, so that a loaded disk does not make
// one hold the lock for the whole wait.)
TEST_F(Lock, FiveWritersTakeTurnsAndWaitAsLongAsTheFrontMoves) {
  constexpr int kWriters = 5, kSaves = 3;
  const fs::path count = dir.path() / "count", order = dir.path() / "order";
  const std::vector<pid_t> writers = testsupport::forkTogether(kWriters, [&](int k) {
    int refused = 0;
    for (int save = 0; save < kSaves; ++save) {
      FileLock held(FileLock::ofFile, file, 1500);
      if (!held.held()) {
        ++refused;
        continue;
      }
      const int before = countIn(count);
      std::this_thread::sleep_for(450ms);
      write(count, std::to_string(before + 1));
      const int log = ::open(order.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
      const char c = static_cast<char>('0' + k);
      if (log < 0 || ::write(log, &c, 1) != 1) return 100;
      ::close(log);
    }
    return refused;
  });
  ASSERT_EQ(writers.size(), static_cast<std::size_t>(kWriters));
  for (pid_t w : writers) EXPECT_EQ(reap(w), 0) << "saves refused (or a writer failed)";
  EXPECT_EQ(countIn(count), kWriters * kSaves);
  const std::string turns = readAll(order);
  ASSERT_EQ(turns.size(), static_cast<std::size_t>(kWriters * kSaves)) << turns;
  std::map<char, std::size_t> last;
  for (std::size_t i = 0; i < turns.size(); ++i) {
    if (auto it = last.find(turns[i]); it != last.end()) {
      EXPECT_LE(i - it->second - 1, static_cast<std::size_t>(kWriters - 1)) << turns;
    }
    last[turns[i]] = i;
  }
}

// A writer stopped while it waits in the queue (it holds its place, not the
// lock) holds back no other writer, and when it goes on after its wait is
// over it looks again and takes the lock that is free.
TEST_F(Lock, AWaiterStoppedInTheQueueHoldsNobodyBackAndTakesItsTurnWhenItGoesOn) {
  // The child queues once the lock is held (by a lock taken after the fork:
  // a child shares the locks of the descriptors it inherits).
  int go[2], said[2];
  ASSERT_EQ(::pipe(go), 0);
  ASSERT_EQ(::pipe(said), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(go[1]);
    ::close(said[0]);
    char none = 0;
    if (::read(go[0], &none, 1) != 0) _exit(3);
    const FileLock waited(lock, 2000);
    const char c = waited.held() ? 'h' : waited.busy() ? 'b' : 'f';
    _exit(::write(said[1], &c, 1) == 1 ? 0 : 2);
  }
  ::close(go[0]);
  ::close(said[1]);
  std::optional<FileLock> first(std::in_place, lock);
  ::close(go[1]);
  awaitBlocked("/proc/" + std::to_string(child));
  ASSERT_EQ(::kill(child, SIGSTOP), 0);
  siginfo_t info{};
  ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(child), &info, WSTOPPED), 0);
  const auto stopped = std::chrono::steady_clock::now();
  first.reset();
  {
    FileLock next(lock);
    EXPECT_TRUE(next.held()) << next.whyNot();
    // The stopped writer's wait runs out meanwhile.
    std::this_thread::sleep_until(stopped + 2500ms);
  }
  ASSERT_EQ(::kill(child, SIGCONT), 0);
  char c = 0;
  EXPECT_EQ(::read(said[0], &c, 1), 1);
  ::close(said[0]);
  EXPECT_EQ(c, 'h');
  EXPECT_EQ(reap(child, 60s), 0);
}

// A waiter blocked on a lock file that someone removes meanwhile takes the
// lock of the file that is there, not of the one that is gone.
TEST_F(Lock, AWaiterOnARemovedLockFileTakesTheOneThatIsThere) {
  std::optional<FileLock> first(std::in_place, lock);
  std::atomic<pid_t> tid{0};
  std::optional<FileLock> waited;
  std::thread waiter([&] {
    tid = static_cast<pid_t>(::gettid());
    waited.emplace(lock, 60000);
  });
  awaitBlocked(tid);
  fs::remove(lock);
  first.reset();
  waiter.join();
  ASSERT_TRUE(waited->held());
  EXPECT_TRUE(FileLock(lock, FileLock::kTryOnly).busy());
  EXPECT_EQ(readAll(lock), std::to_string(::getpid()) + "\n");
}

// A thread that blocks every signal still ends its wait at the deadline and
// keeps its mask; one that other signals interrupt goes on waiting.
TEST_F(Lock, AWaitEndsAtItsDeadlineWhateverSignalsTheThreadBlocksOrGets) {
  {
    FileLock held(lock);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int code = 0;
      std::thread blocking([&] {
        sigset_t all, before, after;
        sigfillset(&all);
        ::pthread_sigmask(SIG_SETMASK, &all, nullptr);
        ::pthread_sigmask(SIG_SETMASK, nullptr, &before);  // all the library lets a thread block
        FileLock l(lock, 100);
        if (l.held() || !l.busy()) code = 1;
        ::pthread_sigmask(SIG_SETMASK, nullptr, &after);
        for (int s = 1; s <= SIGRTMAX; ++s)
          if (sigismember(&before, s) != sigismember(&after, s)) code = 2;
      });
      blocking.join();
      _exit(code);
    }
    EXPECT_EQ(reap(child, 60s), 0);
  }
  struct sigaction noRestart {};
  struct sigaction old {};
  noRestart.sa_handler = +[](int) {};
  sigemptyset(&noRestart.sa_mask);
  ASSERT_EQ(::sigaction(SIGUSR1, &noRestart, &old), 0);
  std::optional<FileLock> holder(std::in_place, lock);
  std::atomic<pid_t> tid{0};
  bool taken = false;
  std::thread waiter([&] {
    tid = static_cast<pid_t>(::gettid());
    taken = FileLock(lock, 60000).held();
  });
  awaitBlocked(tid);
  for (int k = 0; k < 20; ++k) {
    ::pthread_kill(waiter.native_handle(), SIGUSR1);
    std::this_thread::sleep_for(2ms);
  }
  holder.reset();
  waiter.join();
  ::sigaction(SIGUSR1, &old, nullptr);
  EXPECT_TRUE(taken);
}

}  // namespace
