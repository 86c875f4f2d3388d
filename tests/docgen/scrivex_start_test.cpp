// Scrivex starts only with a hand-over to read; without one it names the
// missing workbook and ends at once.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "docgen/Form38.h"
#include "support/headless.h"

namespace {

TEST(ScrivexStart, WithoutTheUserDataWorkbookTheWindowUnloadsAndTheProgramEnds) {
  testsupport::HeadlessProgram h("Scrivex");
  h.program().form<scrivex::Form38>();
  EXPECT_FALSE(h.program().isLoaded<scrivex::Form38>());
  EXPECT_EQ(h.process().quits, 1);
  ASSERT_EQ(h.dialogs().messages().size(), 1u);
  EXPECT_EQ(h.dialogs().last().text.rfind("无法打开文件：", 0), 0u);
  EXPECT_EQ(scrivex::exitCode(h.program()), 1);
}

// A drive setting that names no folder ends the run with the setting's
// name, and nothing is made or written: not the working folder, not the
// run's lock, not relative to the current folder.
TEST(ScrivexStart, AnUnusableDriveIsNamedAndNothingIsWritten) {
  testsupport::TempDir here{"cwd"};
  std::filesystem::create_directories(here.path() / "mydata");
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(here.path());
  for (const std::string value : {"mydata", "mydata/", "\"/tmp\""}) {
    SCOPED_TRACE(value);
    testsupport::HeadlessProgram h("Scrivex");
    h.settings().values["driveD"] = value;
    h.program().form<scrivex::Form38>();
    EXPECT_FALSE(h.program().isLoaded<scrivex::Form38>());
    EXPECT_EQ(h.process().quits, 1);
    ASSERT_EQ(h.dialogs().messages().size(), 1u);
    EXPECT_EQ(h.dialogs().last().text, "设置 driveD 不是绝对路径：" + value);
    EXPECT_EQ(scrivex::exitCode(h.program()), 1);
    EXPECT_TRUE(std::filesystem::is_empty(here.path() / "mydata"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(here.path()), std::filesystem::directory_iterator()),
              1);
  }
  std::filesystem::current_path(before);
}

TEST(ScrivexStart, TheWindowKeepsItsDesignAndTheCoverAddressSetting) {
  testsupport::HeadlessProgram h("Scrivex");
  h.settings().values["CoverAddress"] = "江苏省南京市";
  auto folder = h.driveD() / "Aridex-文档保存" / "用户数据";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "用户数据.xlsx") << "x";
  std::string caption, command2, address;
  h.dialogs().duringNextBox([&] {
    auto* f = h.program().ifLoaded<scrivex::Form38>();
    ASSERT_NE(f, nullptr);
    caption = f->caption();
    command2 = f->Command2.caption();
    address = f->Text11.text();
  });
  h.program().form<scrivex::Form38>();
  EXPECT_EQ(caption, "Scrivex");
  EXPECT_EQ(command2, "调取数据");
  EXPECT_EQ(address, "江苏省南京市");
  // An unreadable workbook ends the run with its message.
  EXPECT_EQ(h.process().quits, 1);
  EXPECT_FALSE(h.program().isLoaded<scrivex::Form38>());
}

}  // namespace
