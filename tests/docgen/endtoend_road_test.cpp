// The whole road of three schemes: exported from the three selection
// windows through the snapshot chain, stored and saved in the project
// window, handed over, and written by the document generator from the
// files the main program left. The document is read back by python-docx
// and, rendered by LibreOffice, by pdftotext.
#include <gtest/gtest.h>

#include "docgen/Form38.h"
#include "endtoend_fixture.h"
#include "platform/document/office.h"
#include "platform/document/pagination.h"
#include "support/peers.h"

namespace {

using namespace aridex;
namespace fs = std::filesystem;
using testsupport::runShell;
using testsupport::shellQuoted;

const std::string kPython = "/usr/bin/python3";

class EndToEnd : public ThreeSchemeRoad {};

TEST_F(EndToEnd, ThreeSchemesFromTheSelectionWindowsToTheTechnicalDocument) {
  ASSERT_TRUE(testsupport::peerPythonModule("docx", "python3-docx"));
  ASSERT_TRUE(testsupport::peerProgram("soffice", "libreoffice-writer-nogui"));
  ASSERT_TRUE(testsupport::peerProgram("pdftotext", "poppler-utils"));

  exportThreeSchemes("南京项目");
  EXPECT_EQ(items(store().List1[2]), (std::vector<std::string>{"组合机方案", "低露点方案", "空调箱方案"}));
  const fs::path pictures = h.driveD() / "Aridex-文档保存" / "方案截图" / "南京项目";
  int pictureFiles = 0;
  for (const auto& e : fs::directory_iterator(pictures)) pictureFiles += e.path().extension() == ".jpg";
  EXPECT_EQ(pictureFiles, 3);

  // Saved, then the document mode with one instruction document.
  realUserData();
  ASSERT_TRUE(store().Image1.userClick());
  ASSERT_TRUE(h.dialogs().messages().empty()) << h.dialogs().last().text;
  const fs::path instruction = h.driveD() / "说明" / "安装说明.docx";
  fs::create_directories(instruction.parent_path());
  ASSERT_EQ(runShell(kPython + " -c " +
                     shellQuoted("import docx,sys\nd=docx.Document()\nd.add_heading('第###章 安装说明',1)\n"
                                 "d.add_paragraph('机组安装前请检查基础。')\nt=d.add_table(rows=2,cols=2)\n"
                                 "t.cell(0,0).text='项目'\nt.cell(0,1).text='要求'\nd.save(sys.argv[1])") +
                     " " + shellQuoted(platform::utf8(instruction)))
                .code,
            0);
  Form37& f = store();
  f.Combo1.setText("无");
  f.Combo6.setText("无");
  h.dialogs().answerFile(platform::utf8(instruction));
  f.Command16.press();
  f.Command17.press();
  ASSERT_TRUE(h.dialogs().messages().empty()) << h.dialogs().last().text;
  ASSERT_EQ(h.process().started.size(), 1u);

  // The generator, started on the same drive and program folder.
  testsupport::HeadlessProgram gen("Scrivex");
  gen.settings().values = h.settings().values;
  gen.settings().values["officeProgram"] = "";  // the page numbers are measured elsewhere
  gen.program().form<scrivex::Form38>();
  const fs::path document = h.driveD() / "Aridex-文档保存" / "技术文件" / "南京项目.docx";
  ASSERT_TRUE(fs::exists(document)) << (gen.dialogs().messages().empty() ? "" : gen.dialogs().last().text);
  EXPECT_EQ(gen.dialogs().last().text, "文件导出完成");
  EXPECT_EQ(scrivex::exitCode(gen.program()), 0);

  // python-docx: the chapters, the scheme headings, the project tables, the
  // scheme pictures and the instruction chapter with its number.
  const std::string script =
      "import docx,sys\nd=docx.Document(sys.argv[1])\n"
      "for p in d.paragraphs:\n"
      "  if p.style.name.startswith('Heading') or p.style.name.startswith('标题'): print('H|'+p.text)\n"
      "  elif p.text.strip(): print('P|'+p.text)\n"
      "print('TABLES|%d' % len(d.tables))\nprint('PICTURES|%d' % len(d.inline_shapes))\n";
  const testsupport::ShellResult read =
      runShell(kPython + " -c " + shellQuoted(script) + " " + shellQuoted(platform::utf8(document)));
  ASSERT_EQ(read.code, 0) << read.out;
  // The scheme chapters: heading n.2.i with the sheet name, in the order of
  // the workbook's sheets (a new scheme's sheet comes first); the project
  // chapter is 1 without company pictures, the instruction chapter 2.
  for (const char* heading : {"H|1.2.1空调箱方案", "H|1.2.2低露点方案", "H|1.2.3组合机方案", "H|第2章 安装说明"})
    EXPECT_NE(read.out.find(heading), std::string::npos) << heading << "\n" << read.out;
  EXPECT_NE(read.out.find("工程及方案参数"), std::string::npos) << read.out;
  EXPECT_NE(read.out.find("安装说明"), std::string::npos);
  EXPECT_EQ(read.out.find("###"), std::string::npos);
  EXPECT_NE(read.out.find("机组安装前请检查基础。"), std::string::npos);
  const auto count = [&](const std::string& key) {
    const std::size_t at = read.out.find(key + "|");
    return at == std::string::npos ? -1 : std::stoi(read.out.substr(at + key.size() + 1));
  };
  // Four project tables, three per scheme (the air-handling unit has no
  // moisture form: two load tables less one), and the instruction's table.
  EXPECT_GE(count("TABLES"), 4 + 3 * 3 + 1);
  EXPECT_EQ(count("PICTURES"), 3);

  // LibreOffice renders it; pdftotext shows the headings and the tables' texts.
  testsupport::TempDir work("aridex-e2e");
  const fs::path profile = work.path() / "配置 文件";
  const testsupport::ShellResult pdf =
      runShell(testsupport::officeCommand(profile) + " --convert-to pdf --outdir " +
               shellQuoted(platform::utf8(work.path())) + " " + shellQuoted(platform::utf8(document)) + " 2>&1");
  ASSERT_EQ(pdf.code, 0) << pdf.out;
  // The profile took the version the program reports as its last start,
  // so the start ran no first-start graphics self-test.
  const testsupport::ShellResult version = runShell("soffice --version");
  const std::string recorded = platform::docx::officeVersion(platform::docx::findProgram("soffice"));
  EXPECT_FALSE(recorded.empty());
  EXPECT_EQ(version.out.rfind("LibreOffice " + recorded + ".", 0), 0u) << version.out;
  EXPECT_TRUE(fs::exists(profile / "user" / "registrymodifications.xcu"));
  EXPECT_FALSE(fs::exists(profile / "user" / "GraphicsRenderTests.log"));
  const testsupport::ShellResult text =
      runShell("pdftotext -layout " + shellQuoted(platform::utf8(work.path() / "南京项目.pdf")) + " -");
  ASSERT_EQ(text.code, 0);
  for (const char* expected : {"组合机方案", "低露点方案", "空调箱方案", "室外环境计算参数", "机组安装前请检查基础。"})
    EXPECT_NE(text.out.find(expected), std::string::npos) << expected;
}

}  // namespace
