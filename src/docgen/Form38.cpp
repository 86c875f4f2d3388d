#include "docgen/Form38.h"

#include <ctime>
#include <optional>

#include "docgen/SchemeSheet.h"
#include "forms/layout.h"
#include "forms/messages.h"
#include "forms/text.h"
#include "platform/document/pagination.h"
#include "platform/files.h"
#include "platform/localtime.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "platform/workingcopy.h"
#include "platform/zip/package.h"

namespace scrivex {

namespace docx = platform::docx;
namespace xl = platform::xlsx;
using docx::Align;

namespace {

// What the program keeps of its runs when the window has gone.
struct RunResult {
  int exitCode = 1;
  RunRecord last;
};
RunResult& runResult(forms::Program& p) { return p.kept<RunResult>(); }

constexpr const char* kNone = "无";
// The hand-over passes at most 50 schemes (the summing sheet's rows), and
// the project window refuses more with the same message
// (forms::msg::tooManySchemes).
constexpr int kMaxSchemes = 50;

}  // namespace

int exitCode(forms::Program& p) { return runResult(p).exitCode; }
const RunRecord& lastRun(forms::Program& p) { return runResult(p).last; }

CoverLayout coverLayout(const std::string& company, const std::string& representative, const std::string& address) {
  CoverLayout c;
  long l = static_cast<long>(std::max(forms::charCount(company), forms::charCount(representative)));
  if (l < 8) l = 8;
  if (l < static_cast<long>(forms::charCount(address))) l = static_cast<long>(forms::charCount(address));
  c.width = l;
  c.indent = l <= 9 ? 3 : l <= 13 ? 2 : l <= 17 ? 1 : 0;
  return c;
}

namespace {

// The last component of a path, whichever separator it uses.
std::string fileNameOf(const std::string& path) {
  const std::size_t sep = path.find_last_of("/\\");
  return sep == std::string::npos ? path : path.substr(sep + 1);
}

std::string lowerAscii(std::string s) {
  for (char& ch : s)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return s;
}

}  // namespace

std::string pictureCaption(const std::string& path) {
  const std::string name = fileNameOf(path);
  std::size_t cut = lowerAscii(name).find(".jpg");
  if (cut == std::string::npos) cut = name.rfind('.');
  return cut == std::string::npos || cut == 0 ? name : name.substr(0, cut);
}

void defineDocumentStyles(docx::Document& doc) {
  auto style = [](const char* id, const char* name, const char* alias, bool headingFont, double size, bool bold,
                  double kern, Align align, bool keep, int outline, const char* based) {
    docx::Style s;
    s.id = id;
    s.name = name;
    s.alias = alias;
    s.latinHeadingFont = headingFont;
    s.size = size;
    s.bold = bold;
    s.kerning = kern;
    s.align = align;
    s.keep = keep;
    s.outlineLevel = outline;
    s.basedOn = based;
    s.next = "Normal";
    return s;
  };
  doc.styles = {
      style("Normal", "Normal", "正文", false, 12, false, 1, Align::Left, false, 0, ""),
      style("Heading1", "heading 1", "标题 1", false, 16, true, 22, Align::Center, true, 1, "Normal"),
      style("Heading2", "heading 2", "标题 2", true, 15, false, 1, Align::Left, true, 2, "Normal"),
      style("Heading3", "heading 3", "标题 3", true, 14, false, 1, Align::Left, true, 2, "Normal"),
      style("Heading4", "heading 4", "标题 4", true, 12, false, 1, Align::Left, true, 2, "Normal"),
  };
}

Form38::Form38(forms::Program& p) : Form(p, "Form38") {
  // Aridex's calculator window has the name Form38 too: this window's
  // layout file carries the program's name.
  forms::applyLayout(*this, forms::layoutFile("Scrivex.Form38"), "data/layouts/Scrivex.Form38.txt");
  Command1.onClick = [this] { Command1_Click(); };
  Command2.onClick = [this] { Command2_Click(); };
  Command3.onClick = [this] { Command3_Click(); };
  Command4.onClick = [this] { Command4_Click(); };
  Command5.onClick = [this] { Command5_Click(); };
  Command6.onClick = [this] { Command6_Click(); };
  Text11.setText(p.settings().value("CoverAddress"));
}

Form38::~Form38() = default;

void Form38::fail(const std::string& message) {
  if (!failed_) status("文件未能导出");
  if (!failed_ && !message.empty()) program().msgBox(message);
  failed_ = true;
}

void Form38::status(const std::string& text) {
  Label7.setCaption(text);
  // The desktop draws it before the step goes on.
  program().doEvents();
}

void Form38::Form_QueryUnload(int& cancel, int unloadMode) {
  // The run ends the program itself; a close asked meanwhile waits for it.
  if (running_ && unloadMode == forms::kClosedByUser) cancel = 1;
}

void Form38::Form_Load() {
  runResult(program()) = RunResult{};
  const auto& settings = program().settings();
  // Nothing is made or written where the drive setting does not lead.
  if (const std::string problem = platform::driveProblem(settings); !problem.empty()) {
    fail(problem);
    unload();
    return;
  }
  // The working folder exists before anything is copied into it.
  std::string error;
  platform::ensureFolder(settings, platform::kTemporaryFolder, &error);
  // One run at a time: a lock beside the working copies.
  runLock_.emplace(platform::nativePath(settings, platform::kGeneratorRunLock), platform::FileLock::kTryOnly);
  if (runLock_->busy()) {
    runLock_.reset();
    fail(forms::msg::generatingDocument);
    unload();
    return;
  }
  const auto data = platform::nativePath(settings, platform::kUserDataWorkbook);
  if (!platform::fileExists(data)) {
    fail(forms::msg::cannotOpenFile + platform::utf8(data));
    unload();
    return;
  }
  // The window shows the run from the reading of the hand-over to the
  // closing message.
  running_ = true;
  setWindowState(forms::kWindowNormal);
  show();
  Command2.press();
  running_ = false;
  // The chain unloads the window; a run stopped early unloads it here.
  if (program().isLoaded<Form38>()) unload();
}

void Form38::Form_Unload(int&) {
  if (sheetApp_) sheetApp_->quit();
  runResult(program()).last = RunRecord{doc_, savedFile_, summing_};
  // The run is over: the next one may start.
  runLock_.reset();
  program().endProcess();
}

// ---------------------------------------------------------------------------
// 调取数据, 章数判定

void Form38::Command2_Click() {
  status("正在读取交接数据");
  List1.clear();
  List2.clear();
  const auto& settings = program().settings();
  const auto path = platform::nativePath(settings, platform::kUserDataWorkbook);
  {
    xl::Application app;
    auto opened = app.open(path, xl::workbookPassword(settings));
    xl::Status st;
    xl::Worksheet* ws = opened ? opened.workbook->worksheet("sheet1", st) : nullptr;
    if (!ws) {
      fail(forms::msg::cannotOpenFile + platform::utf8(path));
      return;
    }
    forms::TextBox* boxes[] = {&Text2, &Text3, &Text4, &Text5, &Text6, &Text7, &Text8, &Text9, &Text10};
    const char* cells[] = {"G4", "G6", "G12", "G13", "G14", "G15", "G16", "G17", "G18"};
    for (int i = 0; i < 9; ++i) boxes[i]->setText(ws->range(cells[i]).text());
    for (int r = 20; r <= 69; ++r) {
      const std::string d = ws->cells(r, 4).text();
      if (!d.empty()) List1.addItem(d);
      const std::string e = ws->cells(r, 5).text();
      if (!e.empty()) List2.addItem(e);
    }
    // A block that could not be read whole gives no document.
    if (const std::string problem = opened.workbook->readFailure(platform::utf8(path)); !problem.empty()) {
      fail(problem);
      return;
    }
    app.quit();
  }
  // The project name becomes the document's file name.
  if (const char* why = platform::nameRefusal(Text3.text(), false)) {
    fail(why);
    return;
  }
  Command3.press();
}

void Form38::Command3_Click() {
  if (List1.listCount() >= 1) {
    Text12.setText("1");
    Text13.setText("2");
  } else {
    Text12.setText("0");
    Text13.setText("1");
  }
  Text14.setText(std::to_string(List2.listCount()));
  Command1.press();
}

// ---------------------------------------------------------------------------
// 生成文件: the frame

void Form38::Command1_Click() {
  status("正在生成封面和目录");
  doc_ = std::make_shared<docx::Document>();
  doc_->pageNumberStart = 0;
  defineDocumentStyles(*doc_);
  writer_ = std::make_unique<docx::Writer>(*doc_);
  if (Text8.text() != kNone || Text7.text() != kNone) writeHeader();
  writeCover();
  writeTableOfContentsPage();
  writeFooter();
  if (forms::val(Text12.text()) == 1) writeCompanyChapter();
  Command4.press();
  if (!failed_) Command5.press();
  if (!failed_) {
    writer_->removeTrailingPageBreak();
    // No figure or model code of a table wraps inside itself.
    doc_->fitColumnsToWords();
    updateTableOfContents();
    saveDocument();
  }
  unload();
}

void Form38::writeHeader() {
  docx::Paragraph p;
  p.align = Align::Left;
  if (Text8.text() != kNone) {
    const int pic = loadPicture(Text8.text());
    if (pic >= 0) p.runs.push_back(doc_->pictureRun(pic));
  }
  if (Text7.text() != kNone) p.runs.push_back(docx::Run{docx::Run::Kind::Text, Text7.text(), {"宋体", 12, false, false}});
  doc_->header = {p};
}

void Form38::writeCover() {
  docx::Writer& w = *writer_;
  w.setFont("宋体");
  w.setFontSize(18);
  w.setBold(true);
  w.setAlignment(Align::Center);
  w.typeText("\r\r");
  w.typeText(Text3.text() + "\r");
  if (Text4.text() != kNone) w.typeText(Text4.text() + "\r");
  w.typeParagraph();
  std::optional<std::size_t> pictureAt;  // its paragraph in the body
  if (Text9.text() != kNone) {
    const int pic = loadPicture(Text9.text());
    if (pic >= 0) {
      w.insertPicture(pic);
      pictureAt = doc_->body.size() - 1;
    }
  }
  w.typeText("\r\r");

  w.setFontSize(15);
  w.setBold(false);
  w.setAlignment(Align::Left);
  const CoverLayout c = coverLayout(Text5.text(), Text6.text(), Text11.text());
  w.setLeftIndent(docx::twipsFromCm(c.indent));
  auto line = [&](const char* label, const std::string& value, long blanks, bool end) {
    w.typeText(label);
    w.setUnderline(true);
    w.typeText(value + forms::space(2 * blanks) + (end ? "\r" : ""));
    w.setUnderline(false);
  };
  auto len = [](const std::string& s) { return static_cast<long>(forms::charCount(s)); };
  line("公司名称：", Text5.text(), c.width - len(Text5.text()), true);
  line("业务代表：", Text6.text(), c.width - len(Text6.text()), true);
  line("电    话：", Text10.text(), c.width - 7, true);
  line("地    址：", Text11.text(), c.width - len(Text11.text()), true);
  const std::tm tm = platform::localTime(program().clock().now());
  const std::string date = forms::format(tm.tm_year + 1900, "0") + "年" + forms::format(tm.tm_mon + 1, "00") + "月" +
                           forms::format(tm.tm_mday, "00") + "日";
  line("日    期：", date, c.width - 8, false);
  w.typeParagraph();
  w.setLeftIndent(0);
  w.setAlignment(Align::Center);
  w.insertPageBreak();
  // The cover is one page: the picture takes at most the room that the
  // title lines and the five lines under it leave.
  if (pictureAt) doc_->fitOnOnePage(0, doc_->body.size() - 2, *pictureAt);
}

void Form38::writeTableOfContentsPage() {
  docx::Writer& w = *writer_;
  w.typeText("目录\r");
  w.setAlignment(Align::Left);
  w.insertTableOfContents(1, 4);
  w.insertPageBreak();
}

void Form38::writeFooter() {
  docx::Paragraph p;
  p.align = Align::Right;
  docx::Run field;
  field.kind = docx::Run::Kind::Field;
  field.text = "PAGE  \\* Arabic ";
  field.format.size = 11;
  p.runs.push_back(field);
  doc_->footer = {p};
  // The cover is page 0 and carries no number: the first page has a blank
  // footer of its own (and the header of the others); the contents page
  // shows 1.
  doc_->firstPageFooter.emplace();
}

void Form38::heading(const std::string& text, const char* style, double size) {
  docx::Writer& w = *writer_;
  w.setFontSize(size);
  w.typeText(text);
  w.applyStyle(style);
  w.typeParagraph();
}

void Form38::writeCompanyChapter() {
  docx::Writer& w = *writer_;
  w.setFont("宋体");
  w.setBold(true);
  w.setAlignment(Align::Center);
  heading("第1章、公司资质及材料证明", "Heading1", 15);
  w.applyStyle("Normal");
  w.setAlignment(Align::Left);
  w.setFontSize(14);
  for (int i = 0; i < List1.listCount(); ++i) {
    const std::string path = List1.list(i);
    Text15.setText(pictureCaption(path));
    heading("1." + std::to_string(i + 1) + "、" + Text15.text(), "Heading2", 14);
    w.applyStyle("Normal");
    const int pic = loadPicture(path);
    if (pic >= 0) w.insertPicture(pic);
    w.insertPageBreak();
  }
}

int Form38::loadPicture(const std::string& path, const std::string& named) {
  std::string error;
  auto pic = docx::readPicture(platform::nativePath(program().settings(), path), &error);
  if (!pic) {
    // The document goes on without the picture; the closing message names it.
    skipped_.push_back(named.empty() ? path : named);
    return -1;
  }
  return doc_->addPicture(std::move(*pic));
}

// ---------------------------------------------------------------------------
// 导入工程1: the project chapter

std::string Form38::cell(const char* address) {
  return currentSheet_ ? currentSheet_->range(address).text() : std::string();
}

// The unit count of the current low-dew-point sheet, by the rule its total
// power T23 and cooling capacity T22 were computed with (W9 as a number).
double Form38::lowDewPointUnits() { return forms::val(cell("W9")); }

void Form38::Command4_Click() {
  status("正在写入工程及方案参数");
  docx::Writer& w = *writer_;
  const std::string n = Text13.text();
  w.setBold(true);
  w.setAlignment(Align::Center);
  heading("第" + n + "章、工程及方案参数", "Heading1", 15);
  w.setAlignment(Align::Left);
  w.setBold(false);
  heading(n + ".1、设计参数及数据统计", "Heading2", 14);
  heading(n + ".1.1、室外环境计算参数", "Heading3", 12);
  w.applyStyle("Normal");
  w.setFontSize(10);
  w.insertTable(4, 2);

  sheetApp_ = std::make_unique<xl::Application>();
  const auto path = platform::nativePath(program().settings(), Text2.text());
  auto opened = sheetApp_->open(path);
  if (!opened) {
    fail(forms::msg::cannotOpenFile + platform::utf8(path));
    return;
  }
  openBook_ = opened.workbook;
  // A project of more schemes than the hand-over passes is refused before
  // any of its sheets is read.
  if (openBook_->count() > kMaxSchemes) {
    fail(forms::msg::tooManySchemes);
    return;
  }
  fillSummingSheet();
  writeOutdoorTable();
  w.typeParagraph();
  writeRoomTable();
  writeEquipmentTables();
  finishProjectChapter();
}

void Form38::fillSummingSheet() {
  summing_.clear();
  const int s = openBook_->count();
  for (int i = 1; i <= s; ++i) {
    currentSheet_ = openBook_->worksheet(i);
    auto value = [&](const char* a) { return currentSheet_->range(a).value(); };
    summing_.setRooms(i, value("T4"));
    switch (schemeKind(cell("T5"))) {
      case SchemeKind::AirHandler:
        summing_.setSteam(i, xl::Value::of(0));
        summing_.setPower(i, value("T15"));
        summing_.setCooling(i, value("T14"));
        break;
      case SchemeKind::Combined:
        summing_.setSteam(i, value("G21"));
        summing_.setPower(i, value("T19"));
        summing_.setCooling(i, value("T18"));
        break;
      case SchemeKind::LowDewPoint:
        summing_.setSteam(i, xl::Value::of((forms::val(cell("H28")) + forms::val(cell("I28"))) * lowDewPointUnits()));
        summing_.setPower(i, value("T23"));
        summing_.setCooling(i, value("T22"));
        break;
      case SchemeKind::None:
        break;
    }
  }
  Text16.setText(forms::fullText(summing_.totalRooms()));
}

void Form38::writeOutdoorTable() {
  docx::Table* t = doc_->table(1);
  currentSheet_ = openBook_->worksheet(1);
  const char* labels[] = {"O2", "O3", "O4", "O5"};
  const char* values[] = {"P2", "P3", "P4", "P5"};
  for (int r = 0; r < 4; ++r) t->appendText(r + 1, 1, cell(labels[r]));
  for (int r = 0; r < 4; ++r) t->appendText(r + 1, 2, cell(values[r]));
}

void Form38::writeRoomTable() {
  docx::Writer& w = *writer_;
  const std::string n = Text13.text();
  heading(n + ".1.2、房间参数统计", "Heading3", 12);
  w.applyStyle("Normal");
  w.setFontSize(10);
  w.setAlignment(Align::Center);
  w.setLeftIndent(docx::twipsFromCm(-2));

  // Each worksheet gets as many rows as it has rooms, at least one and at
  // most the ten room rows of a scheme sheet.
  const int s = openBook_->count();
  std::vector<int> rowsOf(static_cast<std::size_t>(s) + 1, 1);
  int total = 0;
  for (int j = 1; j <= s; ++j) {
    const double a = static_cast<double>(forms::roundHalfEven(forms::val(summing_.rooms(j).toText())));
    rowsOf[static_cast<std::size_t>(j)] = a < 1 ? 1 : a > kMaxRooms ? kMaxRooms : static_cast<int>(a);
    total += rowsOf[static_cast<std::size_t>(j)];
  }
  docx::Table& t = w.insertTable(2 + total, 11);
  t.widths.clear();
  for (int pt : {50, 95, 35, 35, 35, 45, 45, 65, 35, 55, 45}) t.widths.push_back(docx::twipsFromPoints(pt));
  t.centreAll();
  t.headerRows = 2;
  const char* headers[] = {"工程", "区域", "长m", "宽m", "高m", "体积m3", "温度℃", "相对湿度%", "人数", "净化等级", "排风量m3/h"};
  for (int c = 1; c <= 11; ++c) {
    t.appendText(1, c, headers[c - 1]);
    if (c != 8) t.mergeDown(c, 1, 2);
  }
  t.appendText(2, 8, "露点温度℃");

  int top = 3;
  for (int j = 1; j <= s; ++j) {
    currentSheet_ = openBook_->worksheet(j);
    rowCounter_ = j;
    const int rows = rowsOf[static_cast<std::size_t>(j)];
    t.mergeDown(1, top, top + rows - 1);
    t.appendText(top, 1, currentSheet_->name());
    const int rooms = std::min(rows, static_cast<int>(forms::val(summing_.rooms(j).toText())));
    for (int r = 1; r <= rooms; ++r) {
      // T5 is read again for every room.
      const RoomLayout* l = roomLayout(schemeKind(cell("T5")));
      if (!l) continue;
      auto at = [&](int row, int col) { return currentSheet_->cells(row, col).text(); };
      const int row = l->requirementRow + r, req = l->requirementRow;
      const std::string texts[] = {
          at(row, 1), at(row, l->lengthColumn), at(row, l->lengthColumn + 1), at(row, l->lengthColumn + 2),
          at(row, l->lengthColumn + 3), at(req + 1, 2), at(req + 1, 3) + humidityUnit(at(req, 3)),
          at(row, l->personsColumn), at(row, l->cleanColumn), at(row, l->exhaustColumn)};
      // The volume as the load window shows it.
      for (int c = 0; c < 10; ++c) t.appendText(top + r - 1, c + 2, c == 4 ? volumeText(texts[c]) : texts[c]);
    }
    top += rows;
  }
  w.typeParagraph();
  w.setLeftIndent(0);
}

void Form38::writeEquipmentTables() {
  docx::Writer& w = *writer_;
  const std::string n = Text13.text();
  w.setAlignment(Align::Left);
  heading(n + ".1.3、设备性能参数汇总表", "Heading3", 12);
  w.applyStyle("Normal");
  w.setLeftIndent(docx::twipsFromCm(-2));
  w.setFontSize(9);

  const int s = openBook_->count();
  {
    docx::Table& air = w.insertTable(s + 1, 11);
    air.widths.clear();
    for (int pt : {50, 35, 30, 110, 30, 45, 55, 45, 45, 30, 65}) air.widths.push_back(docx::twipsFromPoints(pt));
    air.centreAll();
    air.headerRows = 1;
    const char* headers[] = {"工程", "体积m3/", "人数", "设备型号", "设备数量", "新风量\rm3/h", "转轮风量\rm3/h",
                             "送风量\r m3/h", "设备形式", "换气次数", "转轮尺寸\r mm"};
    for (int c = 1; c <= 11; ++c) air.appendText(1, c, headers[c - 1]);
  }
  const int airIndex = doc_->tableCount();
  w.typeParagraph();
  w.setLeftIndent(docx::twipsFromCm(-2));
  {
    docx::Table& energy = w.insertTable(s + 2, 12);
    energy.widths.clear();
    for (int pt : {50, 45, 50, 55, 55, 55, 45, 35, 35, 35, 35, 45}) energy.widths.push_back(docx::twipsFromPoints(pt));
    energy.centreAll();
    energy.headerRows = 1;
    const char* headers[] = {"工程", "制冷量kw", "再生温度\r℃", "再生功率kw", "风机功率kw", "蒸汽用量kg/h",
                             "后加热kw", "加热形式", "蒸汽表压", "除湿余量", "制冷余量", "总功率kw"};
    for (int c = 1; c <= 12; ++c) energy.appendText(1, c, headers[c - 1]);
  }
  docx::Table* air = doc_->table(airIndex);
  docx::Table* energy = doc_->table(airIndex + 1);

  auto sum = [&](std::initializer_list<const char*> cells, double times = 1) {
    double x = 0;
    for (const char* c : cells) x += forms::val(cell(c));
    return forms::fullText(x * times);
  };
  auto heating = [&](const char* pCell, const char* eCell, bool twoLines, std::string& form, std::string& pressure) {
    const std::string p = cell(pCell);
    const double e = currentSheet_->range(eCell).value().toNumber();
    if (p == kNone && e != 0) {
      form = "电", pressure = "-";
    } else if (p != kNone && e == 0) {
      form = "蒸汽", pressure = p + "MPa";
    } else if (p == kNone) {
      form = "-", pressure = "-";  // neither heating
    } else {
      form = twoLines ? "电+\r蒸汽" : "电+蒸汽", pressure = p + "MPa";
    }
  };
  for (int i = 1; i <= s; ++i) {
    currentSheet_ = openBook_->worksheet(i);
    rowCounter_ = i;
    air->appendText(i + 1, 1, currentSheet_->name());
    energy->appendText(i + 1, 1, currentSheet_->name());
    std::vector<std::string> a, e;
    std::string form, pressure;
    switch (schemeKind(cell("T5"))) {
      case SchemeKind::AirHandler:
        a = {cell("H35"), cell("P7"), cell("T9"), cell("V9"), cell("T11"), "-", cell("T13"), cell("T5"), cell("T10"), "-"};
        e = {cell("T14"), "-", "-", cell("D15"), "-", cell("C15"), "电", "-", "-", cell("T16") + "%", cell("T15")};
        break;
      case SchemeKind::Combined:
        heating("T20", "H21", false, form, pressure);
        a = {cell("I41"), cell("P7"), cell("T9"), cell("V9"), cell("T15"), cell("E23"), cell("T17"), cell("T5"),
             cell("T14"), cell("T10")};
        e = {cell("T18"), cell("T13"), cell("H21"), sum({"E21", "F21"}), cell("G21"), cell("I21"), form, pressure,
             cell("T21") + "%", cell("T22") + "%", cell("T19")};
        break;
      case SchemeKind::LowDewPoint: {
        heating("T24", "J28", true, form, pressure);
        a = {cell("I48"), cell("P7"), cell("T9"), cell("V9"), cell("T19"), cell("D30") + "\r" + cell("H30"),
             cell("T21"), cell("T5"), cell("T18"), cell("T10") + "\r" + cell("T14")};
        // Row 28 holds one unit's figures; like the cooling capacity and
        // the total power, the row gives the whole scheme's.
        const double units = lowDewPointUnits();
        e = {cell("T22"), cell("T13") + "\r" + cell("T17"), sum({"J28", "K28"}, units), sum({"E28", "F28", "G28"}, units),
             sum({"H28", "I28"}, units), sum({"L28"}, units), form, pressure, cell("T25") + "%", cell("T26") + "%",
             cell("T23")};
        break;
      }
      case SchemeKind::None:
        break;
    }
    if (!a.empty()) a[0] = volumeText(a[0]);  // the total volume as the load window shows it
    for (std::size_t c = 0; c < a.size(); ++c) air->appendText(i + 1, static_cast<int>(c) + 2, a[c]);
    for (std::size_t c = 0; c < e.size(); ++c) energy->appendText(i + 1, static_cast<int>(c) + 2, e[c]);
  }
  const int totals = s + 2;
  energy->appendText(totals, 1, "合计");
  energy->appendText(totals, 2, forms::fullText(summing_.totalCooling()));
  energy->appendText(totals, 6, forms::fullText(summing_.totalSteam()));
  energy->appendText(totals, 12, forms::fullText(summing_.totalPower()));
  for (int c : {3, 4, 5, 7, 8, 9, 10, 11}) energy->appendText(totals, c, "-");
}

void Form38::finishProjectChapter() {
  docx::Writer& w = *writer_;
  w.insertPageBreak();
  w.setLeftIndent(0);
  w.setFontSize(14);
  w.setAlignment(Align::Left);
  heading(Text13.text() + ".2、工程方案详细参数", "Heading2", 14);
  w.setFontSize(12);
  rowCounter_ = 1;
  Command6.press();
  // A sheet of the project that proved damaged as it was read, or a formula
  // whose value could not be read, gives empty cells: the tables would show
  // blanks for figures, so no document is made from it.
  if (openBook_)
    if (const std::string problem =
            openBook_->readFailure(platform::utf8(platform::nativePath(program().settings(), Text2.text())));
        !problem.empty())
      fail(problem);
  openBook_ = nullptr;
  currentSheet_ = nullptr;
  if (sheetApp_) sheetApp_->quit();
  sheetApp_.reset();
}

// ---------------------------------------------------------------------------
// 复制文本: one chapter per instruction document

void Form38::Command5_Click() {
  const auto& settings = program().settings();
  const int m = List2.listCount();
  if (m > 0) status("正在插入技术指导说明");
  // Chapters are numbered on from the project chapter over the documents
  // written, so a skipped entry leaves no gap.
  int written = 0;
  for (int k = 1; k <= m; ++k) {
    const std::string path = List2.list(k - 1);
    const std::string name = fileNameOf(path);
    const bool docx = name.size() > 5 && lowerAscii(name).ends_with(".docx");
    const auto source = platform::nativePath(settings, path);
    if (!docx || !platform::fileExists(source)) {
      skipped_.push_back(path);
      continue;
    }
    Text15.setText(name.substr(0, name.size() - 5));
    // Judged before it is read: a file larger than any package the layers
    // read is left out and named.
    std::string error;
    auto bytes = platform::readFile(source, &error, platform::zip::kMaxPackageFile);
    if (!bytes) {
      skipped_.push_back(path);
      continue;
    }
    // The working copy beside the others, copied a piece at a time; ours is
    // never changed or saved.
    const auto copy =
        platform::nativePath(settings, std::string(platform::kTemporaryFolder) + "\\" + Text15.text() + ".docx");
    platform::copyFile(source, copy, true, &error, platform::zip::kMaxPackageFile);
    const std::string chapter = forms::fullText(forms::val(Text13.text()) + written + 1);
    std::vector<int> leftOut;
    if (!doc_->appendDocument(*bytes, "###", chapter, &error, &leftOut)) {
      skipped_.push_back(path);
      continue;
    }
    // The chapter goes on without its graphics that cannot be shown; the
    // closing message names each.
    for (int n : leftOut) skipped_.push_back(path + " 中的第" + std::to_string(n) + "张图");
    ++written;
    writer_->typeParagraph();
    writer_->insertPageBreak();
  }
}

// ---------------------------------------------------------------------------
// Table of contents and save

void Form38::updateTableOfContents() {
  status("正在计算目录页码");
  doc_->refreshTableOfContents();
  const auto& settings = program().settings();
  docx::RenderTools tools;
  tools.office = settings.value("officeProgram", "soffice");
  tools.pdfText = settings.value("pdfTextProgram", "pdftotext");
  // What the office program says goes to the log beside the working
  // copies, not to the terminal Scrivex was started from.
  tools.log = platform::nativePath(settings, platform::kGeneratorLog);
  std::string error;
  // Without the office program the entries keep no numbers and the field
  // asks the word processor to update them on open.
  if (auto pages = docx::measureHeadingPages(*doc_, tools, program().process(), &error))
    doc_->refreshTableOfContents(*pages);
}

void Form38::saveDocument() {
  status("正在保存文件");
  const auto& settings = program().settings();
  std::string error;
  if (!platform::ensureFolder(settings, platform::kTechnicalDocumentFolder, &error)) {
    fail(forms::msg::saveFailed + error);
    return;
  }
  auto target =
      platform::nativePath(settings, std::string(platform::kTechnicalDocumentFolder) + "\\" + Text3.text() + ".docx");
  if (platform::fileExists(target)) {
    program().msgBox("文件已存在，请重命名");
    CommonDialog1.fileName.clear();
    CommonDialog1.initDir = platform::utf8(target.parent_path());
    CommonDialog1.filter = "Word文档 (*.docx)|*.docx";
    if (!CommonDialog1.showSave() || CommonDialog1.fileName.empty()) {
      // Nothing is saved where the user asked; the document is kept as a
      // working copy so that it is not lost.
      std::string message = "文件未保存";
      const std::string stamp = platform::timeStamp(program().clock().now());
      const auto keep = platform::nativePath(
          settings, std::string(platform::kTemporaryFolder) + "\\" + Text3.text() + "-" + stamp + ".docx");
      if (platform::ensureFolder(settings, platform::kTemporaryFolder) && doc_->save(keep))
        message += "，副本已存于：" + platform::utf8(keep);
      fail(message);
      return;
    }
    target = CommonDialog1.fileName;
    if (target.extension() != ".docx") target += ".docx";
  }
  if (!doc_->save(target, &error)) {
    fail(forms::msg::saveFailed + error);
    return;
  }
  savedFile_ = platform::utf8(target);
  runResult(program()).exitCode = 0;
  status("文件已保存：" + savedFile_);
  program().process().startDetached("xdg-open", {savedFile_});
  std::string done = "文件导出完成";
  if (!skipped_.empty()) {
    // Pictures and instruction documents that could not be read are named.
    done += "\r\n以下文件未能插入：";
    for (std::size_t i = 0; i < skipped_.size(); ++i) done += (i ? "、" : "") + skipped_[i];
  }
  program().msgBox(done, forms::kOkOnly | forms::kSystemModal);
}

}  // namespace scrivex
