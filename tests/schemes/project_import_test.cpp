// "导入项目" with project workbooks far beyond what the program writes,
// built here (small on disk): a million rows behind the scheme cells, the
// same with four columns (33 MB), 15 000 empty sheets, and 50 schemes
// whose texts lie spread over a string table of 2 000 000 items. Each is
// listed within 200 MB, as far as the import reads it (the time is the
// benchmark's, bench/form37), and nothing is written. Damaged project
// files are refused, and nothing is written either.
#include <gtest/gtest.h>

#include <filesystem>

#include "kit/WindowFlags.h"
#include "platform/files.h"
#include "platform/large_workbooks.h"
#include "project_fixture.h"

namespace {

using namespace aridex;
namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

class Import : public ProjectFixture {
 protected:
  void SetUp() override {
    store().show();
    setFlag(p(), flag::Form37, true);
  }
};

std::vector<fs::path> filesUnder(const fs::path& folder) {
  std::vector<fs::path> out;
  for (auto& e : fs::recursive_directory_iterator(folder)) out.push_back(e.path());
  return out;
}

TEST_F(Import, LargeProjectsAreListedAtTheCostOfWhatIsRead) {
  struct Case {
    const char* name;
    std::string (*build)();
    const char* count;       // Form37.Text1
    std::size_t listed;      // lines in each list
    Strings first;           // the first names listed
    const char* firstLine;   // the first scheme line, "" for an empty sheet's
    bool tooMany;            // "工程数超过50，只能取前50个工程"
  } cases[] = {
      {"百万行", [] { return largebooks::millionRowProject(1); }, "2", 2, {"大方案", "方案二"},
       " 组合机       01         03      ZK-1", false},
      {"百万行四列", [] { return largebooks::millionRowProject(4); }, "2", 2, {"大方案", "方案二"},
       " 组合机       01         03      ZK-1", false},
      {"一万五千表", [] { return largebooks::emptySheetsProject(15000); }, "15000", 50, {"方案1", "方案2"}, "", true},
      {"两百万字符串", [] { return largebooks::spreadStringsProject(50, 2'000'000); }, "50", 50, {"方案1", "方案2"},
       " 低露点机组       01         02      ZK-1", false},
  };
  Form37& f = store();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = projectFile(c.name);
    fs::create_directories(file.parent_path());
    {
      const std::string bytes = c.build();
      ASSERT_TRUE(platform::writeFileAtomic(file, bytes));
    }
    const auto before = filesUnder(h.driveD());
    const auto stamp = fs::last_write_time(file);
    const auto size = fs::file_size(file);
    const std::size_t messages = h.dialogs().messages().size();
    h.dialogs().answerFile(platform::utf8(file));

    largebooks::PeakMemory memory;
    f.Command6.press();
    if (largebooks::kBoundsApply) {
      EXPECT_LE(memory.grownKilobytes(), 200 * 1024);
    }

    EXPECT_EQ(f.Text1.text(), c.count);
    EXPECT_EQ(f.Text6.text(), c.name);
    EXPECT_EQ(stateBoxes(), (Strings{c.count, "0", "0", "1"}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(static_cast<std::size_t>(f.List1[i].listCount()), c.listed) << i;
    EXPECT_EQ(f.List1[2].list(0), c.first[0]);
    EXPECT_EQ(f.List1[2].list(1), c.first[1]);
    if (*c.firstLine) {
      EXPECT_EQ(f.List1[0].list(0), c.firstLine);
    }
    EXPECT_EQ(f.List1[1].list(static_cast<int>(c.listed) - 1), " " + forms::format(static_cast<int>(c.listed), "00"));
    EXPECT_TRUE(f.Image1.visible());
    if (c.tooMany) {
      ASSERT_EQ(h.dialogs().messages().size(), messages + 1);
      EXPECT_EQ(h.dialogs().last().text, "工程数超过50，只能取前50个工程");
    } else {
      EXPECT_EQ(h.dialogs().messages().size(), messages) << h.dialogs().last().text;
    }
    // Nothing written: the file as it was, no file beside it.
    EXPECT_EQ(fs::last_write_time(file), stamp);
    EXPECT_EQ(fs::file_size(file), size);
    EXPECT_EQ(filesUnder(h.driveD()), before);
    fs::remove(file);
  }
}

// Project files with a damaged part: a scheme sheet whose data does not
// inflate, whose checksum is wrong, whose XML is malformed half-way or cut
// short, a string table that does not parse. The import refuses each with
// one message and changes nothing; a damaged part the import never reads
// (a picture) lets the file be listed, and the save that follows says the
// file is damaged and leaves it as it was.
TEST_F(Import, DamagedProjectsAreRefusedAndNothingIsWritten) {
  using largebooks::SheetPart;
  const std::string head = largebooks::kSheetHead, tail = largebooks::kSheetTail;
  const std::string sound = head + "<row r=\"4\"><c r=\"T4\"><v>3</v></c></row><row r=\"5\">" +
                            largebooks::inlineText("T5", "组合机") + "</row><row r=\"9\">" +
                            largebooks::inlineText("T9", "ZK-1") + largebooks::inlineText("V9", "1台") + "</row>" + tail;
  auto sheetWith = [&](int n, const std::string& xml) { return hostile::stored(largebooks::sheetPart(n), xml); };
  auto second = [] { return SheetPart{"方案二", largebooks::schemeSheet(largebooks::sheetPart(2), 2, "空调箱", "KT-2")}; };
  auto project = [&](hostile::Entry first, const hostile::Entry* strings = nullptr, std::vector<hostile::Entry> extra = {}) {
    std::vector<SheetPart> sheets;
    sheets.push_back({"方案一", std::move(first)});
    sheets.push_back(second());
    return largebooks::workbook(std::move(sheets), strings, std::move(extra));
  };
  hostile::Entry garbage = largebooks::schemeSheet(largebooks::sheetPart(1), 3, "组合机", "ZK-1");
  garbage.data = std::string(300, '\xff');
  hostile::Entry wrongSum = sheetWith(1, sound);
  wrongSum.crc ^= 1;
  std::string halfWay = sound;
  halfWay.replace(halfWay.find("</t></is></c></row><row r=\"9\">"), 9, "</is></t>");
  const std::string sharedType = head + "<row r=\"4\"><c r=\"T4\"><v>3</v></c></row><row r=\"5\"><c r=\"T5\" t=\"s\">"
                                 "<v>0</v></c></row>" + tail;
  const hostile::Entry badStrings = hostile::stored(
      "xl/sharedStrings.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"http://schemas.openxmlformats.org/"
                              "spreadsheetml/2006/main\"><si><t>组合机</t></si><si><t>坏</si></sst>");
  hostile::Entry picture = hostile::stored("xl/media/image1.png", std::string(2000, 'p'));
  picture.crc ^= 1;
  struct Case {
    const char* what;
    std::string bytes;
    bool listed;  // the import lists it (the damage lies where it does not read)
  } cases[] = {
      {"data that does not inflate", project(garbage), false},
      {"a wrong checksum", project(wrongSum), false},
      {"malformed half-way", project(sheetWith(1, halfWay)), false},
      {"cut short", project(sheetWith(1, sound.substr(0, sound.size() - 30))), false},
      {"a string table that does not parse", project(sheetWith(1, sharedType), &badStrings), false},
      {"a damaged picture", project(sheetWith(1, sound), nullptr, {picture}), true},
  };
  Form37& f = store();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    f.Command9.press();  // "清除项目"
    const fs::path file = projectFile("坏项目");
    fs::create_directories(file.parent_path());
    ASSERT_TRUE(platform::writeFileAtomic(file, c.bytes));
    const auto before = filesUnder(h.driveD());
    const std::size_t messages = h.dialogs().messages().size();
    h.dialogs().answerFile(platform::utf8(file));
    f.Command6.press();
    if (!c.listed) {
      ASSERT_EQ(h.dialogs().messages().size(), messages + 1);
      EXPECT_EQ(h.dialogs().last().text, "无法导入项目，文件已损坏或不是工作簿：" + platform::utf8(file));
      EXPECT_EQ(f.List1[0].listCount(), 0);
      EXPECT_EQ(f.Text6.text(), "");
      EXPECT_EQ(stateBoxes(), (Strings{"0", "0", "0", "0"}));
    } else {
      EXPECT_EQ(h.dialogs().messages().size(), messages) << h.dialogs().last().text;
      EXPECT_EQ(f.List1[0].list(0), " 组合机       01         03      ZK-1");
      // "删除模板" saves the file: it is named damaged, and stays.
      f.Command4.press();
      ASSERT_EQ(h.dialogs().messages().size(), messages + 1);
      EXPECT_EQ(h.dialogs().last().text, "保存失败，文件已损坏或不是工作簿：" + platform::utf8(file));
    }
    EXPECT_EQ(*platform::readFile(file), c.bytes);
    if (!c.listed) {
      EXPECT_EQ(filesUnder(h.driveD()), before);
    }
    fs::remove(file);
  }
}

}  // namespace
