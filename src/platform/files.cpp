#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <unistd.h>

namespace platform {
namespace {
void setError(std::string* e, const std::string& what) {
  if (e) *e = what;
}
}  // namespace

bool folderExists(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::is_directory(p, ec);
}

bool fileExists(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}

bool createFolder(const std::filesystem::path& p, std::string* error) {
  std::error_code ec;
  if (std::filesystem::is_directory(p, ec)) return true;
  std::filesystem::create_directories(p, ec);
  if (ec || !std::filesystem::is_directory(p)) {
    setError(error, ec ? ec.message() : "not a folder");
    return false;
  }
  return true;
}

std::optional<std::string> readFile(const std::filesystem::path& p, std::string* error) {
  std::ifstream in(p, std::ios::binary);
  if (!in) {
    setError(error, "cannot open " + p.string());
    return std::nullopt;
  }
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    setError(error, "cannot read " + p.string());
    return std::nullopt;
  }
  return data;
}

bool writeFileAtomic(const std::filesystem::path& p, std::string_view bytes, std::string* error) {
  std::random_device rd;
  auto tmp = p;
  tmp += ".tmp" + std::to_string(rd() % 1000000);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    setError(error, "cannot write " + p.parent_path().string());
    return false;
  }
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  bool ok = true;
  while (left > 0) {
    ssize_t n = ::write(fd, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  // The data reach the disk before the new name replaces the old file.
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  std::error_code ec;
  if (!ok) {
    std::filesystem::remove(tmp, ec);
    setError(error, "cannot write " + p.string());
    return false;
  }
  std::filesystem::rename(tmp, p, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    setError(error, "cannot replace " + p.string());
    return false;
  }
  std::filesystem::path folder = p.parent_path().empty() ? std::filesystem::path(".") : p.parent_path();
  int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

bool copyFile(const std::filesystem::path& from, const std::filesystem::path& to, bool overwrite,
              std::string* error) {
  if (!fileExists(from)) {
    setError(error, "missing " + from.string());
    return false;
  }
  if (!overwrite && std::filesystem::exists(to)) {
    setError(error, "exists " + to.string());
    return false;
  }
  auto data = readFile(from, error);
  if (!data) return false;
  return writeFileAtomic(to, *data, error);
}

}  // namespace platform
