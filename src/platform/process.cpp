#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace platform {

namespace fs = std::filesystem;

bool runProgram(const std::vector<std::string>& argv, int timeoutSeconds, std::string* error, const fs::path& output) {
  if (argv.empty()) return false;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const int sink = output.empty() ? ::open("/dev/null", O_WRONLY | O_CLOEXEC)
                                  : ::open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  const pid_t pid = ::fork();
  if (pid < 0) {
    if (sink >= 0) ::close(sink);
    if (error) *error = "无法启动程序";
    return false;
  }
  if (pid == 0) {
    // Its own process group, so that a timeout ends its helpers too.
    ::setpgid(0, 0);
    if (sink >= 0) {
      ::dup2(sink, STDOUT_FILENO);
      ::dup2(sink, STDERR_FILENO);
    } else {
      ::close(STDOUT_FILENO);
      ::close(STDERR_FILENO);
    }
    ::execv(args[0], args.data());
    ::_exit(127);
  }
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
