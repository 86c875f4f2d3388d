// A generator run from the hand-over to the saved document: chapter
// numbers, the cover, the header cases, the project chapter's four tables
// and the save with its failure paths.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <variant>

#include "platform/filelock.h"
#include "scrivex_fixture.h"
#include "support/mounted_folder.h"

namespace {

namespace docx = platform::docx;
using namespace scrivexfixture;

// The pointers lead into d.body, so the document must outlive the vector; a temporary document
// would leave them dangling. Tables and the table of contents are passed over, which means an
// index into the result counts paragraphs and not blocks of the body. Tests that look at ps[2] or
// at the paragraph before a heading rely on that.
std::vector<const docx::Paragraph*> paragraphs(const docx::Document& d) {
  std::vector<const docx::Paragraph*> out;
  for (const docx::Block& b : d.body)
    if (const auto* p = std::get_if<docx::Paragraph>(&b)) out.push_back(p);
  return out;
}

// Heading texts with their style ids, in order.
std::vector<std::string> headings(const docx::Document& d) {
  // The texts come back without their levels; a test that needs the level as well reads
  // d.headings() itself.
  std::vector<std::string> out;
  for (const docx::TocEntry& e : d.headings()) out.push_back(e.text);
  return out;
}

// The whole text must match, and the first such paragraph wins. With no match the result is null,
// so a test can use it to show that a text is absent as well as present.
const docx::Paragraph* find(const docx::Document& d, const std::string& text) {
  for (const docx::Paragraph* p : paragraphs(d))
    if (p->text() == text) return p;
  return nullptr;
}

std::string cellText(docx::Document& d, int table, int r, int c) {
  docx::Table* t = d.table(table);
  if (!t || !t->cell(r, c)) return "<none>";
  return t->cell(r, c)->text();
}

// SetUp points the hand-over at this generator's own project file before the test body begins. A
// test then changes the other fields of handoff and calls generate last, because the hand-over is
// read when the run starts. Tests that need several runs make further Generator objects and must
// set projectPath again for them.
struct Fixture : ::testing::Test {
  Generator run;
  Handoff handoff;
  void SetUp() override { handoff.projectPath = run.project().string(); }
  // The project workbook has to be written before start, since the run reads it. The schemes
  // become worksheets in the order given, which is also the order of their rows and chapters in
  // the document. With saved null the caller does not ask whether the document was saved.
  docx::Document generate(const std::vector<Scheme>& schemes, bool* saved = nullptr) {
    writeProject(run.project(), schemes);
    return run.start(handoff, saved);
  }
  std::vector<std::string> messages() { return run.h.dialogs().texts(); }
};

using ScrivexRun = Fixture;

TEST_F(ScrivexRun, ChapterNumbersFollowTheCompanyPictures) {
  // No pictures: the project chapter is chapter 1.
  docx::Document doc = generate({scheme("一车间", "组合机", 1)});
  EXPECT_EQ(headings(doc), (std::vector<std::string>{"第1章、工程及方案参数", "1.1、设计参数及数据统计",
                                                     "1.1.1、室外环境计算参数", "1.1.2、房间参数统计",
                                                     "1.1.3、设备性能参数汇总表", "1.2、工程方案详细参数",
                                                     "1.2.1一车间", "1.2.1.1、设计参数", "1.2.1.2、负荷计算",
                                                     "1.2.1.3、设备参数表", "1.2.1.4、工艺流程图"}));
  // The level follows the depth of the number: "1.1.1" is level 3 and "1.2" goes back to level 2.
  // Entry 6, "1.2.1一车间", has no separator after its number and is still level 3, and its four
  // parts, beginning with entry 7, are level 4.
  const auto head = doc.headings();
  EXPECT_EQ(head[0].level, 1);
  EXPECT_EQ(head[1].level, 2);
  EXPECT_EQ(head[2].level, 3);
  EXPECT_EQ(head[5].level, 2);
  EXPECT_EQ(head[6].level, 3);
  EXPECT_EQ(head[7].level, 4);
}

TEST_F(ScrivexRun, CompanyPicturesMakeChapterOneWithCaptionsFromTheFileNames) {
  const fs::path folder = run.h.driveD() / "Aridex-文档保存" / "标书图片";
  fs::create_directories(folder);
  std::vector<std::string> paths;
  // Eleven pictures carry the section numbers past nine, so 1.10 and 1.11 are checked too. The
  // second file gets a name of another kind to show that the caption is the file name without its
  // extension and not a running word. With the chapter heading at h[0], picture i stands at h[i],
  // and h[12] opens the next chapter.
  for (int i = 1; i <= 11; ++i) {
    const std::string name = i == 2 ? "营业执照" : "证书" + std::to_string(i);
    platform::writeFileAtomic(folder / (name + ".jpg"), jpeg(40, 30, 96));
    // The hand-over holds drive-D: paths.
    paths.push_back("D:\\Aridex-文档保存\\标书图片\\" + name + ".jpg");
  }
  handoff.pictures = paths;
  docx::Document doc = generate({scheme("一车间", "组合机", 1)});
  const auto h = headings(doc);
  // An assertion, since the lines below index up to h[12]; with fewer headings they would read
  // past the end.
  ASSERT_GE(h.size(), 13u);
  EXPECT_EQ(h[0], "第1章、公司资质及材料证明");
  EXPECT_EQ(h[2], "1.2、营业执照");
  EXPECT_EQ(h[10], "1.10、证书10");
  EXPECT_EQ(h[11], "1.11、证书11");
  EXPECT_EQ(h[12], "第2章、工程及方案参数");
  EXPECT_EQ(doc.pictures.size(), 11u);
  EXPECT_TRUE(messages().size() == 1 && messages()[0] == "文件导出完成") << messages().size();
}

TEST_F(ScrivexRun, AMissingCompanyPictureIsNamedAndTheDocumentGoesOn) {
  // Nothing creates this file. The heading 1.1 is still written from the name, so the numbering of
  // later sections does not depend on whether a picture could be read. The closing message gives
  // the path as the hand-over spelled it, with the drive letter, and the run still counts as
  // saved.
  handoff.pictures = {"D:\\Aridex-文档保存\\标书图片\\资质证书.jpg"};
  bool saved = false;
  docx::Document doc = generate({scheme("一车间", "组合机", 1)}, &saved);
  EXPECT_TRUE(saved);
  EXPECT_EQ(messages(), (std::vector<std::string>{"文件导出完成\r\n以下文件未能插入：D:\\Aridex-文档保存\\标书图片\\资质证书.jpg"}));
  EXPECT_EQ(headings(doc)[1], "1.1、资质证书");
  EXPECT_TRUE(doc.pictures.empty());
}

TEST_F(ScrivexRun, PicturesThatCannotBeDecodedAreNamedInTheClosingMessage) {
  const fs::path folder = run.h.driveD() / "Aridex-文档保存" / "标书图片";
  const fs::path shots = run.h.driveD() / "Aridex-文档保存" / "方案截图" / "南京项目";
  fs::create_directories(folder);
  fs::create_directories(shots);
  // Garbage under picture names, and a picture that ends before its scan.
  platform::writeFileAtomic(folder / "营业执照.jpg", "not a picture at all");
  platform::writeFileAtomic(folder / "资质证书.jpg", jpeg(40, 30, 96));
  // The bytes start with the PNG signature and go on with zeros, so a check of the signature alone
  // would take this for a picture; the failure has to come from reading what follows it.
  platform::writeFileAtomic(folder / "封面图片.jpg", std::string("\x89PNG\r\n\x1a\n") + std::string(40, '\0'));
  std::string cut = jpeg(64, 48, 96);
  // FF DA is the JPEG marker that opens the scan. Cutting there leaves a header with a valid width
  // and height but no image data, so a reader that looks just at the dimensions would accept the
  // file.
  cut.resize(cut.find("\xFF\xDA"));
  platform::writeFileAtomic(shots / "20260101120000.jpg", cut);
  handoff.pictures = {(folder / "营业执照.jpg").string(), (folder / "资质证书.jpg").string()};
  handoff.coverPicture = (folder / "封面图片.jpg").string();
  Scheme s = scheme("一车间", "组合机", 1);
  // T3 holds the name of the scheme's screenshot without its extension. The run looks for it in
  // the folder of the project under 方案截图, which is why the cut picture above was written there as
  // 20260101120000.jpg.
  s.set("T3", "20260101120000");
  bool saved = false;
  docx::Document doc = generate({s}, &saved);
  ASSERT_TRUE(saved);
  // One closing message names each picture left out, in the order met; the
  // readable picture is in.
  EXPECT_EQ(messages(),
            (std::vector<std::string>{"文件导出完成\r\n以下文件未能插入：" + (folder / "封面图片.jpg").string() + "、" +
                                      (folder / "营业执照.jpg").string() + "、" +
                                      (shots / "20260101120000.jpg").string() + "（一车间的工艺流程图）"}));
  // Of the four pictures offered, the cover, two company pictures and one screenshot, just
  // 资质证书.jpg is readable.
  EXPECT_EQ(doc.pictures.size(), 1u);
}

// The four sizes press on different limits: a page-shaped picture, a tall one that the height must
// hold back, a wide one that the text width must hold back, and a small one that fits and must not
// be enlarged. Each case has a generator of its own, because the cover and the project file live
// on that generator's drive.
TEST_F(ScrivexRun, TheCoverPictureTakesTheRoomTheCoverLeavesAndKeepsItsShape) {
  struct Case {
    int w, h;
  } cases[] = {{1240, 1754}, {400, 3000}, {4000, 300}, {200, 120}};
  for (const Case& c : cases) {
    Generator r;
    Handoff d = handoff;
    d.projectPath = r.project().string();
    d.coverPicture = (r.h.driveD() / "封面.jpg").string();
    platform::writeFileAtomic(d.coverPicture, jpeg(c.w, c.h, 0));  // no density: 96 dpi
    writeProject(r.project(), {scheme("一车间", "组合机", 1)});
    docx::Document doc = r.start(d);
    // The cover comes first in the body and no company pictures are handed over, so the first
    // picture run met is the cover. The test on pic keeps the later ones from replacing it.
    const docx::Run* pic = nullptr;
    for (const docx::Paragraph* p : paragraphs(doc))
      for (const docx::Run& piece : p->runs)
        if (piece.kind == docx::Run::Kind::Picture && !pic) pic = &piece;
    ASSERT_NE(pic, nullptr) << c.w;
    // An inch is 914400 EMU, so a pixel at 96 dpi is 9525 and a 200 by 120 picture measures
    // 1905000 by 1143000. The page sizes are in twips of 635 EMU, hence the factor 635 in the
    // limits below. The ratio may differ by one per cent, since scaled sizes are rounded to whole
    // units.
    const double ownCx = c.w * 9525.0, ownCy = c.h * 9525.0;  // EMU at 96 dpi
    EXPECT_NEAR(static_cast<double>(pic->cx) / static_cast<double>(pic->cy), ownCx / ownCy, 0.01 * ownCx / ownCy) << c.w;
    EXPECT_LE(pic->cx, doc.page.textWidth() * 635) << c.w;
    // The picture leaves room for the title block above it and the five
    // lines below: at least twelve lines of text of the text height.
    EXPECT_LE(pic->cy, (doc.page.textHeight() - 12 * 240) * 635) << c.w;
    if (c.w == 200) {
      EXPECT_EQ(pic->cx, static_cast<std::int64_t>(ownCx));  // a small picture keeps its size
    } else if (c.w == 4000) {
      EXPECT_EQ(pic->cx, doc.page.textWidth() * 635);  // a wide one takes the text width
    }
  }
}

// The width is the longest of the three texts, with 8 as the least: lengths 5, 4 and 6 give 8, and
// 1, 14 and 1 give 14. The indent shrinks as the width grows. The cases stand on both sides of
// each step: 9 gives 3 and 10 gives 2, 13 gives 2 and 14 gives 1, 17 gives 1 and 18 gives 0.
TEST(ScrivexCover, FieldWidthAndIndent) {
  struct Case {
    int company, representative, address;
    long width;
    int indent;
  } cases[] = {{5, 4, 6, 8, 3}, {3, 3, 20, 20, 0}, {9, 1, 1, 9, 3}, {10, 1, 1, 10, 2}, {13, 1, 1, 13, 2},
               {1, 14, 1, 14, 1}, {17, 1, 1, 17, 1}, {1, 1, 18, 18, 0}};
  for (const Case& c : cases) {
    // A character that takes three bytes in UTF-8, so a layout that measured bytes instead of
    // characters would give three times the width and fail.
    auto s = [](int n) {
      std::string t;
      for (int i = 0; i < n; ++i) t += "字";
      return t;
    };
    const scrivex::CoverLayout l = scrivex::coverLayout(s(c.company), s(c.representative), s(c.address));
    EXPECT_EQ(l.width, c.width) << c.company << " " << c.representative << " " << c.address;
    EXPECT_EQ(l.indent, c.indent) << c.width;
  }
}

TEST_F(ScrivexRun, CoverLinesCarryUnderlinedFieldsOfTheComputedLength) {
  handoff.company = "江苏除湿";      // 4 characters
  handoff.representative = "王经理";  // 3
  run.h.settings().values["CoverAddress"] = "南京市江宁区";  // 6: L = 8, N = 3 cm
  // Noon UTC is chosen with the local time zone in mind. Zones from UTC-12 up to just below UTC+12
  // still have 1 January, and those further east already have the second, which is why the date
  // check below accepts two days and no others.
  run.h.clock().setWallClock(std::chrono::system_clock::from_time_t(1767225600 + 12 * 3600));  // 2026-01-01 12:00 UTC
  docx::Document doc = generate({scheme("一车间", "组合机", 1)});
  // Finds the paragraph whose first run is the label and returns the run after it, the underlined
  // field with its trailing blanks. The checks on format and indent inside run for each label
  // asked for, so a call that finds its line also tests its look. A label that is absent gives
  // "<missing>", which fails the comparison.
  auto underlined = [&](const std::string& label) -> std::string {
    for (const docx::Paragraph* p : paragraphs(doc))
      if (p->runs.size() >= 2 && p->runs[0].text == label) {
        EXPECT_FALSE(p->runs[0].format.underline);
        EXPECT_TRUE(p->runs[1].format.underline);
        EXPECT_EQ(p->runs[1].format.size, 15);
        EXPECT_EQ(*p->leftIndent, docx::twipsFromCm(3));
        return p->runs[1].text;
      }
    return "<missing>";
  };
  // A missing character is made up by two blanks, as a Chinese character is about twice as wide as
  // a blank. With a width of 8 the four characters of the company get 2 x (8 - 4) = 8 blanks, the
  // three of the representative get 10, and the six of the address get 4. This keeps those
  // underlines equally long.
  EXPECT_EQ(underlined("公司名称："), "江苏除湿" + std::string(8, ' '));
  EXPECT_EQ(underlined("业务代表："), "王经理" + std::string(10, ' '));
  EXPECT_EQ(underlined("电    话："), "025-12345678" + std::string(2, ' '));
  EXPECT_EQ(underlined("地    址："), "南京市江宁区" + std::string(4, ' '));
  const std::string date = underlined("日    期：");
  EXPECT_TRUE(date.rfind("2026年01月01日", 0) == 0 || date.rfind("2026年01月02日", 0) == 0) << date;
  EXPECT_EQ(date.size(), std::string("2026年01月01日").size());  // 2 x (8 - 8) blanks
  // The title block: two empty lines, then the project name in 18 pt bold, centred.
  const auto ps = paragraphs(doc);
  EXPECT_TRUE(ps[0]->runs.empty() && ps[1]->runs.empty());
  EXPECT_EQ(ps[2]->text(), "南京项目");
  EXPECT_TRUE(ps[2]->runs[0].format.bold);
  EXPECT_EQ(ps[2]->runs[0].format.size, 18);
  EXPECT_EQ(ps[2]->runs[0].format.font, "宋体");
  EXPECT_EQ(*ps[2]->align, docx::Align::Center);
  EXPECT_EQ(ps[3]->text(), "除湿系统技术方案");
}

TEST_F(ScrivexRun, SubtitleNoneLeavesItOutAndAnEmptyOneLeavesAnEmptyLine) {
  // The word 无 stands for no subtitle and must not reach the document as text. The paragraphs
  // after the title then have no text of their own, so index 3 is already the blank line under it.
  handoff.subtitle = "无";
  docx::Document none = generate({scheme("一车间", "组合机", 1)});
  EXPECT_EQ(find(none, "无"), nullptr);
  EXPECT_TRUE(paragraphs(none)[3]->runs.empty());
  EXPECT_EQ(paragraphs(none)[4]->text(), "");
  // The second run needs its own generator, and the shared hand-over has to be pointed at the new
  // project file; otherwise it would still name the first generator's workbook.
  Generator again;
  handoff.projectPath = again.project().string();
  handoff.subtitle = "";
  writeProject(again.project(), {scheme("一车间", "组合机", 1)});
  docx::Document empty = again.start(handoff);
  // An empty subtitle line stands between the title and the empty line.
  EXPECT_EQ(paragraphs(empty)[2]->text(), "南京项目");
  EXPECT_TRUE(paragraphs(empty)[3]->runs.empty() && paragraphs(empty)[4]->runs.empty());
}

TEST_F(ScrivexRun, HeaderCases) {
  const fs::path pic = run.h.driveD() / "页眉图片.jpg";
  platform::writeFileAtomic(pic, jpeg(120, 40, 96));
  // The word 无 switches off either part of the header on its own. With both off there is no header
  // paragraph at all, not an empty one. With both on, one paragraph holds two runs, first the
  // picture and then the text.
  struct Case {
    std::string text, picture;
    bool header;
    std::size_t runs;
  } cases[] = {{"无", "无", false, 0}, {"除湿技术文件", "无", true, 1}, {"无", pic.string(), true, 1},
               {"除湿技术文件", pic.string(), true, 2}};
  for (const Case& c : cases) {
    Generator r;
    Handoff d = handoff;
    d.projectPath = r.project().string();
    d.headerText = c.text;
    d.headerPicture = c.picture;
    writeProject(r.project(), {scheme("一车间", "组合机", 1)});
    docx::Document doc = r.start(d);
    ASSERT_EQ(!doc.header.empty(), c.header) << c.text << c.picture;
    // Without a header there is no header[0], so the checks below must be skipped for that case.
    if (!c.header) continue;
    ASSERT_EQ(doc.header[0].runs.size(), c.runs);
    EXPECT_EQ(doc.header[0].runs.front().kind == docx::Run::Kind::Picture, c.picture != "无");
    if (c.text != "无") {
      EXPECT_EQ(doc.header[0].runs.back().text, c.text);
      EXPECT_EQ(doc.header[0].runs.back().format.size, 12);
      EXPECT_EQ(doc.header[0].runs.back().format.font, "宋体");
    }
  }
}

TEST_F(ScrivexRun, FooterPageFieldCountsFromZeroAndTheTocHasEveryHeading) {
  docx::Document doc = generate({scheme("一车间", "组合机", 1)});
  ASSERT_EQ(doc.footer.size(), 1u);
  EXPECT_EQ(*doc.footer[0].align, docx::Align::Right);
  EXPECT_EQ(doc.footer[0].runs[0].kind, docx::Run::Kind::Field);
  EXPECT_EQ(doc.footer[0].runs[0].text, "PAGE  \\* Arabic ");
  EXPECT_EQ(doc.footer[0].runs[0].format.size, 11);
  // Numbering starts at 0 so that the cover takes 0 and the contents page after it is page 1. The
  // page numbers of the contents entries are counted in the same way.
  EXPECT_EQ(doc.pageNumberStart, 0);
  const docx::TableOfContents* toc = nullptr;
  for (const docx::Block& b : doc.body)
    if (const auto* t = std::get_if<docx::TableOfContents>(&b)) toc = t;
  ASSERT_NE(toc, nullptr);
  EXPECT_EQ(toc->upper, 1);
  EXPECT_EQ(toc->lower, 4);
  ASSERT_EQ(toc->entries.size(), 11u);
  EXPECT_EQ(toc->entries[3].text, "1.1.2、房间参数统计");
  EXPECT_EQ(toc->entries[3].level, 3);
  // Without the office program nothing is measured: no page numbers.
  EXPECT_TRUE(doc.tocNeedsUpdate());
  EXPECT_NE(find(doc, "目录"), nullptr);
}

// Both sheets set P2, to 26.5 and to 30, so the value in the table tells which sheet it was read
// from. The table has one header row and three figure rows; a second scheme must not add any.
TEST_F(ScrivexRun, OutdoorTableComesFromTheFirstWorksheetOnly) {
  Scheme second = scheme("二车间", "空调箱", 1);
  second.set("P2", "30");
  Scheme first = scheme("一车间", "组合机", 1);
  first.set("P2", "26.5").set("P3", "80");
  docx::Document doc = generate({first, second});
  EXPECT_EQ(cellText(doc, 1, 1, 1), "夏季干球温度℃");
  EXPECT_EQ(cellText(doc, 1, 1, 2), "26.5");
  EXPECT_EQ(cellText(doc, 1, 2, 2), "80");
  EXPECT_EQ(cellText(doc, 1, 3, 2), "-4.1");
  EXPECT_EQ(doc.table(1)->rowCount(), 4);
}

TEST_F(ScrivexRun, RoomTableOfTwoThreeAndOneRooms) {
  Scheme a = scheme("甲", "组合机", 2), b = scheme("乙", "低露点", 3), c = scheme("丙", "空调箱", 1);
  // For this scheme C37 gives the name of the quantity and C38 its figure. Its rooms therefore
  // show -20℃ in column 8, while the first scheme's rooms show a humidity of 45%. Column 8 carries
  // both names, one in each header row, and so cannot be merged down like the others.
  b.set("C37", "露点温度℃").set("C38", "-20");
  docx::Document doc = generate({a, b, c});
  docx::Table& t = *doc.table(2);
  // Two header rows and 2 + 3 + 1 rooms make 8. A block starts at 3 plus the rooms before it: 3, 5
  // and 8. The size is asserted, since the merge checks below follow cell pointers that would be
  // null in a smaller table.
  ASSERT_EQ(t.rowCount(), 8);
  ASSERT_EQ(t.columnCount(), 11);
  // Header: every column spans the two header rows but column 8.
  EXPECT_EQ(t.cell(1, 1)->vmerge, docx::Cell::Merge::Restart);
  EXPECT_EQ(t.cell(2, 1)->vmerge, docx::Cell::Merge::Continue);
  EXPECT_EQ(t.cell(1, 8)->vmerge, docx::Cell::Merge::None);
  EXPECT_EQ(cellText(doc, 2, 1, 8), "相对湿度%");
  EXPECT_EQ(cellText(doc, 2, 2, 8), "露点温度℃");
  // Rooms in rows 3-4, 5-7 and 8; column 1 merged over each block.
  EXPECT_EQ(cellText(doc, 2, 3, 1), "甲");
  EXPECT_EQ(t.cell(3, 1)->vmerge, docx::Cell::Merge::Restart);
  EXPECT_EQ(t.cell(4, 1)->vmerge, docx::Cell::Merge::Continue);
  EXPECT_EQ(cellText(doc, 2, 5, 1), "乙");
  EXPECT_EQ(t.cell(7, 1)->vmerge, docx::Cell::Merge::Continue);
  EXPECT_EQ(cellText(doc, 2, 8, 1), "丙");
  // A block of one row has nothing to merge with, so it must carry no merge at all. A Restart
  // without a Continue below it would be the easy slip here.
  EXPECT_EQ(t.cell(8, 1)->vmerge, docx::Cell::Merge::None);
  EXPECT_EQ(cellText(doc, 2, 4, 2), "甲房间2");
  EXPECT_EQ(cellText(doc, 2, 7, 2), "乙房间3");
  EXPECT_EQ(cellText(doc, 2, 8, 2), "丙房间1");
  EXPECT_EQ(cellText(doc, 2, 3, 8), "45%");
  EXPECT_EQ(cellText(doc, 2, 6, 8), "-20℃");
  EXPECT_EQ(cellText(doc, 2, 4, 7), "22");  // the room temperature in every row
  // Dimensions: an air-handling unit from D..G, the others from E..H.
  EXPECT_EQ(cellText(doc, 2, 8, 3), "10");
  EXPECT_EQ(cellText(doc, 2, 8, 6), "240.0");  // the volume as the load window shows it
  EXPECT_EQ(cellText(doc, 2, 8, 9), "2");
  EXPECT_EQ(cellText(doc, 2, 3, 11), "300");
  std::vector<int> widths(t.widths.begin(), t.widths.end());
  EXPECT_EQ(widths, (std::vector<int>{1000, 1900, 700, 700, 700, 900, 900, 1300, 700, 1100, 900}));
  EXPECT_EQ(t.indent, docx::twipsFromCm(-2));
  // The form has unloaded itself by the time start returns. The results of the run are kept
  // outside it, which is why the room counts can still be read on the next line.
  EXPECT_EQ(run.h.program().isLoaded<scrivex::Form38>(), false);
  EXPECT_EQ(run.lastRun().summing.roomsBefore(3), 5);
}

// The second sheet has no rooms, so its row is in the table but not in the room counts.
// roomsBefore(3) is 2, and a start computed from it alone would put 丙 in row 5, over the row of 乙.
// The empty row has to be counted too, which moves 丙 to row 6. The argument 4 is one past the last
// sheet and gives the total.
TEST_F(ScrivexRun, AWorksheetWithoutRoomsKeepsOneRowAndTheNextBlockStartsBelowIt) {
  docx::Document doc = generate({scheme("甲", "组合机", 2), scheme("乙", "组合机", 0), scheme("丙", "组合机", 4)});
  const scrivex::SummingSheet& s = run.lastRun().summing;
  EXPECT_EQ(s.roomsBefore(1), 0);
  EXPECT_EQ(s.roomsBefore(2), 2);
  EXPECT_EQ(s.roomsBefore(3), 2);
  EXPECT_EQ(s.roomsBefore(4), 6);
  EXPECT_EQ(s.totalRooms(), 6);
  docx::Table& t = *doc.table(2);
  ASSERT_EQ(t.rowCount(), 2 + 2 + 1 + 4);
  EXPECT_EQ(cellText(doc, 2, 5, 1), "乙");
  EXPECT_EQ(cellText(doc, 2, 5, 2), "");
  EXPECT_EQ(cellText(doc, 2, 6, 1), "丙");
  EXPECT_EQ(cellText(doc, 2, 9, 2), "丙房间4");
}

TEST_F(ScrivexRun, EquipmentTablesByType) {
  Scheme ahu = scheme("空调一", "空调箱", 1);
  // Each type keeps its figures in cells of its own: the room volume 240 is in H35 here, in I41
  // for the combined unit and in I48 for the low dew point unit. Reading one type with another's
  // cell addresses would give blanks or wrong figures, so the figures of the main columns differ
  // from scheme to scheme.
  ahu.set("H35", "240").set("T11", "1200").set("T13", "6000").set("T10", "25").set("T14", "35.5")
      .set("C15", "12").set("D15", "5.5").set("T16", "10").set("T15", "17.5");
  Scheme combined = scheme("组合一", "组合机", 1);
  combined.set("I41", "240").set("T15", "1000").set("E23", "3000").set("T17", "4000").set("T14", "16.7")
      .set("T10", "Φ900x200").set("T18", "40").set("T13", "120").set("H21", "0").set("E21", "2.2")
      .set("F21", "1.1").set("G21", "60").set("I21", "3").set("T20", "0.4").set("T21", "10").set("T22", "0")
      .set("T19", "2.25");
  Scheme ldp = scheme("低露一", "低露点", 1);
  ldp.set("I48", "240").set("T19", "800").set("D30", "2000").set("H30", "1800").set("T21", "2600")
      .set("T18", "10.8").set("T10", "Φ1250x200").set("T14", "Φ1000x400").set("T22", "50").set("T13", "120°")
      .set("T17", "145").set("J28", "20").set("K28", "12.5").set("E28", "3").set("F28", "2.2").set("G28", "1.1")
      .set("H28", "12.5").set("L28", "8").set("T24", "0.6").set("T25", "10").set("T26", "5").set("T23", "66");
  // The type text ends in a blank, so it is not equal to 组合机. The comparison is exact and does not
  // trim, and the sheet counts as an unknown type although its name starts with the same word.
  Scheme other = scheme("组合机模板", "组合机 ", 1);
  docx::Document doc = generate({ahu, combined, ldp, other});
  // Air-side table (3) and energy table (4), rows 2..5, totals row 6.
  EXPECT_EQ(doc.table(3)->rowCount(), 5);
  EXPECT_EQ(doc.table(4)->rowCount(), 6);
  // Figures with two sources in one cell are joined by a carriage return, such as 2000 and 1800
  // from D30 and H30. A dash marks a column that does not apply to the type. The volume 240 is
  // shown with one decimal, as 240.0.
  const std::vector<std::string> airAhu = {"空调一", "240.0", "2",      "AHU-6000", "1台", "1200",
                                           "-",      "6000",  "空调箱", "25",       "-"};
  const std::vector<std::string> airLdp = {
      "低露一", "240.0", "2", "ZCR-1200", "1台", "800", "2000\r1800", "2600", "低露点", "10.8", "Φ1250x200\rΦ1000x400"};
  for (int c = 1; c <= 11; ++c) {
    EXPECT_EQ(cellText(doc, 3, 2, c), airAhu[static_cast<std::size_t>(c - 1)]) << c;
    EXPECT_EQ(cellText(doc, 3, 4, c), airLdp[static_cast<std::size_t>(c - 1)]) << c;
  }
  EXPECT_EQ(cellText(doc, 3, 3, 7), "3000");
  EXPECT_EQ(cellText(doc, 3, 3, 11), "Φ900x200");
  const std::vector<std::string> eAhu = {"空调一", "35.5", "-", "-", "5.5", "-", "12", "电", "-", "-", "10%", "17.5"};
  // Some energy figures are sums. The fan power of the combined unit is E21 + F21 = 2.2 + 1.1 =
  // 3.3. For the low dew point unit the regeneration power is J28 + K28 = 20 + 12.5 = 32.5 and the
  // fan power E28 + F28 + G28 = 3 + 2.2 + 1.1 = 6.3.
  const std::vector<std::string> eComb = {"组合一", "40", "120", "0", "3.3", "60", "3", "蒸汽", "0.4MPa", "10%", "0%", "2.25"};
  const std::vector<std::string> eLdp = {"低露一", "50", "120°\r145", "32.5", "6.3", "12.5", "8", "电+\r蒸汽", "0.6MPa",
                                         "10%", "5%", "66"};
  for (int c = 1; c <= 12; ++c) {
    EXPECT_EQ(cellText(doc, 4, 2, c), eAhu[static_cast<std::size_t>(c - 1)]) << c;
    EXPECT_EQ(cellText(doc, 4, 3, c), eComb[static_cast<std::size_t>(c - 1)]) << c;
    EXPECT_EQ(cellText(doc, 4, 4, c), eLdp[static_cast<std::size_t>(c - 1)]) << c;
  }
  // A sheet whose type text is none of the three keeps its name only.
  EXPECT_EQ(cellText(doc, 3, 5, 1), "组合机模板");
  // The sheet still takes its row in both tables, so the rows of later schemes and the totals row
  // do not move, and it adds nothing to the totals. Its cells are empty and not dashes, since a
  // dash means that the figure does not apply.
  EXPECT_EQ(cellText(doc, 3, 5, 2), "");
  EXPECT_EQ(cellText(doc, 4, 5, 12), "");
  // Totals: cooling 35.5 + 40 + 50, steam 0 + 60 + 12.5, power 17.5 + 2.25 + 66.
  const std::vector<std::string> totals = {"合计", "125.5", "-", "-", "-", "72.5", "-", "-", "-", "-", "-", "85.75"};
  for (int c = 1; c <= 12; ++c) EXPECT_EQ(cellText(doc, 4, 6, c), totals[static_cast<std::size_t>(c - 1)]) << c;
  EXPECT_EQ(cellText(doc, 3, 1, 8), "送风量\r m3/h");
  EXPECT_EQ(cellText(doc, 4, 1, 3), "再生温度\r℃");
}

TEST_F(ScrivexRun, ALowDewPointSchemeOfSeveralUnitsGivesEveryFigureOfTheRowForAllUnits) {
  // Row 28 holds one unit's figures; T22 and T23 are the scheme's (two units).
  Scheme ldp = scheme("低露二台", "低露点", 1);
  // W9 holds the number of units as a plain number and V9 the same count as the text shown in the
  // table. The steam of this type has two sources, H28 and I28. For one unit that is 400 + 89 =
  // 489, and for both 978.
  ldp.set("V9", "2台").set("W9", "2").set("T22", "100").set("T23", "132").set("J28", "20").set("K28", "12.5")
      .set("E28", "3").set("F28", "2.2").set("G28", "1.1").set("H28", "400").set("I28", "89").set("L28", "8")
      .set("T24", "0.6");
  Scheme single = scheme("低露一台", "低露点", 1);
  single.set("T22", "50").set("T23", "66").set("J28", "20").set("E28", "3").set("H28", "0").set("L28", "8");
  Scheme combined = scheme("组合一", "组合机", 1);
  combined.set("T18", "40").set("G21", "91.4").set("E21", "2.2").set("F21", "1.1").set("I21", "3").set("T19", "2.25");
  Scheme ahu = scheme("空调一", "空调箱", 1);
  ahu.set("T14", "35.5").set("C15", "12").set("D15", "5.5").set("T15", "17.5");
  docx::Document doc = generate({ldp, single, combined, ahu});
  // Regeneration power, fan power, steam and reheating times the two units;
  // one unit and the other types as stored.
  const std::vector<std::string> two = {"100", "65", "12.6", "978", "16"};
  const std::vector<std::string> one = {"50", "20", "3", "0", "8"};
  // Column 2, the cooling, is in the list although it is not multiplied: T22 already covers the
  // scheme, so 100 must stay 100. The other four double: 32.5 to 65, 6.3 to 12.6, 489 to 978 and 8
  // to 16.
  const int columns[] = {2, 4, 5, 6, 7};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(cellText(doc, 4, 2, columns[k]), two[static_cast<std::size_t>(k)]) << columns[k];
    EXPECT_EQ(cellText(doc, 4, 3, columns[k]), one[static_cast<std::size_t>(k)]) << columns[k];
  }
  EXPECT_EQ(cellText(doc, 4, 2, 12), "132");
  EXPECT_EQ(cellText(doc, 4, 4, 5), "3.3");
  EXPECT_EQ(cellText(doc, 4, 4, 6), "91.4");
  EXPECT_EQ(cellText(doc, 4, 5, 5), "5.5");
  // The totals add like with like: 2 x 489 + 91.4 kg/h of steam (one
  // unit's figures would give 580.4).
  EXPECT_EQ(cellText(doc, 4, 6, 6), "1069.4");
  // Cooling adds 100 + 50 + 40 + 35.5 and power adds 132 + 66 + 2.25 + 17.5. Both take the scheme
  // figures as stored, so a factor of two applied here as well would show at once.
  EXPECT_EQ(cellText(doc, 4, 6, 2), "225.5");
  EXPECT_EQ(cellText(doc, 4, 6, 12), "217.75");
  // The equipment tables keep the totals the sheets hold.
  EXPECT_EQ(cellText(doc, 3, 2, 5), "2台");
}

TEST_F(ScrivexRun, HeatingFormAndSteamPressure) {
  // Two facts decide the form: a pressure other than 无 means steam, and a heater power other than
  // 0 means electric heating. Neither gives a dash. The two types differ where both apply, as the
  // low dew point unit breaks the text after the plus sign and the combined unit keeps it on one
  // line.
  struct Case {
    std::string type, pressure, heater, form, shown;
  } cases[] = {{"组合机", "0.4", "0", "蒸汽", "0.4MPa"}, {"组合机", "无", "18", "电", "-"},
               {"组合机", "0.4", "18", "电+蒸汽", "0.4MPa"}, {"组合机", "无", "0", "-", "-"},
               {"低露点", "0.5", "6", "电+\r蒸汽", "0.5MPa"}, {"低露点", "无", "0", "-", "-"}};
  std::vector<Scheme> schemes;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // The pressure and the heater power are in T20 and H21 for the combined unit, and in T24 and
    // J28 for the low dew point unit.
    const bool comb = c.type == "组合机";
    schemes.push_back(scheme("方案" + std::to_string(i + 1), c.type, 1)
                          .set(comb ? "T20" : "T24", c.pressure)
                          .set(comb ? "H21" : "J28", c.heater));
  }
  docx::Document doc = generate(schemes);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // Row 1 is the header, so the scheme at index i is in row i + 2.
    EXPECT_EQ(cellText(doc, 4, static_cast<int>(i) + 2, 8), cases[i].form) << i;
    EXPECT_EQ(cellText(doc, 4, static_cast<int>(i) + 2, 9), cases[i].shown) << i;
  }
}

TEST_F(ScrivexRun, SectionTwoHeadingFollowsAPageBreakAndTheRunEndsSaved) {
  bool saved = false;
  docx::Document doc = generate({scheme("一车间", "组合机", 1)}, &saved);
  ASSERT_TRUE(saved);
  EXPECT_TRUE(fs::exists(run.output()));
  const auto ps = paragraphs(doc);
  // Both the heading and its neighbour are needed, so the search keeps the position and not just
  // the paragraph. The page break must be the last run of the paragraph before it; placed in the
  // heading itself it would become part of the heading's paragraph.
  const auto it = std::find_if(ps.begin(), ps.end(), [](auto* p) { return p->text() == "1.2、工程方案详细参数"; });
  ASSERT_NE(it, ps.end());
  EXPECT_EQ((*it)->style, "Heading2");
  EXPECT_EQ((*(it - 1))->runs.back().kind, docx::Run::Kind::PageBreak);
  EXPECT_EQ(messages(), (std::vector<std::string>{"文件导出完成"}));
  // The mask is compared with the flag itself, so the check also holds if the flag has several
  // bits, and other style bits may be set beside it.
  EXPECT_EQ(run.h.dialogs().last().style & forms::kSystemModal, forms::kSystemModal);
  // A saved run starts one program, which opens the document, and then quits once with status 0.
  // The failure tests check the same log for the opposite: nothing started and a status of 1.
  EXPECT_EQ(run.h.process().started, (std::vector<std::string>{"xdg-open"}));
  EXPECT_EQ(run.h.process().quits, 1);
  EXPECT_EQ(run.exitCode(), 0);
  EXPECT_EQ(run.lastRun().savedFile, run.output().string());
  EXPECT_TRUE(fs::is_directory(run.h.driveD() / "Aridex-文档保存" / "临时文件"));
  EXPECT_EQ(run.lastRun().summing.totalRooms(), 1);
}

// ---------------------------------------------------------------------------
// Failure paths: a message, no success report, a non-zero exit status.

TEST(ScrivexFailure, MissingUserDataWorkbookIsNamed) {
  Generator r;
  // Asking for the form loads it, and loading it performs the run. No user data was written for
  // this generator, so the run stops at its first workbook. It unloads the form itself and stops
  // before a document is created, which is why document is still null.
  r.h.program().form<scrivex::Form38>();
  EXPECT_FALSE(r.h.program().isLoaded<scrivex::Form38>());
  ASSERT_EQ(r.h.dialogs().texts().size(), 1u);
  // rfind with position 0 looks for the text at the start alone and is used throughout as a test
  // for a prefix.
  EXPECT_EQ(r.h.dialogs().texts()[0].rfind("无法打开文件：", 0), 0u);
  EXPECT_NE(r.h.dialogs().texts()[0].find("用户数据.xlsx"), std::string::npos);
  EXPECT_EQ(r.exitCode(), 1);
  EXPECT_EQ(r.h.process().quits, 1);
  EXPECT_EQ(r.lastRun().document, nullptr);
}

TEST(ScrivexFailure, UnreadableUserDataOrProjectWorkbookStopsTheRun) {
  {
    Generator r;
    const fs::path f = r.h.driveD() / "Aridex-文档保存" / "用户数据" / "用户数据.xlsx";
    fs::create_directories(f.parent_path());
    platform::writeFileAtomic(f, "not a workbook");
    r.h.program().form<scrivex::Form38>();
    EXPECT_EQ(r.h.dialogs().texts(), (std::vector<std::string>{"无法打开文件：" + f.string()}));
    EXPECT_EQ(r.exitCode(), 1);
  }
  {
    Generator r;
    Handoff d;
    d.projectPath = (r.h.driveD() / "缺少的项目.xlsx").string();
    // The flag starts as true so that a false afterwards shows that the run has reported its
    // failure, and not just that the variable was left alone. The other tests of failed saves do
    // the same.
    bool saved = true;
    r.start(d, &saved);
    EXPECT_FALSE(saved);
    EXPECT_EQ(r.h.dialogs().texts(), (std::vector<std::string>{"无法打开文件：" + d.projectPath}));
    EXPECT_FALSE(fs::exists(r.output()));
    EXPECT_EQ(r.exitCode(), 1);
  }
}

// Figures the run cannot read would leave blanks in the document: a
// project whose second scheme sheet does not parse, a project figure or a
// hand-over cell that is a formula without a value the layer cannot
// compute. The run names the file (and the cells) and writes no document.
TEST(ScrivexFailure, FiguresThatCannotBeReadMakeNoDocument) {
  // An opaque formula without a value in a cell of the file.
  auto opaqueFormula = [](const fs::path& file, const char* sheet, const char* cell, const char* password) {
    platform::xlsx::Application app;
    auto opened = app.open(file, password);
    ASSERT_TRUE(opened);
    // The empty CellValue leaves the formula without a stored result, so there is nothing to fall
    // back on when it cannot be computed. The workbook is saved again with the password it was
    // opened with, empty for a project file.
    ASSERT_TRUE(opened.workbook->worksheet(sheet)->range(cell).setFormula("VLOOKUP(1,A1:A2,1)", platform::CellValue{}));
    ASSERT_TRUE(opened.workbook->save());
  };
  const struct {
    const char* what;
    std::function<void(Generator&)> spoil;
    std::function<std::string(Generator&)> message;
  } cases[] = {
      {"a damaged sheet",
       [](Generator& r) {
         platform::zip::Package p;
         ASSERT_TRUE(platform::zip::readPackage(*platform::readFile(r.project()), p));
         // The second sheet belongs to 二车间. Damaging this one and not the first shows that the run
         // reads every scheme before it reports, not just the one it needs first.
         std::string* sheet = p.find("xl/worksheets/sheet2.xml");
         ASSERT_NE(sheet, nullptr);
         // The cut keeps the first three characters of the closing tag, so the XML ends inside a
         // tag and cannot parse. The package is then packed again in full, which makes the sheet
         // the damaged part and not the zip archive around it.
         sheet->resize(sheet->find("</row>") + 3);  // cut short inside its first row
         ASSERT_TRUE(platform::writeFileAtomic(r.project(), *platform::zip::writePackage(p)));
       },
       [](Generator& r) { return "文件已损坏或不是工作簿：" + r.project().string(); }},
      {"a project figure", [&](Generator& r) { opaqueFormula(r.project(), "二车间", "T14", ""); },
       [](Generator& r) { return "公式的值无法读取：" + r.project().string() + " 中的 二车间!T14"; }},
      {"a hand-over cell",
       [&](Generator& r) {
         opaqueFormula(r.h.driveD() / "Aridex-文档保存" / "用户数据" / "用户数据.xlsx", "sheet1", "G13", kPassword);
       },
       [](Generator& r) {
         return "公式的值无法读取：" + (r.h.driveD() / "Aridex-文档保存" / "用户数据" / "用户数据.xlsx").string() +
                " 中的 sheet1!G13";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Generator r;
    writeProject(r.project(), {scheme("一车间", "组合机", 1), scheme("二车间", "空调箱", 2)});
    Handoff d;
    d.projectPath = r.project().string();
    // The user data are written by hand here and the form is loaded directly, because spoil has to
    // change the finished files between writing and running. Calling spoil earlier would leave a
    // case without a file to change.
    writeUserData(r.h, d);
    c.spoil(r);
    r.h.program().form<scrivex::Form38>();
    EXPECT_EQ(r.h.dialogs().texts(), (std::vector<std::string>{c.message(r)}));
    EXPECT_TRUE(r.lastRun().savedFile.empty());
    EXPECT_FALSE(fs::exists(r.output()));
    EXPECT_EQ(r.exitCode(), 1);
  }
}

TEST(ScrivexFailure, AProjectNameThatIsNoFileNameIsRefused) {
  // The names cover a step out of the folder, a path separator, a colon and the empty name. The
  // check below looks for the file one folder up, where a name beginning with ../ could lead if it
  // were joined to a path without being refused.
  for (const std::string name : {"../南京", "a/b", "项目:1", ""}) {
    Generator r;
    Handoff d;
    d.projectPath = r.project().string();
    d.projectName = name;
    writeProject(r.project(), {scheme("一车间", "组合机", 1)});
    r.start(d);
    EXPECT_EQ(r.h.dialogs().texts(), (std::vector<std::string>{"名称含有非法字符，请重新命名"})) << name;
    EXPECT_FALSE(fs::exists(r.h.driveD() / "Aridex-文档保存" / "南京.docx"));
    EXPECT_EQ(r.exitCode(), 1);
  }
}

TEST_F(ScrivexRun, ExistingFileAndACancelledDialogSaveNothing) {
  fs::create_directories(run.output().parent_path());
  platform::writeFileAtomic(run.output(), "the user's earlier document");
  // No answer is queued for the file dialog, so it counts as cancelled. The order is the message
  // about the existing file, then a save dialog with no name filled in, then the message about the
  // copy. The user's earlier file must keep its content byte for byte.
  bool saved = true;
  generate({scheme("一车间", "组合机", 1)}, &saved);
  EXPECT_FALSE(saved);
  ASSERT_EQ(messages().size(), 2u);
  EXPECT_EQ(messages()[0], "文件已存在，请重命名");
  // Not saved where asked; a copy is kept in the working folder and named.
  const std::string kept = "文件未保存，副本已存于：";
  ASSERT_EQ(messages()[1].rfind(kept, 0), 0u) << messages()[1];
  // The path is taken from the message itself, so the test proves that the file named to the user
  // is there. The name starts with the project name and a hyphen; what follows is left open.
  const fs::path copy = messages()[1].substr(kept.size());
  EXPECT_EQ(copy.parent_path(), run.h.driveD() / "Aridex-文档保存" / "临时文件");
  EXPECT_TRUE(fs::exists(copy));
  EXPECT_EQ(copy.filename().string().rfind("南京项目-", 0), 0u);
  ASSERT_EQ(run.h.dialogs().fileDialogs().size(), 1u);
  EXPECT_TRUE(run.h.dialogs().fileDialogs()[0].request.save);
  EXPECT_EQ(run.h.dialogs().fileDialogs()[0].request.fileName, "");
  EXPECT_EQ(*platform::readFile(run.output()), "the user's earlier document");
  EXPECT_TRUE(run.h.process().started.empty());
  EXPECT_EQ(run.exitCode(), 1);
}

TEST_F(ScrivexRun, ExistingFileAndANameChosenInTheDialogSavesThere) {
  fs::create_directories(run.output().parent_path());
  platform::writeFileAtomic(run.output(), "old");
  const fs::path chosen = run.h.driveD() / "另存" ;
  // The answer has to be queued before the run, which asks for it in the middle. The chosen name
  // has no extension, and the document is found with .docx added to it. After that the run ends
  // like any successful one.
  run.h.dialogs().answerFile(chosen.string());
  bool saved = false;
  generate({scheme("一车间", "组合机", 1)}, &saved);
  EXPECT_TRUE(saved);
  EXPECT_TRUE(fs::exists(run.h.driveD() / "另存.docx"));
  EXPECT_EQ(messages(), (std::vector<std::string>{"文件已存在，请重命名", "文件导出完成"}));
}

TEST_F(ScrivexRun, AnOutputFolderThatCannotBeMadeSaysSoAndReportsNoSuccess) {
  // A file where the folder should be.
  const fs::path folder = run.output().parent_path();
  fs::create_directories(folder.parent_path());
  // The parent has to exist first so that this file can be written. A file in the folder's place
  // makes creating the folder fail for any user, without a change of permissions.
  platform::writeFileAtomic(folder, "not a folder");
  bool saved = true;
  generate({scheme("一车间", "组合机", 1)}, &saved);
  EXPECT_FALSE(saved);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].rfind("保存失败，", 0), 0u) << messages()[0];
  EXPECT_TRUE(run.h.process().started.empty());
  EXPECT_EQ(run.exitCode(), 1);
}

TEST_F(ScrivexRun, AnUnwritableOutputFolderSaysSoAndReportsNoSuccess) {
  // The folder is there but takes no new file, the superuser's neither: a
  // link to the kernel's /proc.
  const fs::path folder = run.output().parent_path();
  fs::create_directories(folder.parent_path());
  // Permission bits would not stop a test run as the superuser, who may write regardless of them.
  // In /proc the kernel itself refuses new files, so the save fails for every user.
  fs::create_directory_symlink("/proc", folder);
  bool saved = true;
  generate({scheme("一车间", "组合机", 1)}, &saved);
  EXPECT_FALSE(saved);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].rfind("保存失败，", 0), 0u) << messages()[0];
  EXPECT_FALSE(fs::exists(run.output()));
  EXPECT_EQ(run.exitCode(), 1);
}

// A full disk under the output folder (a tmpfs of 4 KiB): the message names
// the cause and the file, in Chinese; no temporary is left, no success said.
TEST_F(ScrivexRun, AFullDiskNamesItsCauseAndTheFile) {
  const fs::path folder = run.output().parent_path();
  // The small disk must be in place before the run begins, as the save goes through this folder.
  // If it cannot be mounted, the test fails with the text that says what it needs instead of
  // passing without having tested anything.
  const testsupport::MountedFolder disk(folder, testsupport::MountedFolder::SmallDisk, 4096);
  ASSERT_TRUE(disk.ready()) << testsupport::MountedFolder::kNeeds;
  bool saved = true;
  generate({scheme("一车间", "组合机", 1)}, &saved);
  EXPECT_FALSE(saved);
  EXPECT_EQ(messages(), std::vector<std::string>{"保存失败，磁盘空间不足：" + run.output().string()});
  // An empty folder shows more than a missing output file would: a temporary file left by the
  // broken save would be found here too.
  EXPECT_TRUE(fs::is_empty(folder));
  EXPECT_TRUE(run.h.process().started.empty());
  EXPECT_EQ(run.exitCode(), 1);
}

}  // namespace

namespace {

TEST(ScrivexFailure, OneRunAtATime) {
  scrivexfixture::Generator r;
  const auto lock = r.h.driveD() / "Aridex-文档保存" / "临时文件" / "Scrivex.lock";
  std::filesystem::create_directories(lock.parent_path());
  {
    platform::FileLock other(lock, platform::FileLock::kTryOnly);  // another run holds it
    ASSERT_TRUE(other.held());
    // No user data exist for this generator, yet the message is about the running export and not
    // about a missing workbook. The lock is therefore tried before the hand-over is read. The
    // attempt does not wait for the other holder; it ends with status 1.
    r.h.program().form<scrivex::Form38>();
    EXPECT_EQ(r.h.dialogs().texts(), (std::vector<std::string>{"正在生成文件，请稍候"}));
    EXPECT_EQ(r.exitCode(), 1);
  }
  // A run holds it until its window goes, a run that stops included.
  scrivexfixture::Handoff missing;
  missing.projectPath = (r.h.driveD() / "缺少的项目.xlsx").string();
  bool heldAtItsMessage = false;
  // Clearing the log makes the count below cover the second run alone. That run begins after the
  // block above has ended and released the lock.
  r.h.dialogs().clearLog();
  // The callback runs while the message box is up, the one moment at which a stopped run can be
  // seen from outside before its window goes. The lock must still be held then and free once start
  // has returned.
  r.h.dialogs().duringNextBox([&] { heldAtItsMessage = platform::FileLock::heldByAnother(lock); });
  r.start(missing);
  EXPECT_EQ(r.h.dialogs().messages().size(), 1u);
  EXPECT_TRUE(heldAtItsMessage);
  EXPECT_FALSE(platform::FileLock::heldByAnother(lock));
}

}  // namespace

namespace {

using namespace scrivexfixture;

// What the window shows at each yield of the run, and at the closing box.
TEST(ScrivexProgress, TheWindowShowsEachStepOfTheRunAndWhereTheDocumentWasSaved) {
  Generator r;
  const fs::path manual = r.h.driveD() / "说明.docx";
  platform::writeFileAtomic(manual, instructionDocument("安装说明"));
  Handoff d;
  d.projectPath = r.project().string();
  d.documents = {manual.string()};
  writeProject(r.project(), {scheme("一车间", "组合机", 1), scheme("二车间", "空调箱", 1)});
  std::vector<std::string> seen;
  bool shown = false, closeRefused = false;
  // The function queues itself again at its end, so it runs at each yield of the run. It has to be
  // a named std::function, since a lambda cannot refer to itself otherwise. The queueing stands
  // outside the check for the form, so it goes on even while the form is not loaded. A caption is
  // recorded when it differs from the last one, which makes seen a list of steps and not of
  // yields.
  std::function<void()> look = [&] {
    if (auto* f = r.h.program().ifLoaded<scrivex::Form38>()) {
      if (seen.empty() || seen.back() != f->Label7.caption()) seen.push_back(f->Label7.caption());
      shown = f->visible() && f->windowState() == forms::kWindowNormal;
      // The user closes the window in the middle of the run: it waits.
      if (seen.size() == 3) closeRefused = !f->requestClose() && f->loaded();
    }
    r.h.view().queueUserAction(look);
  };
  r.h.view().queueUserAction(look);
  std::string atTheEnd;
  // This looks at the label while the closing box is open. The form is gone after start returns,
  // so it could not be read later.
  r.h.dialogs().duringNextBox([&] {
    if (auto* f = r.h.program().ifLoaded<scrivex::Form38>()) atTheEnd = f->Label7.caption();
  });
  bool saved = false;
  r.start(d, &saved);
  ASSERT_TRUE(saved);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(closeRefused);
  const std::string done = "文件已保存：" + r.output().string();
  // The detail step appears once for each scheme, with its number and the count, here 1/2 and 2/2.
  // The last caption replaces the progress text with the path of the saved file.
  EXPECT_EQ(seen, (std::vector<std::string>{"正在读取交接数据", "正在生成封面和目录", "正在写入工程及方案参数",
                                            "正在写入工程方案详细参数 1/2", "正在写入工程方案详细参数 2/2",
                                            "正在插入技术指导说明", "正在计算目录页码", "正在保存文件", done}));
  // The closing message stands over the window that names the file.
  EXPECT_EQ(atTheEnd, done);
  // The instruction document's chart is not taken over, and is named.
  EXPECT_EQ(r.h.dialogs().texts(), (std::vector<std::string>{"文件导出完成\r\n以下文件未能插入：" + manual.string() + " 中的第2张图"}));
  EXPECT_FALSE(r.h.program().isLoaded<scrivex::Form38>());

  // A run that stops says so under its message.
  Generator stopped;
  Handoff missing;
  missing.projectPath = (stopped.h.driveD() / "缺少的项目.xlsx").string();
  std::string underTheMessage;
  // The same look under the error box: the window must not keep the caption of the step at which
  // the run stopped.
  stopped.h.dialogs().duringNextBox([&] {
    if (auto* f = stopped.h.program().ifLoaded<scrivex::Form38>()) underTheMessage = f->Label7.caption();
  });
  stopped.start(missing);
  EXPECT_EQ(underTheMessage, "文件未能导出");
}

// A generator whose page-number pass finds its two programs. They are
// stubs that fail if ever run: the tests answer every run through the
// process service.
struct RenderingGenerator : Generator {
  fs::path office = h.programFolder() / "soffice";
  fs::path pdfText = h.programFolder() / "pdftotext";
  // The base class is built first, so h exists when the two paths are formed from its program
  // folder. The stubs need the execute bit as well as their content to pass for programs. Both
  // settings must be made before the run starts.
  RenderingGenerator() {
    for (const fs::path& stub : {office, pdfText}) {
      platform::writeFileAtomic(stub, "#!/bin/sh\nexit 1\n");
      fs::permissions(stub, fs::perms::owner_all);
    }
    h.settings().values["officeProgram"] = office.string();
    h.settings().values["pdfTextProgram"] = pdfText.string();
  }
  fs::path log() const { return h.driveD() / "Aridex-文档保存" / "临时文件" / "Scrivex.log"; }
};

// Reports success but writes no file. Used for the text reader, it stands for a program that ends
// well and leaves nothing to read.
const testsupport::RecordingProcess::RunAnswer kSucceeds = [](const testsupport::ProgramRun&, std::string*) {
  return true;
};

// A rendering that fails, or takes too long, or gives no text measures
// nothing: the document is saved all the same, its entries without page
// numbers and the field marked to update on open.
TEST(ScrivexPageNumbers, ARenderingThatGivesNoTextLeavesTheEntriesWithoutNumbers) {
  using testsupport::RecordingProcess;
  struct Case {
    const char* what;
    // One answer for each program run, in order: first the conversion, then the text reader. A
    // failing conversion has a single answer because the reader must not be started after it, so
    // the number of answers is also the number of runs expected.
    std::vector<RecordingProcess::RunAnswer> answers;
  } cases[] = {
      {"the conversion fails", {RecordingProcess::fails("程序运行失败")}},
      {"the conversion takes too long", {RecordingProcess::fails("程序运行超时")}},
      {"the text reader fails", {kSucceeds, RecordingProcess::fails("程序运行失败")}},
      {"the text reader writes no text", {kSucceeds, kSucceeds}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RenderingGenerator r;
    for (const auto& answer : c.answers) r.h.process().answerRun(answer);
    Handoff d;
    d.projectPath = r.project().string();
    writeProject(r.project(), {scheme("一车间", "组合机", 1)});
    bool saved = false;
    const docx::Document doc = r.start(d, &saved);
    EXPECT_TRUE(saved);
    EXPECT_TRUE(doc.tocNeedsUpdate());
    // No run after the one that failed.
    EXPECT_EQ(r.h.process().runs.size(), c.answers.size());
    // A failed measurement is not mentioned in the closing message, as the document itself is
    // complete.
    EXPECT_EQ(r.h.dialogs().texts(), (std::vector<std::string>{"文件导出完成"}));
  }
}

// The office program converts the probe to PDF in a scratch folder, the
// text reader turns that PDF into text there, and each page of the text
// gives the page of the headings on it; what the programs say goes to the
// log beside the working copies (not to the terminal Scrivex was started
// from), which holds the output of this rendering only.
TEST(ScrivexPageNumbers, TheEntriesCarryThePagesOfTheRenderedText) {
  // A first run without the two programs yields the headings, which the rendered text below is
  // built from. The same project is then written for the second generator, so its headings are the
  // same.
  Handoff d;
  std::vector<docx::TocEntry> heads;
  {
    Generator plain;
    d.projectPath = plain.project().string();
    writeProject(plain.project(), {scheme("一车间", "组合机", 1)});
    heads = plain.start(d).headings();
  }
  ASSERT_EQ(heads.size(), 11u);
  // The cover, the contents with every entry, then the headings on two pages.
  std::string text = "南京项目\n公司名称：\f目录\n";
  for (const docx::TocEntry& e : heads) text += e.text + " ...... 888\n";
  for (std::size_t i = 0; i < heads.size(); ++i) text += (i == 0 || i == 5 ? "\f" : "") + heads[i].text + "\n正文\n";

  RenderingGenerator r;
  d.projectPath = r.project().string();
  writeProject(r.project(), {scheme("一车间", "组合机", 1)});
  fs::create_directories(r.log().parent_path());
  // The old content is there to be replaced. The first answer below appends to the log, so this
  // line would still be in it at the end if the run had not cleared the file.
  platform::writeFileAtomic(r.log(), "an earlier rendering\n");
  r.h.process().answerRun([](const testsupport::ProgramRun& run, std::string*) {
    std::ofstream(run.output, std::ios::app) << "convert probe.docx -> probe.pdf\n";
    return true;
  });
  r.h.process().answerRun([&](const testsupport::ProgramRun& run, std::string*) {
    return platform::writeFileAtomic(run.argv.back(), text);
  });
  bool saved = false;
  const docx::Document doc = r.start(d, &saved);
  ASSERT_TRUE(saved);
  EXPECT_FALSE(doc.tocNeedsUpdate());
  const docx::TableOfContents* toc = nullptr;
  for (const docx::Block& b : doc.body)
    if (const auto* t = std::get_if<docx::TableOfContents>(&b)) toc = t;
  ASSERT_NE(toc, nullptr);
  std::vector<std::string> pages;
  for (const docx::TocEntry& e : toc->entries) pages.push_back(e.page);
  // The cover is page 0.
  EXPECT_EQ(pages, (std::vector<std::string>{"2", "2", "2", "2", "2", "3", "3", "3", "3", "3", "3"}));

  const std::vector<testsupport::ProgramRun>& runs = r.h.process().runs;
  ASSERT_EQ(runs.size(), 2u);
  const std::vector<std::string>& convert = runs[0].argv;
  ASSERT_GE(convert.size(), 4u);
  EXPECT_EQ(convert[0], r.office.string());
  // The office program gets a user profile of its own by this option. With the user's usual
  // profile an office window that is already open could take over the request.
  EXPECT_EQ(convert[1].rfind("-env:UserInstallation=file://", 0), 0u) << convert[1];
  // The scratch folder's name is not known beforehand, so it is read from the argument after
  // --outdir. The checks that follow then require the probe, the PDF and the text to lie in that
  // same folder.
  const auto outdir = std::find(convert.begin(), convert.end(), "--outdir");
  ASSERT_TRUE(outdir != convert.end() && outdir + 1 != convert.end());
  const fs::path scratch = *(outdir + 1);
  EXPECT_EQ(std::vector<std::string>(convert.begin() + 2, outdir),
            (std::vector<std::string>{"--headless", "--norestore", "--convert-to", "pdf"}));
  EXPECT_EQ(convert.back(), (scratch / "probe.docx").string());
  EXPECT_EQ(runs[1].argv,
            (std::vector<std::string>{r.pdfText.string(), "-enc", "UTF-8", (scratch / "probe.pdf").string(),
                                      (scratch / "probe.txt").string()}));
  for (const testsupport::ProgramRun& run : runs) {
    // Both programs have the same limit of three minutes and write to the same log, so the log can
    // hold the output of the two in one file.
    EXPECT_EQ(run.timeoutSeconds, 180);
    EXPECT_EQ(run.output, r.log());
  }
  // The scratch folder goes with the rendering.
  EXPECT_FALSE(fs::exists(scratch));
  EXPECT_EQ(platform::readFile(r.log()).value_or("<none>"), "convert probe.docx -> probe.pdf\n");
}

}  // namespace
