#include "platform/document/pagination.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/document/office.h"
#include "platform/files.h"

namespace platform::docx {

namespace fs = std::filesystem;

std::string findProgram(const std::string& nameOrPath) {
  if (nameOrPath.empty()) return {};
  std::error_code ec;
  if (nameOrPath.find('/') != std::string::npos)
    return fs::is_regular_file(nameOrPath, ec) && ::access(nameOrPath.c_str(), X_OK) == 0 ? nameOrPath : std::string();
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    const std::size_t colon = dirs.find(':', start);
    const std::string dir = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    if (!dir.empty()) {
      const std::string candidate = dir + "/" + nameOrPath;
      if (fs::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return {};
}

namespace {

std::string withoutBlanks(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f') out += c;
  return out;
}

// A temporary folder removed when it goes out of scope.
struct ScratchFolder {
  fs::path path;
  ScratchFolder() {
    std::string templ = (fs::temp_directory_path() / "scrivex-XXXXXX").string();
    if (::mkdtemp(templ.data())) path = templ;
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

}  // namespace

std::vector<std::string> findHeadingPages(const std::vector<std::string>& pageTexts,
                                          const std::vector<TocEntry>& headings, bool withToc, int firstPageNumber) {
  std::vector<std::string> pages(headings.size());
  std::vector<std::string> norm;
  for (const std::string& p : pageTexts) norm.push_back(withoutBlanks(p));
  std::size_t from = 0;
  for (std::size_t h = 0; h < headings.size(); ++h) {
    const std::string text = withoutBlanks(headings[h].text);
    if (text.empty()) continue;
    std::size_t start = from;
    // The table of contents shows every heading before the body does: the
    // first page that shows the text is its entry, not the heading.
    if (withToc) {
      std::size_t entry = 0;
      while (entry < norm.size() && norm[entry].find(text) == std::string::npos) ++entry;
      start = std::max(start, entry + 1);
    }
    for (std::size_t i = start; i < norm.size(); ++i)
      if (norm[i].find(text) != std::string::npos) {
        pages[h] = std::to_string(static_cast<long>(i) + firstPageNumber);
        from = i;
        break;
      }
  }
  return pages;
}

std::optional<std::vector<std::string>> measureHeadingPages(const Document& doc, const RenderTools& tools,
                                                            forms::ProcessService& process, std::string* error) {
  const std::string office = findProgram(tools.office);
  const std::string pdfText = findProgram(tools.pdfText);
  if (office.empty() || pdfText.empty()) return std::nullopt;
  ScratchFolder scratch;
  if (scratch.path.empty()) return std::nullopt;
  // The log holds the output of this rendering only.
  if (!tools.log.empty()) writeFileAtomic(tools.log, "");

  // The probe carries page numbers of the width the final ones will have,
  // so that no entry line wraps differently.
  Document probe = doc;
  std::vector<TocEntry> heads = probe.headings();
  probe.refreshTableOfContents(std::vector<std::string>(heads.size(), "888"));
  const fs::path docx = scratch.path / "probe.docx";
  if (!probe.save(docx, error)) return std::nullopt;
  // A profile of its own, made before the start, that skips the office
  // program's first-start self-test.
  const fs::path profile = scratch.path / "profile";
  if (!writeOfficeProfile(profile, officeVersion(office), {})) return std::nullopt;
  if (!process.runAndWait({office, officeProfileArgument(profile), "--headless", "--norestore", "--convert-to", "pdf",
                           "--outdir", scratch.path.string(), docx.string()},
                          tools.timeoutSeconds, error, tools.log))
    return std::nullopt;
  const fs::path pdf = scratch.path / "probe.pdf";
  const fs::path txt = scratch.path / "probe.txt";
  if (!process.runAndWait({pdfText, "-enc", "UTF-8", pdf.string(), txt.string()}, tools.timeoutSeconds, error,
                          tools.log))
    return std::nullopt;
  auto text = readFile(txt, error);
  if (!text) return std::nullopt;
  std::vector<std::string> pageTexts;
  std::size_t start = 0;
  while (start < text->size()) {
    const std::size_t ff = text->find('\f', start);
    pageTexts.push_back(text->substr(start, ff == std::string::npos ? std::string::npos : ff - start));
    if (ff == std::string::npos) break;
    start = ff + 1;
  }
  return findHeadingPages(pageTexts, heads, probe.hasTableOfContents(), doc.pageNumberStart.value_or(1));
}

}  // namespace platform::docx
