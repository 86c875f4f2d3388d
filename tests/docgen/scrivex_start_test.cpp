// Scrivex starts only with a hand-over to read; without one it names the
// missing workbook and ends at once.

#include <gtest/gtest.h>

#include <fstream>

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
  EXPECT_EQ(scrivex::exitCode(), 1);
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
