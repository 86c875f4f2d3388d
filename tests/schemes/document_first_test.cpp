// A new user's first technical document: the program starts on an empty
// drive with the files the build put beside it, one scheme is stored and
// saved, and "生成技术文件" hands over at the first press with the cover
// settings as shipped; the generator then writes the document with the
// sample header and cover pictures.

#include <gtest/gtest.h>

#include "docgen/Form38.h"
#include "platform/files.h"
#include "project_fixture.h"
#include "shell/StartUp.h"

namespace {

using namespace aridex;
namespace fs = std::filesystem;

class FirstDocument : public ProjectFixture {};

TEST_F(FirstDocument, TheShippedSettingsGiveADocumentAtTheFirstTry) {
  for (const char* shipped : {"用户数据.xlsx", "文件模板.docx", "页眉图片.jpg", "封面图片.jpg", "资质证书.jpg", "营业执照.jpg"})
    ASSERT_TRUE(platform::copyFile(fs::path(ARIDEX_BIN_DIR) / fs::u8path(shipped), h.programFolder() / fs::u8path(shipped),
                                   true))
        << shipped;
  openStartWindow(p());
  ASSERT_TRUE(h.dialogs().messages().empty()) << h.dialogs().last().text;

  store().show();
  setFlag(p(), flag::Form37, true);
  setLoad("南京项目", "组合机方案", 0, 0);
  setCombinedUnit(false);
  arrive(1);
  // The picture the snapshot took of the scheme, under its time stamp.
  const fs::path shots = h.driveD() / "Aridex-文档保存" / "方案截图" / "南京项目";
  fs::create_directories(shots);
  ASSERT_TRUE(
      platform::copyFile(fs::path(ARIDEX_BIN_DIR) / fs::u8path("资质证书.jpg"), shots / "20261216090503.jpg", true));
  store().Text6.setText("南京项目");
  store().Command1.press();
  ASSERT_TRUE(fs::exists(projectFile("南京项目")));
  ASSERT_TRUE(store().Image1.userClick());
  const fs::path pictures = h.driveD() / "Aridex-文档保存" / "标书图片";
  EXPECT_EQ(store().Combo1.text(), platform::utf8(pictures / "页眉图片.jpg"));
  EXPECT_EQ(store().Combo6.text(), platform::utf8(pictures / "封面图片.jpg"));
  store().Command17.press();
  ASSERT_TRUE(h.dialogs().messages().empty()) << h.dialogs().last().text;
  ASSERT_EQ(h.process().started.size(), 1u);

  testsupport::HeadlessProgram generator("Scrivex");
  generator.settings().values = h.settings().values;
  generator.settings().values["officeProgram"] = "";
  generator.program().form<scrivex::Form38>();
  ASSERT_FALSE(generator.dialogs().messages().empty());
  EXPECT_EQ(generator.dialogs().last().text, "文件导出完成");
  const scrivex::RunRecord& run = scrivex::lastRun(generator.program());
  ASSERT_TRUE(run.document);
  EXPECT_EQ(run.savedFile, platform::utf8(h.driveD() / "Aridex-文档保存" / "技术文件" / "南京项目.docx"));
  // The header and the cover carry the two sample pictures.
  const std::string header = *platform::readFile(pictures / "页眉图片.jpg");
  const std::string cover = *platform::readFile(pictures / "封面图片.jpg");
  int found = 0;
  for (const platform::docx::Picture& pic : run.document->pictures) found += (pic.bytes == header) + 2 * (pic.bytes == cover);
  EXPECT_EQ(found, 3);
}

}  // namespace
