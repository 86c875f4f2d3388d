// A project of three schemes, made through the selection windows and saved
// by the project window, then re-saved by openpyxl (which keeps the
// formulas and stores none of their values) and brought back with
// "导入项目": the document the generator writes from it holds every text
// the document of the project as saved holds, every figure of the project
// tables and of the summing sheet among them. A project whose figure is a
// formula that cannot be computed is not imported.
#include <gtest/gtest.h>

#include "docgen/Form38.h"
#include "endtoend_fixture.h"
#include "platform/files.h"
#include "platform/zip/package.h"
#include "support/peers.h"

namespace {

using namespace aridex;
namespace fs = std::filesystem;
using testsupport::runShell;
using testsupport::shellQuoted;

// Every text of the document in order: its paragraphs, and its tables
// cell by cell.
std::vector<std::string> texts(const platform::docx::Document& d) {
  std::vector<std::string> out;
  for (const platform::docx::Block& b : d.body) {
    if (const auto* p = std::get_if<platform::docx::Paragraph>(&b)) out.push_back(p->text());
    if (const auto* t = std::get_if<platform::docx::Table>(&b))
      for (const auto& row : t->rows)
        for (const auto& cell : row) out.push_back(cell.text());
  }
  return out;
}

class ResavedProject : public ThreeSchemeRoad {
 protected:
  // The document mode, the hand-over and a generator run on the same
  // drive; the document it built, which is then moved out of the way.
  platform::docx::Document handOverAndGenerate() {
    Form37& f = store();
    EXPECT_TRUE(f.Image1.userClick());
    f.Combo1.setText("无");
    f.Combo6.setText("无");
    f.Command17.press();
    EXPECT_TRUE(h.dialogs().messages().empty()) << h.dialogs().last().text;
    testsupport::HeadlessProgram gen("Scrivex");
    gen.settings().values = h.settings().values;
    gen.settings().values["officeProgram"] = "";
    gen.program().form<scrivex::Form38>();
    EXPECT_EQ(gen.dialogs().texts(), (std::vector<std::string>{"文件导出完成"}));
    EXPECT_EQ(scrivex::exitCode(gen.program()), 0);
    const scrivex::RunRecord& run = scrivex::lastRun(gen.program());
    if (!run.savedFile.empty()) fs::remove(fs::u8path(run.savedFile));
    return run.document ? *run.document : platform::docx::Document{};
  }
};

TEST_F(ResavedProject, ADocumentFromAProjectResavedByOpenpyxlHoldsEveryFigure) {
  ASSERT_TRUE(testsupport::peerPythonModule("openpyxl", "python3-openpyxl"));
  exportThreeSchemes("南京项目");
  realUserData();
  const std::vector<std::string> saved = texts(handOverAndGenerate());

  // Re-saved by openpyxl under the same name in another folder.
  const fs::path resaved = h.driveD() / "另存" / "南京项目.xlsx";
  fs::create_directories(resaved.parent_path());
  ASSERT_EQ(runShell("/usr/bin/python3 -c " +
                     shellQuoted("import openpyxl,sys\nopenpyxl.load_workbook(sys.argv[1]).save(sys.argv[2])") + " " +
                     shellQuoted(platform::utf8(projectFile("南京项目"))) + " " + shellQuoted(platform::utf8(resaved)))
                .code,
            0);
  platform::zip::Package package;
  ASSERT_TRUE(platform::zip::readPackage(*platform::readFile(resaved), package));
  ASSERT_NE(package.find("xl/worksheets/sheet1.xml")->find("</f><v></v>"), std::string::npos);  // no values kept

  h.dialogs().answerFile(platform::utf8(resaved));
  store().Command6.press();
  ASSERT_TRUE(h.dialogs().messages().empty()) << h.dialogs().last().text;
  ASSERT_EQ(store().List1[2].listCount(), 3);
  const std::vector<std::string> imported = texts(handOverAndGenerate());
  ASSERT_GT(saved.size(), 500u);
  EXPECT_EQ(imported, saved);
}

TEST_F(ResavedProject, AProjectWhoseFigureCannotBeComputedIsNotImported) {
  store().show();
  setFlag(p(), flag::Form37, true);
  addScheme(3, "空调箱方案", "南京项目");
  store().Text6.setText("南京项目");
  store().Command1.press();
  const fs::path file = projectFile("南京项目");
  {
    platform::xlsx::Application app;
    auto o = app.open(file);
    ASSERT_TRUE(o);
    ASSERT_TRUE(o.workbook->worksheet("空调箱方案")->range("T4").setFormula("VLOOKUP(1,A1:A2,1)", {}));
    ASSERT_TRUE(o.workbook->save());
  }
  store().Command9.press();  // "清除项目"
  h.dialogs().answerFile(platform::utf8(file));
  store().Command6.press();
  EXPECT_EQ(h.dialogs().texts(), (std::vector<std::string>{"无法导入项目，公式的值无法读取：" + platform::utf8(file) +
                                                           " 中的 空调箱方案!T4"}));
  EXPECT_EQ(store().List1[2].listCount(), 0);
}

}  // namespace
