// The scheme snapshot chain: export, panel layout and copy maps, the
// capture a second later, the picture saved two seconds later, the project
// window shown and the snapshot back to idle.
#include <gtest/gtest.h>

#include <ctime>

#include "loads/Form12.h"
#include "platform/files.h"
#include "platform/pictures.h"
#include "schemes/Form35.h"
#include "schemes/Form37.h"
#include "selection/SelectionWindow.h"
#include "shell/Form1.h"
#include "snapshot_fixture.h"

namespace {

using namespace aridex;

// The combined unit's state points A..K: airflow, dry bulb, relative
// humidity, moisture content, enthalpy (the same names on both sides).
const std::vector<std::vector<std::string>> kUnitStates = {
    {"Text9", "Text53", "Text20", "Text31", "Text42"},   {"Text10", "Text54", "Text21", "Text32", "Text43"},
    {"Text11", "Text55", "Text22", "Text33", "Text44"},  {"Text12", "Text56", "Text23", "Text34", "Text45"},
    {"Text13", "Text57", "Text24", "Text35", "Text46"},  {"Text14", "Text58", "Text25", "Text36", "Text47"},
    {"Text15", "Text59", "Text26", "Text37", "Text48"},  {"Text16", "Text60", "Text27", "Text38", "Text49"},
    {"Text17", "Text61", "Text86", "Text89", "Text110"}, {"Text18", "Text62", "Text87", "Text90", "Text111"},
    {"Text19", "Text63", "Text88", "Text107", "Text112"}};

class Chain : public SnapshotFixture {
 protected:
  void SetUp() override {
    // 2026-12-16 09:05:03 local time.
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = 16;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 3;
    t.tm_isdst = -1;
    h.clock().setWallClock(std::chrono::system_clock::from_time_t(std::mktime(&t)));
  }
  std::vector<std::string> unitNames() {
    std::vector<std::string> names{"Text1", "Text2", "Text3", "Text4", "Text5", "Text6", "Text7", "Text8",
                                   "Text83", "Text100", "Text129"};
    for (const auto& column : kUnitStates) names.insert(names.end(), column.begin(), column.end());
    return names;
  }
  void exportCombinedUnit(bool bypass) {
    Form13& unit = p().form<Form13>();
    fill(unit, unitNames(), "U:");
    controlOf(unit, "Label8", 36).setVisible(bypass);
    unit.show();
    setFlag(p(), flag::Form13, true);
    exportSchemeSnapshot(p(), unit, flag::Form13, 1);
  }
  std::filesystem::path picture(const std::string& project = "项目1") {
    return h.driveD() / "Aridex-文档保存" / "方案截图" / project / "20261216090503.jpg";
  }
};

TEST_F(Chain, CombinedUnitPanelThenCaptureSaveAndHandOver) {
  exportCombinedUnit(true);
  Form34& snap = p().form<Form34>();
  EXPECT_TRUE(snap.visible());
  EXPECT_EQ(snap.Text164.text(), "20261216090503");
  EXPECT_TRUE(snap.Picture1.visible());
  EXPECT_FALSE(snap.Picture2.visible());
  EXPECT_FALSE(snap.Picture3.visible());
  // The window encloses the panel with the title row centred beneath it.
  EXPECT_EQ(snap.width(), 11760);
  EXPECT_EQ(snap.height(), 7695 + 255);
  EXPECT_EQ(snap.Label1.top(), 7695);
  EXPECT_EQ(snap.Label1.left(), 11760 / 2.0 - 4935 / 2.0);
  for (const std::string& name : unitNames()) EXPECT_EQ(snap.panelText(name), "U:" + name) << name;
  for (int i = 36; i <= 38; ++i) EXPECT_TRUE(snap.panelControl("Label8", i)->visible());
  for (int i = 1; i <= 8; ++i) EXPECT_TRUE(snap.panelControl("Label8", i)->visible());
  // The selection window handed over.
  EXPECT_FALSE(p().form<Form13>().visible());
  EXPECT_EQ(flagValue(p(), flag::Form13), 0);
  EXPECT_EQ(flagValue(p(), flag::Form37), 1);
  EXPECT_FALSE(p().form<Form1>().Label2.visible());

  // A second later the picture of the panel window is taken.
  Form35& capture = p().form<Form35>();
  EXPECT_FALSE(capture.visible());
  h.clock().advance(999);
  EXPECT_FALSE(capture.Image1.picture());
  h.clock().advance(1);
  ASSERT_TRUE(capture.Image1.picture());
  EXPECT_EQ(capture.Image1.picture()->width, 784);
  EXPECT_EQ(capture.Image1.picture()->height, 530);
  EXPECT_FALSE(platform::fileExists(picture()));
  EXPECT_EQ(snap.Text163.text(), "1");

  // Two seconds after the press: a real JPEG where the project's pictures
  // belong, the panel hidden, the project window shown and the snapshot idle.
  h.clock().advance(1000);
  ASSERT_TRUE(platform::fileExists(picture()));
  const auto bytes = platform::readFile(picture());
  ASSERT_TRUE(bytes);
  EXPECT_EQ(platform::detectPictureFormat(*bytes), platform::PictureFormat::Jpeg);
  const auto decoded = platform::decodePicture(*bytes);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width, 784);
  EXPECT_EQ(decoded->height, 530);
  EXPECT_FALSE(snap.visible());
  EXPECT_TRUE(p().form<Form37>().visible());
  EXPECT_EQ(snap.Text163.text(), "0");
  EXPECT_TRUE(h.dialogs().messages().empty());

  // A second export in the same second replaces the picture.
  exportCombinedUnit(false);
  for (int i = 36; i <= 38; ++i) EXPECT_FALSE(snap.panelControl("Label8", i)->visible());
  for (const char* name : {"Text83", "Text100", "Text129"}) EXPECT_FALSE(snap.panelControl(name)->visible());
  h.clock().advance(2000);
  EXPECT_TRUE(platform::fileExists(picture()));
  EXPECT_EQ(snap.Text163.text(), "0");
}

TEST_F(Chain, LowDewPointAndAirHandlingUnitCopyMaps) {
  fillLowDewPoint();
  Form15& ldp = p().form<Form15>();
  exportSchemeSnapshot(p(), ldp, flag::Form15, 2);
  Form34& snap = p().form<Form34>();
  EXPECT_TRUE(snap.Picture2.visible());
  EXPECT_EQ(snap.width(), 14230);
  EXPECT_EQ(snap.height(), 7095 + 255);
  const std::pair<const char*, const char*> components[] = {
      {"Text28", "Text1"}, {"Text29", "Text2"}, {"Text30", "Text3"}, {"Text39", "Text4"},
      {"Text40", "Text5"}, {"Text41", "Text6"}, {"Text50", "Text7"}, {"Text51", "Text8"},
      {"Text52", "Text9"}, {"Text64", "Text10"}, {"Text65", "Text11"}};
  for (const auto& [panel, source] : components) EXPECT_EQ(snap.panelText(panel), std::string("L:") + source);
  // Points A..P: airflow Text66.., dry bulb, humidity, moisture, enthalpy;
  // the sources run Text12.., Text28.., Text44.., Text60.., Text76...
  const std::vector<std::vector<int>> panelBoxes = {
      {66, 82, 141, 156, 124},  {67, 84, 142, 157, 125},  {68, 85, 143, 106, 126},  {69, 91, 144, 108, 127},
      {70, 92, 145, 109, 128},  {71, 93, 146, 113, 130},  {72, 94, 147, 114, 131},  {73, 95, 148, 115, 132},
      {74, 96, 149, 116, 133},  {75, 97, 150, 117, 134},  {76, 98, 151, 118, 135},  {77, 99, 152, 119, 136},
      {78, 101, 153, 120, 137}, {79, 102, 154, 121, 138}, {80, 103, 155, 122, 139}, {81, 104, 105, 123, 140}};
  for (int point = 0; point < 16; ++point)
    for (int q = 0; q < 5; ++q)
      EXPECT_EQ(snap.panelText("Text" + std::to_string(panelBoxes[point][q])),
                "L:Text" + std::to_string(12 + point + 16 * q))
          << "point " << point + 1 << " quantity " << q;
  // Q: Text158..162 <- Text129, Text133..136.
  const std::pair<int, int> q[] = {{158, 129}, {159, 133}, {160, 134}, {161, 135}, {162, 136}};
  for (const auto& [panel, source] : q)
    EXPECT_EQ(snap.panelText("Text" + std::to_string(panel)), "L:Text" + std::to_string(source));
  h.clock().advance(2000);

  Form23& ahu = p().form<Form23>();
  std::vector<std::string> labels{"Label2", "Label3", "Label4"};
  for (int i = 9; i <= 28; ++i) labels.push_back("Label" + std::to_string(i));
  for (int i = 30; i <= 34; ++i) labels.push_back("Label" + std::to_string(i));
  fill(ahu, labels, "A:");
  exportSchemeSnapshot(p(), ahu, flag::Form23, 3);
  EXPECT_TRUE(snap.Picture3.visible());
  EXPECT_FALSE(snap.Picture2.visible());
  EXPECT_EQ(snap.height(), 5190 + 255);
  EXPECT_EQ(snap.panelText("Label4"), "A:Label2");
  EXPECT_EQ(snap.panelText("Label5"), "A:Label3");
  EXPECT_EQ(snap.panelText("Label6"), "A:Label4");
  for (int i = 9; i <= 28; ++i)
    EXPECT_EQ(snap.panelText("Label" + std::to_string(i)), "A:Label" + std::to_string(i));
  for (int i = 30; i <= 34; ++i)
    EXPECT_EQ(snap.panelText("Label" + std::to_string(i)), "A:Label" + std::to_string(i));
}

TEST_F(Chain, IllegalProjectNameWritesNothing) {
  for (const char* name : {"../x", "a/b", "a:b", ""}) {
    p().form<Form12>().Text42.setText(name);
    Form13& unit = p().form<Form13>();
    unit.show();
    setFlag(p(), flag::Form13, true);
    h.dialogs().clearLog();
    exportSchemeSnapshot(p(), unit, flag::Form13, 1);
    ASSERT_EQ(h.dialogs().texts(), std::vector<std::string>{"名称含有非法字符，请重新命名"}) << name;
    EXPECT_TRUE(unit.visible());
    EXPECT_EQ(flagValue(p(), flag::Form13), 1);
    EXPECT_FALSE(p().isLoaded<Form34>() && p().form<Form34>().visible());
    h.clock().advance(3000);
    EXPECT_FALSE(std::filesystem::exists(h.driveD() / "Aridex-文档保存" / "方案截图" / "a"));
    EXPECT_FALSE(std::filesystem::exists(h.driveD() / "Aridex-文档保存" / "x"));
  }
}

// A name that turns illegal between the export and the save: the save
// refuses and the chain still hands over, without a picture.
TEST_F(Chain, SaveChecksTheNameAgain) {
  exportCombinedUnit(false);
  p().form<Form12>().Text42.setText("..");
  h.clock().advance(2000);
  EXPECT_EQ(h.dialogs().texts(), std::vector<std::string>{"名称含有非法字符，请重新命名"});
  EXPECT_FALSE(p().form<Form35>().lastSaveSucceeded());
  EXPECT_TRUE(p().form<Form37>().visible());
}

}  // namespace
