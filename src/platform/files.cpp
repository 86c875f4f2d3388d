#include "platform/files.h"

#include <cstdio>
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
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) {
      setError(error, "cannot write " + p.parent_path().string());
      return false;
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      out.close();
      std::error_code ec;
      std::filesystem::remove(tmp, ec);
      setError(error, "cannot write " + p.string());
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, p, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    setError(error, "cannot replace " + p.string());
    return false;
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
