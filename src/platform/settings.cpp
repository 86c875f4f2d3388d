#include "platform/settings.h"

#include <cstdlib>
#include <fstream>

#include "forms/text.h"
#include "platform/paths.h"

namespace platform {

bool IniSettings::merge(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::string line;
  bool first = true;
  while (std::getline(in, line)) {
    if (first && line.size() >= 3 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    first = false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string t = forms::trim(line);
    if (t.empty() || t[0] == '#' || t[0] == ';' || t[0] == '[') continue;
    auto eq = t.find('=');
    if (eq == std::string::npos) continue;
    std::string key = forms::trim(t.substr(0, eq));
    std::string value = forms::trim(t.substr(eq + 1));
    if (!key.empty()) values_[key] = value;
  }
  return true;
}

IniSettings IniSettings::load(const std::filesystem::path& defaults, const std::filesystem::path& user) {
  IniSettings s;
  s.merge(defaults);
  s.merge(user);
  return s;
}

std::filesystem::path userConfigFolder() {
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return std::filesystem::path(x) / "Aridex";
  if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".config" / "Aridex";
  return std::filesystem::current_path() / ".config" / "Aridex";
}

IniSettings IniSettings::loadStandard(const std::string& fileName) {
  IniSettings empty;
  return load(programFolder(empty) / fileName, userConfigFolder() / fileName);
}

std::string IniSettings::value(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

}  // namespace platform
