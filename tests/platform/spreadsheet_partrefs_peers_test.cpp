// Workbooks that openpyxl and LibreOffice wrote, with notes, a table, a
// chart, drop-down lists and a conditional format, edited through our
// layer: openpyxl reads every note on the cell that holds its value, the
// table over its header, the chart's series and the list sources where the
// edit moved them, in our file and in LibreOffice's save of it, whose chart
// cache holds what LibreOffice found at the series' cells. A missing peer
// fails the test (packages.txt installs them).

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>

#include "platform/files.h"
#include "platform/spreadsheet/xlsx.h"
#include "support/headless.h"

namespace {

using namespace platform::xlsx;
namespace fs = std::filesystem;
using Strings = std::vector<std::string>;
using testsupport::runShell;
using testsupport::shellQuoted;

const std::string kPeers = std::string(ARIDEX_SOURCE_DIR) + "/tests/platform/peers/";
const std::string kPython = "/usr/bin/python3";  // Debian's modules belong to this interpreter

// read_parts.py's facts of files, by file name.
std::map<std::string, Strings> partFacts(const std::vector<fs::path>& files) {
  std::string cmd = kPython + " " + shellQuoted(kPeers + "read_parts.py");
  for (const auto& f : files) cmd += " " + shellQuoted(f.string());
  const testsupport::ShellResult r = runShell(cmd);
  EXPECT_EQ(r.code, 0) << r.out;
  std::map<std::string, Strings> out;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);)
    if (const auto bar = line.find('|'); bar != std::string::npos)
      out[line.substr(0, bar)].push_back(line.substr(bar + 1));
  return out;
}

Strings sorted(Strings s) {
  std::sort(s.begin(), s.end());
  return s;
}

TEST(PartReferencesPeers, ForeignNotesTablesChartsAndListsFollowOurEdits) {
  ASSERT_EQ(runShell(kPython + " -c 'import openpyxl'").code, 0)
      << "test peer missing: Debian package python3-openpyxl";
  ASSERT_EQ(runShell("command -v soffice").code, 0) << "test peer missing: Debian package libreoffice-calc-nogui";
  testsupport::TempDir dir{"xlsx-partrefs"};
  const fs::path src = dir.path() / "src", out = dir.path() / "out", back = dir.path() / "back";
  for (const fs::path& d : {src, out, back}) fs::create_directories(d);
  const testsupport::ShellResult made = runShell(kPython + " " + shellQuoted(kPeers + "make_parts.py") + " " +
                                                 shellQuoted((src / "openpyxl.xlsx").string()));
  ASSERT_EQ(made.code, 0) << made.out;
  fs::copy_file(kPeers + "parts-libreoffice.xlsx", src / "libreoffice.xlsx");

  struct Case {
    std::string name;
    std::function<Status(Workbook&)> edit;
    Strings facts;      // as openpyxl reads our file and LibreOffice's save of it
    std::string cache;  // the chart's values as LibreOffice found them
  };
  const Case cases[] = {
      {"insert",
       [](Workbook& wb) { return wb.worksheet("数据")->insertRow(3); },
       {"note 数据!B4 二十 = 20", "note 数据!B6 四十 = 40", "table 表1 A1:B6 名称,数值",
        "list 数据 C2:C6 Lists!$A$1:$A$3", "list 数据 E2 $A$2:$A$6", "series 数据!B1 数据!$A$2:$A$6 数据!$B$2:$B$6"},
       "cache 数据!$B$2:$B$6 10,,20,30,40"},
      {"delete",
       [](Workbook& wb) { return wb.worksheet("数据")->deleteRow(3); },
       {"note 数据!B4 四十 = 40", "table 表1 A1:B4 名称,数值", "list 数据 C2:C4 Lists!$A$1:$A$3",
        "list 数据 E2 $A$2:$A$4", "series 数据!B1 数据!$A$2:$A$4 数据!$B$2:$B$4"},
       "cache 数据!$B$2:$B$4 10,30,40"},
      {"rename",
       [](Workbook& wb) {
         Status st = wb.worksheet("数据")->rename("新 数据");
         return st ? wb.worksheet("Lists")->rename("清单") : st;
       },
       {"note 新 数据!B3 二十 = 20", "note 新 数据!B5 四十 = 40", "table 表1 A1:B5 名称,数值",
        "list 新 数据 C2:C5 清单!$A$1:$A$3", "list 新 数据 E2 $A$2:$A$5",
        "series 新 数据!B1 新 数据!$A$2:$A$5 新 数据!$B$2:$B$5"},
       "cache 新 数据!$B$2:$B$5 10,20,30,40"},
      {"list",  // a row inside the list items: the drop-down offers the blank and every item
       [](Workbook& wb) { return wb.worksheet("Lists")->insertRow(2); },
       {"note 数据!B3 二十 = 20", "note 数据!B5 四十 = 40", "table 表1 A1:B5 名称,数值",
        "list 数据 C2:C5 Lists!$A$1:$A$4", "list 数据 E2 $A$2:$A$5", "series 数据!B1 数据!$A$2:$A$5 数据!$B$2:$B$5"},
       "cache 数据!$B$2:$B$5 10,20,30,40"},
  };
  std::vector<fs::path> saved;
  for (const char* source : {"openpyxl.xlsx", "libreoffice.xlsx"})
    for (const Case& c : cases) {
      Status st;
      auto wb = Workbook::fromBytes(*platform::readFile(src / source), {}, st);
      ASSERT_TRUE(wb) << source << ": " << st.reason();
      ASSERT_TRUE(c.edit(*wb)) << source << " " << c.name;
      saved.push_back(out / (c.name + "-" + source));
      ASSERT_TRUE(platform::writeFileAtomic(saved.back(), wb->packageBytes(st))) << saved.back();
    }
  // One LibreOffice start writes every file again as its own.
  std::string convert =
      testsupport::officeCommand(dir.path() / "profile") + " --convert-to xlsx --outdir " + shellQuoted(back.string());
  for (const fs::path& f : saved) convert += " " + shellQuoted(f.string());
  const testsupport::ShellResult converted = runShell(convert);
  ASSERT_EQ(converted.code, 0) << converted.out;
  std::vector<fs::path> again;
  for (const fs::path& f : saved) again.push_back(back / f.filename());
  const auto ours = partFacts(saved), theirs = partFacts(again);

  for (const char* source : {"openpyxl.xlsx", "libreoffice.xlsx"})
    for (const Case& c : cases) {
      const std::string file = c.name + "-" + source;
      SCOPED_TRACE(file);
      Strings mine, office, caches;
      for (const std::string& f : ours.count(file) ? ours.at(file) : Strings{})
        if (f.rfind("cache ", 0) != 0) mine.push_back(f);
      for (const std::string& f : theirs.count(file) ? theirs.at(file) : Strings{})
        (f.rfind("cache ", 0) == 0 ? caches : office).push_back(f);
      EXPECT_EQ(sorted(mine), sorted(c.facts));
      EXPECT_EQ(sorted(office), sorted(c.facts));
      EXPECT_EQ(caches, Strings{c.cache});
    }
}

}  // namespace
