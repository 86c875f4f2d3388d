// The user construction window against the encrypted user-data workbook:
// the list and layer rules, a library round trip across a restart, and the
// refused inputs and failures, each with its message and nothing stored.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "envelope/Form27.h"
#include "kit/WindowFlags.h"
#include "loads/Form18.h"
#include "platform/filelock.h"
#include "support/headless.h"
#include "support/xlsx_peer.h"
#include "workbooks/ConstructionWorkbook.h"
#include "workbooks/Form8.h"

namespace {

namespace fs = std::filesystem;
using aridex::Form18;
using aridex::Form27;

// Untouched workbook from the build folder. Tests copy it and write only to the copies, so every
// run starts from the same content.
fs::path templateFile() { return fs::path(ARIDEX_BIN_DIR) / "用户数据.xlsx"; }
// Where the program is expected to keep its own copy on the configured drive. The path is spelled
// out here so that tests can read the stored file without asking the program.
fs::path workingCopy(const fs::path& drive) { return drive / "Aridex-文档保存" / "用户数据" / "用户数据.xlsx"; }

// Points the program at the given drive and puts a fresh template in its folder. It has to run
// before the window opens. The working copy on the drive is left alone, which is what lets a
// second program on the same drive find what the first one saved.
void onDrive(testsupport::HeadlessProgram& h, const fs::path& drive) {
  h.settings().values["driveD"] = drive.string();
  fs::copy_file(templateFile(), h.programFolder() / "用户数据.xlsx", fs::copy_options::overwrite_existing);
}

// Binary mode keeps the bytes exact for the unchanged-file comparison. A file that cannot be
// opened yields an empty string, not an error.
std::string readAll(const fs::path& f) {
  std::ifstream in(f, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> peerLines(const fs::path& file) { return testsupport::xlsxPeerLines(file); }

// Lines of a that occur nowhere in b, in a's order. Repeats are not counted: a line found twice in
// a and once in b is dropped both times. A changed cell shows up in both directions, its old line
// in one result and its new line in the other.
std::vector<std::string> minus(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::vector<std::string> out;
  for (const auto& l : a)
    if (std::find(b.begin(), b.end(), l) == b.end()) out.push_back(l);
  return out;
}

// Opens the window as the building-load window's "用户围护" does.
Form27& open(testsupport::HeadlessProgram& h) {
  // A test that has already called onDrive keeps its own drive; calling it again here would switch
  // the setting back to the default one.
  if (!fs::exists(h.programFolder() / "用户数据.xlsx")) onDrive(h, h.driveD());
  Form18& load = h.program().form<Form18>();
  load.show();
  aridex::setFlag(h.program(), aridex::flag::Form18, true);
  load.Command17.press();
  return h.program().form<Form27>();
}

// The live calculation sheet held by Form8, not the stored file, so tests see what the window has
// written before any save.
workbooks::Sheet sheet(testsupport::HeadlessProgram& h) {
  return h.program().form<aridex::Form8>().OLE3.object().sheet(1);
}

// The texts of one layer in the order of the boxes Text2 to Text8. Both enterLayer and the
// refused-input table depend on this order.
struct LayerTexts {
  const char *name, *thickness, *density, *conductivity, *storage, *heat, *permeability;
};

// Fills layer slot k, counted from 1, and confirms it with Command6. The click comes first because
// it chooses the edited layer and loads that layer's stored values into the boxes, which would
// replace texts entered earlier.
void enterLayer(Form27& f, int k, const LayerTexts& l) {
  // A failed ASSERT leaves only this helper; the calling test runs on without the layer.
  ASSERT_TRUE(f.slotLabel(k).userClick());
  f.Text2.setText(l.name);
  f.Text3.setText(l.thickness);
  f.Text4.setText(l.density);
  f.Text5.setText(l.conductivity);
  f.Text6.setText(l.storage);
  f.Text7.setText(l.heat);
  f.Text8.setText(l.permeability);
  f.Command6.press();
}

const LayerTexts kMortar{"水泥砂浆", "20", "1800", "0.93", "11.37", "1.05", "0.00002100"};
const LayerTexts kBrick{"砖", "240", "1800", "0.81", "10.63", "1.05", "0.00001050"};
// The fractions in thickness and density reveal any rounding on the way to the store and back. The
// permeability is a word the window accepts in place of a number.
const LayerTexts kBarrier{"卷材", "12.4", "600.5", "0.17", "3.33", "1.47", "防水"};

TEST(Form27Window, SelectionHighlightAndLayouts) {
  testsupport::HeadlessProgram h;
  Form27& f = open(h);
  EXPECT_EQ(f.selectedRow(), 0);
  EXPECT_EQ(f.scaleHeightClient(), 5850);  // the design size shows the list alone
  // With no row selected the highlight is parked at 5655 or lower; choosing row 9 moves it up to
  // 2220.
  EXPECT_FALSE(f.Image1.top() < 5655);
  EXPECT_TRUE(f.rowLabel(9).userClick());
  EXPECT_EQ(f.Image1.top(), 2220);
  EXPECT_EQ(f.selectedRow(), 9);
  f.Command2.press();  // an empty slot: the editor with twelve empty layers
  EXPECT_EQ(f.layout(), Form27::Layout::EditorOpen);
  EXPECT_EQ(f.slotLabel(12).caption(), "12.无");
  EXPECT_LT(sheet(h).range("D2").number(), 1);
  EXPECT_TRUE(f.rowLabel(5).userClick());  // a row number keeps the editor
  EXPECT_EQ(f.layout(), Form27::Layout::EditorOpen);
  // Cell arrays count from 0 and rows from 1, so index 8 belongs to row 9.
  EXPECT_TRUE(f.Label129[8].userClick());  // a cell shows the list alone
  EXPECT_EQ(f.layout(), Form27::Layout::ListOnly);
  EXPECT_EQ(f.selectedRow(), 9);
  f.Command2.press();
  EXPECT_TRUE(f.slotLabel(7).userClick());
  EXPECT_EQ(f.layout(), Form27::Layout::LayerEditorOpen);
  EXPECT_EQ(f.editedLayer(), 7);
  EXPECT_EQ(f.Image2.left(), 5400);
  EXPECT_EQ(f.Image2.top(), 390);
  // The confirm button stays hidden after a slot is opened and appears once a box has changed to
  // something usable.
  EXPECT_FALSE(f.Command6.visible());
  f.Text4.setText("1800");
  EXPECT_TRUE(f.Command6.visible());
  // Setting a text raises a change only if it differs, so going through 5 makes the following 0 a
  // real change whatever the slot had loaded.
  f.Text3.setText("5");
  f.Text3.setText("0");  // a zero thickness hides it again
  EXPECT_FALSE(f.Command6.visible());
  enterLayer(f, 7, kMortar);
  EXPECT_EQ(f.slotLabel(7).caption(), "7.水泥砂浆");
  EXPECT_EQ(f.Text1.text(), "围护9");  // the default name carries the row number
}

TEST(Form27Window, KeyFiltersTakeDigitsPointAndBackspace) {
  testsupport::HeadlessProgram h;
  Form27& f = open(h);
  f.rowLabel(1).userClick();
  f.Command2.press();
  f.slotLabel(1).userClick();
  f.Text3.setText("");
  // typeText passes the key filter, which setText does not. The x and the a are dropped, leaving
  // 12.5.
  f.Text3.typeText("12x.5a");
  EXPECT_EQ(f.Text3.text(), "12.5");
  f.Text3.typeText("\b");
  EXPECT_EQ(f.Text3.text(), "12.");
  f.Text8.setText("");
  // The k is dropped and the backspace removes 防. Had 防 been refused, the backspace would have
  // taken 不 and left the box empty.
  f.Text8.typeText("不k防\b");
  EXPECT_EQ(f.Text8.text(), "不");
}

TEST(Form27Window, RefusedLayerInputsWriteNothing) {
  testsupport::HeadlessProgram h;
  Form27& f = open(h);
  f.rowLabel(2).userClick();
  f.Command2.press();
  struct Case {
    int box;
    const char* text;
    const char* message;
  };
  // Each case spoils one box, numbered like its control. Text that is no number and a zero get
  // different messages, and a zero counts as such in any spelling, as 0.0 and 0.00000000 show. Box
  // 8 takes certain words, but not 潮湿.
  const Case cases[] = {{3, "", "请输入正确的参数"},      {3, ".", "请输入正确的参数"},
                        {5, "1.2.3", "请输入正确的参数"}, {4, "0", "参数不可为零"},
                        {7, "0.0", "参数不可为零"},        {8, "0", "参数不可为零"},
                        {8, "0.00000000", "参数不可为零"}, {8, "潮湿", "请输入正确的参数"}};
  for (const Case& c : cases) {
    f.slotLabel(3).userClick();
    // All seven boxes get valid values again before one is spoiled, so the message can only come
    // from the box under test. Box n takes entry n - 2.
    for (int n = 2; n <= 8; ++n) {
      const LayerTexts& l = kMortar;
      const char* t[] = {l.name, l.thickness, l.density, l.conductivity, l.storage, l.heat, l.permeability};
      f.layerBox(n).setText(t[n - 2]);
    }
    f.layerBox(c.box).setText(c.text);
    // Emptied for each case, so that the count of one below covers this press alone.
    h.dialogs().clearLog();
    f.Command6.press();
    ASSERT_EQ(h.dialogs().messages().size(), 1u) << c.text;
    EXPECT_EQ(h.dialogs().last().text, c.message) << c.text;
    EXPECT_EQ(sheet(h).cells(19, 3).text(), "无") << c.text;
    EXPECT_EQ(f.slotLabel(3).caption(), "3.无");
  }
}

TEST(Form27Window, RefreshRefusesOtherSideConditionsThatAreNoNumbers) {
  testsupport::HeadlessProgram h;
  Form27& f = open(h);
  f.rowLabel(1).userClick();
  f.Command2.press();
  enterLayer(f, 1, kBrick);
  h.program().form<Form18>().Text75.setText("");
  // Taken before the press. The bad value is meant for L2, so an unchanged K2 shows that a refusal
  // does not leave the conditions half written.
  const std::string k2 = sheet(h).range("K2").text();
  f.Command7.press();
  EXPECT_EQ(h.dialogs().last().text, "请输入正确的参数");
  EXPECT_EQ(sheet(h).range("K2").text(), k2);
  EXPECT_EQ(sheet(h).range("L2").text(), "-5");
}

TEST(Form27Window, RefreshWritesConditionsAndReportsCondensation) {
  testsupport::HeadlessProgram h;
  Form27& f = open(h);
  f.rowLabel(1).userClick();
  f.Command2.press();
  enterLayer(f, 1, kMortar);
  enterLayer(f, 2, kBrick);
  enterLayer(f, 3, kMortar);
  Form18& load = h.program().form<Form18>();
  load.Text10.setText("35");
  load.Text74.setText("90");
  load.Text75.setText("-5");
  load.Text76.setText("80");
  f.Command7.press();
  EXPECT_EQ(sheet(h).range("J2").number(), 35);
  EXPECT_EQ(sheet(h).range("L2").number(), -5);
  EXPECT_FALSE(f.Image2.visible());
  // The expected layout is taken from the workbook's own result: if X9 or X16 differs from 0 the
  // check is shown, otherwise the editor stays. The test therefore holds for either outcome of the
  // calculation.
  const workbooks::CellValue x9 = sheet(h).range("X9").value();
  const workbooks::CellValue x16 = sheet(h).range("X16").value();
  const bool any = !(x9 == workbooks::CellValue::of(0)) || !(x16 == workbooks::CellValue::of(0));
  EXPECT_EQ(f.layout(), any ? Form27::Layout::CheckShown : Form27::Layout::EditorOpen);
  if (any) {
    EXPECT_EQ(f.Text10.text().rfind("此工况下，", 0), 0u) << f.Text10.text();
  }
}

TEST(Form27Window, LibraryRoundTripAcrossARestart) {
  testsupport::TempDir drive("form27-drive");
  std::vector<std::string> before;
  std::string slot1K, slot20K;
  {
    testsupport::HeadlessProgram first;
    onDrive(first, drive.path());
    Form27& f = open(first);
    // Read after open(), since onDrive only places the template in the program folder and the copy
    // on the drive comes from the program.
    before = peerLines(workingCopy(drive.path()));
    EXPECT_EQ(f.Label29[0].caption(), "无");
    f.rowLabel(1).userClick();
    f.Command2.press();
    enterLayer(f, 1, kMortar);
    enterLayer(f, 2, kBrick);
    enterLayer(f, 3, kBarrier);
    f.Text1.setText("外墙A");
    f.Combo1.setText("外墙");
    f.Command3.press();
    EXPECT_TRUE(first.dialogs().messages().empty());
    EXPECT_EQ(f.Label29[0].caption(), "外墙A");
    // The layers add up to 20 + 240 + 12.4 = 272.4, which the list shows without decimals.
    EXPECT_EQ(f.Label69[0].caption(), "272");
    slot1K = f.Label89[0].caption();
    EXPECT_EQ(f.Label169[0].caption(), "3");
    EXPECT_EQ(f.layout(), Form27::Layout::EditorOpen);

    f.Label49[19].userClick();  // row 20
    f.Command2.press();
    enterLayer(f, 1, kBrick);
    f.Text1.setText("=SUM(A1)");  // kept as a text
    f.Combo1.setText("屋面");
    f.Command3.press();
    EXPECT_EQ(f.Label29[19].caption(), "=SUM(A1)");
    slot20K = f.Label89[19].caption();
    EXPECT_TRUE(platform::FileLock(platform::lockFileOf(workingCopy(drive.path())), 0)
                    .held());  // nobody holds it after the save
  }
  // Read once the first program is gone, so only what reached the disk counts. Differences in
  // either direction may lie on sheet2 alone.
  const std::vector<std::string> after = peerLines(workingCopy(drive.path()));
  for (const std::string& l : minus(before, after)) EXPECT_EQ(l.rfind("sheet2!", 0), 0u) << l;
  for (const std::string& l : minus(after, before)) EXPECT_EQ(l.rfind("sheet2!", 0), 0u) << l;
  // The s: marks a string, so the cell holds the characters =SUM(A1) and no formula.
  EXPECT_NE(std::find(after.begin(), after.end(), "sheet2!O88 = s:=SUM(A1) fmt=General bold=0 fill=-"), after.end());
  EXPECT_NE(std::find(after.begin(), after.end(), "sheet2!D69 = s:防水 fmt=General bold=0 fill=-"), after.end());

  testsupport::HeadlessProgram second;
  onDrive(second, drive.path());
  Form27& f = open(second);
  EXPECT_EQ(f.Label29[0].caption(), "外墙A");
  EXPECT_EQ(f.Label49[0].caption(), "外墙");
  EXPECT_EQ(f.Label89[0].caption(), slot1K);
  EXPECT_EQ(f.Label29[19].caption(), "=SUM(A1)");
  EXPECT_EQ(f.Label29[1].caption(), "无");
  f.Label29[0].userClick();
  f.Command2.press();
  EXPECT_EQ(f.Text1.text(), "外墙A");
  EXPECT_EQ(f.slotLabel(3).caption(), "3.卷材");
  // The sum has to be 272.4 again. Had the store kept the rounded 272 of the list, this would
  // fail.
  EXPECT_EQ(sheet(second).range("D2").number() > 272, true);
  f.slotLabel(3).userClick();  // the thickness and density come back as stored
  EXPECT_EQ(f.Text3.text(), "12.4");
  EXPECT_EQ(f.Text4.text(), "600.5");
  EXPECT_EQ(f.Text8.text(), "防水");

  // Selecting row 20 decides what Command1 hands to Form18: Label89 goes to Text8, Label169 to
  // Text9 and Label149 to Text73.
  f.Label89[19].userClick();
  const std::string slot20H = f.Label149[19].caption();
  EXPECT_EQ(f.Label169[19].caption(), "3");
  f.Command1.press();
  Form18& load = second.program().form<Form18>();
  EXPECT_EQ(load.Text8.text(), slot20K);
  EXPECT_EQ(load.Text9.text(), "3");
  EXPECT_EQ(load.Text73.text(), slot20H);
  EXPECT_EQ(aridex::flagValue(second.program(), aridex::flag::Form27), 0);
  EXPECT_TRUE(second.process().started.empty());  // Form18 still open: the program runs on
}

TEST(Form27Window, RefusedSavesAndFailuresStoreNothing) {
  testsupport::TempDir drive("form27-fail");
  testsupport::HeadlessProgram h;
  onDrive(h, drive.path());
  Form27& f = open(h);
  const fs::path copy = workingCopy(drive.path());
  // Baseline for the byte comparison at the end, which covers all the refusals and failures in
  // between.
  const std::string bytes = readAll(copy);
  f.rowLabel(4).userClick();
  f.Command2.press();
  // A valid type is chosen first, so the refusal can only be about the missing layers.
  f.Combo1.setText("外墙");
  f.Command3.press();
  EXPECT_EQ(h.dialogs().last().text, "没有设置墙体");
  enterLayer(f, 1, kBrick);
  f.Combo1.setText("墙");
  f.Command3.press();
  EXPECT_EQ(h.dialogs().last().text, "请选择正确的围护类型");
  // Construction and type are now both valid, which leaves the lock as the only obstacle to the
  // next save.
  f.Combo1.setText("外墙");
  {
    // Another writer holds the lock: one message, the file unchanged.
    platform::FileLock other(platform::lockFileOf(copy));
    ASSERT_TRUE(other.held());
    h.dialogs().clearLog();
    f.Command3.press();
    ASSERT_EQ(h.dialogs().messages().size(), 1u);
    EXPECT_EQ(h.dialogs().last().text, "文件正被其他程序使用：" + copy.string());
    f.Command8.press();
    EXPECT_EQ(h.dialogs().last().text, "文件正被其他程序使用：" + copy.string());
  }
  // With another password the encrypted store no longer opens. Command9 must report that and leave
  // the list as it was.
  h.settings().values["workbookPassword"] = "other";
  h.dialogs().clearLog();
  const std::string name = f.Label29[3].caption();
  f.Command9.press();
  EXPECT_EQ(h.dialogs().last().text, "用户数据文件无法打开");
  EXPECT_EQ(f.Label29[3].caption(), name);
  f.Label29[0].userClick();
  f.Command2.press();  // the store cannot be read: the editor keeps its construction
  f.Command2.press();
  // The one message is still that of Command9; another attempt to open the store would have added
  // to it.
  EXPECT_EQ(h.dialogs().messages().size(), 1u);  // empty slot: the store is not opened
  EXPECT_EQ(readAll(copy), bytes);
}

}  // namespace
