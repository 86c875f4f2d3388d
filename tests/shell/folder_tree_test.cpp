// The document folder tree and its template copies.
#include <gtest/gtest.h>

#include "shell/FolderTree.h"
#include "shell/Form1.h"
#include "shell/StartUp.h"
#include "shell_fixture.h"

using namespace aridex;
namespace fs = std::filesystem;

namespace {

const char* const kFolders[] = {"用户数据", "标书图片", "技术文件", "文件模板", "工程项目", "临时文件", "方案截图", "负荷计算"};
const char* const kCopies[] = {"用户数据/用户数据.xlsx", "文件模板/文件模板.docx", "标书图片/资质证书.jpg",
                               "标书图片/营业执照.jpg",  "标书图片/页眉图片.jpg",  "标书图片/封面图片.jpg"};

// A second start of the program on the same drive and program folder.
void startAgain(const fs::path& drive, const fs::path& programFolder, testsupport::HeadlessProgram& next) {
  next.settings().values["driveD"] = drive.string();
  next.settings().values["programFolder"] = programFolder.string();
  openStartWindow(next.program());
}

TEST(FolderTree, FirstStartCreatesTheTreeAndTheSixCopies) {
  testsupport::HeadlessProgram h;
  shelltest::writeTemplates(h.programFolder());
  openStartWindow(h.program());
  const fs::path root = shelltest::documentRoot(h);
  for (const char* sub : kFolders) EXPECT_TRUE(fs::is_directory(root / sub)) << sub;
  for (const char* c : kCopies) EXPECT_TRUE(fs::is_regular_file(root / c)) << c;
  EXPECT_EQ(shelltest::readText(root / "标书图片/封面图片.jpg"), "template 封面图片.jpg");
  EXPECT_TRUE(h.dialogs().messages().empty());
  EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 8);
}

TEST(FolderTree, ASecondStartLeavesTheTreeAsTheUserLeftIt) {
  testsupport::HeadlessProgram first;
  shelltest::writeTemplates(first.programFolder());
  openStartWindow(first.program());
  const fs::path root = shelltest::documentRoot(first);
  shelltest::writeText(root / "标书图片/封面图片.jpg", "edited");
  fs::remove_all(root / "负荷计算");
  fs::remove(root / "用户数据/用户数据.xlsx");
  testsupport::HeadlessProgram second;
  startAgain(first.driveD(), first.programFolder(), second);
  EXPECT_EQ(shelltest::readText(root / "标书图片/封面图片.jpg"), "edited");
  EXPECT_FALSE(fs::exists(root / "负荷计算"));
  EXPECT_FALSE(fs::exists(root / "用户数据/用户数据.xlsx"));
  EXPECT_TRUE(second.dialogs().messages().empty());
  // The working copy comes back when a window needs it.
  EXPECT_TRUE(ensureUserDataWorkbook(second.program()));
  EXPECT_TRUE(fs::exists(root / "用户数据/用户数据.xlsx"));
  EXPECT_FALSE(ensureUserDataWorkbook(second.program()));
  EXPECT_TRUE(ensureDocumentFolder(second.program(), "负荷计算"));
  EXPECT_TRUE(fs::is_directory(root / "负荷计算"));
}

TEST(FolderTree, AMissingTemplateIsReportedOnceAndALaterStartCompletesTheTree) {
  testsupport::HeadlessProgram first;
  shelltest::writeTemplates(first.programFolder());
  fs::remove(first.programFolder() / "营业执照.jpg");
  fs::remove(first.programFolder() / "文件模板.docx");
  openStartWindow(first.program());
  ASSERT_EQ(first.dialogs().messages().size(), 1u);
  const std::string& text = first.dialogs().last().text;
  EXPECT_NE(text.find("营业执照.jpg"), std::string::npos);
  EXPECT_NE(text.find("文件模板.docx"), std::string::npos);
  EXPECT_EQ(first.dialogs().last().title, "Aridex软件");
  EXPECT_TRUE(first.program().form<Form1>().visible());  // the program goes on
  const fs::path root = shelltest::documentRoot(first);
  EXPECT_TRUE(fs::exists(root / "标书图片/封面图片.jpg"));
  shelltest::writeText(root / "标书图片/封面图片.jpg", "edited");

  shelltest::writeTemplates(first.programFolder());
  testsupport::HeadlessProgram second;
  startAgain(first.driveD(), first.programFolder(), second);
  EXPECT_TRUE(second.dialogs().messages().empty());
  EXPECT_TRUE(fs::exists(root / "标书图片/营业执照.jpg"));
  EXPECT_TRUE(fs::exists(root / "文件模板/文件模板.docx"));
  EXPECT_EQ(shelltest::readText(root / "标书图片/封面图片.jpg"), "edited");
  EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 8);

  // Once complete, the tree is not checked again.
  fs::remove_all(root / "临时文件");
  testsupport::HeadlessProgram third;
  startAgain(first.driveD(), first.programFolder(), third);
  EXPECT_FALSE(fs::exists(root / "临时文件"));
}

TEST(FolderTree, AnUnusableDriveIsReportedOnceAndTheProgramGoesOn) {
  testsupport::HeadlessProgram h;
  shelltest::writeTemplates(h.programFolder());
  h.settings().values["driveD"] = (h.driveD() / "no-such-drive").string();
  openStartWindow(h.program());
  EXPECT_EQ(h.dialogs().messages().size(), 1u);
  EXPECT_TRUE(h.program().form<Form1>().visible());
  EXPECT_FALSE(fs::exists(h.driveD() / "no-such-drive"));
}

TEST(FolderTree, ARootThatIsAFileIsReportedAndLeftAlone) {
  testsupport::HeadlessProgram h;
  shelltest::writeTemplates(h.programFolder());
  shelltest::writeText(shelltest::documentRoot(h), "not a folder");
  openStartWindow(h.program());
  EXPECT_EQ(h.dialogs().messages().size(), 1u);
  EXPECT_EQ(shelltest::readText(shelltest::documentRoot(h)), "not a folder");
}

}  // namespace
