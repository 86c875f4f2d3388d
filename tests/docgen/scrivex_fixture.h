#pragma once
// Fixture files for generator runs: the user-data workbook with a hand-over
// block and project workbooks of scheme sheets, written with the program's
// own spreadsheet layer; a small JPEG with a known size and density.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "docgen/Form38.h"
#include "forms/forms.h"
#include "platform/files.h"
#include "platform/pictures.h"
#include "platform/spreadsheet/package.h"
#include "platform/spreadsheet/xlsx.h"
#include "support/headless.h"

namespace scrivexfixture {

namespace fs = std::filesystem;
using platform::CellValue;

// An empty workbook file with the named worksheets.
inline void writeEmptyWorkbook(const fs::path& file, const std::vector<std::string>& sheets) {
  const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  platform::xlsx::Package p;
  std::string types = head + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                             "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                             "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                             "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
  std::string book = head + "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"" + rel + "\"><sheets>";
  std::string rels = head + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    types += "<Override PartName=\"/xl/worksheets/sheet" + n +
             ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    book += "<sheet name=\"" + sheets[i] + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
    rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
    p.set("xl/worksheets/sheet" + n + ".xml",
          head + "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData/></worksheet>");
  }
  p.set("[Content_Types].xml", types + "</Types>");
  p.set("_rels/.rels", head + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                              "<Relationship Id=\"rId1\" Type=\"" + rel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
  p.set("xl/workbook.xml", book + "</sheets></workbook>");
  p.set("xl/_rels/workbook.xml.rels", rels + "</Relationships>");
  fs::create_directories(file.parent_path());
  std::string error;
  ASSERT_TRUE(platform::writeFileAtomic(file, *platform::xlsx::writePackage(p), &error)) << error;
}

// One scheme sheet: its name and cells ("T5" -> value; numeric text becomes a number).
struct Scheme {
  std::string name;
  std::vector<std::pair<std::string, std::string>> cells;
  Scheme& set(const std::string& a, const std::string& v) {
    cells.emplace_back(a, v);
    return *this;
  }
};

// A scheme of a type with `rooms` room rows and the cells the project chapter reads.
inline Scheme scheme(const std::string& name, const std::string& type, int rooms) {
  Scheme s{name, {}};
  const bool ahu = type == "空调箱";
  const int req = ahu ? 24 : type == "低露点" ? 37 : 30;
  s.set("T4", std::to_string(rooms)).set("T5", type);
  s.set("O2", "夏季干球温度℃").set("O3", "夏季相对湿度%").set("O4", "冬季干球温度℃").set("O5", "冬季相对湿度%");
  s.set("P2", "34.6").set("P3", "68").set("P4", "-4.1").set("P5", "76");
  s.set(platform::cellAddress(req, 3), "房间湿度%").set(platform::cellAddress(req + 1, 2), "22");
  s.set(platform::cellAddress(req + 1, 3), "45");
  const int dims = ahu ? 4 : 5;
  for (int r = 1; r <= rooms; ++r) {
    const int row = req + r;
    s.set(platform::cellAddress(row, 1), name + "房间" + std::to_string(r));
    s.set(platform::cellAddress(row, dims), "10").set(platform::cellAddress(row, dims + 1), "8");
    s.set(platform::cellAddress(row, dims + 2), "3").set(platform::cellAddress(row, dims + 3), "240");
    s.set(platform::cellAddress(row, ahu ? 9 : 10), std::to_string(r + 1));
    s.set(platform::cellAddress(row, ahu ? 11 : 12), "10万级").set(platform::cellAddress(row, ahu ? 12 : 13), "300");
  }
  s.set("P7", std::to_string(rooms * 2)).set("T9", ahu ? "AHU-6000" : "ZCR-1200").set("V9", "1台");
  return s;
}

// Writes a project workbook of the schemes, in this order, through our layer.
inline void writeProject(const fs::path& file, const std::vector<Scheme>& schemes) {
  std::vector<std::string> names;
  for (const Scheme& s : schemes) names.push_back(s.name);
  writeEmptyWorkbook(file, names);
  platform::xlsx::Application app;
  auto opened = app.open(file);
  ASSERT_TRUE(opened) << opened.status.reason();
  for (std::size_t i = 0; i < schemes.size(); ++i) {
    platform::xlsx::Worksheet* ws = opened.workbook->worksheet(static_cast<int>(i) + 1);
    for (const auto& [a, v] : schemes[i].cells) ASSERT_TRUE(ws->range(a).setValue(v)) << a;
  }
  ASSERT_TRUE(opened.workbook->save());
}

struct Handoff {
  std::string projectPath;
  std::string projectName = "南京项目";
  std::string subtitle = "除湿系统技术方案";
  std::string company = "江苏除湿设备";     // 6 characters
  std::string representative = "王经理";   // 3 characters
  std::string headerText = "除湿技术文件";
  std::string headerPicture = "无";
  std::string coverPicture = "无";
  std::string phone = "025-12345678";
  std::vector<std::string> pictures;   // D20..
  std::vector<std::string> documents;  // E20..
};

inline const char* kPassword = "KWQPZM708193";

// The user-data workbook of the headless program, encrypted with the
// password setting, holding the hand-over block.
inline void writeUserData(testsupport::HeadlessProgram& h, const Handoff& d) {
  h.settings().values["workbookPassword"] = kPassword;
  const fs::path file = h.driveD() / "Aridex-文档保存" / "用户数据" / "用户数据.xlsx";
  writeEmptyWorkbook(file, {"sheet1", "sheet2"});
  platform::xlsx::Application app;
  auto opened = app.open(file);
  ASSERT_TRUE(opened);
  platform::xlsx::Worksheet* ws = opened.workbook->worksheet("sheet1");
  const std::pair<const char*, std::string> cells[] = {
      {"G4", d.projectPath}, {"G6", d.projectName}, {"G12", d.subtitle}, {"G13", d.company},
      {"G14", d.representative}, {"G15", d.headerText}, {"G16", d.headerPicture}, {"G17", d.coverPicture},
      {"G18", d.phone}};
  for (const auto& [a, v] : cells) ws->range(a).setValue(platform::CellValue::ofText(v));
  for (std::size_t i = 0; i < d.pictures.size(); ++i) ws->cells(20 + static_cast<int>(i), 4).setValue(d.pictures[i]);
  for (std::size_t i = 0; i < d.documents.size(); ++i) ws->cells(20 + static_cast<int>(i), 5).setValue(d.documents[i]);
  opened.workbook->setPassword(kPassword);
  ASSERT_TRUE(opened.workbook->save());
}

// A JPEG of w x h pixels; a density of 0 leaves the JFIF density at 1:1 (no unit).
inline std::string jpeg(int w, int h, int dpi) {
  auto pic = forms::makePicture(w, h, 0xFF3366CCu);
  std::string bytes = *platform::encodeJpeg(*pic);
  // libjpeg writes a JFIF APP0: units at offset 13, densities at 14 and 16.
  if (bytes.size() > 18 && bytes.compare(6, 4, "JFIF") == 0 && dpi > 0) {
    bytes[13] = 1;
    bytes[14] = static_cast<char>(dpi >> 8);
    bytes[15] = static_cast<char>(dpi & 0xFF);
    bytes[16] = static_cast<char>(dpi >> 8);
    bytes[17] = static_cast<char>(dpi & 0xFF);
  }
  return bytes;
}

// A headless Scrivex program whose runs skip the office rendering unless a
// test asks for it.
struct Generator {
  testsupport::HeadlessProgram h{"Scrivex"};
  fs::path project() const { return h.driveD() / "Aridex-文档保存" / "工程项目" / "南京项目.xlsx"; }
  fs::path output(const std::string& name = "南京项目") const {
    return h.driveD() / "Aridex-文档保存" / "技术文件" / (name + ".docx");
  }
  Generator() {
    h.settings().values["officeProgram"] = "";
    h.settings().values["CoverAddress"] = "南京市江宁区";  // 6 characters
  }
  // Runs the generator; returns the document it built (nullptr when none).
  platform::docx::Document start(const Handoff& d, bool* saved = nullptr) {
    writeUserData(h, d);
    h.program().form<scrivex::Form38>();
    const scrivex::RunRecord& r = scrivex::lastRun();
    if (saved) *saved = !r.savedFile.empty();
    return r.document ? *r.document : platform::docx::Document{};
  }
};

}  // namespace scrivexfixture
