// Programs run and waited for: how a run ends, where its output goes, and
// that a run over its time limit is ended with the programs it started.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "platform/files.h"
#include "platform/process.h"
#include "support/headless.h"

namespace {

namespace fs = std::filesystem;

// Whether the process of the pid file's text runs: gone, or waiting only
// to be reaped ("Z"), it does not.
bool runs(const std::string& pidText) {
  std::ifstream in("/proc/" + pidText.substr(0, pidText.find('\n')) + "/stat");
  std::string pidField, name, state;
  return static_cast<bool>(in >> pidField >> name >> state) && state != "Z";
}

// A kill reaches it at once, its end follows within moments.
bool endsSoon(const std::string& pidText) {
  for (int i = 0; i < 500 && runs(pidText); ++i) ::usleep(10000);
  return !runs(pidText);
}

TEST(ProgramRun, EndsWithTheProgramOrWithAReason) {
  struct Case {
    std::vector<std::string> argv;
    int timeoutSeconds;
    bool ok;
    const char* error;
  } cases[] = {
      {{"/bin/true"}, 5, true, ""},
      {{"/bin/false"}, 5, false, "程序运行失败"},
      {{"/bin/sh", "-c", "exit 3"}, 5, false, "程序运行失败"},
      {{"/bin/sh", "-c", "kill -9 $$"}, 5, false, "程序运行失败"},
      {{"/no/such/program"}, 5, false, "程序运行失败"},
      {{"/bin/sleep", "30"}, 1, false, "程序运行超时"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argv.back());
    std::string error;
    EXPECT_EQ(platform::runProgram(c.argv, c.timeoutSeconds, &error), c.ok);
    EXPECT_EQ(error, c.error);
  }
  EXPECT_FALSE(platform::runProgram({}, 5));
}

// The office program starts helpers of its own: a run over its limit ends
// them with it, so none is left running.
TEST(ProgramRun, ARunOverItsTimeEndsTheProgramsItStarted) {
  testsupport::TempDir dir("program-run");
  const fs::path pidFile = dir.path() / "helper.pid";
  std::string error;
  EXPECT_FALSE(
      platform::runProgram({"/bin/sh", "-c", "sleep 30 & echo $! > '" + pidFile.string() + "'; wait"}, 1, &error));
  EXPECT_EQ(error, "程序运行超时");
  const auto pid = platform::readFile(pidFile);
  ASSERT_TRUE(pid);
  EXPECT_TRUE(endsSoon(*pid));
}

// A run whose caller is killed ends with it, the helpers the program
// started included (as an office program's worker outlives its launcher):
// nothing runs on alone.
TEST(ProgramRun, AKilledCallerTakesTheProgramAndItsHelpersWithIt) {
  testsupport::TempDir dir("program-run");
  const fs::path programPid = dir.path() / "program.pid", helperPid = dir.path() / "helper.pid";
  const pid_t caller = ::fork();
  ASSERT_GE(caller, 0);
  if (caller == 0) {
    platform::runProgram(
        {"/bin/sh", "-c",
         "sleep 60 & echo $! > '" + helperPid.string() + "'; echo $$ > '" + programPid.string() + "'; wait"},
        120);
    ::_exit(0);
  }
  std::optional<std::string> program, helper;
  for (int i = 0; i < 1000 && !(program && helper && !program->empty() && !helper->empty()); ++i) {
    ::usleep(10000);
    program = platform::readFile(programPid);
    helper = platform::readFile(helperPid);
  }
  ASSERT_TRUE(program && helper);
  EXPECT_TRUE(runs(*program));
  EXPECT_TRUE(runs(*helper));
  ::kill(caller, SIGKILL);
  EXPECT_EQ(testsupport::reapChild(caller, std::chrono::seconds(30)), -1);
  EXPECT_TRUE(endsSoon(*program));
  EXPECT_TRUE(endsSoon(*helper));
}

// A run holds none of the caller's files open: a lock the caller lets go
// of while the program runs is free at once (the scratch folder of a
// killed run is known as stale by its owner mark's lock alone).
TEST(ProgramRun, ALockTheCallerLetsGoOfIsFreeWhileTheProgramRuns) {
  testsupport::TempDir dir("program-run");
  const fs::path mark = dir.path() / ".owner", started = dir.path() / "started";
  const pid_t caller = ::fork();
  ASSERT_GE(caller, 0);
  if (caller == 0) {
    const int held = ::open(mark.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (held < 0 || ::flock(held, LOCK_EX | LOCK_NB) != 0) ::_exit(2);
    std::thread run([&] { platform::runProgram({"/bin/sh", "-c", "touch '" + started.string() + "'; sleep 30"}, 60); });
    for (int i = 0; i < 1000 && !fs::exists(started); ++i) ::usleep(10000);
    ::close(held);
    const int probe = ::open(mark.c_str(), O_RDONLY | O_CLOEXEC);
    ::_exit(probe >= 0 && ::flock(probe, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(caller, &status, 0), caller);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// What a program writes never reaches our terminal: with an output file it
// is appended there (the file made when missing), without one it is dropped.
TEST(ProgramRun, TheOutputGoesToItsFileAndNeverToTheTerminal) {
  testsupport::TempDir dir("program-run");
  const fs::path terminal = dir.path() / "terminal.txt";
  const fs::path log = dir.path() / "运行 记录.log";
  const std::vector<std::string> talk = {"/bin/sh", "-c",
                                         "echo \"$0 to the output\"; echo \"$0 to the errors\" >&2; exit 1"};
  std::fflush(stdout);
  std::fflush(stderr);
  const int out = ::dup(1), err = ::dup(2);
  const int file = ::open(terminal.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(file, 1);
  ::dup2(file, 2);
  std::vector<std::string> first = talk, second = talk, dropped = talk;
  first.push_back("first");
  second.push_back("second");
  dropped.push_back("dropped");
  const bool ran1 = platform::runProgram(first, 5, nullptr, log);
  const bool ran2 = platform::runProgram(second, 5, nullptr, log);
  const bool ran3 = platform::runProgram(dropped, 5);
  std::fflush(stdout);
  std::fflush(stderr);
  ::dup2(out, 1);
  ::dup2(err, 2);
  ::close(out);
  ::close(err);
  ::close(file);
  EXPECT_FALSE(ran1 || ran2 || ran3);
  EXPECT_EQ(*platform::readFile(terminal), "");
  EXPECT_EQ(*platform::readFile(log),
            "first to the output\nfirst to the errors\nsecond to the output\nsecond to the errors\n");
}

}  // namespace
