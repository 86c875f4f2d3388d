// Rows read from the text of a run without building its tree: the plain
// form of XML that plainElements takes is one the parser takes as the same
// elements (a table of forms, and many texts made at random and spoiled),
// the numbers and used columns read from the text are those the parsed
// rows give where numbering them changes nothing, and a view that keeps
// its pieces as text finds and writes what a view that parses them does.

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "hostile_packages.h"
#include "plain_runs.h"
#include "platform/spreadsheet/partreader.h"
#include "platform/spreadsheet/sheet.h"
#include "platform/zip/package.h"

namespace {

using namespace platform::xlsx;
using namespace platform::xlsx::detail;

using plainruns::printed;

// What plainElements says of the text, with no disagreement with the
// parser.
bool takenAsTheParserTakesIt(const std::string& text, const std::string& wanted) {
  const plainruns::Verdict v = plainruns::elementsAgainstParser(text, wanted);
  EXPECT_EQ(v.disagreement, "") << text;
  return v.taken;
}

TEST(PlainRuns, TakeOnlyWhatTheParserTakesAsTheSameElements) {
  struct Case {
    const char* text;
    bool taken;
  };
  const Case cases[] = {
      {R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)", true},
      {R"(<row r="1"/><row r='2' spans="1:3"></row>)", true},
      {"<row r=\"1\">\n  <c r=\"A1\"><v>1</v></c>\n</row>\n<row r=\"2\"/>\n", true},  // blanks between
      {R"(<row r="1"><c r="A1" t="inlineStr"><is><t>a &lt; b &amp; &#20013;&#x4E00;</t></is></c></row>)", true},
      {R"(<row r="1" note="a>b/"><c r="A1"><f>B1&gt;2</f></c></row>)", true},
      {R"(<row r="1"><c r="A1"><v>1</v></c></row><!-- -->)", false},  // a comment
      {R"(<row r="1"><?pi x?></row>)", false},                        // an instruction
      {R"(<row r="1"><t><![CDATA[<]]></t></row>)", false},            // CDATA
      {"<row r=\"1\"><v>1\0</v></row>", false},                       // a NUL (cut by the literal: no end)
      {R"(<row r="1<"/>)", false},                                    // '<' in a value
      {R"(<row r="1"><t>&nbsp;</t></row>)", false},                   // a reference the parser leaves as is
      {R"(<row r="1"><t>a & b</t></row>)", false},                    // a bare ampersand
      {R"(<row r="1"s="2"/>)", false},                                // no blank between attributes
      {R"(<row r = "1"/>)", false},                                   // blanks around '='
      {R"(<row r="1"></row >)", false},                               // a blank in an end tag
      {R"(<row r="1"><c></d></row>)", false},                         // end tags that do not match
      {R"(<row r="1"><c>)", false},                                   // not closed
      {R"(text<row r="1"/>)", false},                                 // text at the top
      {R"(<col min="1"/><row r="1"/>)", false},                       // another element at the top
      {R"(<row r=1/>)", false},                                       // an unquoted value
      {R"(<row r="1"><1c/></row>)", false},                           // a name that begins with a digit
      {"<row r=\"1\"><c r=\"A1\">\xE4\xB8\xAD</c></row>", true},      // UTF-8 text
      {"<row r=\"1\"><\xE4\xB8\xAD/></row>", false},                  // a name beyond ASCII
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(takenAsTheParserTakesIt(c.text, "row"), c.taken) << c.text;
  // A NUL inside the text, which the parser reads as the text's end.
  EXPECT_FALSE(takenAsTheParserTakesIt(std::string("<row r=\"1\"><v>1\0</v></row>", 25), "row"));
  EXPECT_TRUE(takenAsTheParserTakesIt(R"(<x:row r="1"><x:c r="A1"/></x:row>)", "x:row"));
  EXPECT_FALSE(takenAsTheParserTakesIt(R"(<row r="1"/>)", "x:row"));

  // Runs made at random from the forms above, spoiled by a byte or two.
  std::mt19937 random(11);
  auto pick = [&](std::initializer_list<const char*> from) {
    return std::string(*(from.begin() + std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)));
  };
  auto element = [&](auto&& self, int depth) -> std::string {
    const std::string name = depth == 0 ? "row" : pick({"c", "v", "is", "t", "f", "x:c", "a1", "_b.c-d"});
    std::string attrs;
    const int n = std::uniform_int_distribution<int>(0, 3)(random);
    for (int i = 0; i < n; ++i)
      attrs += pick({" ", "  ", "\n", "\t"}) + pick({"r", "s", "t", "spans", "x:r", "r"}) + "=" +
               pick({"\"1\"", "'A1'", "\"a&amp;b\"", "\"a>b\"", "\"\"", "\"&#x41;\"", "\"a\tb\"", "\"&quot;'\""});
    if (std::uniform_int_distribution<int>(0, 3)(random) == 0) return "<" + name + attrs + "/>";
    std::string body;
    const int children = depth >= 3 ? 0 : std::uniform_int_distribution<int>(0, 3)(random);
    for (int i = 0; i < children; ++i)
      body += std::uniform_int_distribution<int>(0, 2)(random) ? self(self, depth + 1)
                                                               : pick({"12.5", "a &lt; b", " ", "中", "&#20013;", ">"});
    return "<" + name + attrs + ">" + body + "</" + name + ">";
  };
  const std::string spoilers = "<>/=\"'&;!?[]- \t\n\0x:rav1#";
  int taken = 0, refused = 0;
  for (int i = 0; i < 20'000; ++i) {
    std::string text;
    const int rows = std::uniform_int_distribution<int>(1, 4)(random);
    for (int r = 0; r < rows; ++r) text += element(element, 0) + pick({"", "", "\n", " "});
    const int spoil = std::uniform_int_distribution<int>(0, 2)(random);
    for (int k = 0; k < spoil && !text.empty(); ++k) {
      const std::size_t at = std::uniform_int_distribution<std::size_t>(0, text.size() - 1)(random);
      const char c = spoilers[std::uniform_int_distribution<std::size_t>(0, spoilers.size() - 1)(random)];
      switch (std::uniform_int_distribution<int>(0, 2)(random)) {
        case 0:
          text[at] = c;
          break;
        case 1:
          text.insert(at, 1, c);
          break;
        default:
          text.erase(at, 1);
      }
    }
    (takenAsTheParserTakesIt(text, "row") ? taken : refused)++;
    if (::testing::Test::HasFailure()) break;
  }
  // Both answers are common, so that both were tried.
  EXPECT_GT(taken, 4'000);
  EXPECT_GT(refused, 4'000);
}

TEST(RowsFromText, NumbersAndColumnsAreThoseOfTheParsedRows) {
  struct Case {
    std::string text;
    long previous;
    bool read;  // from the text, without parsing it (else the run is parsed)
  };
  const std::vector<Case> cases = {
      {R"(<row r="3"><c r="A3"/><c r="C3" t="s"><v>1</v></c></row><row r="7"/>)", 2, true},
      {R"(<row r="0012" spans="1:2"><c r="B012"/><c r="$C$12"/><c r="d12"/></row>)", 11, true},
      {R"(<row r="5"><v/><c r="XFD5"/></row>)", 4, true},
      {R"(<row r="1048576"><c r="A1048576"/></row>)", 0, true},
      {R"(<row r="3"/>)", 3, false},                             // not after the row before
      {R"(<row><c r="A1"/></row>)", 0, false},                   // no number
      {R"(<row r="1048577"/>)", 0, false},                       // beyond the last row
      {R"(<row r="+4"/>)", 0, false},                            // a number not in digits alone
      {R"(<row r="2"><c r="A3"/></row>)", 1, false},             // a cell of another row
      {R"(<row r="2"><c r="B2"/><c r="A2"/></row>)", 1, false},  // cells out of order
      {R"(<row r="2"><c/></row>)", 1, false},                    // a cell without its position
      {"<row r=\"2\"><c r=\"A2\t\"/></row>", 1, false},          // a blank the parser turns into a space
      {R"(<row r="2"><c r="A&#50;"/></row>)", 1, false},         // a reference
      {R"(<row r="2"><c r="XFE2"/></row>)", 1, false},           // beyond the last column
      {R"(<row r="2"><c r="AAAA2"/></row>)", 1, false},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(takenAsTheParserTakesIt(c.text, "row"));
    const plainruns::Verdict v = plainruns::rowsAgainstParser(c.text, c.previous);
    EXPECT_EQ(v.taken, c.read) << c.text;
    EXPECT_EQ(v.disagreement, "") << c.text;
  }

  // Rows at random: what is read from the text is what the parsed rows give.
  std::mt19937 random(5);
  auto any = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
  int read = 0;
  for (int i = 0; i < 5'000; ++i) {
    std::string text;
    int number = any(1, 20);
    const long previous = any(0, 9) ? any(0, number - 1) : any(0, 30);
    // Mostly rows and cells in order, now and then one that is not.
    auto step = [&] { return any(0, 9) ? any(1, 3) : 0; };
    for (int r = any(1, 4); r > 0; --r, number += step()) {
      const std::string n = any(0, 29) ? std::to_string(number) : any(0, 1) ? "0" + std::to_string(number) : "x";
      text += any(0, 29) ? "<row r=\"" + n + "\">" : "<row>";
      for (int col = any(1, 3), k = any(0, 4); k > 0; --k, col += step()) {
        const std::string name = platform::columnName(col);
        const std::string at = any(0, 7)   ? name + n
                               : any(0, 1) ? "$" + name + "$" + n
                                           : std::string(1, static_cast<char>(name[0] + 32)) + n;
        text += any(0, 29) ? "<c r=\"" + at + "\"><v>1</v></c>" : "<c/>";
      }
      text += "</row>";
    }
    ASSERT_TRUE(takenAsTheParserTakesIt(text, "row"));
    const plainruns::Verdict v = plainruns::rowsAgainstParser(text, previous);
    ASSERT_EQ(v.disagreement, "") << text;
    read += v.taken;
  }
  EXPECT_GT(read, 1'000);
}

// A sheet part of 30 000 rows, some of them in forms the text is not read
// from (no number, a cell without its position, a comment, blanks between
// rows, CDATA), read through two views kept within a small budget: one
// that keeps its pieces as text and one that parses them, each asked for
// its first row before it keeps pieces (as a sheet taken apart is). Look-
// ups that jump back and forth find the same rows, the part written with
// some rows replaced is the same, with the same keys and summaries, and
// each view inflates the part about once.
TEST(StreamedSheets, PiecesKeptAsTextFindAndWriteWhatParsedPiecesDo) {
  std::string part =
      R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)";
  std::mt19937 random(9);
  constexpr int kRows = 30'000;
  for (int r = 1; r <= kRows; ++r) {
    const std::string n = std::to_string(r);
    switch (r % 211 == 0 ? r / 211 % 5 : 5) {
      case 0:
        part += "<row><c r=\"A" + n + "\"><v>1</v></c></row>";
        break;
      case 1:
        part += "<row r=\"" + n + "\"><c><v>2</v></c><c r=\"B" + n + "\"/></row>";
        break;
      case 2:
        part += "<!-- 注 --><row r=\"" + n + "\"/>";
        break;
      case 3:
        part += "\n<row r=\"" + n + "\" spans=\"1:3\"><c r=\"c" + n +
                "\" t=\"inlineStr\"><is><t>甲 &amp; 乙</t></is></c></row>\n";
        break;
      case 4:
        part += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><f><![CDATA[B1]]></f></c></row>";
        break;
      default:
        part += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"s\"><v>" + std::to_string(r % 97) + "</v></c><c r=\"D" +
                n + "\"><v>" + std::to_string(r * 0.5) + "</v></c></row>";
    }
  }
  part += "</sheetData><pageMargins left=\"0.7\"/></worksheet>";
  ASSERT_GT(part.size(), 2'000'000u);  // several pieces
  platform::zip::LazyPackage pkg;
  hostile::Entry sheet = hostile::stored("xl/worksheets/sheet1.xml", part);
  sheet.data = hostile::deflated(part);
  sheet.method = 8;
  ASSERT_TRUE(pkg.open(hostile::zip({sheet})));
  // The parsing view's budget lets its trees go and parses them again;
  // the other's holds the whole part, so that only keepPieces lets go of
  // the piece it parsed first.
  ViewBudget ample, small;
  small.limit = 64u << 10;
  auto keys = [](pugi::xml_node r, long previous) {
    return static_cast<long>(numberRow(r, static_cast<int>(previous)));
  };
  ElementView text(pkg, "xl/worksheets/sheet1.xml", "sheetData", "row", 1, keys, ample),
      parsed(pkg, "xl/worksheets/sheet1.xml", "sheetData", "row", 1, keys, small);
  text.keysFromText(rowKeysFromText);
  pugi::xml_document replacements;
  std::map<long, pugi::xml_node> replaced;
  for (long r : {1L, 211L, 1500L, 3000L, 3001L, 29'999L, 30'000L, 30'003L}) {
    pugi::xml_node row = replacements.append_child("row");
    row.append_attribute("r") = r;
    pugi::xml_node c = row.append_child("c");
    c.append_attribute("r") = ("E" + std::to_string(r)).c_str();
    c.append_child("v").text() = "9";
    replaced[r] = row;
  }
  std::vector<long> probes;
  for (int i = 0; i < 400; ++i) probes.push_back(std::uniform_int_distribution<long>(1, kRows + 1)(random));
  struct Read {
    std::vector<std::string> found;
    std::string written;
    std::vector<std::pair<long, std::uint64_t>> each;
    std::uint64_t inflated = 0;
  };
  auto read = [&](ElementView& v) {
    Read out;
    const std::uint64_t before = pkg.inflatedBytes();
    EXPECT_TRUE(v.find(1));
    v.keepPieces();
    v.summarize([](pugi::xml_node r) { return rowColumns(r, "c"); });
    for (long key : probes) out.found.push_back(v.find(key) ? printed(v.find(key)) : "");
    v.replaceWith({[&](long key) { return replaced.count(key) ? replaced[key] : pugi::xml_node(); },
                   [&](long key) {
                     auto it = replaced.upper_bound(key);
                     return it == replaced.end() ? LONG_MAX : it->first;
                   }});
    EXPECT_TRUE(v.rewrite(
        [&](std::string_view piece) {
          out.written += piece;
          return true;
        },
        [&](long key, std::uint64_t summary) { out.each.emplace_back(key, summary); }));
    EXPECT_FALSE(v.broken());
    out.inflated = pkg.inflatedBytes() - before;
    return out;
  };
  const Read a = read(text), b = read(parsed);
  EXPECT_EQ(a.found, b.found);
  EXPECT_EQ(a.written, b.written);
  EXPECT_EQ(a.each, b.each);
  EXPECT_EQ(a.each.size(), kRows + 1u);  // the rows and the one replaced beyond them
  // The view that keeps text read the part through once, and its first
  // piece again to keep it.
  EXPECT_LE(a.inflated, part.size() + (1u << 20)) << part.size();
}

// One look-up deep in a part whose pieces are kept, and the save: the part
// is read through once, and again only its first piece (read for the head
// before the pieces were kept) and what lies between the last checkpoint
// (one a megabyte) and the end of the kept pieces; not again from its
// start for the save.
TEST(StreamedSheets, OneLookUpDeepInAKeptPartAndItsSaveReadThePartOnce) {
  const std::string head =
      R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)";
  constexpr int kRows = 90'000, kChanged = 60'000;
  auto row = [](int r) {
    const std::string n = std::to_string(r);
    return "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"s\"><v>" + std::to_string(r % 97) + "</v></c><c r=\"D" + n +
           "\"><v>" + std::to_string(r * 0.5) + "</v></c></row>";
  };
  std::string rows, changed;
  for (int r = 1; r <= kRows; ++r) {
    rows += row(r);
    changed += r == kChanged ? "<row r=\"60000\"><c r=\"E60000\"><v>9</v></c></row>" : row(r);
  }
  const std::string tail = "</sheetData><pageMargins left=\"0.7\"/></worksheet>";
  const std::string part = head + rows + tail;
  ASSERT_GT(part.size(), 8'000'000u);  // many pieces and checkpoints
  platform::zip::LazyPackage pkg;
  hostile::Entry sheet = hostile::stored("xl/worksheets/sheet1.xml", part);
  sheet.data = hostile::deflated(part);
  sheet.method = 8;
  ASSERT_TRUE(pkg.open(hostile::zip({sheet})));
  ViewBudget budget;
  ElementView view(
      pkg, "xl/worksheets/sheet1.xml", "sheetData", "row", 1,
      [](pugi::xml_node r, long previous) { return static_cast<long>(numberRow(r, static_cast<int>(previous))); },
      budget);
  view.keysFromText(rowKeysFromText);
  ASSERT_TRUE(view.find(1));
  view.keepPieces();
  view.summarize([](pugi::xml_node r) { return rowColumns(r, "c"); });
  ASSERT_TRUE(view.find(kChanged));
  pugi::xml_document replacement;
  ASSERT_TRUE(replacement.load_string("<row r=\"60000\"><c r=\"E60000\"><v>9</v></c></row>"));
  const pugi::xml_node replaced = replacement.first_child();
  view.replaceWith({[&](long key) { return key == kChanged ? replaced : pugi::xml_node(); },
                    [&](long key) { return key < kChanged ? kChanged : LONG_MAX; }});
  std::string written;
  long keys = 0;
  ASSERT_TRUE(view.rewrite(
      [&](std::string_view piece) {
        written += piece;
        return true;
      },
      [&](long, std::uint64_t) { ++keys; }));
  EXPECT_FALSE(view.broken());
  EXPECT_EQ(keys, kRows);
  EXPECT_TRUE(written == changed + tail) << written.size() << " " << (changed + tail).size();
  EXPECT_LE(pkg.inflatedBytes(), part.size() + (3u << 19)) << part.size() << " " << pkg.inflatedBytes();
}

}  // namespace
