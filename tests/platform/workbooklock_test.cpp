// The lock of a workbook file dies with its holder: a lock file nobody holds
// is taken whatever it holds, a held one makes another writer wait and give
// up, a holder's end releases it, and writers racing for a left lock file
// take it one at a time.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/workbooklock.h"
#include "support/headless.h"

namespace {

namespace fs = std::filesystem;
using aridex::WorkbookLock;

std::string readAll(const fs::path& p) { return platform::readFile(p).value_or("<missing>"); }
void write(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }
// Waits until the child has ended without reaping it: a process id that
// still answers kill(pid, 0), as a reused one does.
void awaitEnd(pid_t child) {
  siginfo_t info{};
  ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0);
  ASSERT_EQ(::kill(child, 0), 0);
}
int reap(pid_t child) {
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class Lock : public ::testing::Test {
 protected:
  testsupport::TempDir dir{"workbook-lock"};
  fs::path file = dir.path() / "用户数据.xlsx";
  fs::path lock = WorkbookLock::lockPath(file);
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
      WorkbookLock taken(file, 0);
      EXPECT_TRUE(taken.held()) << c.what;
      EXPECT_EQ(readAll(lock), std::to_string(::getpid()) + "\n") << c.what;
    }
    EXPECT_FALSE(fs::exists(lock)) << c.what;
  }
}

TEST_F(Lock, AHeldLockMakesAnotherWriterWaitThenGiveUp) {
  {
    WorkbookLock first(file);
    ASSERT_TRUE(first.held());
    WorkbookLock second(file, 60);  // in one process as between two
    EXPECT_FALSE(second.held());
    EXPECT_TRUE(fs::exists(lock));
  }
  EXPECT_FALSE(fs::exists(lock));
  // A writer that waits gets the lock as soon as its holder lets go.
  std::optional<WorkbookLock> holder(std::in_place, file);
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    holder.reset();
  });
  WorkbookLock waiter(file, 5000);
  release.join();
  EXPECT_TRUE(waiter.held());
  EXPECT_TRUE(fs::exists(lock));
  // A folder that cannot take the lock file: not held, no wait.
  EXPECT_FALSE(WorkbookLock(dir.path() / "none" / "x.xlsx").held());
}

TEST_F(Lock, ALockEndsWithItsProcess) {
  int taken[2];
  ASSERT_EQ(::pipe(taken), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    WorkbookLock held(file);
    const char c = held.held() ? '1' : '0';
    if (::write(taken[1], &c, 1) != 1) _exit(2);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    _exit(0);  // ends holding it: nothing releases it but the kernel
  }
  ::close(taken[1]);
  char c = 0;
  ASSERT_EQ(::read(taken[0], &c, 1), 1);
  ::close(taken[0]);
  ASSERT_EQ(c, '1');
  EXPECT_FALSE(WorkbookLock(file, 0).held());
  awaitEnd(child);
  EXPECT_TRUE(fs::exists(lock));  // the marker stays, naming the ended process
  EXPECT_TRUE(WorkbookLock(file, 0).held());
  EXPECT_EQ(reap(child), 0);
}

TEST_F(Lock, WritersRacingForALeftLockTakeItOneAtATime) {
  constexpr int kWriters = 6, kRounds = 10;
  const fs::path inside = dir.path() / "inside";
  for (int round = 0; round < kRounds; ++round) {
    write(lock, "999999999\n");  // left by a process that has ended
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    std::vector<pid_t> writers;
    for (int k = 0; k < kWriters; ++k) {
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        ::close(start[1]);
        char c;
        if (::read(start[0], &c, 1) != 0) _exit(3);  // all go at once
        int code = 0;
        {
          WorkbookLock held(file, 10000);
          if (!held.held()) _exit(2);
          // Nobody else is inside while this one is.
          const int fd = ::open(inside.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
          if (fd < 0) code = 1;
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
          if (fd >= 0) {
            ::close(fd);
            ::unlink(inside.c_str());
          }
        }
        _exit(code);
      }
      writers.push_back(child);
    }
    ::close(start[0]);
    ::close(start[1]);
    for (pid_t w : writers) EXPECT_EQ(reap(w), 0) << "round " << round;
    EXPECT_FALSE(fs::exists(lock));
  }
}

}  // namespace
