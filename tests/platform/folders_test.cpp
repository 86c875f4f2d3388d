// The program's folders and files keep the names that trees already on
// disk carry.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "platform/folders.h"

namespace {

TEST(ProgramFolders, TheTreeKeepsItsNames) {
  using std::string_view;
  struct Case {
    string_view path, expected;
  } cases[] = {
      {platform::kDocumentRoot, "D:\\Aridex-文档保存"},
      {platform::kUserDataWorkbook, "D:\\Aridex-文档保存\\用户数据\\用户数据.xlsx"},
      {platform::kPictureFolder, "D:\\Aridex-文档保存\\标书图片"},
      {platform::kTechnicalDocumentFolder, "D:\\Aridex-文档保存\\技术文件"},
      {platform::kDocumentTemplateFolder, "D:\\Aridex-文档保存\\文件模板"},
      {platform::kProjectFolder, "D:\\Aridex-文档保存\\工程项目"},
      {platform::kSnapshotFolder, "D:\\Aridex-文档保存\\方案截图"},
      {platform::kLoadExportFolder, "D:\\Aridex-文档保存\\负荷计算"},
      {platform::kGeneratorLog, "D:\\Aridex-文档保存\\临时文件\\Scrivex.log"},
      {platform::kGeneratorRunLock, "D:\\Aridex-文档保存\\临时文件\\Scrivex.lock"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.path, c.expected);
  EXPECT_EQ(
      std::vector<string_view>(std::begin(platform::kDocumentSubFolders), std::end(platform::kDocumentSubFolders)),
      (std::vector<string_view>{"用户数据", "标书图片", "技术文件", "文件模板", "工程项目", "临时文件", "方案截图",
                                "负荷计算"}));
  EXPECT_EQ(platform::kDocumentRoot.name(), "Aridex-文档保存");
}

}  // namespace
