#include "platform/document/office.h"

#include <string_view>
#include <system_error>

#include "platform/files.h"

namespace platform::docx {

namespace fs = std::filesystem;

namespace {

// A version as the registry writes it: digits, a point, digits ("7.4").
bool isVersion(std::string_view v) {
  const std::size_t point = v.find('.');
  if (point == std::string_view::npos || point == 0 || point + 1 == v.size()) return false;
  for (std::size_t i = 0; i < v.size(); ++i)
    if (i != point && (v[i] < '0' || v[i] > '9')) return false;
  return true;
}

std::string xmlEscaped(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '"') out += "&quot;";
    else out += c;
  }
  return out;
}

std::string item(const std::string& path, const std::string& name, const std::string& value) {
  return "<item oor:path=\"" + xmlEscaped(path) + "\"><prop oor:name=\"" + xmlEscaped(name) +
         "\" oor:op=\"fuse\"><value>" + xmlEscaped(value) + "</value></prop></item>\n";
}

}  // namespace

std::string officeVersion(const std::string& program) {
  if (program.empty()) return {};
  std::error_code ec;
  // The program file lies in the installation's "program" folder (the name
  // on PATH is usually a link to it); the registry beside that folder
  // gives the product's version.
  const fs::path file = fs::canonical(program, ec);
  if (ec) return {};
  const fs::path registry = file.parent_path().parent_path() / "share" / "registry" / "main.xcd";
  if (!fs::is_regular_file(registry, ec)) return {};
  const auto text = readFile(registry);
  if (!text) return {};
  // The value is given where the property is set, not where it is declared
  // (the declaration carries its type, and no value or an empty one).
  const std::string_view xcd = *text;
  const std::string_view prop = "oor:name=\"ooSetupVersion\"";
  for (std::size_t at = xcd.find(prop); at != std::string_view::npos; at = xcd.find(prop, at + 1)) {
    const std::size_t tagEnd = xcd.find('>', at);
    if (tagEnd == std::string_view::npos) break;
    if (xcd[tagEnd - 1] == '/') continue;
    const std::size_t close = xcd.find("</prop>", tagEnd);
    const std::size_t value = xcd.find("<value>", tagEnd);
    if (value == std::string_view::npos || close == std::string_view::npos || value > close) continue;
    const std::size_t from = value + 7, to = xcd.find('<', from);
    if (to == std::string_view::npos) break;
    const std::string_view v = xcd.substr(from, to - from);
    if (isVersion(v)) return std::string(v);
  }
  return {};
}

bool writeOfficeProfile(const fs::path& folder, const std::string& version,
                        const std::vector<OfficeSetting>& settings) {
  std::error_code ec;
  fs::create_directories(folder / "user", ec);
  std::string xcu =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n";
  if (!version.empty()) xcu += item("/org.openoffice.Setup/Product", "ooSetupLastVersion", version);
  for (const OfficeSetting& s : settings) xcu += item(s.path, s.name, s.value);
  xcu += "</oor:items>\n";
  return writeFileAtomic(folder / "user" / "registrymodifications.xcu", xcu);
}

std::string officeProfileArgument(const fs::path& folder) {
  static const char* hex = "0123456789ABCDEF";
  std::string url = "file://";
  for (unsigned char c : fs::absolute(folder).string()) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' || c == '-' ||
        c == '_' || c == '.' || c == '~') {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += hex[c >> 4];
      url += hex[c & 15];
    }
  }
  return "-env:UserInstallation=" + url;
}

}  // namespace platform::docx
