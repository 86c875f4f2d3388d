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
#include "platform/spreadsheet/xlsx.h"
#include "platform/zip/package.h"
#include "support/headless.h"

namespace scrivexfixture {

namespace fs = std::filesystem;
using platform::CellValue;

// An empty workbook file with the named worksheets.
inline void writeEmptyWorkbook(const fs::path& file, const std::vector<std::string>& sheets) {
  const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  platform::zip::Package p;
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
  ASSERT_TRUE(platform::writeFileAtomic(file, *platform::zip::writePackage(p), &error)) << error;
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
  if (!ahu) s.set("W9", "1");  // the bare unit count of the dehumidifier sheets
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

// The user-data workbook of a program with these settings and drive D:,
// encrypted with the password setting, holding the hand-over block.
inline void writeUserData(testsupport::MapSettings& settings, const fs::path& driveD, const Handoff& d) {
  settings.values["workbookPassword"] = kPassword;
  const fs::path file = driveD / "Aridex-文档保存" / "用户数据" / "用户数据.xlsx";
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

// The user-data workbook of the headless program.
inline void writeUserData(testsupport::HeadlessProgram& h, const Handoff& d) {
  writeUserData(h.settings(), h.driveD(), d);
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
    const scrivex::RunRecord& r = lastRun();
    if (saved) *saved = !r.savedFile.empty();
    return r.document ? *r.document : platform::docx::Document{};
  }
  // What the program's last run left, and its exit status.
  const scrivex::RunRecord& lastRun() { return scrivex::lastRun(h.program()); }
  int exitCode() { return scrivex::exitCode(h.program()); }
};

}  // namespace scrivexfixture

namespace scrivexfixture {

// An instruction document as another program writes it: its own styles
// (one named as ours, one whose id clashes with ours), a numbered list, a
// chapter number "###" split across runs, a table, a picture, a chart the
// layer does not take over, a header with "###" and its own section.
// The parts every hand-made instruction document starts with: the content
// types (XML, relationships, JPEG, the main document) and the package's
// relationship to word/document.xml.
inline platform::zip::Package documentPackageSkeleton() {
  const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  platform::zip::Package p;
  p.set("[Content_Types].xml", head + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/><Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/>"
        "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
        "</Types>");
  p.set("_rels/.rels", head + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"" + rel + "/officeDocument\" Target=\"word/document.xml\"/></Relationships>");
  return p;
}

inline std::string instructionDocument(const std::string& title) {
  const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
  const std::string w = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  platform::zip::Package p = documentPackageSkeleton();
  p.set("word/_rels/document.xml.rels", head + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"" + rel + "/styles\" Target=\"styles.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"" + rel + "/numbering\" Target=\"numbering.xml\"/>"
        "<Relationship Id=\"rId5\" Type=\"" + rel + "/image\" Target=\"media/photo.jpeg\"/>"
        "<Relationship Id=\"rId6\" Type=\"" + rel + "/chart\" Target=\"charts/chart1.xml\"/>"
        "<Relationship Id=\"rId7\" Type=\"" + rel + "/hyperlink\" Target=\"https://example.com/\" TargetMode=\"External\"/>"
        "<Relationship Id=\"rId8\" Type=\"" + rel + "/header\" Target=\"header1.xml\"/></Relationships>");
  p.set("word/styles.xml", head + "<w:styles xmlns:w=\"" + w + "\">"
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"a\"><w:name w:val=\"Normal\"/><w:rPr><w:sz w:val=\"40\"/></w:rPr></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"1\"><w:name w:val=\"heading 1\"/><w:basedOn w:val=\"a\"/></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Heading2\"><w:name w:val=\"Custom Title\"/><w:basedOn w:val=\"a\"/>"
        "<w:pPr><w:numPr><w:numId w:val=\"1\"/></w:numPr></w:pPr></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"ListNumber\"><w:name w:val=\"List Number\"/><w:basedOn w:val=\"a\"/></w:style>"
        "</w:styles>");
  p.set("word/numbering.xml", head + "<w:numbering xmlns:w=\"" + w + "\"><w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\">"
        "<w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/></w:lvl></w:abstractNum>"
        "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num></w:numbering>");
  p.set("word/header1.xml", head + "<w:hdr xmlns:w=\"" + w + "\"><w:p><w:r><w:t>页眉###</w:t></w:r></w:p></w:hdr>");
  p.set("word/media/photo.jpeg", jpeg(64, 48, 96));
  const std::string drawing = [](const char* rid, const char* uri) {
    return std::string("<w:r><w:drawing><wp:inline><wp:extent cx=\"609600\" cy=\"457200\"/><wp:docPr id=\"1\" name=\"p\"/>"
                       "<a:graphic><a:graphicData uri=\"") + uri + "\"><pic:pic><pic:blipFill><a:blip r:embed=\"" + rid +
           "\"/></pic:blipFill></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>";
  }("rId5", "http://schemas.openxmlformats.org/drawingml/2006/picture");
  p.set("word/document.xml", head + "<w:document xmlns:w=\"" + w + "\" xmlns:r=\"" + rel + "\""
        " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
        " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
        " xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\""
        " xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\"><w:body>"
        "<w:p w14:paraId=\"1A2B3C4D\"><w:pPr><w:pStyle w:val=\"1\"/></w:pPr><w:r><w:t>第#</w:t></w:r><w:r><w:rPr><w:b/></w:rPr>"
        "<w:t>##章、" + title + "</w:t></w:r></w:p>"
        "<w:p><w:pPr><w:pStyle w:val=\"Heading2\"/></w:pPr><w:r><w:t>###.1、概述</w:t></w:r></w:p>"
        "<w:p><w:pPr><w:pStyle w:val=\"ListNumber\"/><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr>"
        "<w:r><w:t>检查电源</w:t></w:r></w:p>"
        "<w:p><w:bookmarkStart w:id=\"0\" w:name=\"mark\"/><w:hyperlink r:id=\"rId7\"><w:r><w:t>网站</w:t></w:r></w:hyperlink>"
        "<w:bookmarkEnd w:id=\"0\"/></w:p>"
        "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid><w:gridCol w:w=\"4000\"/></w:tblGrid>"
        "<w:tr><w:tc><w:p><w:r><w:t>见第###章</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
        "<w:p>" + drawing + "</w:p>"
        "<w:p><w:r><w:t>图表：</w:t></w:r><w:r><w:drawing><wp:inline><wp:extent cx=\"1\" cy=\"1\"/><wp:docPr id=\"2\" name=\"c\"/>"
        "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"><c:chart "
        "xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" r:id=\"rId6\"/></a:graphicData></a:graphic>"
        "</wp:inline></w:drawing></w:r></w:p>"
        "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId8\"/><w:pgSz w:w=\"12240\" w:h=\"15840\"/></w:sectPr>"
        "</w:body></w:document>");
  return *platform::zip::writePackage(p);
}

// An instruction document of one paragraph that holds `open`, repeated
// `depth` times, then `inner`, then `close` as often, beside the external
// link rId7. Its parts are stored, not deflated, so that no depth meets
// the reader's bound on the deflate ratio.
inline std::string nestedDocument(const std::string& open, const std::string& inner, const std::string& close,
                                  int depth) {
  const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  platform::zip::Package p = documentPackageSkeleton();
  p.set("word/_rels/document.xml.rels",
        head +
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId7\" Type=\"" +
            rel +
            "/hyperlink\" Target=\"https://example.com/\" TargetMode=\"External\"/>"
            "</Relationships>");
  std::string body = head +
                     "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" xmlns:r=\"" +
                     rel + "\"><w:body><w:p>";
  for (int i = 0; i < depth; ++i) body += open;
  body += inner;
  for (int i = 0; i < depth; ++i) body += close;
  p.set("word/document.xml", body + "</w:p><w:sectPr/></w:body></w:document>");
  return *platform::zip::writePackage(p, false);
}

// Hyperlinks nested `depth` deep, each naming rId7, around one run.
inline std::string nestedLinksDocument(int depth) {
  return nestedDocument("<w:hyperlink r:id=\"rId7\">", "<w:r><w:t>第###章链接</w:t></w:r>", "</w:hyperlink>", depth);
}

}  // namespace scrivexfixture
