// Programs that no one here wrote read what we write: python-docx reads
// the paragraphs, styles, tables and pictures; LibreOffice renders every
// document to PDF (one start for all of them, its own profile) and the
// text of the pages shows the cover, the numbered table of contents and
// the tables. One generator run measures its table of contents with
// LibreOffice itself.

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "platform/document/pagination.h"
#include "platform/process.h"
#include "scrivex_fixture.h"
#include "support/hostile_names.h"
#include "support/peers.h"

namespace {

namespace docx = platform::docx;
using namespace scrivexfixture;

std::string capture(const std::string& command) {
  std::string out;
  FILE* f = ::popen(command.c_str(), "r");
  if (!f) return out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  ::pclose(f);
  return out;
}

std::string quoted(const fs::path& p) { return testsupport::shellQuoted(p.string()); }

std::string squeeze(const std::string& s) {
  std::string o;
  for (char c : s)
    if (c != ' ' && c != '\n' && c != '\t') o += c;
  return o;
}

std::vector<std::string> pdfPages(const fs::path& pdf) {
  std::string text = capture("pdftotext -enc UTF-8 " + quoted(pdf) + " -");
  std::vector<std::string> pages;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t ff = text.find('\f', start);
    pages.push_back(text.substr(start, ff == std::string::npos ? std::string::npos : ff - start));
    if (ff == std::string::npos) break;
    start = ff + 1;
  }
  return pages;
}

// The lines of a rendered page without blanks, empty lines left out.
std::vector<std::string> pageLines(const std::string& page) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= page.size()) {
    std::size_t end = page.find('\n', start);
    if (end == std::string::npos) end = page.size();
    const std::string line = squeeze(page.substr(start, end - start));
    if (!line.empty()) out.push_back(line);
    start = end + 1;
  }
  return out;
}

bool holds(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The page number printed at the end of a table-of-contents entry's line.
std::string tocNumber(const std::string& page, const std::string& entry) {
  const std::string e = squeeze(entry);
  std::size_t start = 0;
  while (start < page.size()) {
    std::size_t end = page.find('\n', start);
    if (end == std::string::npos) end = page.size();
    const std::string line = squeeze(page.substr(start, end - start));
    if (line.rfind(e, 0) == 0) {
      std::size_t at = line.size();
      while (at > 0 && line[at - 1] >= '0' && line[at - 1] <= '9') --at;
      return line.substr(at);
    }
    start = end + 1;
  }
  return "<no entry>";
}

// LibreOffice's word processor, pdftotext, and python-docx and openpyxl
// for Debian's python3.
::testing::AssertionResult peers() {
  for (const auto& [program, package] :
       {std::pair{"soffice", "libreoffice-writer-nogui"}, {"pdftotext", "poppler-utils"}})
    if (::testing::AssertionResult r = testsupport::peerProgram(program, package); !r) return r;
  for (const auto& [module, package] : {std::pair{"docx", "python3-docx"}, {"openpyxl", "python3-openpyxl"}})
    if (::testing::AssertionResult r = testsupport::peerPythonModule(module, package); !r) return r;
  return ::testing::AssertionSuccess();
}

TEST(DocumentPeers, PythonDocxAndLibreOfficeReadEveryDocument) {
  ASSERT_TRUE(peers());
  testsupport::TempDir out("docpeers");
  const char* keep = std::getenv("ARIDEX_KEEP_DOCUMENTS");
  const fs::path dir = keep ? fs::path(keep) : out.path();
  fs::create_directories(dir);

  // 1. A full run, measured by LibreOffice: company picture, header
  //    picture and text, cover picture, three schemes of 2, 3 and 1 rooms.
  Generator full;
  full.h.settings().values["officeProgram"] = "soffice";
  const fs::path pictures = full.h.driveD() / "Aridex-文档保存" / "标书图片";
  fs::create_directories(pictures);
  platform::writeFileAtomic(pictures / "营业执照.jpg", jpeg(480, 320, 96));
  platform::writeFileAtomic(pictures / "页眉图片.jpg", jpeg(90, 30, 96));
  platform::writeFileAtomic(pictures / "封面图片.jpg", jpeg(400, 250, 96));
  Handoff d;
  d.projectPath = full.project().string();
  d.pictures = {(pictures / "营业执照.jpg").string()};
  d.headerPicture = (pictures / "页眉图片.jpg").string();
  d.coverPicture = (pictures / "封面图片.jpg").string();
  // Instruction documents written by other programs: python-docx, and
  // LibreOffice from an HTML source (heading, numbered list, table, picture).
  const fs::path peers = DOCGEN_PEERS_DIR;
  const fs::path pyDoc = dir / "安装说明.docx";
  ASSERT_EQ(std::system(("/usr/bin/python3 " + quoted(peers / "make_instruction.py") + " " + quoted(pyDoc) + " " +
                         quoted(pictures / "营业执照.jpg")).c_str()),
            0);
  {
    std::string b64 = capture("base64 -w0 " + quoted(pictures / "页眉图片.jpg"));
    std::string html = *platform::readFile(peers / "maintenance.html");
    html.replace(html.find("PICTURE"), 7, b64);
    platform::writeFileAtomic(dir / "维护说明.html", html);
    testsupport::TempDir profile("lo-fixture");
    std::vector<std::string> argv = testsupport::officeArguments(profile.path());
    argv.insert(argv.end(), {"--infilter=HTML (StarWriter)", "--convert-to", "docx:MS Word 2007 XML", "--outdir",
                             dir.string(), (dir / "维护说明.html").string()});
    ASSERT_TRUE(platform::runProgram(argv, 300));
  }
  d.documents = {pyDoc.string(), (dir / "维护说明.docx").string()};
  const fs::path shots = full.h.driveD() / "Aridex-文档保存" / "方案截图" / "南京项目";
  fs::create_directories(shots);
  platform::writeFileAtomic(shots / "20260101120000.jpg", jpeg(320, 200, 96));
  Scheme c = scheme("一车间", "组合机", 2);
  c.set("T3", "20260101120000");
  c.set("E21", "2.2").set("F21", "1.1").set("T20", "0.4").set("H21", "0").set("T19", "12.35");
  // Figures and a model code wider than their columns in the fallback fonts.
  c.set("I41", "2525.4").set("T9", "DRV20.0-2002D-100PLUS");
  Scheme l = scheme("二车间", "低露点", 3);
  l.set("T13", "120°").set("T17", "145").set("T24", "0.6").set("J28", "6").set("T23", "658.112");
  writeProject(full.project(), {c, l, scheme("三车间", "空调箱", 1)});
  bool saved = false;
  docx::Document measured = full.start(d, &saved);
  ASSERT_TRUE(saved) << ::testing::PrintToString(full.h.dialogs().texts());
  ASSERT_FALSE(measured.tocNeedsUpdate()) << "the office rendering gave no page numbers";
  const fs::path doc1 = dir / "full.docx";
  fs::copy_file(full.output(), doc1, fs::copy_options::overwrite_existing);

  // 2. The project workbook written by openpyxl (also checked on its own below).
  Generator second;
  const fs::path xlsx = dir / "openpyxl_project.xlsx";
  ASSERT_EQ(std::system(("/usr/bin/python3 " + quoted(fs::path(DOCGEN_PEERS_DIR) / "make_project.py") + " " +
                         quoted(xlsx)).c_str()),
            0);
  Handoff d2;
  d2.projectPath = xlsx.string();
  d2.headerText = "无";
  bool saved2 = false;
  docx::Document plain = second.start(d2, &saved2);
  ASSERT_TRUE(saved2);
  const fs::path doc2 = dir / "openpyxl.docx";
  fs::copy_file(second.output(), doc2, fs::copy_options::overwrite_existing);

  // python-docx
  const std::string json =
      capture("/usr/bin/python3 " + quoted(fs::path(DOCGEN_PEERS_DIR) / "inspect_docx.py") + " " + quoted(doc1) + " " +
              quoted(doc2));
  ASSERT_NE(json.find("\"paragraphs\""), std::string::npos) << json;
  for (const char* expected :
       {"[\"Heading 1\", \"第1章、公司资质及材料证明\"]", "[\"Heading 2\", \"1.1、营业执照\"]",
        "[\"Heading 1\", \"第2章、工程及方案参数\"]", "[\"Heading 3\", \"2.1.2、房间参数统计\"]",
        "[\"Heading 2\", \"2.2、工程方案详细参数\"]", "[\"Heading 1\", \"第1章、工程及方案参数\"]",
        "[\"Heading 3\", \"2.2.1一车间\"]", "[\"Heading 4\", \"2.2.3.4、工艺流程图\"]",
        "[\"Heading 1\", \"第3章、安装说明\"]", "[\"Heading 2\", \"3.1、安装准备\"]", "检查电源电压", "按第3章操作",
        "第4章、维护说明", "4.1、维护周期", "每年更换转轮密封", "见第4章", "\"设备参数表\", \"设备参数表\", \"备注\"",
        "\"房间冷负荷计算数据\"", "\"房间湿负荷计算数据\"",
        // Rows kept whole, and the heading rows that repeat: none of the
        // outdoor table, two of the room table, one of the others.
        "\"headerRows\": 0, \"wholeRows\": true", "\"headerRows\": 2, \"wholeRows\": true",
        "\"headerRows\": 1, \"wholeRows\": true",
        "\"Heading 1\": {\"size\": 16.0, \"bold\": true, \"eastAsia\": \"宋体\", \"align\": \"CENTER (1)\"",
        "\"Heading 3\": {\"size\": 14.0, \"bold\": false", "\"base\": \"Normal\", \"next\": \"Normal\"",
        "\"header\": [\"除湿技术文件\"], \"headerPictures\": 1", "\"footer\": [\"0\"]",
        // The cover: the header of the other pages, a footer without the page number.
        "\"firstPage\": {\"different\": true, \"header\": [\"除湿技术文件\"], \"headerPictures\": 1, \"footer\": "
        "[\"\"]}",
        "\"page\": [7560310, 10692130, 1141095, 1141095]", "\"相对湿度%\", \"人数\"", "\"露点温度℃\"", "\"电+\\n蒸汽\"",
        "\"0.4MPa\"", "\"3.3\"", "\"合计\""})
    EXPECT_NE(json.find(expected), std::string::npos) << expected;
  // The 2-3-1 room table: column 1 merged over rows 3-4 and 5-7; header rows merged but column 8.
  EXPECT_NE(json.find("\"sameAsAbove\": [[2, 1], [4, 1], [6, 1], [7, 1], [2, 2]"), std::string::npos);
  // The cover picture (400 x 250 px), the company picture (480 x 320 px) and
  // the scheme picture (320 x 200 px) at 96 dpi, then those of the two documents.
  EXPECT_NE(json.find("\"pictures\": [[3810000, 2381250], [4572000, 3048000], [3048000, 1905000], ["), std::string::npos)
      << json.substr(0, 400);
  EXPECT_EQ(measured.pictures.size(), 6u);  // with the header picture
  EXPECT_EQ(measured.tableCount(), 4 + 4 + 4 + 3 + 1 + 1);

  // LibreOffice: one start for both documents.
  testsupport::TempDir profile("lo-profile");
  std::vector<std::string> argv = testsupport::officeArguments(profile.path());
  argv.insert(argv.end(), {"--convert-to", "pdf", "--outdir", dir.string(), doc1.string(), doc2.string()});
  ASSERT_TRUE(platform::runProgram(argv, 300));
  const auto pages = pdfPages(dir / "full.pdf");
  ASSERT_GE(pages.size(), 5u);
  EXPECT_NE(pages[0].find("南京项目"), std::string::npos);
  EXPECT_NE(pages[0].find("公司名称："), std::string::npos);
  EXPECT_NE(pages[1].find("目录"), std::string::npos);
  // The cover shows no page number; the contents page shows 1.
  EXPECT_NE(pageLines(pages[0]).back(), "0");
  EXPECT_EQ(pageLines(pages[1]).back(), "1");
  // Every entry carries the page on which the heading really stands.
  const std::vector<docx::TocEntry> heads = measured.headings();
  const std::vector<std::string> real = docx::findHeadingPages(pages, heads, true, 0);
  for (std::size_t i = 0; i < heads.size(); ++i) {
    EXPECT_FALSE(real[i].empty()) << heads[i].text;
    EXPECT_EQ(tocNumber(pages[1], heads[i].text), real[i]) << heads[i].text;
  }
  std::string all;
  for (const std::string& p : pages) all += squeeze(p);
  for (const char* t : {"相对湿度%", "露点温度℃", "一车间房间2", "二车间房间3", "合计", "0.4MPa", "设备性能参数汇总表",
                        "房间冷负荷计算数据", "前转轮尺寸", "第3章、安装说明", "检查电源电压", "按第3章操作", "维护周期", "见第4章"})
    EXPECT_NE(all.find(t), std::string::npos) << t;
  // In the summary tables (from their heading to the next part's) the
  // figures and the model code stand whole on a line each.
  std::vector<std::string> summary;
  bool inSummary = false;
  for (const std::string& page : pages)
    for (const std::string& line : pageLines(page)) {
      if (line.find("设备性能参数汇总表") != std::string::npos) inSummary = true;
      if (line.find("工程方案详细参数") != std::string::npos) inSummary = false;
      if (inSummary) summary.push_back(line);
    }
  for (const char* whole : {"2525.4", "658.112", "DRV20.0-2002D-100PLUS"})
    EXPECT_TRUE(std::any_of(summary.begin(), summary.end(),
                            [&](const std::string& line) { return line.find(whole) != std::string::npos; }))
        << whole << "\n"
        << ::testing::PrintToString(summary);
  // An equipment table that runs onto the next page starts it with its
  // heading row, under the page header.
  int continued = 0;
  for (std::size_t i = 2; i < pages.size(); ++i) {
    const auto lines = pageLines(pages[i]);
    if (!holds(lines, "蒸汽耗量kg/h") || holds(lines, "设备型号")) continue;
    ++continued;
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "设备参数表") << "page " << i << ":\n" << pages[i];
    EXPECT_TRUE(holds(lines, "备注")) << "page " << i << ":\n" << pages[i];
  }
  EXPECT_GE(continued, 1) << "no equipment table runs onto a second page";
  const auto pages2 = pdfPages(dir / "openpyxl.pdf");
  ASSERT_GE(pages2.size(), 3u);
  std::string all2;
  for (const std::string& p : pages2) all2 += squeeze(p);
  for (const char* t : {"甲车间区2", "丙车间区4", "乙车间", "-20℃", "2.25", "3.3"}) EXPECT_NE(all2.find(t), std::string::npos) << t;
  // Without measurement the entries carry no numbers and the field asks for an update on open.
  EXPECT_TRUE(plain.tocNeedsUpdate());
}

// What python-docx reads of each file: the texts of its body paragraphs
// and the number of its inline pictures.
struct PythonReading {
  std::vector<std::string> paragraphs;
  int pictures = -1;
};
std::map<std::string, PythonReading> readWithPythonDocx(const std::vector<fs::path>& files) {
  std::string command = "/usr/bin/python3 " + quoted(fs::path(DOCGEN_PEERS_DIR) / "paragraph_texts.py");
  for (const fs::path& f : files) command += " " + quoted(f);
  std::map<std::string, PythonReading> out;
  PythonReading* current = nullptr;
  const std::string text = capture(command + " 2>&1");
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.rfind("== ", 0) == 0) {
      current = &out[line.substr(3)];
    } else if (current && line.rfind("pictures ", 0) == 0) {
      current->pictures = std::atoi(line.c_str() + 9);
    } else if (current) {
      std::string bytes;
      for (std::size_t i = 0; i + 1 < line.size(); i += 2) bytes += static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16));
      current->paragraphs.push_back(bytes);
    }
  }
  return out;
}

// Texts that no XML file may hold, written by our layer, reach python-docx
// with U+FFFD in their place: the document opens.
TEST(DocumentPeers, TextsXmlCannotHoldOpenInPythonDocx) {
  docx::Document doc;
  scrivex::defineDocumentStyles(doc);
  docx::Writer w(doc);
  std::vector<std::string> expected;
  for (const hostile::XmlText& t : hostile::kXmlTexts) {
    w.typeText(t.text + "\r");
    expected.push_back(t.mapped);
  }
  testsupport::TempDir out("docpeers-hostile");
  const fs::path file = out.path() / "hostile.docx";
  ASSERT_TRUE(doc.save(file));
  ASSERT_TRUE(peers());
  const auto python = readWithPythonDocx({file});
  ASSERT_TRUE(python.count(file.string()));
  std::vector<std::string> texts = python.at(file.string()).paragraphs;
  texts.erase(std::remove(texts.begin(), texts.end(), std::string()), texts.end());
  EXPECT_EQ(texts, expected);
}

// Texts of instruction documents that look like markup, like the layer's
// references or like nothing at all come out exactly as written ("###"
// becomes the chapter number), in a document that stays well-formed and
// whose references all resolve; python-docx reads the same paragraphs and
// LibreOffice renders them (one start for the table).
TEST(DocumentPeers, InstructionTextsComeOutAsWritten) {
  auto run = [](const std::string& text, const std::string& props = "") {
    return "<w:r>" + (props.empty() ? std::string() : "<w:rPr>" + props + "</w:rPr>") + "<w:t xml:space=\"preserve\">" +
           text + "</w:t></w:r>";
  };
  auto link = [&](const std::string& text) { return "<w:hyperlink r:id=\"rId7\">" + run(text) + "</w:hyperlink>"; };
  auto para = [](const std::string& content) { return "<w:p>" + content + "</w:p>"; };
  struct Case {
    const char* what;
    std::string body;                 // the paragraphs as written
    std::vector<std::string> texts;   // as they must come out
  };
  const std::vector<Case> cases = {
      {"marks between words", para(run("文字@rel:1@甲 @rel:99999@乙 @rel:-1@丙")), {"文字@rel:1@甲 @rel:99999@乙 @rel:-1@丙"}},
      {"addresses", para(run("联系 support@rel:team 或 a@b.cn 谢谢")), {"联系 support@rel:team 或 a@b.cn 谢谢"}},
      {"a mark before a bold run", para(run("邮件 @rel:") + run("name@example.com", "<w:b/>") + run(" 谢谢")),
       {"邮件 @rel:name@example.com 谢谢"}},
      {"a mark before a link", para(run("参见 @rel:") + link("网站") + run("。")), {"参见 @rel:网站。"}},
      {"a mark across runs and paragraphs", para(run("@rel:") + run("0@", "<w:i/>")) + para(run("@rel:1") + link("@")),
       {"@rel:0@", "@rel:1@"}},
      {"our ids and markup as text", para(run("r:embed=\"rIdF1\" rId1 &lt;/w:t&gt;&lt;/w:p&gt; &amp;amp; &#13;")),
       {"r:embed=\"rIdF1\" rId1 </w:t></w:p> &amp; \r"}},
      {"a blank between bold runs", para(run("甲", "<w:b/>") + run(" ") + run("乙", "<w:b/>")), {"甲 乙"}},
      {"a heading with a tracked change of its settings",
       "<w:p><w:pPr><w:pStyle w:val=\"1\"/><w:pPrChange w:id=\"1\" w:author=\"a\"><w:pPr><w:jc w:val=\"center\"/></w:pPr>"
       "</w:pPrChange></w:pPr>" + run("第###章、@rel:0@说明") + "</w:p>",
       {"第3章、@rel:0@说明"}},
      {"a heading laid out over lines", "<w:p>\n  <w:pPr>\n    <w:pStyle w:val=\"1\"/>\n  </w:pPr>\n  " + run(" 第###章 ") +
       "\n</w:p>\n", {" 第3章 "}},
  };
  const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  // Each document also holds a link and a picture, so that references exist to be taken for.
  const std::string tail = para(run("见") + link("网站")) +
      para("<w:r><w:drawing><wp:inline><wp:extent cx=\"609600\" cy=\"457200\"/><wp:docPr id=\"1\" name=\"p\"/>"
           "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic>"
           "<pic:blipFill><a:blip r:embed=\"rId5\"/></pic:blipFill></pic:pic></a:graphicData></a:graphic></wp:inline>"
           "</w:drawing></w:r>");
  testsupport::TempDir out("docpeers-texts");
  const char* keep = std::getenv("ARIDEX_KEEP_DOCUMENTS");
  const fs::path dir = keep ? fs::path(keep) : out.path();
  fs::create_directories(dir);
  std::vector<fs::path> files;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    platform::zip::Package p = documentPackageSkeleton();
    p.set("word/_rels/document.xml.rels", head + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId5\" Type=\"" + rel + "/image\" Target=\"media/photo.jpeg\"/>"
          "<Relationship Id=\"rId7\" Type=\"" + rel + "/hyperlink\" Target=\"https://example.com/\" TargetMode=\"External\"/>"
          "</Relationships>");
    p.set("word/styles.xml", head + "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
          "<w:style w:type=\"paragraph\" w:styleId=\"1\"><w:name w:val=\"heading 1\"/></w:style></w:styles>");
    p.set("word/media/photo.jpeg", jpeg(64, 48, 96));
    p.set("word/document.xml", head + "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
          " xmlns:r=\"" + rel + "\" xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
          " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
          " xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><w:body>" + c.body + tail +
          "<w:sectPr/></w:body></w:document>");
    // A document of ours with relationships of its own: a header and a picture.
    docx::Document doc;
    scrivex::defineDocumentStyles(doc);
    docx::Paragraph header;
    header.runs.push_back({docx::Run::Kind::Text, "页眉", {}, -1, 0, 0});
    doc.header = {header};
    docx::Writer w(doc);
    w.insertPicture(doc.addPicture(*docx::pictureFromBytes(jpeg(40, 30, 96))));
    w.typeText("前文");
    ASSERT_TRUE(doc.appendDocument(*platform::zip::writePackage(p), "###", "3"));
    doc.refreshTableOfContents();
    files.push_back(dir / ("text" + std::to_string(i + 1) + ".docx"));
    ASSERT_TRUE(doc.save(files.back()));

    platform::zip::Package saved;
    ASSERT_TRUE(platform::zip::readPackage(*platform::readFile(files.back()), saved));
    pugi::xml_document x, r;
    const std::string* main = saved.find("word/document.xml");
    ASSERT_TRUE(main && x.load_buffer(main->data(), main->size(), pugi::parse_default | pugi::parse_ws_pcdata))
        << "well-formed";
    const std::string* rels = saved.find("word/_rels/document.xml.rels");
    ASSERT_TRUE(rels && r.load_buffer(rels->data(), rels->size()));
    std::vector<std::string> texts;
    for (pugi::xpath_node b : x.select_nodes("/w:document/w:body/w:p")) {
      std::string t;
      for (pugi::xpath_node n : b.node().select_nodes(".//w:t")) t += n.node().text().get();
      texts.push_back(t);
    }
    std::vector<std::string> expected = c.texts;
    expected.insert(expected.end(), {"见网站", ""});
    EXPECT_EQ(std::vector<std::string>(texts.begin() + std::min<std::size_t>(1, texts.size()), texts.end()), expected);
    // Every reference names a relationship of the right kind.
    for (pugi::xpath_node n : x.select_nodes("//w:hyperlink"))
      EXPECT_STREQ(r.document_element().find_child_by_attribute("Id", n.node().attribute("r:id").value())
                       .attribute("Target").value(), "https://example.com/");
    for (pugi::xpath_node n : x.select_nodes("//a:blip")) {
      const std::string target = r.document_element().find_child_by_attribute("Id", n.node().attribute("r:embed").value())
                                     .attribute("Target").value();
      EXPECT_EQ(target.rfind("media/image", 0), 0u) << target;
    }
    // A heading's bookmark stands in the paragraph after its settings.
    EXPECT_TRUE(x.select_nodes("//w:pPr//w:bookmarkStart").empty());
    for (pugi::xpath_node b : x.select_nodes("/w:document/w:body/w:p[w:pPr]"))
      EXPECT_STREQ(b.node().find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; }).name(), "w:pPr");
  }
  ASSERT_TRUE(peers());
  const auto python = readWithPythonDocx(files);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    auto it = python.find(files[i].string());
    ASSERT_NE(it, python.end()) << "python-docx could not read it";
    std::vector<std::string> expected = cases[i].texts;
    expected.insert(expected.end(), {"见网站", ""});
    const auto& got = it->second.paragraphs;
    EXPECT_EQ(std::vector<std::string>(got.begin() + std::min<std::size_t>(1, got.size()), got.end()), expected);
    EXPECT_EQ(it->second.pictures, 2);
  }
  testsupport::TempDir profile("lo-profile");
  std::vector<std::string> argv = testsupport::officeArguments(profile.path());
  argv.insert(argv.end(), {"--convert-to", "pdf", "--outdir", dir.string()});
  for (const fs::path& f : files) argv.push_back(f.string());
  ASSERT_TRUE(platform::runProgram(argv, 300));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    std::string all;
    for (const std::string& page : pdfPages(fs::path(files[i]).replace_extension(".pdf"))) all += squeeze(page);
    for (const std::string& t : cases[i].texts) {
      std::string shown = squeeze(t);
      shown.erase(std::remove(shown.begin(), shown.end(), '\r'), shown.end());
      EXPECT_NE(all.find(shown), std::string::npos) << "LibreOffice shows no " << t;
    }
    EXPECT_NE(all.find("见网站"), std::string::npos);
  }
}

// An instruction document whose one page is full: a line of text and a
// picture as tall as the rest of the page, so that any paragraph mark
// after it would start a page of its own.
std::string fullPageDocument() {
  const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  platform::zip::Package p = documentPackageSkeleton();
  p.set("word/_rels/document.xml.rels", head + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId5\" Type=\"" + rel + "/image\" Target=\"media/photo.jpeg\"/></Relationships>");
  p.set("word/media/photo.jpeg", jpeg(64, 100, 96));
  // 400 x 630 pt: below the sample header strip the body is about 678 pt
  // high; with the line above the picture and the empty line the chapter
  // starts with, less than two lines are left.
  p.set("word/document.xml", head + "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
        " xmlns:r=\"" + rel + "\" xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
        " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
        " xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><w:body>"
        "<w:p><w:r><w:t>末章全页</w:t></w:r></w:p>"
        "<w:p><w:r><w:drawing><wp:inline><wp:extent cx=\"5080000\" cy=\"8001000\"/><wp:docPr id=\"1\" name=\"p\"/>"
        "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic>"
        "<pic:nvPicPr><pic:cNvPr id=\"1\" name=\"p\"/><pic:cNvPicPr/></pic:nvPicPr>"
        "<pic:blipFill><a:blip r:embed=\"rId5\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
        "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"5080000\" cy=\"8001000\"/></a:xfrm>"
        "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic>"
        "</wp:inline></w:drawing></w:r></w:p>"
        "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr></w:body></w:document>");
  return *platform::zip::writePackage(p);
}

// The cover is one page whatever its picture, and a last chapter that
// fills its page leaves no page holding only the header and footer: the
// shipped sample pictures (a 1240 x 1754 px cover without density, the
// header strip), a tall, a wide and a small cover picture, each document
// ending with an instruction chapter of one full page. Nor does a table
// that fills its page, followed by the page break and the heading of the
// next part as the project chapter ends: for tables of 40 to 70 rows (one
// of them ends so near the bottom that no paragraph fits below it) no page
// is left empty and the heading starts the page after the table's last.
// One LibreOffice start renders them all.
TEST(DocumentPeers, TheCoverIsOnePageAndNoPageIsLeftEmpty) {
  ASSERT_TRUE(peers());
  const fs::path shipped = ARIDEX_PICTURES_DIR;
  ASSERT_TRUE(fs::exists(shipped / "封面图片.jpg")) << testsupport::kPictureTool;
  testsupport::TempDir out("docpeers-pages");
  const char* keep = std::getenv("ARIDEX_KEEP_DOCUMENTS");
  const fs::path dir = keep ? fs::path(keep) : out.path();
  fs::create_directories(dir);
  platform::writeFileAtomic(dir / "末章.docx", fullPageDocument());
  struct Case {
    std::string name, cover;  // "" : the shipped picture
    int w = 0, h = 0;
  } cases[] = {{"shipped", ""}, {"tall", "tall.jpg", 400, 3000}, {"wide", "wide.jpg", 4000, 300},
               {"small", "small.jpg", 200, 120}};
  std::vector<std::string> documents;
  for (const Case& c : cases) {
    Generator g;
    fs::path cover = shipped / "封面图片.jpg";
    if (!c.cover.empty()) {
      cover = dir / c.cover;
      platform::writeFileAtomic(cover, jpeg(c.w, c.h, 0));
    }
    Handoff d;
    d.projectPath = g.project().string();
    d.headerPicture = (shipped / "页眉图片.jpg").string();
    d.coverPicture = cover.string();
    d.documents = {(dir / "末章.docx").string()};
    writeProject(g.project(), {scheme("一车间", "组合机", 1)});
    bool saved = false;
    g.start(d, &saved);
    ASSERT_TRUE(saved) << c.name << ::testing::PrintToString(g.h.dialogs().texts());
    documents.push_back((dir / (c.name + ".docx")).string());
    fs::copy_file(g.output(), documents.back(), fs::copy_options::overwrite_existing);
  }
  constexpr int kFewestRows = 40, kMostRows = 70;
  for (int rows = kFewestRows; rows <= kMostRows; ++rows) {
    docx::Document doc;
    scrivex::defineDocumentStyles(doc);
    doc.pageNumberStart = 0;
    docx::Paragraph header;
    header.runs.push_back({docx::Run::Kind::Text, "除湿技术文件", {"宋体", 12, false, false}, -1, 0, 0});
    doc.header = {header};
    docx::Writer w(doc);
    w.typeText("2.1.3、设备性能参数汇总表");
    w.applyStyle("Heading3");
    w.typeParagraph();
    w.setFontSize(9);
    docx::Table& t = w.insertTable(rows, 2);
    t.headerRows = 1;
    for (int r = 1; r <= rows; ++r) t.appendText(r, 1, "行" + std::to_string(r));
    w.insertPageBreak();
    w.setFontSize(14);
    w.typeText("2.2、工程方案详细参数");
    w.applyStyle("Heading2");
    w.typeParagraph();
    documents.push_back((dir / ("table" + std::to_string(rows) + ".docx")).string());
    ASSERT_TRUE(doc.save(documents.back()));
  }
  testsupport::TempDir profile("lo-profile");
  std::vector<std::string> argv = testsupport::officeArguments(profile.path());
  argv.insert(argv.end(), {"--convert-to", "pdf", "--outdir", dir.string()});
  argv.insert(argv.end(), documents.begin(), documents.end());
  ASSERT_TRUE(platform::runProgram(argv, 300));
  for (const Case& c : cases) {
    const auto pages = pdfPages(dir / (c.name + ".pdf"));
    ASSERT_GE(pages.size(), 4u) << c.name;
    // Page 0 holds the whole cover and no page number: its last line is
    // the date; the contents are on the page whose footer reads 1.
    const auto cover = pageLines(pages[0]);
    ASSERT_FALSE(cover.empty()) << c.name;
    EXPECT_EQ(cover.back().rfind("日期：", 0), 0u) << c.name << "\n" << pages[0];
    const auto contents = pageLines(pages[1]);
    ASSERT_FALSE(contents.empty()) << c.name;
    EXPECT_TRUE(holds(contents, "目录")) << c.name << "\n" << pages[1];
    EXPECT_EQ(contents.back(), "1") << c.name;
    // The last page is the full page of the last chapter, not a page of
    // its own for the paragraph marks after it.
    std::size_t last = pages.size() - 1;
    while (last > 0 && squeeze(pages[last]).empty()) --last;  // the text after the last form feed
    EXPECT_TRUE(holds(pageLines(pages[last]), "末章全页")) << c.name << ": last page " << last << ":\n" << pages[last];
  }
  for (int rows = kFewestRows; rows <= kMostRows; ++rows) {
    SCOPED_TRACE(std::to_string(rows) + " rows");
    std::vector<std::string> pages = pdfPages(dir / ("table" + std::to_string(rows) + ".pdf"));
    while (!pages.empty() && squeeze(pages.back()).empty()) pages.pop_back();  // the text after the last form feed
    std::size_t last = 0, heading = 0;
    for (std::size_t i = 0; i < pages.size(); ++i) {
      const auto lines = pageLines(pages[i]);
      // Each page holds more than the page header and the page number.
      auto content = [](const std::string& l) {
        return l != "除湿技术文件" && l.find_first_not_of("0123456789") != std::string::npos;
      };
      EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), content)) << "page " << i << " is empty";
      if (holds(lines, "行" + std::to_string(rows))) last = i;
      if (holds(lines, "2.2、工程方案详细参数")) heading = i;
    }
    EXPECT_EQ(heading, last + 1);
  }
}

// A project workbook written by openpyxl: three combined units of 2, 0
// and 4 rooms; a power stored as 2.25 and displayed with one decimal.
TEST(DocumentPeers, AProjectWorkbookWrittenByOpenpyxl) {
  ASSERT_TRUE(testsupport::peerPythonModule("openpyxl", "python3-openpyxl"));
  Generator run;
  const fs::path xlsx = run.h.driveD() / "openpyxl_project.xlsx";
  ASSERT_EQ(std::system(("/usr/bin/python3 " + quoted(fs::path(DOCGEN_PEERS_DIR) / "make_project.py") + " " +
                         quoted(xlsx)).c_str()),
            0);
  Handoff d;
  d.projectPath = xlsx.string();
  bool saved = false;
  docx::Document doc = run.start(d, &saved);
  ASSERT_TRUE(saved);
  EXPECT_EQ(doc.table(4)->cell(2, 12)->text(), "2.25");  // stored 2.25, shown 2.3 by the workbook
  EXPECT_EQ(doc.table(4)->cell(2, 5)->text(), "3.3");    // 2.2 + 1.1
  EXPECT_EQ(doc.table(4)->cell(2, 8)->text(), "电");
  EXPECT_EQ(doc.table(2)->rowCount(), 2 + 2 + 1 + 4);
  EXPECT_EQ(doc.table(2)->cell(5, 1)->text(), "乙车间");
  EXPECT_EQ(doc.table(2)->cell(6, 1)->text(), "丙车间");
  EXPECT_EQ(doc.table(2)->cell(3, 8)->text(), "-20℃");
  EXPECT_EQ(doc.table(1)->cell(3, 2)->text(), "-8");
  EXPECT_EQ(run.lastRun().summing.roomsBefore(3), 2);
  EXPECT_EQ(doc.table(5)->rowCount(), 4);  // the first scheme's design table: 2 rooms
}

}  // namespace
