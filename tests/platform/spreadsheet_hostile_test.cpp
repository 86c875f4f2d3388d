// Hostile workbook packages (zip bombs, names that leave the package, a
// mutated workbook part found by fuzzing) and fresh cached values of
// formulas after our writes.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "hostile_packages.h"
#include "platform/document/docx.h"
#include "platform/files.h"
#include "platform/spreadsheet/formulas.h"
#include "platform/spreadsheet/xlsx.h"
#include "platform/spreadsheet/xml.h"
#include "platform/zip/package.h"
#include "spreadsheet_fixture.h"
#include "support/headless.h"

namespace {

using namespace platform::xlsx;
using namespace platform::zip;
namespace fs = std::filesystem;

long peakKilobytes() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// ---------------------------------------------------------------- zip bombs

TEST(HostilePackages, ZipBombsAreRefusedBeforeTheyInflate) {
  hostile::Entry liar = hostile::bomb("xl/media/image9.png", 300);
  liar.size = 4096;  // declares 4 KB, inflates to 300 MB
  hostile::Entry tiny = hostile::bomb("xl/media/image8.png", 300);
  tiny.size = static_cast<std::uint64_t>(tiny.data.size());  // declares no compression at all
  struct Case {
    const char* what;
    hostile::Entry entry;
    const char* reason;  // why the directory alone refuses it; "" where only inflating tells
  };
  Case cases[] = {{"declares 600 MB", hostile::bomb("xl/media/image7.png", 600), "文件太大，无法打开"},
                  {"declares 4 KB", liar, "文件已损坏或不是工作簿"},
                  {"declares its stored size", tiny, ""}};
  for (Case& c : cases) {
    const std::string bytes = hostile::workbookWith(c.entry);
    EXPECT_LT(bytes.size(), 700u << 10) << c.what;
    const long before = peakKilobytes();
    Package p;
    EXPECT_FALSE(readPackage(bytes, p)) << c.what;
    Status st;
    auto wb = Workbook::fromBytes(bytes, {}, st);
    if (*c.reason) {
      EXPECT_EQ(wb, nullptr) << c.what;
      EXPECT_EQ(st.reason(), c.reason) << c.what;
    } else {
      // Only inflating tells: the workbook opens as long as nothing reads
      // the part; a read stops at the declared size and marks the package
      // damaged.
      ASSERT_NE(wb, nullptr) << c.what;
      EXPECT_EQ(wb->worksheet(1)->range("B3").value(), Value::of(12.5));
      LazyPackage lazy;
      ASSERT_TRUE(lazy.open(bytes));
      EXPECT_NE(lazy.find("xl/workbook.xml"), nullptr);
      EXPECT_FALSE(lazy.damaged());
      EXPECT_EQ(lazy.find(c.entry.name), nullptr) << c.what;
      EXPECT_TRUE(lazy.damaged());
    }
    // Refused or stopped before inflating: the peak memory grows by far less
    // than 50 MB (the benchmark gives the time).
    EXPECT_LT(peakKilobytes() - before, 50 * 1024) << c.what;
  }
  // Well-compressed parts of honest size still open.
  std::string rows;
  for (int i = 0; i < 20000; ++i) rows += "<row r=\"" + std::to_string(i + 1) + "\"/>";
  Package ok = fixture::package();
  ok.set("xl/worksheets/sheet3.xml", fixture::sheet3Xml().replace(fixture::sheet3Xml().find("<sheetData/>"), 12,
                                                                   "<sheetData>" + rows + "</sheetData>"));
  Status st;
  EXPECT_NE(Workbook::fromBytes(*writePackage(ok), {}, st), nullptr) << st.reason();
}

// One rule for workbooks and documents, judged on the directory: what a
// package inflates to in all against absolute bounds, its ratio to the
// file only above 256 MB, and declared sizes no deflate stream could give.
// Entries whose data is never inflated here stand for what they declare.
TEST(HostilePackages, OneRuleJudgesEveryPackageByWhatItInflatesTo) {
  // Stored bytes of an entry that is never inflated.
  auto declaring = [](const std::string& name, std::uint64_t size, std::size_t stored) {
    hostile::Entry e;
    e.name = name;
    e.data = std::string(stored, '\x5a');
    e.size = size;
    return e;
  };
  // Entries that all share one stored kernel: the central directory points
  // each of them at the same local header.
  auto overlapping = [](int count) {
    const hostile::Entry kernel = hostile::bomb("xl/media/image1.png", 3);
    std::string out, dir;
    auto header = [&](std::string& s, bool central, const std::string& name) {
      zipbytes::put32(s, central ? 0x02014b50 : 0x04034b50);
      if (central) zipbytes::put16(s, 20);
      for (unsigned v : {20u, 0u, 8u, 0u, 0x21u}) zipbytes::put16(s, v);
      zipbytes::put32(s, kernel.crc);
      zipbytes::put32(s, static_cast<std::uint32_t>(kernel.data.size()));
      zipbytes::put32(s, static_cast<std::uint32_t>(kernel.size));
      zipbytes::put16(s, static_cast<unsigned>(name.size()));
      zipbytes::put16(s, 0);
      if (central) {
        for (int i = 0; i < 3; ++i) zipbytes::put16(s, 0);
        zipbytes::put32(s, 0);
        zipbytes::put32(s, 0);  // every entry at the one local header
      }
      s += name;
    };
    header(out, false, kernel.name);
    out += kernel.data;
    for (int i = 0; i < count; ++i) header(dir, true, "xl/media/image" + std::to_string(i + 1) + ".png");
    const auto at = static_cast<std::uint32_t>(out.size());
    out += dir;
    zipbytes::put32(out, 0x06054b50);
    for (unsigned v : {0u, 0u, static_cast<unsigned>(count), static_cast<unsigned>(count)}) zipbytes::put16(out, v);
    zipbytes::put32(out, static_cast<std::uint32_t>(dir.size()));
    zipbytes::put32(out, at);
    zipbytes::put16(out, 0);
    return out;
  };
  hostile::Entry liarStored = hostile::stored("xl/media/image2.png", std::string(1000, 'x'));
  liarStored.size = 5000;
  constexpr std::uint64_t MB = 1u << 20;
  struct Case {
    const char* what;
    std::string bytes;
    PackageCheck whole;    // what readPackage says
    const char* workbook;  // the reason the workbook's open gives, "" for opened
  } cases[] = {
      // Below 256 MB any ratio deflate reaches: a run of one byte, 1000 fold.
      {"200 MB of blanks in 200 KB", hostile::workbookWith(hostile::bomb("xl/media/image1.png", 200)), PackageCheck::Ok,
       ""},
      // Honest parts of hundreds of megabytes: streamed, not read whole.
      {"300 MB at 75 fold", hostile::workbookWith(declaring("xl/media/image1.png", 300 * MB, 4 * MB)),
       PackageCheck::TooLarge, ""},
      // Above it, a ratio no honest part reaches: too large to work with,
      // however true the sizes.
      {"300 MB of blanks in 300 KB", hostile::workbookWith(hostile::bomb("xl/media/image1.png", 300)),
       PackageCheck::TooLarge, "文件太大，无法打开"},
      {"600 MB in 600 KB", hostile::workbookWith(hostile::bomb("xl/media/image1.png", 600)), PackageCheck::TooLarge,
       "文件太大，无法打开"},
      {"more than deflate gives from its bytes",
       hostile::workbookWith(declaring("xl/media/image1.png", 100 * MB, 10'000)), PackageCheck::Damaged,
       "文件已损坏或不是工作簿"},
      {"a stored entry declaring more than it stores", hostile::workbookWith(liarStored), PackageCheck::Damaged,
       "文件已损坏或不是工作簿"},
      {"50 entries sharing one kernel (150 MB)", overlapping(50), PackageCheck::Damaged, "文件已损坏或不是工作簿"},
      {"4.2 GB in all at 97 fold",
       hostile::zip({declaring("xl/media/image1.png", 2100 * MB, 22 * MB),
                     declaring("xl/media/image2.png", 2100 * MB, 22 * MB)}),
       PackageCheck::TooLarge, "文件太大，无法打开"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Package p;
    PackageCheck check = PackageCheck::Ok;
    if (c.whole != PackageCheck::Ok) {  // refused before anything is inflated
      EXPECT_FALSE(readPackage(c.bytes, p, &check));
      EXPECT_EQ(check, c.whole);
    }
    Status st;
    auto wb = Workbook::fromBytes(c.bytes, {}, st);
    EXPECT_EQ(st.reason(), c.workbook);
    if (wb) {
      EXPECT_EQ(wb->worksheet(1)->range("B3").value(), Value::of(12.5));
    }
  }

  // A file beyond what is read at all (512 MB) is too large, not damaged.
  testsupport::TempDir dir("xlsx-too-large");
  const auto file = dir.path() / "大.xlsx";
  ASSERT_TRUE(platform::writeFileAtomic(file, fixture::bytes()));
  std::filesystem::resize_file(file, 600u << 20);  // sparse
  Application app;
  EXPECT_EQ(app.open(file).status.reason(), "文件太大，无法打开");

  // What our document layer writes, it reads: one run of 1 100 000
  // characters, its part more than 200 times the whole file.
  platform::docx::Document written;
  platform::docx::Writer(written).typeText(std::string(1'100'000, 'x'));
  const std::string bytes = written.packageBytes();
  Package parts;
  ASSERT_TRUE(readPackage(bytes, parts));
  ASSERT_GT(parts.find("word/document.xml")->size(), 200 * bytes.size());
  platform::docx::Document reader;
  std::string error;
  ASSERT_TRUE(reader.appendDocument(bytes, "###", "1", &error)) << error;
  std::string text;
  for (const auto& block : reader.body)
    if (const auto* f = std::get_if<platform::docx::ForeignBlock>(&block)) text += f->text;
  EXPECT_EQ(text, std::string(1'100'000, 'x'));
}

// ---------------------------------------------------------------- names

TEST(HostilePackages, EntryNamesThatLeaveThePackageAreRefused) {
  for (const char* name : {"../evil.xml", "xl/../../evil.xml", "/etc/evil.xml", "\\evil.xml", "C:/evil.xml",
                           "xl\\..\\..\\evil.xml", "xl/media/.."}) {
    const std::string bytes = hostile::workbookWith(hostile::stored(name, "<x/>"));
    Status st;
    EXPECT_EQ(Workbook::fromBytes(bytes, {}, st), nullptr) << name;
    EXPECT_EQ(st.reason(), "文件已损坏或不是工作簿") << name;
  }
  // Dots inside names are names.
  for (const char* name : {"xl/media/..image.png", "xl/a..b/c.xml", "docProps/.hidden"}) {
    Status st;
    EXPECT_NE(Workbook::fromBytes(hostile::workbookWith(hostile::stored(name, "x")), {}, st), nullptr) << name;
  }
}

// ---------------------------------------------------------------- the fuzzing find

// Workbook parts the package fuzz target found: stray bytes in names and
// attributes (a sheet in the calculation chain's part), an active tab at
// the largest number, a sheet name that is no UTF-8 (its copy's name was
// searched for ever), the relationships namespace bound to the prefix "2",
// alone or beside "r" (a copy's sheet took it). What we save of them must
// open again.
TEST(HostilePackages, WhatWeSaveOfMutatedWorkbookPartsOpensAgain) {
  for (const char* found : {"seeds/spreadsheet/reread-2cdf1e7f.bin", "regressions/spreadsheet/active-tab-overflow.bin",
                            "regressions/spreadsheet/copy-name-5957af84.bin", "seeds/spreadsheet/copy-prefix-digit.bin",
                            "seeds/spreadsheet/prefix-2-relationships.bin"}) {
    std::ifstream in(std::string(ARIDEX_SOURCE_DIR) + "/fuzz/" + found, std::ios::binary);
    ASSERT_TRUE(in) << found << " is missing";
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string input = ss.str();
    ASSERT_EQ(input.front(), '!');
    Package p = fixture::package();
    p.set("xl/workbook.xml", input.substr(1));
    Status st;
    auto wb = Workbook::fromBytes(*writePackage(p, false), {}, st);
    if (!wb) {
      EXPECT_EQ(st.failure(), Failure::NotWorkbook) << found;  // refused at open is sound too
      continue;
    }
    fixture::sheetCycle(*wb);
    const std::string bytes = wb->packageBytes(st);
    ASSERT_TRUE(st) << found << ": " << st.reason();
    Status again;
    EXPECT_NE(Workbook::fromBytes(bytes, {}, again), nullptr) << found << ": " << again.reason();
  }
}

// "_xHHHH_" escapes are read where they stand whole, each once, and all
// else is kept as it is (an escaped "_x" stays "_x").
TEST(HostilePackages, EscapesOfStoredTextsAreReadWhereTheyStand) {
  const struct {
    const char* stored;
    const char* text;
  } cases[] = {{"", ""},
               {"plain", "plain"},
               {"_x0041_", "A"},
               {"a_x000D_b", "a\rb"},
               {"__x0041__", "_A_"},
               {"_x_x0041_", "_xA"},
               {"_x004_", "_x004_"},
               {"_x0041", "_x0041"},
               {"_x00g1_", "_x00g1_"},
               {"_x005F_x0041_", "_x0041_"},
               {"_x00e9__x4E2D_", "é中"},
               {"end _x", "end _x"},
               {"_x0041__x0042_C", "ABC"}};
  for (const auto& c : cases) EXPECT_EQ(detail::unescapeText(c.stored), c.text) << c.stored;
}

// A sheet the spreadsheet fuzz target found (long-escaped-join.xml): a
// text of 52,793 characters holding "_x" (no escape) that one formula
// joins 634 times. The join is #VALUE! (longer than a cell holds), the
// text reads as stored, and the workbook saves and reads again; each
// reference reads the text at the cost of its length.
TEST(HostilePackages, ALongTextWithEscapesJoinedManyTimesIsSaved) {
  auto input = platform::readFile(fs::path(ARIDEX_SOURCE_DIR) / "fuzz/regressions/spreadsheet/long-escaped-join.xml");
  ASSERT_TRUE(input);
  Package p = fixture::package();
  p.set("xl/worksheets/sheet1.xml", *input);
  Status st;
  auto wb = Workbook::fromBytes(*writePackage(p, false), {}, st);
  ASSERT_TRUE(wb) << st.reason();
  Worksheet& ws = *wb->worksheet(1);
  const std::string text = ws.range("A1").text();
  EXPECT_EQ(text.size(), 52'793u);
  EXPECT_NE(text.find("_x"), std::string::npos);
  EXPECT_EQ(ws.range("B1").value(), Value::error("#VALUE!"));
  const std::string bytes = wb->packageBytes(st);
  ASSERT_TRUE(st) << st.reason();
  auto again = Workbook::fromBytes(bytes, {}, st);
  ASSERT_TRUE(again) << st.reason();
  EXPECT_EQ(again->worksheet(1)->range("B1").value(), Value::error("#VALUE!"));
  EXPECT_EQ(again->worksheet(1)->range("A1").text(), text);
}

// Every input the package fuzz target starts from or once found (the
// findings above, the doubling and long joins, a value on the last row,
// ranges to the last row, 300 MB of blanks) goes through the target's
// round: nothing aborts, and what is saved reads again.
TEST(HostilePackages, EveryInputThePackageTargetStartsFromGoesRound) {
  std::vector<fs::path> inputs;
  for (const char* folder : {"fuzz/seeds/spreadsheet", "fuzz/regressions/spreadsheet"})
    for (const auto& e : fs::directory_iterator(fs::path(ARIDEX_SOURCE_DIR) / folder)) inputs.push_back(e.path());
  std::sort(inputs.begin(), inputs.end());
  ASSERT_FALSE(inputs.empty());
  for (const fs::path& input : inputs) {
    auto bytes = platform::readFile(input);
    ASSERT_TRUE(bytes) << input;
    EXPECT_NE(fixture::packageRound(*bytes), fixture::Round::SavedUnreadable) << input.filename();
  }
}

// ---------------------------------------------------------------- formulas

struct Sheetless {
  std::map<std::pair<int, int>, FormulaValue> own;
  std::map<std::pair<int, int>, FormulaValue> other;  // the sheet "数据"
  FormulaCells cells() {
    FormulaCells c;
    c.cell = [this](std::string_view sheet, int r, int col) -> std::optional<FormulaValue> {
      auto* m = sheet.empty() ? &own : sheet == "数据" ? &other : nullptr;
      if (!m) return std::nullopt;
      auto it = m->find({r, col});
      return it == m->end() ? FormulaValue{} : it->second;
    };
    c.each = [this](std::string_view sheet, int r1, int c1, int r2, int c2,
                    const std::function<void(const FormulaValue&)>& visit) {
      auto* m = sheet.empty() ? &own : sheet == "数据" ? &other : nullptr;
      if (!m) return false;
      for (auto& [k, v] : *m)
        if (k.first >= r1 && k.first <= r2 && k.second >= c1 && k.second <= c2) visit(v);
      return true;
    };
    return c;
  }
};

FormulaValue num(double x) { return {platform::CellValue::of(x)}; }
FormulaValue txt(const char* t) { return {platform::CellValue::ofText(t)}; }

TEST(Formulas, TheFunctionsOfOurTemplatesAndCommonForeignFiles) {
  Sheetless s;
  s.own[{1, 1}] = num(2);      // A1
  s.own[{2, 1}] = num(3.5);    // A2
  s.own[{3, 1}] = txt("文字");  // A3
  s.own[{4, 1}] = txt("4");    // A4: a numeric text
  s.own[{5, 1}] = num(0.1);    // A5
  s.own[{6, 1}] = num(0.2);    // A6
  s.other[{1, 2}] = num(10);   // 数据!B1
  s.other[{2, 2}] = num(-1);   // 数据!B2
  const FormulaCells cells = s.cells();
  struct Case {
    const char* formula;
    const char* shown;  // the value as a cell shows it; "" for not computable
  } cases[] = {
      {"A1+A2*2", "9"},           {"(A1+A2)*2", "11"},          {"-A1^2", "4"},
      {"A2/A1", "1.75"},          {"A1/0", "#DIV/0!"},          {"A3+1", "#VALUE!"},
      {"A4*2", "8"},              {"50%", "0.5"},               {"SUM(A1:A4)", "5.5"},
      {"SUM(A1,A4,1)", "3"},      {"SUM(数据!B1:B2)", "9"},      {"'数据'!B1*A1", "20"},
      {"AVERAGE(A1:A3)", "2.75"}, {"AVERAGE(C1:C9)", "#DIV/0!"}, {"MIN(A1:A2,数据!B2)", "-1"},
      {"MAX(A1:A4)", "3.5"},      {"ROUND(2.675,2)", "2.68"},   {"ROUND(-2.5,0)", "-3"},
      {"ROUND(1234.5,-2)", "1200"}, {"ROUND(1.005,2)", "1.01"},  {"IF(A1>1,\"大\",\"小\")", "大"},
      {"IF(A1<1,1/0,7)", "7"},    {"IF(A9,1)", "FALSE"},        {"IF(A3,1,2)", "#VALUE!"},
      {"A1&\"台\"&A2", "2台3.5"},  {"A1>=2", "TRUE"},            {"A3=\"文字\"", "TRUE"},
      {"A9=0", "TRUE"},           {"\"a\"<1", "FALSE"},         {"AND(A1>1,A2>1)", "TRUE"},
      {"OR(A1>5,A2>5)", "FALSE"}, {"NOT(A1=2)", "FALSE"},       {"ABS(数据!B2)", "1"},
      {"A9", "0"},                {"#N/A+1", "#N/A"},           {"SUM(A1:A2)/SUM(数据!B2:B2)", "-5.5"},
      {"VLOOKUP(1,A1:A2,1)", ""}, {"Rate*2", ""},               {"SUM(A:A)", ""},
      {"缺少!A1", ""},             {"{1,2}", ""},                {"SUM(A1:A2", ""},
      {"A1:A2", ""},              {"1+", ""},
      // Numbers that agree to 15 significant digits (they differ by less
      // than 2^-48 of each) are equal, as spreadsheet programs compare.
      {"A5+A6=0.3", "TRUE"},      {"A5+A6<>0.3", "FALSE"},      {"A5+A6<0.3", "FALSE"},
      {"A5+A6>0.3", "FALSE"},     {"0.3>=A5+A6", "TRUE"},       {"-(A5+A6)=-0.3", "TRUE"},
      {"IF(A5+A6=0.3,\"相等\",\"不等\")", "相等"},            {"1.000000000000003=1", "TRUE"},
      {"1.000000000000004=1", "FALSE"}, {"1.000000000000004>1", "TRUE"}, {"1E-300=0", "FALSE"},
      {"TRUE()", "TRUE"},         {"FALSE()+1", "1"},           {"AND(TRUE(),NOT(FALSE()))", "TRUE"},
      {"IF(FALSE(),1,2)", "2"},   {"TRUE(1)", ""},
  };
  for (const Case& c : cases) {
    std::optional<FormulaValue> v = evaluateFormula(c.formula, cells);
    if (!*c.shown) {
      EXPECT_FALSE(v) << c.formula;
      continue;
    }
    ASSERT_TRUE(v) << c.formula;
    const std::string shown = v->isBool ? (v->truth ? "TRUE" : "FALSE") : v->value.toText();
    EXPECT_EQ(shown, c.shown) << c.formula;
  }
  // Deep nesting is refused, not followed.
  EXPECT_FALSE(evaluateFormula(std::string(5000, '(') + "1" + std::string(5000, ')'), cells));
}

// The terms of a join after its first error are read for their form only,
// no cell of them: a text of more than half what a cell holds, joined fifty
// times, is read twice (the join is #VALUE! from the second on), and a join
// that begins with an error reads none. A term after the error that is no
// formula still leaves the whole none.
TEST(Formulas, TheTermsOfAJoinAfterItsFirstErrorReadNoCell) {
  Sheetless s;
  s.own[{1, 1}] = {platform::CellValue::ofText(std::string(20'000, 'x'))};  // A1
  s.own[{2, 1}] = txt("短");                                                // A2
  FormulaCells cells = s.cells();
  int reads = 0;
  const auto read = cells.cell;
  cells.cell = [&](std::string_view sheet, int r, int c) {
    ++reads;
    return read(sheet, r, c);
  };
  std::string fifty = "A1";
  for (int i = 1; i < 50; ++i) fifty += "&A1";
  const struct {
    std::string formula;
    const char* shown;  // "" for not computable
    int reads;
  } cases[] = {
      {fifty, "#VALUE!", 2},         {"#N/A&" + fifty, "#N/A", 0}, {"A2&1/0&" + fifty, "#DIV/0!", 1},
      {"A2&A2&\"台\"", "短短台", 2}, {"1/0&A1&SUM(A1:A2", "", 0},
  };
  for (const auto& c : cases) {
    reads = 0;
    const std::optional<FormulaValue> v = evaluateFormula(c.formula, cells);
    EXPECT_EQ(reads, c.reads) << c.formula.substr(0, 20);
    if (!*c.shown) {
      EXPECT_FALSE(v) << c.formula;
      continue;
    }
    ASSERT_TRUE(v) << c.formula.substr(0, 20);
    EXPECT_EQ(v->value.toText(), c.shown) << c.formula.substr(0, 20);
  }
}

class Recalculation : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(platform::writeFileAtomic(path, fixture::bytes())); }
  testsupport::TempDir dir{"xlsx-calc"};
  std::filesystem::path path = dir.path() / "工程.xlsx";
  Application app;
};

TEST_F(Recalculation, WritesGiveDependentFormulasFreshValues) {
  {
    auto o = app.open(path);
    ASSERT_TRUE(o);
    Worksheet& ws = *o.workbook->worksheet(1);
    ASSERT_TRUE(ws.range("B3").setValue("20"));
    ASSERT_TRUE(ws.range("B5").setValue("4"));
    // Our own reader sees the new totals before any save.
    EXPECT_EQ(ws.range("E3").value(), platform::CellValue::of(27.25));
    EXPECT_EQ(ws.range("E5").value(), platform::CellValue::of(8));                          // a shared formula
    EXPECT_EQ(o.workbook->worksheet(2)->range("B2").value(), platform::CellValue::of(27.25));  // another sheet
    ASSERT_TRUE(ws.range("F1").setFormula("VLOOKUP(1,B3:B4,1)", platform::CellValue::of(99)));
    ASSERT_TRUE(ws.range("F2").setFormula("B4/0", platform::CellValue::of(1)));
    ASSERT_TRUE(ws.range("F3").setFormula("F3+1", platform::CellValue::of(1)));  // a cycle
    ASSERT_TRUE(o.workbook->save());
  }
  Package p;
  ASSERT_TRUE(readPackage(*platform::readFile(path), p));
  const std::string sheet = *p.find("xl/worksheets/sheet1.xml");
  EXPECT_NE(sheet.find("<c r=\"E3\"><f>SUM(B3:B4)</f><v>27.25</v></c>"), std::string::npos) << sheet;
  // What the evaluator cannot compute keeps its formula and loses its value.
  EXPECT_NE(sheet.find("<c r=\"F1\"><f>VLOOKUP(1,B3:B4,1)</f></c>"), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("<c r=\"F2\" t=\"e\"><f>B4/0</f><v>#DIV/0!</v></c>"), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("<c r=\"F3\"><f>F3+1</f></c>"), std::string::npos) << sheet;
  EXPECT_NE(p.find("xl/worksheets/sheet2.xml")->find("<v>27.25</v>"), std::string::npos);
  EXPECT_NE(p.find("xl/workbook.xml")->find("fullCalcOnLoad=\"1\""), std::string::npos);

  auto o = app.open(path);
  ASSERT_TRUE(o);
  EXPECT_EQ(o.workbook->worksheet(1)->range("E6").value(), platform::CellValue::of(4));
  EXPECT_TRUE(o.workbook->worksheet(1)->range("F1").value().isEmpty());
}

}  // namespace
