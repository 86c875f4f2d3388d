// Scrivex starts only with a hand-over to read; without one it ends at once.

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
  EXPECT_TRUE(h.dialogs().messages().empty());
}

TEST(ScrivexStart, WithTheUserDataWorkbookTheWindowStays) {
  testsupport::HeadlessProgram h("Scrivex");
  h.settings().values["CoverAddress"] = "江苏省南京市";
  auto folder = h.driveD() / "Aridex-文档保存" / "用户数据";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "用户数据.xlsx") << "x";
  auto& f = h.program().form<scrivex::Form38>();
  ASSERT_TRUE(h.program().isLoaded<scrivex::Form38>());
  EXPECT_EQ(f.caption(), "Scrivex");
  EXPECT_EQ(f.Command2.caption(), "调取数据");
  EXPECT_EQ(f.Text11.text(), "江苏省南京市");
  EXPECT_EQ(h.process().quits, 0);
  f.unload();
  EXPECT_EQ(h.process().quits, 1);
}

}  // namespace
