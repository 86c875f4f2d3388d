// Document mode: the cover settings, the attachment lists, the pre-check
// and the hand-over block written into the user-data workbook before the
// document generator starts.
#include <gtest/gtest.h>

#include <optional>

#include "kit/WindowFlags.h"
#include "platform/filelock.h"
#include "platform/files.h"
#include "project_fixture.h"
#include "schemes/ProjectFiles.h"

namespace {

using namespace aridex;
namespace xl = platform::xlsx;
namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

class HandOver : public ProjectFixture {
 protected:
  // A saved project of two schemes in document mode.
  void SetUp() override {
    store().show();
    setFlag(p(), flag::Form37, true);
    addScheme(1, "一");
    addScheme(3, "二");
    store().Text6.setText("项目1");
    store().Command1.press();
    realUserData();
    ASSERT_TRUE(store().Image1.userClick());
    ASSERT_TRUE(h.dialogs().messages().empty()) << h.dialogs().last().text;
  }
  // A cell of the user-data file as it is stored now (opened afresh each
  // time: two saves can fall within one tick of the file clock).
  Value cell(int row, int col) {
    app_ = std::make_unique<xl::Application>();
    auto o = app_->open(userDataFile(), kTestPassword);
    EXPECT_TRUE(o) << o.status.reason();
    book_ = o.workbook;
    return book_ ? book_->worksheet("sheet1")->value(row, col) : Value();
  }
  std::unique_ptr<xl::Application> app_;
  xl::Workbook* book_ = nullptr;
  // Every message shown and the user-data file as stored: never the password.
  void expectNoPassword() {
    for (const auto& m : h.dialogs().messages()) EXPECT_EQ(m.text.find(kTestPassword), std::string::npos) << m.text;
    const auto bytes = platform::readFile(userDataFile());
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->find(kTestPassword), std::string::npos);
  }
};

TEST_F(HandOver, TheBlockCellByCellThenTheGeneratorStartsOnce) {
  Form37& f = store();
  const std::string header = touch("图片/页眉.jpg"), company1 = touch("图片/资质.jpg"), company2 = touch("图片/执照.jpg"),
                    company3 = touch("图片/证书.jpg"), doc1 = touch("文件/说明.docx"), doc2 = touch("文件/指导.docx");
  // Lists as an earlier hand-over left them: longer than the new ones.
  {
    platform::FileLock lock(platform::lockFileOf(userDataFile()));
    xl::Application app;
    auto o = app.open(userDataFile(), kTestPassword);
    ASSERT_TRUE(o);
    for (int r = 20; r <= 69; ++r) {
      ASSERT_TRUE(o.workbook->worksheet("sheet1")->cells(r, 4).setValue("旧图片"));
      ASSERT_TRUE(o.workbook->worksheet("sheet1")->cells(r, 5).setValue("旧文件"));
    }
    ASSERT_TRUE(o.workbook->save());
  }
  f.Combo1.setText(header);
  f.Combo6.setText("无");  // no cover picture: accepted
  f.Combo9.typeText("13800001111");
  f.Combo2.setText("副标题一");
  for (const std::string& s : {company1, company2, company3}) {
    h.dialogs().answerFile(s);
    f.Command11.press();
  }
  for (const std::string& s : {doc1, doc2}) {
    h.dialogs().answerFile(s);
    f.Command16.press();
  }
  h.dialogs().clearLog();
  f.Command17.press();
  ASSERT_TRUE(h.dialogs().messages().empty()) << h.dialogs().last().text;
  EXPECT_EQ(f.Text9.text(), "0");
  ASSERT_EQ(h.process().started, Strings{platform::utf8(h.programFolder() / "Scrivex")});

  const std::string project = platform::utf8(projectFile("项目1"));
  struct Expect {
    int row, col;
    Value value;
  };
  const std::vector<Expect> block = {
      {4, 7, Value::ofText(project)},          {6, 7, Value::ofText("项目1")},
      {12, 7, Value::ofText("副标题一")},      {13, 7, Value::ofText("选13-2")},
      {14, 7, Value::ofText("选14-2")},        {15, 7, Value::ofText("选15-2")},
      {16, 7, Value::ofText(header)},          {17, 7, Value::ofText("无")},
      {18, 7, Value::ofText("选18-213800001111")},
      {20, 4, Value::ofText(company1)},        {21, 4, Value::ofText(company2)},
      {22, 4, Value::ofText(company3)},        {20, 5, Value::ofText(doc1)},
      {21, 5, Value::ofText(doc2)}};
  for (const Expect& e : block) EXPECT_EQ(cell(e.row, e.col), e.value) << platform::cellAddress(e.row, e.col);
  for (int r = 23; r <= 69; ++r) EXPECT_TRUE(cell(r, 4).isEmpty()) << "D" << r;
  for (int r = 22; r <= 69; ++r) EXPECT_TRUE(cell(r, 5).isEmpty()) << "E" << r;
  // The stored choices and lists are not the hand-over's.
  EXPECT_EQ(cell(13, 2), Value::ofText("选13-2"));
  EXPECT_TRUE(cell(20, 2).isEmpty());
  expectNoPassword();
}

TEST_F(HandOver, ThePreCheckStopsAtTheFirstMissingFile) {
  Form37& f = store();
  const std::string doc1 = touch("文件/一.docx"), doc3 = touch("文件/三.docx");
  const std::string missing = platform::utf8(h.driveD() / "文件" / "二.docx");
  f.Combo1.setText("无");
  f.Combo6.setText("无");
  for (const std::string& s : {doc1, missing, doc3}) {
    h.dialogs().answerFile(s);
    f.Command16.press();
  }
  const auto before = platform::readFile(userDataFile());
  f.Command17.press();
  EXPECT_EQ(h.dialogs().texts(), Strings{"技术文件技术指导说明-第2行-" + missing + "-路径错误"});
  EXPECT_EQ(f.List3.listIndex(), 1);
  EXPECT_EQ(f.Text9.text(), "1");
  EXPECT_TRUE(h.process().started.empty());
  EXPECT_EQ(platform::readFile(userDataFile()), before);

  // A missing header picture turns its box red.
  f.List3.setListIndex(1);
  f.Command15.press();
  f.Combo1.setText(platform::utf8(h.driveD() / "无此图.jpg"));
  h.dialogs().clearLog();
  f.Command17.press();
  EXPECT_EQ(h.dialogs().texts(), Strings{"页眉图片路径错误"});
  EXPECT_EQ(f.Combo1.foreColor(), forms::kColorRed);
  // Mended, the next one passes.
  f.Combo1.setText("无");
  EXPECT_EQ(f.Combo1.foreColor(), forms::kColorWindowText);
  f.Command17.press();
  EXPECT_EQ(h.process().started.size(), 1u);
  EXPECT_EQ(f.Text9.text(), "0");

  // The project file deleted after the save.
  fs::remove(projectFile("项目1"));
  h.dialogs().clearLog();
  f.Command17.press();
  EXPECT_EQ(h.dialogs().texts(), Strings{"工程路径错误"});
  EXPECT_EQ(f.Text5.foreColor(), forms::kColorRed);
  EXPECT_EQ(h.process().started.size(), 1u);
  expectNoPassword();
}

TEST_F(HandOver, AHeldUserDataWorkbookIsReportedAndNothingStarts) {
  Form37& f = store();
  f.Combo1.setText("无");
  f.Combo6.setText("无");
  const auto before = platform::readFile(userDataFile());
  {
    platform::FileLock lock(platform::lockFileOf(userDataFile()));
    ASSERT_TRUE(lock.held());
    f.Command17.press();
  }
  EXPECT_EQ(h.dialogs().texts(), Strings{"文件正被其他程序使用：" + platform::utf8(userDataFile())});
  EXPECT_TRUE(h.process().started.empty());
  EXPECT_EQ(platform::readFile(userDataFile()), before);
  // A generator that cannot start says so.
  h.process().startSucceeds = false;
  h.dialogs().clearLog();
  f.Command17.press();
  EXPECT_EQ(h.dialogs().texts(), Strings{"无法启动程序：" + platform::utf8(h.programFolder() / "Scrivex")});
  expectNoPassword();
}

TEST_F(HandOver, CoverChoicesAndLists) {
  Form37& f = store();
  EXPECT_FALSE(f.Combo7.visible());
  f.Command10.press();
  EXPECT_EQ(f.Command10.caption(), "退出修改");
  EXPECT_TRUE(f.Combo7.visible());
  EXPECT_EQ(f.Frame2.height(), 2625);
  EXPECT_FALSE(f.Command17.enabled());
  EXPECT_EQ(f.height(), 8895);
  // A picture item takes "无" or a text with ".jpg"; others are refused.
  f.Combo7.setText("封面图片");
  EXPECT_TRUE(f.Command8.enabled());
  f.Combo8.setText("3");
  for (const char* refused : {"a.JPG", "b.png"}) {
    h.dialogs().clearLog();
    f.Text8.setText(refused);
    f.Command18.press();
    EXPECT_EQ(h.dialogs().texts(), Strings{"请选择正确的图片路径，格式“JPEG”"});
    EXPECT_EQ(cell(17, 4), Value::ofText("选17-4"));
  }
  f.Text8.setText("c.jpg.bak");
  f.Command18.press();
  EXPECT_EQ(cell(17, 4), Value::ofText("c.jpg.bak"));
  EXPECT_EQ(f.Combo6.list(2), "c.jpg.bak");
  EXPECT_EQ(f.Combo6.text(), "c.jpg.bak");
  // The phone: choice 3 is D18.
  f.Combo7.setText("联系电话");
  EXPECT_FALSE(f.Command8.enabled());
  f.Text8.setText("025-1234");
  f.Command18.press();
  EXPECT_EQ(cell(18, 4), Value::ofText("025-1234"));
  f.Command10.press();
  EXPECT_TRUE(f.Command17.enabled());
  EXPECT_EQ(f.height(), 8925);

  // A cancelled dialog adds nothing; 50 entries at most.
  f.Command11.press();
  EXPECT_EQ(f.List2.listCount(), 0);
  for (int i = 0; i < 50; ++i) {
    h.dialogs().answerFile("p" + std::to_string(i) + ".jpg");
    f.Command11.press();
  }
  h.dialogs().clearLog();
  f.Command11.press();
  EXPECT_EQ(h.dialogs().texts(), Strings{"最多添加50个"});
  EXPECT_EQ(f.List2.listCount(), 50);
  f.Command13.press();
  EXPECT_EQ(cell(69, 2), Value::ofText("p49.jpg"));
  // Cleared and loaded back: entries added meanwhile stay in front.
  f.Command20.press();
  EXPECT_EQ(f.Command20.caption(), "加载图片");
  EXPECT_EQ(f.List2.listCount(), 0);
  h.dialogs().answerFile("new.jpg");
  f.Command11.press();
  f.Command20.press();
  EXPECT_EQ(f.List2.listCount(), 51);
  EXPECT_EQ(f.List2.list(0), "new.jpg");
  EXPECT_EQ(f.Command20.caption(), "清空图片");
  // Storing a shorter list empties the rows after it.
  f.List2.clear();
  h.dialogs().answerFile("only.jpg");
  f.Command11.press();
  f.Command13.press();
  EXPECT_EQ(cell(20, 2), Value::ofText("only.jpg"));
  EXPECT_TRUE(cell(21, 2).isEmpty());
  expectNoPassword();
}

// A generator still running holds its lock: the block stays for it.
TEST_F(HandOver, OneGeneratorAtATime) {
  Form37& f = store();
  f.Combo1.setText("无");
  f.Combo6.setText("无");
  const fs::path lock = h.driveD() / "Aridex-文档保存" / "临时文件" / "Scrivex.lock";
  fs::create_directories(lock.parent_path());
  std::optional<platform::FileLock> run(std::in_place, lock, platform::FileLock::kTryOnly);
  ASSERT_TRUE(run->held());
  const auto before = platform::readFile(userDataFile());
  f.Command17.press();
  EXPECT_EQ(h.dialogs().texts(), Strings{"正在生成文件，请稍候"});
  EXPECT_TRUE(h.process().started.empty());
  EXPECT_EQ(platform::readFile(userDataFile()), before);
  run.reset();  // the run ended
  f.Command17.press();
  EXPECT_EQ(h.process().started.size(), 1u);
}

// "清除项目" in document mode leaves nothing to hand over.
TEST_F(HandOver, AClearedProjectCannotBeHandedOver) {
  store().Command9.press();
  EXPECT_FALSE(store().Command17.enabled());
  EXPECT_TRUE(store().Command1.enabled());
}

}  // namespace
