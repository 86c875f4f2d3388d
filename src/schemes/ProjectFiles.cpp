#include "schemes/ProjectFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/paths.h"

namespace aridex {

namespace xl = platform::xlsx;

std::filesystem::path WorkbookLock::lockPath(const std::filesystem::path& workbook) {
  std::filesystem::path p = workbook;
  p += ".lock";
  return p;
}

std::unique_ptr<WorkbookLock> WorkbookLock::acquire(const std::filesystem::path& workbook, int waitMs) {
  const int fd = ::open(lockPath(workbook).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (std::chrono::steady_clock::now() >= until) {
      ::close(fd);
      return nullptr;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::unique_ptr<WorkbookLock>(new WorkbookLock(fd));
}

WorkbookLock::~WorkbookLock() {
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
}

void sayCannotOpen(forms::Program& p, const std::filesystem::path& file) {
  p.msgBox("无法打开文件：" + platform::utf8(file), forms::vbOKOnly);
}

void saySaveFailed(forms::Program& p, const xl::Status& st, const std::filesystem::path& file) {
  p.msgBox("保存失败，" + st.reason() + "：" + platform::utf8(file), forms::vbOKOnly);
}

bool changeWorkbookFile(forms::Program& p, const std::filesystem::path& file, const std::string& password,
                        const std::function<bool(xl::Workbook&)>& change) {
  auto lock = WorkbookLock::acquire(file);
  if (!lock) {
    sayCannotOpen(p, file);
    return false;
  }
  xl::Application app;
  xl::Opened opened = app.open(file, password);
  if (!opened) {
    sayCannotOpen(p, file);
    return false;
  }
  if (!change(*opened.workbook)) return false;
  if (xl::Status st = opened.workbook->save(); !st) {
    saySaveFailed(p, st, file);
    return false;
  }
  return true;
}

}  // namespace aridex
