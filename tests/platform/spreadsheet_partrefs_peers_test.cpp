// Workbooks that openpyxl and LibreOffice wrote, with notes, a table, a
// chart, drop-down lists and a conditional format, edited through our
// layer: openpyxl reads every note on the cell that holds its value, the
// table over its header, the chart's series, the list sources and the
// conditional format where the edit moved them, in our file and in LibreOffice's save of it, whose chart
// cache holds what LibreOffice found at the series' cells; and a workbook
// that LibreOffice made with pivot tables, whose sources LibreOffice finds
// where our edits moved them. A missing peer fails the test (packages.txt
// installs them).

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>

#include <pugixml.hpp>

#include "platform/files.h"
#include "platform/spreadsheet/xlsx.h"
#include "platform/zip/package.h"
#include "support/headless.h"
#include "support/peers.h"

namespace {

using namespace platform::xlsx;
using namespace platform::zip;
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

// One LibreOffice start (its profile in `profile`, with a hard recalculation
// if asked) writes every file again as its own into `to`; `written` gets the
// files it wrote, in the order of `files`.
::testing::AssertionResult writtenAgain(const fs::path& profile, const std::vector<fs::path>& files, const fs::path& to,
                                        std::vector<fs::path>& written, bool recalc = false) {
  std::string cmd =
      testsupport::officeCommand(profile, recalc) + " --convert-to xlsx --outdir " + shellQuoted(to.string());
  for (const fs::path& f : files) cmd += " " + shellQuoted(f.string());
  const testsupport::ShellResult r = runShell(cmd);
  if (r.code != 0) return ::testing::AssertionFailure() << r.out;
  written.clear();
  for (const fs::path& f : files) written.push_back(to / f.filename());
  return ::testing::AssertionSuccess();
}

Strings sorted(Strings s) {
  std::sort(s.begin(), s.end());
  return s;
}

// read_values.py's values of files, by file name: "<sheet>!<cell> <value>".
std::map<std::string, Strings> cellValues(const std::vector<fs::path>& files) {
  std::string cmd = kPython + " " + shellQuoted(kPeers + "read_values.py");
  for (const auto& f : files) cmd += " " + shellQuoted(f.string());
  const testsupport::ShellResult r = runShell(cmd);
  EXPECT_EQ(r.code, 0) << r.out;
  std::map<std::string, Strings> out;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> f;
    for (std::size_t at = 0, bar; f.size() < 3 && (bar = line.find('|', at)) != std::string::npos; at = bar + 1)
      f.push_back(line.substr(at, bar - at));
    if (f.size() == 3) out[f[0]].push_back(f[1] + " " + line.substr(f[0].size() + f[1].size() + f[2].size() + 3));
  }
  return out;
}

// The lines of `all` that `wanted` names by their first word.
Strings picked(const Strings& all, const Strings& wanted) {
  Strings out;
  for (const std::string& w : wanted) {
    const std::string key = w.substr(0, w.find(' ') + 1);
    auto it = std::find_if(all.begin(), all.end(), [&](const std::string& l) { return l.rfind(key, 0) == 0; });
    out.push_back(it == all.end() ? key + "(missing)" : *it);
  }
  return out;
}

TEST(PartReferencesPeers, ForeignNotesTablesChartsAndListsFollowOurEdits) {
  ASSERT_TRUE(testsupport::peerPythonModule("openpyxl", "python3-openpyxl"));
  ASSERT_TRUE(testsupport::peerProgram("soffice", "libreoffice-calc-nogui"));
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
        "list 数据 C2:C6 Lists!$A$1:$A$3", "list 数据 E2 $A$2:$A$6", "series 数据!B1 数据!$A$2:$A$6 数据!$B$2:$B$6",
        "format 数据 B2:B6"},
       "cache 数据!$B$2:$B$6 10,,20,30,40"},
      {"delete",
       [](Workbook& wb) { return wb.worksheet("数据")->deleteRow(3); },
       {"note 数据!B4 四十 = 40", "table 表1 A1:B4 名称,数值", "list 数据 C2:C4 Lists!$A$1:$A$3",
        "list 数据 E2 $A$2:$A$4", "series 数据!B1 数据!$A$2:$A$4 数据!$B$2:$B$4", "format 数据 B2:B4"},
       "cache 数据!$B$2:$B$4 10,30,40"},
      {"rename",
       [](Workbook& wb) {
         Status st = wb.worksheet("数据")->rename("新 数据");
         return st ? wb.worksheet("Lists")->rename("清单") : st;
       },
       {"note 新 数据!B3 二十 = 20", "note 新 数据!B5 四十 = 40", "table 表1 A1:B5 名称,数值",
        "list 新 数据 C2:C5 清单!$A$1:$A$3", "list 新 数据 E2 $A$2:$A$5",
        "series 新 数据!B1 新 数据!$A$2:$A$5 新 数据!$B$2:$B$5", "format 新 数据 B2:B5"},
       "cache 新 数据!$B$2:$B$5 10,20,30,40"},
      {"list",  // a row inside the list items: the drop-down offers the blank and every item
       [](Workbook& wb) { return wb.worksheet("Lists")->insertRow(2); },
       {"note 数据!B3 二十 = 20", "note 数据!B5 四十 = 40", "table 表1 A1:B5 名称,数值",
        "list 数据 C2:C5 Lists!$A$1:$A$4", "list 数据 E2 $A$2:$A$5", "series 数据!B1 数据!$A$2:$A$5 数据!$B$2:$B$5",
        "format 数据 B2:B5"},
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
  std::vector<fs::path> again;
  ASSERT_TRUE(writtenAgain(dir.path() / "profile", saved, back, again));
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

// Workbooks that openpyxl made (make_structure.py) and LibreOffice wrote
// again, through the edits of sheets' structure: a table that goes with its
// header row, whole columns through inserts and deletes, a copied sheet
// with a chart. LibreOffice computes, from our file, what its own edit
// keeps (the formulas that named the table compute on the cells it stood
// for); openpyxl reads every file we write (no "#REF!" in a range of the
// sheet), and the chart LibreOffice draws of the copy shows the copy's
// values.
TEST(PartReferencesPeers, GoneTablesWholeColumnsAndCopiedChartsAsLibreOfficeComputesThem) {
  ASSERT_TRUE(testsupport::peerPythonModule("openpyxl", "python3-openpyxl"));
  ASSERT_TRUE(testsupport::peerProgram("soffice", "libreoffice-calc-nogui"));
  testsupport::TempDir dir{"xlsx-structure"};
  const fs::path src = dir.path() / "src", lo = dir.path() / "lo", out = dir.path() / "out", back = dir.path() / "back";
  for (const fs::path& d : {src, lo, out, back}) fs::create_directories(d);
  const testsupport::ShellResult made =
      runShell(kPython + " " + shellQuoted(kPeers + "make_structure.py") + " " + shellQuoted(src.string()));
  ASSERT_EQ(made.code, 0) << made.out;
  auto convert = [&](const fs::path& profile, const fs::path& to, const std::vector<fs::path>& files, bool recalc) {
    std::vector<fs::path> written;
    EXPECT_TRUE(writtenAgain(profile, files, to, written, recalc));
  };
  const std::vector<std::string> sources{"table.xlsx", "columns.xlsx", "copy.xlsx"};
  std::vector<fs::path> made3;
  for (const std::string& f : sources) made3.push_back(src / f);
  convert(dir.path() / "profile1", lo, made3, false);  // the same workbooks as LibreOffice writes them

  struct Case {
    std::string name, source;
    std::function<Status(Workbook&)> edit;
    Strings values;       // as LibreOffice computes them from our file
    Strings facts;        // as openpyxl reads our file, where the two writers agree
    Strings officeFacts;  // as openpyxl reads LibreOffice's save of it
  };
  const Case cases[] = {
      {"table",
       "table.xlsx",
       [](Workbook& wb) { return wb.worksheet("数据")->deleteRow(1); },
       {"数据!B1 4", "数据!B2 6", "数据!B3 8", "数据!D1 18", "汇总!A1 9", "汇总!A2 '#REF!'"},
       {},
       {}},
      {"insert",
       "columns.xlsx",
       [](Workbook& wb) { return wb.worksheet("数据")->insertRow(3); },
       {"数据!B1 15", "汇总!A1 15", "汇总!A2 15"},
       {"format 数据 A1:A1048576", "series - - 数据!$A:$A"},
       {"format 数据 A1:A1048576", "series - - 数据!$A:$A"}},
      {"delete",
       "columns.xlsx",
       [](Workbook& wb) { return wb.worksheet("数据")->deleteRow(3); },
       {"数据!B1 12", "汇总!A1 12", "汇总!A2 12"},
       {"format 数据 A1:A1048576", "series - - 数据!$A:$A"},
       {"format 数据 A1:A1048576", "series - - 数据!$A:$A"}},
      {"copy",
       "copy.xlsx",
       [](Workbook& wb) {
         Worksheet* copy = wb.worksheet("Main")->copyBefore(*wb.worksheet(1));
         return copy ? copy->cells(10, 5).setValue(99.0) : Status(Failure::Closed);
       },
       {},
       {"series - - Main (2)!$E$10:$E$15", "series - - Main!$E$10:$E$15"},
       {"cache Main (2)!$E$10:$E$15 99,2,3,4,5,6", "cache Main!$E$10:$E$15 1,2,3,4,5,6",
        "series - - Main (2)!$E$10:$E$15", "series - - Main!$E$10:$E$15"}},
  };
  std::vector<fs::path> saved;
  for (const fs::path& origin : {src, lo})
    for (const Case& c : cases) {
      const fs::path from = origin / c.source;
      Status st;
      auto wb = Workbook::fromBytes(*platform::readFile(from), {}, st);
      ASSERT_TRUE(wb) << from << ": " << st.reason();
      ASSERT_TRUE(c.edit(*wb)) << from << " " << c.name;
      saved.push_back(out / (c.name + "-" + origin.filename().string() + ".xlsx"));
      ASSERT_TRUE(platform::writeFileAtomic(saved.back(), wb->packageBytes(st))) << saved.back();
    }
  convert(dir.path() / "profile2", back, saved, true);  // one start computes every file again
  std::vector<fs::path> again;
  for (const fs::path& f : saved) again.push_back(back / f.filename());
  const auto values = cellValues(again);
  const auto ours = partFacts(saved), theirs = partFacts(again);
  for (const fs::path& origin : {src, lo})
    for (const Case& c : cases) {
      const std::string file = c.name + "-" + origin.filename().string() + ".xlsx";
      SCOPED_TRACE(file);
      EXPECT_EQ(picked(values.count(file) ? values.at(file) : Strings{}, c.values), c.values);
      // The facts a case looks at: tables (the one that went is gone),
      // conditional formats, series (a whole column as LibreOffice writes
      // it, "$A:$A") and what LibreOffice drew of the copy's series; the
      // lists and merges that LibreOffice and openpyxl write apart are left
      // aside.
      auto kept = [&](const std::map<std::string, Strings>& facts, bool drawn) {
        Strings looked;
        for (std::string f : facts.count(file) ? facts.at(file) : Strings{}) {
          if (const auto at = f.find("$A$1:$A$1048576"); at != std::string::npos) f.replace(at, 15, "$A:$A");
          if (f.rfind("table ", 0) == 0 || f.rfind("format ", 0) == 0 || f.rfind("series ", 0) == 0 ||
              (drawn && c.name == "copy" && f.rfind("cache ", 0) == 0))
            looked.push_back(f);
        }
        return sorted(looked);
      };
      EXPECT_EQ(kept(ours, false), sorted(c.facts));
      EXPECT_EQ(kept(theirs, true), sorted(c.officeFacts));
    }
}

// The sources of a pivot cache's worksheet ("sheet" and "ref"), sorted, of
// the package a file holds: "<sheet> <ref>" each.
Strings pivotSources(const fs::path& file) {
  Strings out;
  Package p;
  EXPECT_TRUE(readPackage(*platform::readFile(file), p)) << file;
  for (const auto& [name, bytes] : p.parts) {
    if (name.rfind("xl/pivotCache/pivotCacheDefinition", 0) != 0 || name.find("/_rels/") != std::string::npos) continue;
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(bytes.c_str())) << name;
    const auto source = doc.document_element().child("cacheSource").child("worksheetSource");
    out.push_back(std::string(source.attribute("sheet").value()) + " " + source.attribute("ref").value());
  }
  return sorted(out);
}

// A workbook that LibreOffice made (make_pivot.py) with pivot tables of
// three sheets whose names hold an apostrophe, through renames of those
// sheets, a row inserted in each (a value written into it) and a row
// deleted: our file names each source where the edit moved it, and
// LibreOffice, which builds the pivot tables again from their sources when
// it opens a file, finds them there and sums what they hold.
TEST(PartReferencesPeers, PivotTablesOfSheetsNamedWithApostrophesFollowOurEdits) {
  ASSERT_TRUE(testsupport::peerPythonModule("openpyxl", "python3-openpyxl"));
  ASSERT_TRUE(testsupport::peerProgram("soffice", "libreoffice-calc-nogui"));
  testsupport::TempDir dir{"xlsx-pivots"};
  const fs::path out = dir.path() / "out", back = dir.path() / "back";
  for (const fs::path& d : {out, back}) fs::create_directories(d);
  const std::string made = *platform::readFile(kPeers + "pivot-libreoffice.xlsx");
  const Strings sheets{"A'B", "甲'乙", "O'Brien"}, renamed{"C'D", "丙'丁", "O'Neil"};

  auto rename = [&](Workbook& wb) {
    for (std::size_t i = 0; i < sheets.size(); ++i)
      if (Status st = wb.worksheet(sheets[i])->rename(renamed[i]); !st) return st;
    return Status();
  };
  // A row before the third of each sheet, 甲 100 in it.
  auto insert = [](Workbook& wb) {
    for (int i = 1; i <= 3; ++i) {
      Worksheet& ws = *wb.worksheet(i);
      if (Status st = ws.insertRow(3); !st) return st;
      if (Status st = ws.cells(3, 1).setValue("甲"); !st) return st;
      if (Status st = ws.cells(3, 2).setValue(100.0); !st) return st;
    }
    return Status();
  };
  // The first row of values of each sheet (甲 1, 2, 3 times the sheet's place).
  auto remove = [](Workbook& wb) {
    for (int i = 1; i <= 3; ++i)
      if (Status st = wb.worksheet(i)->deleteRow(2); !st) return st;
    return Status();
  };
  struct Case {
    std::string name;
    std::function<Status(Workbook&)> edit;
    Strings sources;  // of the pivot caches, in our file and in LibreOffice's save of it
    Strings sums;     // 乙, 甲 and the total of each pivot table, as LibreOffice sums them
  };
  const Case cases[] = {
      {"rename",
       rename,
       {"C'D A1:B7", "O'Neil A1:B7", "丙'丁 A1:B7"},
       {"汇总!B4 12", "汇总!B5 9", "汇总!B6 21", "汇总!F4 24", "汇总!F5 18", "汇总!F6 42", "汇总!J4 36", "汇总!J5 27",
        "汇总!J6 63"}},
      {"insert",
       insert,
       {"A'B A1:B8", "O'Brien A1:B8", "甲'乙 A1:B8"},
       {"汇总!B4 12", "汇总!B5 109", "汇总!B6 121", "汇总!F4 24", "汇总!F5 118", "汇总!F6 142", "汇总!J4 36",
        "汇总!J5 127", "汇总!J6 163"}},
      {"delete",
       remove,
       {"A'B A1:B6", "O'Brien A1:B6", "甲'乙 A1:B6"},
       {"汇总!B4 12", "汇总!B5 8", "汇总!B6 20", "汇总!F4 24", "汇总!F5 16", "汇总!F6 40", "汇总!J4 36", "汇总!J5 24",
        "汇总!J6 60"}},
      {"all",
       [&](Workbook& wb) {
         Status st = rename(wb);
         if (st) st = insert(wb);
         return st ? remove(wb) : st;
       },
       {"C'D A1:B7", "O'Neil A1:B7", "丙'丁 A1:B7"},
       {"汇总!B4 12", "汇总!B5 108", "汇总!B6 120", "汇总!F4 24", "汇总!F5 116", "汇总!F6 140", "汇总!J4 36",
        "汇总!J5 124", "汇总!J6 160"}},
  };
  std::vector<fs::path> saved;
  for (const Case& c : cases) {
    Status st;
    auto wb = Workbook::fromBytes(made, {}, st);
    ASSERT_TRUE(wb) << st.reason();
    ASSERT_TRUE(c.edit(*wb)) << c.name;
    saved.push_back(out / (c.name + ".xlsx"));
    ASSERT_TRUE(platform::writeFileAtomic(saved.back(), wb->packageBytes(st))) << saved.back();
  }
  std::vector<fs::path> again;
  ASSERT_TRUE(writtenAgain(dir.path() / "profile", saved, back, again));
  const auto values = cellValues(again);
  for (const Case& c : cases) {
    const std::string file = c.name + ".xlsx";
    SCOPED_TRACE(file);
    EXPECT_EQ(pivotSources(out / file), c.sources);
    EXPECT_EQ(pivotSources(back / file), c.sources);
    EXPECT_EQ(picked(values.count(file) ? values.at(file) : Strings{}, c.sums), c.sums);
  }
}

}  // namespace
