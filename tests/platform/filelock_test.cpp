// The file lock dies with its holder: a lock file nobody holds
// is taken whatever it holds, a held one makes another writer wait and give
// up as busy, a holder's end releases it, writers racing for a left lock
// file take it one at a time, and one that has just let go queues behind
// the one already waiting. A wait ends at its deadline whatever signals the
// waiting thread blocks or receives. A probe sees another holder without
// ever taking the lock.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/filelock.h"
#include "platform/files.h"
#include "support/headless.h"

namespace {

namespace fs = std::filesystem;
using platform::FileLock;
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
// Whether the thread is blocked in the kernel on a lock call.
bool blockedOnLock(pid_t tid) {
  std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/syscall");
  long number = -1;
  return in >> number && number == SYS_fcntl;
}
void awaitBlocked(const std::atomic<pid_t>& tid) {
  const auto until = std::chrono::steady_clock::now() + 60s;
  while (tid == 0 || !blockedOnLock(tid)) {
    ASSERT_LT(std::chrono::steady_clock::now(), until) << "the waiter never blocked on the lock";
    std::this_thread::sleep_for(1ms);
  }
}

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

TEST_F(Lock, ALockFileThatCannotBeMadeOrUsedIsNotBusy) {
  const fs::path linked = dir.path() / "linked.xlsx", folder = dir.path() / "folder.xlsx";
  fs::create_symlink(dir.path() / "elsewhere", platform::lockFileOf(linked));
  fs::create_directory(platform::lockFileOf(folder));
  const fs::path piped = dir.path() / "piped.xlsx";
  ASSERT_EQ(::mkfifo(platform::lockFileOf(piped).c_str(), 0600), 0);
  for (const fs::path& f : {dir.path() / "none" / "x.xlsx", linked, folder, piped}) {
    FileLock l(platform::lockFileOf(f));
    EXPECT_FALSE(l.held()) << f;
    EXPECT_FALSE(l.busy()) << f;
  }
  EXPECT_FALSE(fs::exists(dir.path() / "elsewhere"));  // nothing written through the link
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

// The one waiting is served first, however fast the one that let go comes
// back for the lock.
TEST_F(Lock, OneThatLetGoQueuesBehindTheOneWaiting) {
  for (int round = 0; round < 20; ++round) {
    std::optional<FileLock> first(std::in_place, lock);
    ASSERT_TRUE(first->held());
    std::atomic<pid_t> tid{0};
    std::atomic<int> turns{0};
    int waiterTurn = 0;
    std::thread waiter([&] {
      tid = static_cast<pid_t>(::gettid());
      FileLock mine(lock, 60000);
      if (mine.held()) waiterTurn = ++turns;
    });
    awaitBlocked(tid);
    first.reset();
    int againTurn = 0;
    if (FileLock again(lock, 60000); again.held()) againTurn = ++turns;
    waiter.join();
    EXPECT_EQ(waiterTurn, 1) << "round " << round;
    EXPECT_EQ(againTurn, 2) << "round " << round;
  }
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
