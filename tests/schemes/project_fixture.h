#pragma once
// A headless program whose load window, selection windows and room table
// hold a finished scheme, and helpers that hand it to the project window.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "loads/Form12.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "platform/spreadsheet/xlsx.h"
#include "schemes/Form37.h"
#include "snapshot_fixture.h"
#include "workbooks/Form8.h"

namespace platform {
inline void PrintTo(const CellValue& v, std::ostream* os) {
  static const char* const kinds[] = {"empty", "number", "text", "error"};
  *os << kinds[static_cast<int>(v.type)] << ":" << v.toText();
}
}  // namespace platform

class ProjectFixture : public SnapshotFixture {
 protected:
  using Value = platform::xlsx::Value;

  aridex::Form37& store() { return p().form<aridex::Form37>(); }
  aridex::Form12& load() { return p().form<aridex::Form12>(); }

  // A source box's number: unique per window and box.
  static std::string sourceNumber(int base, int n) { return forms::fullText(base + n + 0.5); }

  // The load window of a scheme: method 0 manual, 1 handbook, 2 traditional.
  void setLoad(const std::string& project, const std::string& scheme, int method, int rooms) {
    aridex::Form12& f = load();
    f.Text42.setText(project);
    f.Text53.setText(scheme);
    f.Text3.setText("22");
    f.Combo2.setText("露点温度℃");
    f.Text4.setText("-20");
    f.Text13.setText("34.5");
    f.Text14.setText("65");
    f.Text15.setText("-5.5");
    f.Text16.setText("45");
    f.Text84.setText("房间1");
    f.Text43.setText("350.5");
    f.Text70.setText("12.3");
    f.Text67.setText("2400");
    f.Text68.setText("2600");
    f.Text50.setText("10");
    f.Text76.setText("15");
    f.Combo1.setText("0.4");
    f.Check7.setValue(1);
    f.Text91.setText(std::to_string(method));
    f.Text92.setText(method == 1 ? std::to_string(rooms) : "0");
    f.Text93.setText(method == 2 ? std::to_string(rooms) : "0");
    if (method == 1 || method == 2) fillRooms(method == 1 ? 4 : 1, rooms);
  }
  // Rooms of a room table: every cell of the row a distinct number, the
  // name and the activity texts.
  void fillRooms(int sheet, int rooms) {
    workbooks::CalculationWorkbook& wb = p().form<aridex::Form8>().OLE4.object();
    const int nameCol = sheet == 4 ? 107 : 95, activityCol = sheet == 4 ? 15 : 11;
    for (int k = 1; k <= rooms; ++k) {
      for (int c = 1; c <= 110; ++c) wb.setValue(sheet, k + 2, c, Value::of(k * 1000 + c));
      wb.setValue(sheet, k + 2, nameCol, Value::ofText("洁净室" + std::to_string(k)));
      wb.setValue(sheet, k + 2, activityCol, Value::ofText(k == 1 ? "静坐(剧场)" : "站立"));
    }
  }
  workbooks::CalculationWorkbook& rooms() { return p().form<aridex::Form8>().OLE4.object(); }

  std::vector<std::string> combinedUnitBoxes() {
    std::vector<std::string> n;
    for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 82, 83, 93, 99, 131, 86, 87, 88, 89, 90, 107, 110, 111, 112})
      n.push_back("Text" + std::to_string(i));
    for (int i = 9; i <= 63; ++i) n.push_back("Text" + std::to_string(i));
    return n;
  }
  void fillNumbers(forms::Form& f, const std::vector<std::string>& names, int base) {
    for (const std::string& name : names) setTextOf(f, name, sourceNumber(base, std::stoi(name.substr(name.find_first_of("0123456789")))));
  }
  void setCombinedUnit(bool bypass) {
    aridex::Form13& f = p().form<aridex::Form13>();
    fillNumbers(f, combinedUnitBoxes(), 0);
    controlOf(f, "Text83").setVisible(bypass);
  }
  void setLowDewPoint(int row, double depth, double units) {
    aridex::Form15& f = p().form<aridex::Form15>();
    std::vector<std::string> names;
    for (int i = 1; i <= 91; ++i) names.push_back("Text" + std::to_string(i));
    for (int i = 129; i <= 136; ++i) names.push_back("Text" + std::to_string(i));
    fillNumbers(f, names, 2000);
    for (int item = 12; item <= 86; ++item) setTextOf(f, "Label51", "c" + std::to_string(item), item);
    for (int i = 0; i < 5; ++i) setTextOf(f, "Label51", "270/90", 17 + i);
    selectCandidateRow(row, depth, units);
  }
  void setAirHandlingUnit() {
    aridex::Form23& f = p().form<aridex::Form23>();
    std::vector<std::string> names;
    for (int i : {2, 3, 4, 30, 31, 32, 33, 34}) names.push_back("Label" + std::to_string(i));
    for (int i = 9; i <= 28; ++i) names.push_back("Label" + std::to_string(i));
    fillNumbers(f, names, 3000);
  }

  // The scheme arrives as the snapshot hands it over: type, stamp, press.
  void arrive(int type, const std::string& stamp = "20261216090503") {
    aridex::Form34& snap = p().form<aridex::Form34>();
    snap.Text164.setText(stamp);
    snap.Text163.setText("0");
    snap.Text163.setText(std::to_string(type));
    store().Command5.press();
  }
  // A scheme of the type with a fresh name, manual load.
  void addScheme(int type, const std::string& name, const std::string& project = "项目1") {
    setLoad(project, name, 0, 0);
    arrive(type);
  }

  // A real user-data working copy, encrypted with the test's password,
  // with stored cover choices in rows 12 to 18.
  static constexpr const char* kTestPassword = "Prüf-密钥-4711";
  std::filesystem::path userDataFile() { return h.driveD() / "Aridex-文档保存" / "用户数据" / "用户数据.xlsx"; }
  void realUserData() {
    platform::IniSettings ini;
    ASSERT_TRUE(ini.merge(std::filesystem::path(ARIDEX_SOURCE_DIR) / "data/Aridex.ini"));
    h.settings().values["workbookPassword"] = kTestPassword;
    platform::xlsx::Application app;
    auto o = app.open(std::filesystem::path(ARIDEX_BIN_DIR) / std::filesystem::u8path("用户数据.xlsx"),
                      platform::xlsx::workbookPassword(ini));
    ASSERT_TRUE(o) << o.status.reason();
    platform::xlsx::Worksheet& ws = *o.workbook->worksheet("sheet1");
    for (int r = 12; r <= 18; ++r)
      for (int c = 2; c <= 6; ++c) ASSERT_TRUE(ws.cells(r, c).setValue("选" + std::to_string(r) + "-" + std::to_string(c)));
    o.workbook->setPassword(kTestPassword);
    std::filesystem::create_directories(userDataFile().parent_path());
    ASSERT_TRUE(o.workbook->saveAs(userDataFile()));
  }
  // A file with some content.
  std::string touch(const std::string& relative) {
    std::filesystem::path f = h.driveD() / std::filesystem::u8path(relative);
    std::filesystem::create_directories(f.parent_path());
    std::ofstream(f) << "x";
    return platform::utf8(f);
  }

  std::filesystem::path native(const std::string& drivePath) { return platform::nativePath(p().settings(), drivePath); }
  std::filesystem::path projectFile(const std::string& name) {
    return h.driveD() / "Aridex-文档保存" / "工程项目" / std::filesystem::u8path(name + ".xlsx");
  }
  std::vector<std::string> sheetNames(const std::filesystem::path& file) {
    platform::xlsx::Application app;
    auto o = app.open(file);
    std::vector<std::string> out;
    if (!o) return {"(" + o.status.reason() + ")"};
    for (int i = 1; i <= o.workbook->count(); ++i) out.push_back(o.workbook->worksheet(i)->name());
    return out;
  }
  std::vector<std::string> items(const forms::ListBox& l) {
    std::vector<std::string> out;
    for (int i = 0; i < l.listCount(); ++i) out.push_back(l.list(i));
    return out;
  }
  std::vector<std::string> stateBoxes() {
    aridex::Form37& f = store();
    return {f.Text1.text(), f.Text2.text(), f.Text3.text(), f.Text4.text()};
  }
};
