#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace platform {

namespace fs = std::filesystem;

namespace {

// Ends the guard's process group, the guard with it.
void endGroup(int) { ::kill(0, SIGKILL); }

// The forked child: a guard in a process group of its own, that runs the
// program in a child of its own and waits for it. When the parent ends,
// however it ends, the kernel signals the guard, which ends the whole group:
// the program and every helper it started (an office program's launcher
// leaves its worker behind when only the launcher ends), so nothing runs on
// for a parent that is gone. The parent's timeout ends the group the same
// way. Only calls that are safe between fork and exec.
[[noreturn]] void runGuarded(char* const* args, int sink, pid_t parent) {
  // Its own process group, so that one signal reaches its helpers too (and
  // none of the caller's).
  if (::setpgid(0, 0) != 0) ::_exit(127);
  struct sigaction end {};
  end.sa_handler = endGroup;
  sigemptyset(&end.sa_mask);
  ::sigaction(SIGTERM, &end, nullptr);
  // It waits for its child whatever the caller did with the signal.
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  ::sigaction(SIGCHLD, &standard, nullptr);
  sigset_t all;
  sigemptyset(&all);
  ::sigprocmask(SIG_SETMASK, &all, nullptr);
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  // The parent may have ended before the signal was asked for.
  if (::getppid() != parent) endGroup(0);
  if (sink >= 0) {
    ::dup2(sink, STDOUT_FILENO);
    ::dup2(sink, STDERR_FILENO);
  } else {
    ::close(STDOUT_FILENO);
    ::close(STDERR_FILENO);
  }
  // The guard never execs, so it would hold every descriptor the caller
  // had, and the locks on them (a scratch folder's owner mark), until the
  // last process of its group is gone, after the caller itself: it keeps
  // only the standard three.
  if (::close_range(3, ~0U, 0) != 0)
    for (int fd = 3; fd < 1024; ++fd) ::close(fd);
  const pid_t guard = ::getpid();
  const pid_t program = ::fork();
  if (program < 0) ::_exit(127);
  if (program == 0) {
    ::sigaction(SIGTERM, &standard, nullptr);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != guard) ::_exit(127);
    ::execv(args[0], args);
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(program, &status, 0) < 0)
    if (errno != EINTR) ::_exit(127);
  if (WIFEXITED(status)) ::_exit(WEXITSTATUS(status));
  ::_exit(128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0));
}

}  // namespace

bool runProgram(const std::vector<std::string>& argv, int timeoutSeconds, std::string* error, const fs::path& output) {
  if (argv.empty()) return false;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const int sink = output.empty() ? ::open("/dev/null", O_WRONLY | O_CLOEXEC)
                                  : ::open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) {
    if (sink >= 0) ::close(sink);
    if (error) *error = "无法启动程序";
    return false;
  }
  if (pid == 0) runGuarded(args.data(), sink, parent);
  if (sink >= 0) ::close(sink);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  int status = 0;
  while (true) {
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) break;
    if (r < 0) {
      if (error) *error = "程序运行失败";
      return false;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(-pid, SIGKILL);
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      if (error) *error = "程序运行超时";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    if (error) *error = "程序运行失败";
    return false;
  }
  return true;
}

}  // namespace platform
