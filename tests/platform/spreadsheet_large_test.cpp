// Workbooks far larger than the program writes, built here (small on
// disk): a sheet of a million rows, one of 15 000 empty sheets. Opening one
// to read a few cells costs the memory of what is read (the time is the
// benchmark's, bench/spreadsheet); a sheet read as a stream gives what the
// built sheet gives; what is never changed is saved as stored.

#include <gtest/gtest.h>

#include <map>
#include <pugixml.hpp>
#include <random>
#include <sstream>

#include "large_workbooks.h"
#include "platform/files.h"
#include "platform/spreadsheet/xlsx.h"
#include "platform/zip/package.h"
#include "support/headless.h"

namespace {

using namespace platform::xlsx;
using namespace platform::zip;
namespace fs = std::filesystem;

// The number largebooks::schemeSheet writes in column `col` of row `row`.
std::string generatedNumber(int columns, int row, int col) {
  unsigned x = 12345;
  for (int r = 10; r <= row; ++r)
    for (int c = 1; c <= columns; ++c) {
      x = x * 1103515245u + 12345u;
      if (r == row && c == col) return std::to_string(x % 1000000);
    }
  return {};
}

// (The same with four columns, 33 MB on disk, goes through the project
// import's own test and benchmark.)
TEST(LargeWorkbooks, AMillionRowsCostTheRowsRead) {
  testsupport::TempDir dir("xlsx-large");
  const fs::path file = dir.path() / "百万行.xlsx";
  std::string middle;  // of the big sheet's stored bytes
  {
    std::vector<largebooks::SheetPart> sheets;
    sheets.push_back({"大方案", largebooks::schemeSheet(largebooks::sheetPart(1), 3, "组合机", "ZK-1", 1'000'000 - 9)});
    sheets.push_back({"方案二", largebooks::schemeSheet(largebooks::sheetPart(2), 2, "空调箱", "KT-2")});
    middle = sheets[0].part.data.substr(sheets[0].part.data.size() / 2, 1 << 16);
    ASSERT_TRUE(platform::writeFileAtomic(file, largebooks::workbook(std::move(sheets))));
  }
  {
    Application app;
    largebooks::PeakMemory memory;
    Opened o = app.open(file);
    ASSERT_TRUE(o) << o.status.reason();
    Worksheet& big = *o.workbook->worksheet(1);
    EXPECT_EQ(big.range("T4").value(), Value::of(3));
    EXPECT_EQ(big.range("T5").text(), "组合机");
    EXPECT_EQ(big.range("V9").text(), "1台");
    EXPECT_EQ(big.range("T9").text(), "ZK-1");
    EXPECT_EQ(o.workbook->worksheet(2)->range("T5").text(), "空调箱");
    if (largebooks::kBoundsApply) {
      EXPECT_LE(memory.grownKilobytes(), 200 * 1024);
    }
    // Deep rows are read right, and rows that are not there read empty.
    EXPECT_EQ(big.cells(1'000'000, 1).text(), generatedNumber(1, 1'000'000, 1));
    EXPECT_EQ(big.cells(12, 1).text(), generatedNumber(1, 12, 1));
    EXPECT_TRUE(big.range("A2").value().isEmpty());
    EXPECT_TRUE(big.cells(1'000'001, 1).value().isEmpty());
    if (largebooks::kBoundsApply) {
      EXPECT_LE(memory.grownKilobytes(), 200 * 1024);
    }

    // A write to the small sheet: the big sheet is saved as it was stored.
    ASSERT_TRUE(o.workbook->worksheet(2)->range("B3").setValue(7.5));
    ASSERT_TRUE(o.workbook->save());
  }
  EXPECT_NE(platform::readFile(file)->find(middle), std::string::npos);
  Application app;
  Opened again = app.open(file);
  ASSERT_TRUE(again) << again.status.reason();
  EXPECT_EQ(again.workbook->worksheet(2)->range("B3").value(), Value::of(7.5));
  EXPECT_EQ(again.workbook->worksheet(1)->cells(999'999, 1).text(), generatedNumber(1, 999'999, 1));
}

// A million rows of ten numbers (a part of 340 MB, beyond what is read
// whole, in an 85 MB file): the file opens and reads as a stream; what
// needs the sheet built says that the file is too large, the sheet reads
// on, and no save goes over the file. (A write of values to such a sheet
// and its save go through StreamedSheets.WritesApartSaveWhatTheBuiltSheetSaves
// and the benchmark.)
TEST(LargeWorkbooks, AMillionRowsOfTenNumbersAreReadNotBuilt) {
  testsupport::TempDir dir("xlsx-ten-columns");
  const fs::path file = dir.path() / "十列.xlsx";
  const std::string bytes = largebooks::millionRowProject(10);
  ASSERT_TRUE(platform::writeFileAtomic(file, bytes));
  Application app;
  largebooks::PeakMemory memory;
  Opened o = app.open(file);
  ASSERT_TRUE(o) << o.status.reason();
  Worksheet& big = *o.workbook->worksheet(1);
  EXPECT_EQ(big.range("T5").text(), "组合机");
  EXPECT_EQ(big.cells(1'000'000, 10).text(), generatedNumber(10, 1'000'000, 10));
  EXPECT_EQ(o.workbook->worksheet(2)->range("T5").text(), "空调箱");
  EXPECT_FALSE(o.workbook->damaged());
  EXPECT_EQ(big.range("A1").setFormula("T4*2", Value::of(6)).reason(), "文件太大，无法打开");
  // A row insert or delete says the same, not that the file is damaged.
  EXPECT_EQ(big.insertRow(3).reason(), "文件太大，无法打开");
  EXPECT_EQ(big.deleteRow(3).reason(), "文件太大，无法打开");
  EXPECT_EQ(big.cells(500'000, 4).text(), generatedNumber(10, 500'000, 4));
  EXPECT_EQ(big.cells(12, 1).text(), generatedNumber(10, 12, 1));
  EXPECT_TRUE(o.workbook->damaged());
  EXPECT_EQ(o.workbook->readStatus().reason(), "文件太大，无法打开");
  EXPECT_EQ(o.workbook->worksheet(2)->range("B3").setValue(1.5).reason(), "");
  EXPECT_EQ(o.workbook->save().reason(), "文件太大，无法打开");
  if (largebooks::kBoundsApply) {
    EXPECT_LE(memory.grownKilobytes(), 200 * 1024);
  }
  EXPECT_EQ(*platform::readFile(file), bytes);
}

// 400 000 rows of openpyxl's layout whose eight formula columns hold no
// values (K = B*2+C, L = K+D, M = L-A, N = IF(M>1000,M,0) and on to
// R = (N/2+1)*C-B; a sheet beyond what can be built): a formula's value is computed from the cells it
// reads, the formulas among them in turn, within 100 MB and without the
// sheet built; nothing is marked, and the workbook takes a change and
// saves. After the change and after the save the values follow it. (That
// LibreOffice reads every value of the saved file goes through the peer
// test Peers.LibreOfficeReadsEveryValueOfALargeSheetWeChanged.)
TEST(LargeWorkbooks, AFormulaValueCostsWhatItReadsAndTheWorkbookSaves) {
  testsupport::TempDir dir("xlsx-formula-column");
  const fs::path file = dir.path() / "公式列.xlsx";
  ASSERT_TRUE(platform::writeFileAtomic(file, largebooks::officeWorkbook(largebooks::Layout::Openpyxl, 400'000, true)));
  auto number = [](Worksheet& ws, const char* column, int row) {
    return ws.range(std::string(column) + std::to_string(row)).value().number;
  };
  auto expectRow = [&](Worksheet& ws, int row) {
    const double k = number(ws, "B", row) * 2 + number(ws, "C", row), l = k + number(ws, "D", row),
                 m = l - number(ws, "A", row);
    EXPECT_EQ(number(ws, "K", row), k) << row;
    EXPECT_EQ(number(ws, "L", row), l) << row;
    EXPECT_DOUBLE_EQ(number(ws, "M", row), m) << row;
    EXPECT_DOUBLE_EQ(number(ws, "N", row), m > 1000 ? m : 0) << row;
    EXPECT_DOUBLE_EQ(number(ws, "R", row), ((m > 1000 ? m : 0) / 2 + 1) * number(ws, "C", row) - row) << row;
  };
  {
    Application app;
    largebooks::PeakMemory memory;
    Opened o = app.open(file);
    ASSERT_TRUE(o) << o.status.reason();
    Worksheet& ws = *o.workbook->worksheet("数据");
    EXPECT_EQ(ws.range("K2").value(), Value::of(2 * 2 + number(ws, "C", 2)));
    for (int row : {2, 3, 250'000, 400'000}) expectRow(ws, row);
    EXPECT_TRUE(o.workbook->unreadFormulas().empty());
    EXPECT_FALSE(o.workbook->damaged());
    if (largebooks::kBoundsApply) {
      EXPECT_LE(memory.grownKilobytes(), 100 * 1024);
    }
    ASSERT_TRUE(ws.range("C200000").setValue(21.5));
    EXPECT_EQ(ws.range("K200000").value(), Value::of(400'021.5));
    expectRow(ws, 200'000);
    ASSERT_TRUE(o.workbook->save()) << o.workbook->readStatus().reason();
  }
  Application app;
  Opened o = app.open(file);
  ASSERT_TRUE(o) << o.status.reason();
  Worksheet& ws = *o.workbook->worksheet("数据");
  EXPECT_EQ(ws.range("C200000").value(), Value::of(21.5));
  for (int row : {2, 199'999, 200'000, 400'000}) expectRow(ws, row);
  EXPECT_EQ(ws.range("K200000").value(), Value::of(400'021.5));
}

TEST(LargeWorkbooks, FifteenThousandSheetsOpenWithoutReadingThem) {
  testsupport::TempDir dir("xlsx-sheets");
  const fs::path file = dir.path() / "一万五千表.xlsx";
  ASSERT_TRUE(platform::writeFileAtomic(file, largebooks::emptySheetsProject(15000)));
  Application app;
  largebooks::PeakMemory memory;
  Opened o = app.open(file);
  ASSERT_TRUE(o) << o.status.reason();
  EXPECT_EQ(o.workbook->count(), 15000);
  for (int i = 1; i <= 50; ++i) {
    Worksheet& ws = *o.workbook->worksheet(i);
    EXPECT_EQ(ws.name(), "方案" + std::to_string(i));
    for (const char* a : {"T4", "T5", "V9", "T9"}) EXPECT_TRUE(ws.range(a).value().isEmpty());
  }
  EXPECT_EQ(o.workbook->worksheet("方案15000")->index(), 15000);
  if (largebooks::kBoundsApply) {
    EXPECT_LE(memory.grownKilobytes(), 200 * 1024);
  }
}

// 100 MB of empty elements in a file of 100 KB, whose parsed tree would
// take 1.7 GB: in a sheet after its rows or among them (more than a
// streamed chunk holds: the sheet is needed whole), or in the string table
// (a text written needs it whole). What needs the part whole says the file
// is too large, having counted its elements as they stream; the sound sheet
// still reads, and nothing goes over the file.
TEST(LargeWorkbooks, APartWhoseTreeWouldBeBeyondTheBoundIsNotParsed) {
  hostile::Entry strings;
  {
    largebooks::DeflatedPart out("xl/sharedStrings.xml", 9);
    out << R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
           "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>甲</t></si>";
    std::string block;
    for (int i = 0; i < (1 << 18); ++i) block += "<x/>";
    for (int i = 0; i < 100; ++i) out << block;
    out << "</sst>";
    strings = out.finish();
  }
  const std::string textCell = largebooks::kSheetHead +
                               std::string("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>") +
                               "<row r=\"2\"><c r=\"A2\"><v>2</v></c></row>" + largebooks::kSheetTail;
  struct Case {
    const char* what;
    std::string bytes;
    Value written;  // to B1
    Value a2;       // what A2 reads
  } cases[] = {
      {"after the rows", largebooks::workbook({{"空", largebooks::emptyElementsSheet(largebooks::sheetPart(1), 100)}}),
       Value::of(2.5), Value{}},
      {"among the rows",
       largebooks::workbook({{"空", largebooks::emptyElementsSheet(largebooks::sheetPart(1), 100, true)}}),
       Value::of(2.5), Value{}},
      {"in the string table",
       largebooks::workbook({{"空", hostile::stored(largebooks::sheetPart(1), textCell)}}, &strings),
       Value::ofText("乙"), Value::of(2)},
  };
  testsupport::TempDir dir("xlsx-empty-elements");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_LT(c.bytes.size(), 120u << 10);
    const fs::path file = dir.path() / "空元素.xlsx";
    ASSERT_TRUE(platform::writeFileAtomic(file, c.bytes));
    Application app;
    largebooks::PeakMemory memory;
    Opened o = app.open(file);
    ASSERT_TRUE(o) << o.status.reason();
    Worksheet& ws = *o.workbook->worksheet(1);
    EXPECT_EQ(ws.range("B1").setValue(c.written).reason(), "文件太大，无法打开");
    EXPECT_EQ(o.workbook->save().reason(), "文件太大，无法打开");
    EXPECT_EQ(o.workbook->readStatus().reason(), "文件太大，无法打开");
    EXPECT_EQ(ws.range("A2").value(), c.a2);
    if (largebooks::kBoundsApply) {
      EXPECT_LE(memory.grownKilobytes(), 50 * 1024);
    }
    EXPECT_EQ(*platform::readFile(file), c.bytes);
  }
}

// The workbook part, its relationships and the content types are read
// whole at open: one far beyond what any workbook needs (here 150 000
// defined names, 10 MB) is refused, not built.
TEST(LargeWorkbooks, AWorkbookPartBeyondAnyWorkbookIsRefused) {
  const std::string one = largebooks::workbook({{"方案", largebooks::emptySheet(largebooks::sheetPart(1))}});
  Package p;
  ASSERT_TRUE(readPackage(one, p));
  std::string book = *p.find("xl/workbook.xml");
  std::string names = "<definedNames>";
  for (int i = 0; i < 150'000; ++i)
    names += "<definedName name=\"名称" + std::to_string(i) + "\">'方案'!$A$" + std::to_string(i % 1000 + 1) +
             "</definedName>";
  names += "</definedNames>";
  book.insert(book.find("<calcPr"), names);
  p.set("xl/workbook.xml", book);
  const std::string bytes = *writePackage(p);
  ASSERT_GT(p.find("xl/workbook.xml")->size(), 8u << 20);
  EXPECT_LT(bytes.size(), 2u << 20);
  largebooks::PeakMemory memory;
  Status st;
  EXPECT_EQ(Workbook::fromBytes(bytes, {}, st), nullptr);
  EXPECT_EQ(st.reason(), "文件已损坏或不是工作簿");
  if (largebooks::kBoundsApply) {
    EXPECT_LT(memory.grownKilobytes(), 30 * 1024);
  }
}

// ------------------------------------------------------------ streamed reads

// A sheet of every kind of cell and markup a reader meets, with `padding`
// rows of numbers between its first and its last rows, under the prefix
// (empty or "x:") of its document element.
std::string mixedSheet(const std::string& x, int padding) {
  const std::string ns = x.empty() ? "xmlns" : "xmlns:" + x.substr(0, x.size() - 1);
  std::string s = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                  "\n<!-- <" + x + "row r=\"7\"> in a comment -->"
                  "<" + x + "worksheet " + ns + "=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                  "<" + x + "sheetPr><" + x + "sheetData/></" + x + "sheetPr>"
                  "<" + x + "dimension ref=\"A1:F9\"/><" + x + "sheetData>";
  auto c = [&](const std::string& attrs, const std::string& body) {
    return "<" + x + "c " + attrs + (body.empty() ? "/>" : ">" + body + "</" + x + "c>");
  };
  auto v = [&](const std::string& t) { return "<" + x + "v>" + t + "</" + x + "v>"; };
  s += "<" + x + "row r=\"1\" spans=\"1:9\">" + c("r=\"A1\" t=\"s\"", v("0")) + c("r=\"B1\" t=\"s\"", v("1")) +
       c("r=\"C1\" t=\"inlineStr\"", "<" + x + "is><" + x + "t>行内 &amp; &#x4E00;</" + x + "t></" + x + "is>") +
       c("r=\"D1\" t=\"b\"", v("1")) + c("r=\"E1\" t=\"e\"", v("#DIV/0!")) +
       c("r=\"F1\"", "<" + x + "f>B9*2</" + x + "f>" + v("12.5")) + c("r=\"G1\" t=\"str\"", v("a_x000D_b")) +
       c("r=\"H1\" s=\"3\" note=\"a>b/\"", v("-0.25")) + c("r=\"I1\"", v("")) + c("r=\"J1\" t=\"s\"", v("19999")) +
       "</" + x + "row>";
  s += "<?pi <" + x + "row r=\"5\"/> ?><![CDATA[<" + x + "row r=\"6\">]]>";
  s += "<" + x + "row>" + c("", v("21")) + c("", v("22")) + "</" + x + "row>";  // row 2, cells A and B
  s += "<" + x + "row r=\"2\">" + c("r=\"C2\"", v("23")) + "</" + x + "row>";  // out of order: row 3, cell A3
  s += "<" + x + "row r=\"4\"/>";
  for (int r = 10; r < 10 + padding; ++r)
    s += "<" + x + "row r=\"" + std::to_string(r) + "\">" + c("r=\"A" + std::to_string(r) + "\"", v(std::to_string(r * 3))) +
         c("r=\"C" + std::to_string(r) + "\" t=\"s\"", v(std::to_string(r % 20000))) + "</" + x + "row>";
  const std::string last = std::to_string(10 + padding);
  s += "<" + x + "row r=\"" + last + "\">" + c("r=\"B" + last + "\"", v("99")) + "</" + x + "row>";
  s += "</" + x + "sheetData><" + x + "pageMargins left=\"0.7\"/></" + x + "worksheet>";
  return s;
}

std::string mixedStrings(int count) {
  std::string s = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                  "\n<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                  "<si><t>技术参数表</t></si><si><r><t>风量</t></r><r><t xml:space=\"preserve\"> m3/h</t></r>"
                  "<rPh sb=\"0\" eb=\"1\"><t>ふう</t></rPh></si>";
  for (int i = 2; i < count; ++i) s += "<si><t>项" + std::to_string(i) + "</t></si>";
  return s + "</sst>";
}

// A workbook of the sheet "平" (mixedSheet without a prefix, `padding`
// rows of numbers between its first and last rows), the sheet "前缀" (with
// the prefix "x:") and a string table of 20 000 items; without `formulas`,
// F1 of each sheet holds its value alone.
std::string mixedWorkbook(int padding, int prefixedPadding, bool formulas = true) {
  auto sheet = [&](const std::string& x, int rows) {
    std::string s = mixedSheet(x, rows);
    const std::string f = "<" + x + "f>B9*2</" + x + "f>";
    if (!formulas) s.erase(s.find(f), f.size());
    return s;
  };
  Package p;
  p.set("[Content_Types].xml",
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        "\n"
        R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/></Types>)");
  p.set("_rels/.rels",
        R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)");
  p.set("xl/workbook.xml",
        R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="平" sheetId="1" r:id="rId1"/><sheet name="前缀" sheetId="2" r:id="rId2"/></sheets></workbook>)");
  p.set("xl/_rels/workbook.xml.rels",
        R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet2.xml"/><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>)");
  p.set("xl/sharedStrings.xml", mixedStrings(20000));
  p.set("xl/worksheets/sheet1.xml", sheet("", padding));
  p.set("xl/worksheets/sheet2.xml", sheet("x:", prefixedPadding));
  return *writePackage(p);
}

TEST(StreamedSheets, ReadAsTheBuiltSheetReads) {
  testsupport::TempDir dir("xlsx-stream");
  const fs::path file = dir.path() / "混合.xlsx";
  // Padding beyond what the views keep (8 MB), so that rows are parsed
  // again after they were let go.
  const int padding = 140'000;
  ASSERT_TRUE(platform::writeFileAtomic(file, mixedWorkbook(padding, 2000)));

  // The cells to compare, in an order that jumps back and forth.
  std::vector<std::pair<int, int>> probes;
  for (int r = 1; r <= 12; ++r)
    for (int col = 1; col <= 11; ++col) probes.emplace_back(r, col);
  for (int r : {padding / 2, padding + 8, padding + 9, padding + 10, padding + 11, 5000, 60'000, 130'000})
    for (int col = 1; col <= 3; ++col) probes.emplace_back(r, col);
  std::mt19937 shuffle(7);
  std::shuffle(probes.begin(), probes.end(), shuffle);
  probes.insert(probes.end(), probes.begin(), probes.end());  // and once more, from what is kept or parsed again

  for (const char* sheet : {"平", "前缀"}) {
    SCOPED_TRACE(sheet);
    Application streamed, built;
    Opened a = streamed.open(file), b = built.open(file);
    ASSERT_TRUE(a && b);
    Worksheet& sa = *a.workbook->worksheet(sheet);
    Worksheet& sb = *b.workbook->worksheet(sheet);
    ASSERT_TRUE(sb.build());
    EXPECT_EQ(sb.formula(1, 6), "B9*2");
    EXPECT_EQ(sa.formula(1, 6), "B9*2");
    for (const auto& [r, col] : probes)
      EXPECT_EQ(sa.value(r, col), sb.value(r, col)) << platform::cellAddress(r, col) << " " << sa.value(r, col).toText();
    // What the kinds read as.
    EXPECT_EQ(sa.range("A1").text(), "技术参数表");
    EXPECT_EQ(sa.range("B1").text(), "风量 m3/h");
    EXPECT_EQ(sa.range("C1").text(), "行内 & 一");
    EXPECT_EQ(sa.range("D1").text(), "TRUE");
    EXPECT_EQ(sa.range("E1").value(), Value::error("#DIV/0!"));
    EXPECT_EQ(sa.range("F1").value(), Value::of(12.5));
    EXPECT_EQ(sa.range("G1").text(), "a\rb");
    EXPECT_EQ(sa.range("H1").value(), Value::of(-0.25));
    EXPECT_TRUE(sa.range("I1").value().isEmpty());
    EXPECT_EQ(sa.range("J1").text(), "项19999");
    EXPECT_EQ(sa.range("B2").value(), Value::of(22));
    EXPECT_EQ(sa.range("A3").value(), Value::of(23));  // renumbered: its row was out of order
    for (const char* none : {"A5", "A6", "A7", "A4", "A9"}) EXPECT_TRUE(sa.range(none).value().isEmpty()) << none;
  }
}

// Sheets that cannot be read: data that does not inflate, a checksum that
// does not match (known once the part has been read to its end, which a
// small sheet is at its first read), a part cut short (it does not parse).
// The sheet reads empty, as built; a workbook whose part proved damaged is
// not saved over.
TEST(StreamedSheets, DamagedSheetsAreNotSavedOver) {
  testsupport::TempDir dir("xlsx-damaged");
  const std::string rows = largebooks::kSheetHead + std::string("<row r=\"1\"><c r=\"A1\"><v>5</v></c></row>") +
                           largebooks::kSheetTail;
  hostile::Entry garbage = hostile::stored(largebooks::sheetPart(1), rows);
  garbage.method = 8;
  garbage.data = std::string(200, '\xff');
  hostile::Entry wrongSum = hostile::stored(largebooks::sheetPart(1), rows);
  wrongSum.crc ^= 1;
  struct Case {
    const char* what;
    hostile::Entry part;
    const char* a1;     // what A1 reads
    const char* saved;  // the reason the save gives, "" for none
  } cases[] = {{"data that does not inflate", garbage, "", "文件已损坏或不是工作簿"},
               {"a wrong checksum", wrongSum, "", "文件已损坏或不是工作簿"},
               {"cut short", hostile::stored(largebooks::sheetPart(1), rows.substr(0, rows.size() - 30)), "",
                "文件已损坏或不是工作簿"}};
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = dir.path() / "坏.xlsx";
    std::vector<largebooks::SheetPart> sheets;
    sheets.push_back({"坏", c.part});
    sheets.push_back({"好", largebooks::schemeSheet(largebooks::sheetPart(2), 2, "空调箱", "KT-2")});
    const std::string bytes = largebooks::workbook(std::move(sheets));
    ASSERT_TRUE(platform::writeFileAtomic(file, bytes));
    Application app;
    Opened o = app.open(file);
    ASSERT_TRUE(o) << o.status.reason();
    EXPECT_EQ(o.workbook->worksheet(1)->range("A1").text(), c.a1);
    EXPECT_EQ(o.workbook->worksheet(2)->range("T5").text(), "空调箱");
    ASSERT_TRUE(o.workbook->worksheet(2)->range("B3").setValue(1.0));
    EXPECT_EQ(o.workbook->save().reason(), c.saved);
    if (*c.saved) {
      EXPECT_EQ(*platform::readFile(file), bytes);
    }
  }
}

// Writes of values to a large sheet not built (one without formulas, which
// the recalculation would build) are kept apart and the save writes its
// part through: what it saves is what the sheet built whole saves (the
// same XML once parsed), whether the sheet is built before the writes,
// after them, or never; reads and formulas see the writes before the save,
// and a second save writes through the part the first one made.
TEST(StreamedSheets, WritesApartSaveWhatTheBuiltSheetSaves) {
  testsupport::TempDir dir("xlsx-apart");
  const fs::path file = dir.path() / "混合.xlsx";
  const int padding = 120'000;  // beyond 8 MB: the sheet takes writes apart
  ASSERT_TRUE(platform::writeFileAtomic(file, mixedWorkbook(padding, padding, false)));
  const int last = 10 + padding;
  // Cells of every kind of row: a shared string, a cell past a row's end, a
  // row without its number, one out of order, an empty row, a row the sheet
  // lacks, a formula, a formatted cell, the middle and the last row, a row
  // past the last.
  auto change = [&](Worksheet& ws) {
    ASSERT_TRUE(ws.range("A1").setValue(1.5));
    ASSERT_TRUE(ws.range("K1").setValue(Value::ofText("新")));
    ASSERT_TRUE(ws.range("F1").setValue(Value::of(-2)));
    ASSERT_TRUE(ws.range("H1").setNumberFormat("0.00"));
    ASSERT_TRUE(ws.range("B2").setValue(2.5));
    ASSERT_TRUE(ws.range("A3").setValue(Value{}));
    ASSERT_TRUE(ws.range("A4").setValue(4.0));
    ASSERT_TRUE(ws.range("A5").setValue(5.0));
    ASSERT_TRUE(ws.cells(padding / 2, 3).setValue(Value::ofText("中间")));
    ASSERT_TRUE(ws.cells(last, 2).setValue(Value::ofText("末行")));
    ASSERT_TRUE(ws.cells(last + 5, 1).setValue(7.0));
    ASSERT_TRUE(ws.select());
    // Writes spread over the part in an order that jumps back and forth:
    // pieces let go are read again from the text kept of them.
    std::vector<int> spread;
    for (int i = 1; i <= 300; ++i) spread.push_back(10 + i * (padding / 300));
    std::shuffle(spread.begin(), spread.end(), std::mt19937(3));
    for (int r : spread) ASSERT_TRUE(ws.cells(r, 4).setValue(r * 0.25));
  };
  std::vector<std::pair<int, int>> probes;
  for (int r = 1; r <= 12; ++r)
    for (int col = 1; col <= 11; ++col) probes.emplace_back(r, col);
  for (int r : {padding / 2 - 1, padding / 2, padding / 2 + 1, last - 1, last, last + 1, last + 5})
    for (int col = 1; col <= 3; ++col) probes.emplace_back(r, col);
  for (int r : {10 + padding / 300, 10 + 150 * (padding / 300), last - 1, last})
    for (int col = 3; col <= 5; ++col) probes.emplace_back(r, col);
  // The saved sheet parts, parsed and written out again; where two such
  // differ ("" where they do not).
  auto difference = [](const std::vector<std::string>& a, const std::vector<std::string>& b) -> std::string {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
      const auto at = std::mismatch(a[i].begin(), a[i].end(), b[i].begin(), b[i].end());
      if (at.first != a[i].end() || at.second != b[i].end()) {
        const std::size_t k = static_cast<std::size_t>(at.first - a[i].begin()), from = k < 80 ? 0 : k - 80;
        return "sheet " + std::to_string(i + 1) + ": " + a[i].substr(from, 200) + " | " + b[i].substr(from, 200);
      }
    }
    return a.size() == b.size() ? "" : "parts";
  };
  auto savedSheets = [](const fs::path& f) {
    Package p;
    EXPECT_TRUE(readPackage(*platform::readFile(f), p));
    std::vector<std::string> out;
    for (const char* part : {"xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml"}) {
      pugi::xml_document doc;
      const std::string* bytes = p.find(part);
      EXPECT_TRUE(bytes && doc.load_buffer(bytes->data(), bytes->size()));
      std::ostringstream os;
      doc.save(os, "", pugi::format_raw);
      out.push_back(os.str());
    }
    return out;
  };
  for (const char* sheet : {"平", "前缀"}) {
    SCOPED_TRACE(sheet);
    const fs::path built = dir.path() / "建.xlsx", apart = dir.path() / "分.xlsx", late = dir.path() / "后建.xlsx";
    Application app;
    {
      // A write to the first rows and the save cost those rows, not the
      // sheet's DOM (ten times its 10 MB of text).
      largebooks::PeakMemory memory;
      Opened m = app.open(file);
      ASSERT_TRUE(m && m.workbook->worksheet(sheet)->range("B2").setValue(3.0));
      ASSERT_TRUE(m.workbook->saveAs(dir.path() / "少.xlsx"));
      if (largebooks::kBoundsApply) {
        EXPECT_LE(memory.grownKilobytes(), 40 * 1024);
      }
      m.workbook->close();
    }
    Opened b = app.open(file), a = app.open(file), l = app.open(file);
    ASSERT_TRUE(a && b && l);
    Worksheet &sb = *b.workbook->worksheet(sheet), &sa = *a.workbook->worksheet(sheet),
              &sl = *l.workbook->worksheet(sheet);
    ASSERT_TRUE(sb.build());
    for (Worksheet* ws : {&sb, &sa, &sl}) change(*ws);
    ASSERT_TRUE(sl.build());  // built after the writes
    EXPECT_EQ(sl.formula(2, 1), "");
    // What reads and formulas see before the save.
    const std::string other = std::string(sheet) == "平" ? "前缀" : "平";
    for (Opened* o : {&b, &a, &l})
      ASSERT_TRUE(o->workbook->worksheet(other)->range("Z1").setFormula(
          std::string(sheet) + "!B2+SUM(" + sheet + "!A1:A5)", Value::of(0)));
    EXPECT_EQ(a.workbook->worksheet(other)->range("Z1").value(),
              Value::of(2.5 + 1.5 + 21 + 4 + 5));  // B2, and A1 to A5 (A2 21, A3 gone)
    for (const auto& [r, col] : probes) EXPECT_EQ(sa.value(r, col), sb.value(r, col)) << platform::cellAddress(r, col);
    ASSERT_TRUE(b.workbook->saveAs(built));
    ASSERT_TRUE(a.workbook->saveAs(apart));
    ASSERT_TRUE(l.workbook->saveAs(late));
    EXPECT_EQ(difference(savedSheets(apart), savedSheets(built)), "");
    EXPECT_EQ(difference(savedSheets(late), savedSheets(built)), "");
    // Once more, through the part the save wrote.
    for (Worksheet* ws : {&sb, &sa}) ASSERT_TRUE(ws->cells(padding / 3, 1).setValue(9.0));
    EXPECT_EQ(sa.cells(padding / 3, 1).value(), Value::of(9));
    ASSERT_TRUE(b.workbook->save());
    ASSERT_TRUE(a.workbook->save());
    EXPECT_EQ(difference(savedSheets(apart), savedSheets(built)), "");
    Opened again = app.open(apart);
    ASSERT_TRUE(again);
    for (const auto& [r, col] : probes)
      EXPECT_EQ(again.workbook->worksheet(sheet)->value(r, col), sb.value(r, col)) << platform::cellAddress(r, col);
  }
}

// Writes spread over a large sheet (one row in 97, in an order that jumps
// back and forth) and the save: every other row goes out as it was stored,
// byte for byte (its quoting, character references, empty elements and
// the line breaks between rows), and the written ones read their values.
TEST(StreamedSheets, ASaveAfterSpreadWritesKeepsTheOtherRowsAsStored) {
  testsupport::TempDir dir("xlsx-as-stored");
  const fs::path file = dir.path() / "原样.xlsx";
  const int rows = 70'000;  // 10 MB of text: the sheet takes writes apart
  auto stored = [](int r) {
    const std::string rs = std::to_string(r);
    return "<row r='" + rs + "' spans=\"1:3\"><c r=\"A" + rs + "\" t='inlineStr'><is><t>&#x41;" + rs +
           " &amp; 项</t></is></c><c r=\"B" + rs + "\"><v>" + rs + ".5</v></c><c r=\"C" + rs + "\"></c></row>\n";
  };
  largebooks::DeflatedPart part(largebooks::sheetPart(1));
  part << largebooks::kSheetHead;
  for (int r = 1; r <= rows; ++r) part << stored(r);
  part << largebooks::kSheetTail;
  ASSERT_TRUE(platform::writeFileAtomic(file, largebooks::workbook({{"原样", part.finish()}})));
  std::vector<int> written;
  for (int r = 50; r <= rows; r += 97) written.push_back(r);
  std::shuffle(written.begin(), written.end(), std::mt19937(5));
  {
    Application app;
    Opened o = app.open(file);
    ASSERT_TRUE(o) << o.status.reason();
    for (int r : written) ASSERT_TRUE(o.workbook->worksheet(1)->cells(r, 2).setValue(r * 2.0));
    ASSERT_TRUE(o.workbook->save());
  }
  Package saved;
  ASSERT_TRUE(readPackage(*platform::readFile(file), saved));
  const std::string* text = saved.find(largebooks::sheetPart(1));
  ASSERT_TRUE(text);
  std::sort(written.begin(), written.end());
  std::size_t at = text->find("<sheetData>");
  ASSERT_NE(at, std::string::npos);
  for (std::size_t r = 1, w = 0; r <= static_cast<std::size_t>(rows); ++r) {
    const std::size_t next = text->find("<row", at);
    ASSERT_NE(next, std::string::npos) << r;
    if (w < written.size() && written[w] == static_cast<int>(r)) {  // printed anew
      ++w;
      EXPECT_EQ(text->compare(next, 10 + std::to_string(r).size(), "<row r=\"" + std::to_string(r) + "\" "), 0) << r;
      at = text->find("</row>", next);
      continue;
    }
    const std::string row = stored(static_cast<int>(r));
    ASSERT_EQ(text->compare(next, row.size(), row), 0) << r << ": " << text->substr(next, row.size());
    at = next + row.size();
  }
  Application app;
  Opened again = app.open(file);
  ASSERT_TRUE(again) << again.status.reason();
  Worksheet& ws = *again.workbook->worksheet(1);
  for (int r : {written.front(), written[written.size() / 2], written.back()}) {
    EXPECT_EQ(ws.cells(r, 2).value(), Value::of(r * 2.0)) << r;
    EXPECT_EQ(ws.cells(r, 1).text(), "A" + std::to_string(r) + " & 项") << r;
  }
  EXPECT_EQ(ws.cells(rows, 2).value(), Value::of(rows + 0.5));
}

// The write of a sheet taken apart reads its part through: damage found
// there leaves the file as it was, and what the stream does not follow (a
// row larger than a chunk may be) has the sheet built and saved whole.
TEST(StreamedSheets, AWriteApartFindsWhatLiesDeepInThePart) {
  testsupport::TempDir dir("xlsx-apart-deep");
  std::string rows = largebooks::kSheetHead;
  for (int r = 1; r <= 200'000; ++r) {
    const std::string n = std::to_string(r);
    rows += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + std::to_string(5 * r) + "</v></c></row>";
  }
  const std::string tail = "<row r=\"300000\"><c r=\"A300000\" t=\"inlineStr\"><is><t>" + std::string(17u << 20, 'x') +
                           "</t></is></c></row>";
  struct Case {
    const char* what;
    hostile::Entry part;
    const char* saved;  // the reason the save gives
  } cases[] = {
      {"a wrong checksum",
       [&] {
         largebooks::DeflatedPart out(largebooks::sheetPart(1), 6);
         out << rows + largebooks::kSheetTail;
         hostile::Entry e = out.finish();
         e.crc ^= 1;
         return e;
       }(),
       "文件已损坏或不是工作簿"},
      {"a row of 17 MB",
       [&] {
         largebooks::DeflatedPart out(largebooks::sheetPart(1), 6);
         out << rows + tail + largebooks::kSheetTail;
         return out.finish();
       }(),
       ""},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = dir.path() / "深.xlsx";
    std::vector<largebooks::SheetPart> sheets;
    sheets.push_back({"深", c.part});
    const std::string bytes = largebooks::workbook(std::move(sheets));
    ASSERT_TRUE(platform::writeFileAtomic(file, bytes));
    {
      Application app;
      Opened o = app.open(file);
      ASSERT_TRUE(o);
      ASSERT_TRUE(o.workbook->worksheet(1)->range("B2").setValue(1.0));
      EXPECT_EQ(o.workbook->save().reason(), c.saved);
    }
    if (*c.saved) {
      EXPECT_EQ(*platform::readFile(file), bytes);
      continue;
    }
    Application app;
    Opened o = app.open(file);
    ASSERT_TRUE(o);
    Worksheet& ws = *o.workbook->worksheet(1);
    EXPECT_EQ(ws.range("B2").value(), Value::of(1));
    EXPECT_EQ(ws.range("A199999").value(), Value::of(5 * 199'999));
    EXPECT_EQ(ws.range("A300000").text().size(), 17u << 20);
  }
}

// A formula is read as a value is, from the rows streamed and without the
// sheet built, a cell of a shared group too (the group's formula found in
// the rows above it and moved to the cell): the texts are those of the
// built sheet, at the cost of the rows read.
TEST(StreamedSheets, FormulasAreReadAsValuesAre) {
  const int rows = 300'000;
  largebooks::DeflatedPart out(largebooks::sheetPart(1), 6);
  out << largebooks::kSheetHead;
  for (int r = 1; r <= rows; ++r) {
    const std::string n = std::to_string(r);
    std::string row = "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + n + "</v></c><c r=\"B" + n + "\">";
    row += r == 1 ? "<f t=\"shared\" ref=\"B1:B300000\" si=\"0\">A1*2+$A$1</f>" : "<f t=\"shared\" si=\"0\"/>";
    row += "<v>" + std::to_string(2 * r + 1) + "</v></c>";
    if (r == 150'000) row += "<c r=\"C150000\"><f>SUM(A1:A3)</f><v>6</v></c>";
    if (r >= 200'000 && r < 200'010)
      row += "<c r=\"C" + n + "\"><f t=\"shared\" si=\"1\"" +
             (r == 200'000 ? " ref=\"C200000:C200009\">B200000-A$1</f>" : "/>") + "</c>";
    out << row + "</row>";
  }
  out << largebooks::kSheetTail;
  testsupport::TempDir dir("xlsx-formulas");
  const fs::path file = dir.path() / "公式.xlsx";
  ASSERT_TRUE(platform::writeFileAtomic(file, largebooks::workbook({{"公式", out.finish()}})));
  const struct {
    int row, col;
    const char* formula;
  } probes[] = {{1, 2, "A1*2+$A$1"},
                {2, 2, "A2*2+$A$1"},
                {299'999, 2, "A299999*2+$A$1"},
                {150'000, 3, "SUM(A1:A3)"},
                {200'000, 3, "B200000-A$1"},
                {200'007, 3, "B200007-A$1"},
                {200'010, 3, ""},
                {5, 1, ""}};
  Application app;
  Opened streamed = app.open(file), built = app.open(file);
  ASSERT_TRUE(streamed && built);
  {
    largebooks::PeakMemory memory;
    for (const auto& p : probes)
      EXPECT_EQ(streamed.workbook->worksheet(1)->formula(p.row, p.col), p.formula) << p.row << " " << p.col;
    if (largebooks::kBoundsApply) {
      // What reading their values costs (70 MB here); the sheet built takes 270 MB.
      EXPECT_LE(memory.grownKilobytes(), 100 * 1024);
    }
  }
  ASSERT_TRUE(built.workbook->worksheet(1)->build());
  for (const auto& p : probes) EXPECT_EQ(built.workbook->worksheet(1)->formula(p.row, p.col), p.formula);
  EXPECT_EQ(streamed.workbook->worksheet(1)->cells(299'999, 2).value(), Value::of(599'999));
}

// A formula that reads a sheet without formulas: that sheet is read as a
// stream, not built, and saved as stored.
TEST(StreamedSheets, FormulasReadSheetsThatAreNotBuilt) {
  testsupport::TempDir dir("xlsx-refs");
  const fs::path file = dir.path() / "引用.xlsx";
  std::vector<largebooks::SheetPart> sheets;
  sheets.push_back({"数据", largebooks::schemeSheet(largebooks::sheetPart(1), 4, "组合机", "ZK-1", 300'000, 2)});
  sheets.push_back({"汇总", largebooks::emptySheet(largebooks::sheetPart(2))});
  const std::string middle = sheets[0].part.data.substr(sheets[0].part.data.size() / 2, 1 << 14);
  ASSERT_TRUE(platform::writeFileAtomic(file, largebooks::workbook(std::move(sheets))));
  const double a10 = std::stod(generatedNumber(2, 10, 1)), b12 = std::stod(generatedNumber(2, 12, 2));
  {
    Application app;
    Opened o = app.open(file);
    ASSERT_TRUE(o);
    Worksheet& sum = *o.workbook->worksheet("汇总");
    ASSERT_TRUE(sum.range("A1").setFormula("SUM(数据!A10:B12)+数据!T4", Value::of(0)));
    ASSERT_TRUE(sum.range("A2").setFormula("数据!B12*2", Value::of(0)));
    double total = 4;
    for (int r = 10; r <= 12; ++r)
      for (int col = 1; col <= 2; ++col) total += std::stod(generatedNumber(2, r, col));
    EXPECT_EQ(sum.range("A1").value(), Value::of(total));
    EXPECT_EQ(sum.range("A2").value(), Value::of(b12 * 2));
    ASSERT_TRUE(o.workbook->save());
  }
  EXPECT_NE(platform::readFile(file)->find(middle), std::string::npos);
  Application app;
  Opened o = app.open(file);
  EXPECT_EQ(o.workbook->worksheet("汇总")->range("A2").value(), Value::of(b12 * 2));
  EXPECT_EQ(o.workbook->worksheet("数据")->range("A10").value(), Value::of(a10));
}

}  // namespace
