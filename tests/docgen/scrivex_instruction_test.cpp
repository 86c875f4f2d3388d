// The instruction-document chapters after the project chapter.

#include <gtest/gtest.h>

#include "scrivex_fixture.h"

namespace {

namespace docx = platform::docx;
using namespace scrivexfixture;

TEST(ScrivexInstructions, ChaptersFollowTheProjectChapterInListOrder) {
  Generator run;
  const fs::path a = run.h.driveD() / "资料" / "安装说明.docx";
  const fs::path b = run.h.driveD() / "其他" / "安装说明.DOCX";  // the same base name from another folder
  fs::create_directories(a.parent_path());
  fs::create_directories(b.parent_path());
  platform::writeFileAtomic(a, instructionDocument("安装说明"));
  platform::writeFileAtomic(b, instructionDocument("维护说明"));
  platform::writeFileAtomic(run.h.driveD() / "资料" / "旧格式.doc", "old");
  platform::writeFileAtomic(run.h.driveD() / "资料" / "坏的.docx", "not a document");
  Handoff d;
  d.projectPath = run.project().string();
  d.pictures = {};
  d.documents = {a.string(), (run.h.driveD() / "资料" / "旧格式.doc").string(), b.string(),
                 (run.h.driveD() / "资料" / "缺少.docx").string(), (run.h.driveD() / "资料" / "坏的.docx").string()};
  writeProject(run.project(), {scheme("一车间", "组合机", 1)});
  bool saved = false;
  docx::Document doc = run.start(d, &saved);
  ASSERT_TRUE(saved);
  std::vector<std::string> heads;
  for (const docx::TocEntry& e : doc.headings())
    if (e.level == 1) heads.push_back(e.text);
  // No company pictures: the project chapter is 1, the documents 2 and 3.
  EXPECT_EQ(heads, (std::vector<std::string>{"第1章、工程及方案参数", "第2章、安装说明", "第3章、维护说明"}));
  // The working copy stays in the working folder, unchanged.
  const fs::path copy = run.h.driveD() / "Aridex-文档保存" / "临时文件" / "安装说明.docx";
  ASSERT_TRUE(fs::exists(copy));
  EXPECT_EQ(*platform::readFile(copy), *platform::readFile(b));
  // The documents that could not be read are named in the closing message.
  const std::string last = run.h.dialogs().texts().back();
  EXPECT_EQ(last.rfind("文件导出完成\r\n以下文件未能插入：", 0), 0u) << last;
  for (const char* n : {"旧格式.doc", "缺少.docx", "坏的.docx"}) EXPECT_NE(last.find(n), std::string::npos) << n;
  // Each chapter ends with a new paragraph holding a page break; the last
  // break goes with the empty paragraphs around it, so that the document
  // ends on the last chapter's own last paragraph.
  const auto* lastBlock = std::get_if<docx::ForeignBlock>(&doc.body.back());
  ASSERT_NE(lastBlock, nullptr);
  EXPECT_EQ(lastBlock->text, "图表：");
}

}  // namespace
