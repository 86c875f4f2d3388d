// The ensure-working-copy convention of the document folder tree.

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/workingcopy.h"
#include "support/headless.h"

namespace {

namespace fs = std::filesystem;

// Each test gets fresh temporary folders for drive D and the program folder, reached only through
// the settings map, so no test sees another's files.
struct WorkingCopy : ::testing::Test {
  testsupport::TempDir drive{"drive"}, program{"program"};
  testsupport::MapSettings settings;
  void SetUp() override {
    settings.values["driveD"] = drive.path().string();
    settings.values["programFolder"] = program.path().string();
    ASSERT_TRUE(platform::writeFileAtomic(program.path() / "用户数据.xlsx", "template"));
  }
  // Spelled out by hand, so a change of the folder layout fails here. SetUp leaves these folders
  // uncreated.
  fs::path copy() const { return drive.path() / "Aridex-文档保存" / "用户数据" / "用户数据.xlsx"; }
};

TEST_F(WorkingCopy, MissingCopyIsMadeFromTheTemplateWithItsFolders) {
  auto r = platform::ensureUserDataWorkbook(settings);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(r.copied);
  EXPECT_EQ(r.path, copy());
  EXPECT_EQ(*platform::readFile(copy()), "template");
}

TEST_F(WorkingCopy, ExistingCopyIsNeverTouched) {
  fs::create_directories(copy().parent_path());
  ASSERT_TRUE(platform::writeFileAtomic(copy(), "user's edits"));
  // Success means that the copy is there, not that it was made now: ok is true while copied is
  // false.
  auto r = platform::ensureUserDataWorkbook(settings);
  EXPECT_TRUE(r.ok);
  EXPECT_FALSE(r.copied);
  EXPECT_EQ(*platform::readFile(copy()), "user's edits");
}

TEST_F(WorkingCopy, MissingTemplateOrUnwritableFolderIsAFailure) {
  fs::remove(program.path() / "用户数据.xlsx");
  auto r = platform::ensureUserDataWorkbook(settings);
  EXPECT_FALSE(r.ok);
  // Matches part of the message text, so rewording it breaks this test.
  EXPECT_NE(r.error.find("缺少模板文件"), std::string::npos);
  EXPECT_FALSE(fs::exists(copy()));

  // The root exists as a file: nothing can be created below it.
  ASSERT_TRUE(platform::writeFileAtomic(program.path() / "用户数据.xlsx", "template"));
  // Needs this path free, so the failed call above must not have left a folder here. With the
  // template back, the last check can fail only because of the root.
  ASSERT_TRUE(platform::writeFileAtomic(drive.path() / "Aridex-文档保存", "not a folder"));
  std::string error;
  EXPECT_FALSE(platform::ensureFolder(settings, "D:\\Aridex-文档保存\\工程项目", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(platform::ensureUserDataWorkbook(settings).ok);
}

TEST_F(WorkingCopy, FoldersAreCreatedWithTheRoot) {
  ASSERT_TRUE(platform::ensureFolder(settings, "D:\\Aridex-文档保存\\方案截图\\项目一\\"));
  EXPECT_TRUE(fs::is_directory(drive.path() / "Aridex-文档保存" / "方案截图" / "项目一"));
  // Asking again for an existing folder succeeds, with or without the trailing backslash.
  EXPECT_TRUE(platform::ensureFolder(settings, "D:\\Aridex-文档保存\\方案截图\\项目一"));
}

}  // namespace
