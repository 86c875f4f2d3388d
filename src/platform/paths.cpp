#include "platform/paths.h"

#include <cctype>
#include <cstdlib>
#include <unistd.h>

namespace platform {

std::filesystem::path driveFolder(const forms::SettingsService& settings) {
  std::string d = settings.value("driveD");
  if (!d.empty()) return std::filesystem::path(d);
  if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home);
  return std::filesystem::current_path();
}

std::filesystem::path nativePath(const forms::SettingsService& settings, std::string_view path) {
  std::string p(path);
  for (char& c : p)
    if (c == '\\') c = '/';
  bool drive = p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':';
  if (!drive) return std::filesystem::path(p);
  std::string rest = p.substr(2);
  while (!rest.empty() && rest.front() == '/') rest.erase(rest.begin());
  std::filesystem::path out = driveFolder(settings);
  // keep a trailing separator meaning "folder" out of the path object
  while (!rest.empty() && rest.back() == '/') rest.pop_back();
  if (!rest.empty()) out /= rest;
  return out;
}

std::filesystem::path programFolder(const forms::SettingsService& settings) {
  std::string d = settings.value("programFolder");
  if (!d.empty()) return std::filesystem::path(d);
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) return exe.parent_path();
  return std::filesystem::current_path();
}

std::filesystem::path programFile(const forms::SettingsService& settings, std::string_view name) {
  return programFolder(settings) / std::filesystem::path(std::string(name));
}

std::string utf8(const std::filesystem::path& p) { return p.string(); }

}  // namespace platform
