#include "schemes/Form37.h"

#include <algorithm>

#include "forms/layout.h"
#include "forms/messages.h"
#include "kit/FolderTree.h"
#include "kit/ShellPictures.h"
#include "kit/WindowDirectory.h"
#include "kit/WindowFlags.h"
#include "loads/EmptyRoomTables.h"
#include "loads/Form12.h"
#include "loads/Form14.h"
#include "loads/Form33.h"
#include "platform/filelock.h"
#include "platform/files.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "platform/workingcopy.h"
#include "schemes/Form34.h"
#include "schemes/ProjectFiles.h"
#include "schemes/SchemeSheet.h"
#include "workbooks/Form8.h"

namespace aridex {

namespace xl = platform::xlsx;
namespace fs = std::filesystem;

namespace {

const char* const kUnsavedQuestion = "方案未保存，关闭的话修改部分会丢失，是否保存";
const char* const kTooManySchemes = "工程数量不能超过50个";
constexpr int kMaxSchemes = 50;
constexpr int kListRows = 50;

// The cover items: the text of the item selector, the user-data row, the combo.
struct CoverItem {
  const char* item;
  int row;
  forms::ComboBox Form37::*combo;
};
const CoverItem kCoverItems[] = {{"副标题", 12, &Form37::Combo2},   {"公司名称", 13, &Form37::Combo3},
                                 {"公司代表", 14, &Form37::Combo4}, {"页眉内容", 15, &Form37::Combo5},
                                 {"页眉图片", 16, &Form37::Combo1}, {"封面图片", 17, &Form37::Combo6},
                                 {"联系电话", 18, &Form37::Combo9}};

bool isPictureItem(const std::string& item) { return item == "页眉图片" || item == "封面图片"; }

// A cell written as text ("" empties it).
xl::Status putText(xl::Worksheet& ws, int row, int col, const std::string& t) {
  return ws.setValue(row, col, t.empty() ? xl::Value::empty() : xl::Value::ofText(t));
}

}  // namespace

Form37::Form37(forms::Program& p) : Form(p, "Form37") {
  forms::applyLayout(*this);
  Image1.setPicture(shellPicture(p, "form37-entry.png"));
  // The folder that stands for drive D: on this machine, as the path boxes
  // show it; the label reaches up to the button beside it.
  Label8.setCaption("文件默认保存路径：" +
                    platform::utf8(platform::nativePath(p.settings(), platform::kTechnicalDocumentFolder)));
  // The item selector lists the cover items, the company name chosen.
  for (const CoverItem& c : kCoverItems) Combo7.addItem(c.item);
  Combo7.setText("公司名称");

  // ---- project frame ----
  List1.onClick([this](int i) { List1_Click(i); });
  List1.onScroll([this](int i) { List1_Scroll(i); });
  List1.onMouseMove([this](int i, int, int, double, double) { List1_Scroll(i); });
  Text6.onChange = [this] { Text6_Change(); };
  Text5.onChange = [this] { Text5_Change(); };
  Text5.onKeyPress = [](int& key) { key = 0; };
  Command1.onClick = [this] { Command1_Click(); };
  Command2.onClick = [this] { Command2_Click(); };
  Command7.onClick = [this] { Command7_Click(); };
  Command6.onClick = [this] { Command6_Click(); };
  Command9.onClick = [this] { Command9_Click(); };
  Image1.onClick = [this] { Image1_Click(); };

  // ---- hidden state ----
  Text1.onChange = [this] { Text1_Change(); };
  Text4.onChange = [this] { Text4_Change(); };
  Command3.onClick = [this] { Command3_Click(); };
  Command4.onClick = [this] { Command4_Click(); };
  Command5.onClick = [this] { Command5_Click(); };
  Command19.onClick = [this] { Command19_Click(); };

  // ---- cover settings ----
  // The stored choices are picked, not typed; the phone takes typing.
  for (const CoverItem& c : kCoverItems)
    if (c.combo != &Form37::Combo9) (this->*c.combo).onKeyPress = [](int& key) { key = 0; };
  Combo1.onChange = [this] { Combo1.setForeColor(forms::kColorWindowText); };
  Combo1.onClick = [this] { Combo1.setForeColor(forms::kColorWindowText); };
  Combo6.onChange = [this] { Combo6.setForeColor(forms::kColorWindowText); };
  Combo6.onClick = [this] { Combo6.setForeColor(forms::kColorWindowText); };
  Command10.onClick = [this] { Command10_Click(); };
  Combo7.onKeyPress = [](int& key) { key = 0; };
  Combo7.onClick = [this] { Combo7_Changed(); };
  Combo7.onChange = [this] { Combo7_Changed(); };
  Combo8.onKeyPress = [](int& key) { key = 0; };
  Command8.onClick = [this] { Command8_Click(); };
  Command18.onClick = [this] { Command18_Click(); };

  // ---- attachment lists ----
  Command11.onClick = [this] { addToList(List2, platform::kPictureFolder, "jpg文件 (*.jpg)|*.jpg"); };
  Command16.onClick = [this] { addToList(List3, platform::kDocumentTemplateFolder, "docx文件 (*.docx)|*.docx"); };
  Command12.onClick = [this] {
    if (!List2.text().empty()) List2.removeItem(List2.listIndex());
  };
  Command15.onClick = [this] {
    if (!List3.text().empty()) List3.removeItem(List3.listIndex());
  };
  Command13.onClick = [this] { storeList(List2, 2); };
  Command14.onClick = [this] { storeList(List3, 3); };
  Command20.onClick = [this] { toggleList(Command20, List2, 2, "清空图片", "加载图片"); };
  Command21.onClick = [this] { toggleList(Command21, List3, 3, "清空文件", "加载文件"); };
  Command17.onClick = [this] { Command17_Click(); };
}

Form37::~Form37() = default;

void Form37::Form_Load() {
  // The folders this window writes into, and the user-data working copy.
  for (std::string_view sub : {platform::kPictureFolder.name(), platform::kTechnicalDocumentFolder.name(),
                               platform::kDocumentTemplateFolder.name()})
    ensureDocumentFolder(program(), sub);
  ensureUserDataWorkbook(program());
}

int Form37::state(const forms::TextBox& box) const { return static_cast<int>(forms::val(box.text())); }

void Form37::setSchemeCount(int n) {
  schemeCounter_ = n;
  const std::string t = std::to_string(n);
  if (Text1.text() == t) Text1_Change();  // the numbers follow the count even when it stays
  else Text1.setText(t);
}

// ---- state boxes ----

void Form37::Text1_Change() {
  // The numbers run beside the listed schemes, at most 50 of them.
  const int n = std::min(state(Text1), kMaxSchemes);
  List1[1].clear();
  for (int i = 1; i <= n; ++i) List1[1].addItem(std::string(" ").append(forms::format(i, "00")));
}

void Form37::Text4_Change() {
  const bool projectMode = state(Text4) == 0;
  Command1.setEnabled(projectMode);
  Command2.setEnabled(projectMode);
  Command7.setEnabled(projectMode);
}

void Form37::Text5_Change() { Text5.setForeColor(forms::kColorWindowText); }

void Form37::Text6_Change() {
  if (Text6.text().empty()) return;
  Text6.setForeColor(forms::kColorWindowText);
  program().form<Form12>().Text42.setText(Text6.text());
  program().form<Form33>().Text1.setText(Text6.text());
}

// ---- scheme list ----

void Form37::List1_Click(int index) {
  int box = -1, row = -1;
  for (int i = 0; i <= index && i < 3; ++i)
    for (int j = 0; j < List1[0].listCount(); ++j)
      if (List1[i].selected(j)) {
        box = i;
        row = j;
      }
  if (box < 0) return;
  for (int i = 0; i < 3; ++i)
    if (i != box) List1[i].setListIndex(row);
}

void Form37::List1_Scroll(int index) {
  for (int i = 0; i < 3; ++i)
    if (i != index) List1[i].setTopIndex(List1[index].topIndex());
}

// ---- adding a scheme ----

// Whether a scheme of this type cannot be added now; says why.
bool Form37::refuseScheme(int type) {
  forms::Program& p = program();
  if (!schemeTemplateSheet(type)) return true;
  if (state(Text4) != 0) {
    p.msgBox("当前项目为导入或文件模式，不能添加方案", forms::kOkOnly);
    return true;
  }
  if (schemeCounter_ >= kMaxSchemes || List1[0].listCount() >= kMaxSchemes) {
    p.msgBox(kTooManySchemes, forms::kOkOnly);
    return true;
  }
  const std::string& name = p.form<Form12>().Text53.text();
  if (const char* why = platform::nameRefusal(name, true)) {
    p.msgBox(why, forms::kOkOnly);
    return true;
  }
  return false;
}

// Copies the type's template sheet before the first sheet, names it after
// the scheme and fills it; on a refusal or failure the copy goes again and
// the message is shown.
bool Form37::addSchemeSheet(xl::Workbook& wb, int type, std::string& line) {
  forms::Program& p = program();
  const std::string name = p.form<Form12>().Text53.text();
  if (wb.worksheet(name)) {
    p.msgBox("方案名称重复，请修改", forms::kOkOnly);
    return false;
  }
  xl::Status st;
  xl::Worksheet* source = wb.worksheet(schemeTemplateSheet(type), st);
  xl::Worksheet* copy = source ? source->copyBefore(*wb.worksheet(1)) : nullptr;
  if (copy) st = copy->rename(name);
  const int counter = roomRowCounter_;
  if (copy && st) {
    if (type == 3) {
      currentSheet_ = copy;
      Command3.press();
      st = currentStatus_;
      currentSheet_ = nullptr;
    } else {
      st = writeSchemeSheet(p, type, *copy, roomRowCounter_);
    }
  }
  if (!copy || !st) {
    if (copy) copy->remove();
    roomRowCounter_ = counter;
    // A scheme name the sheet cannot take, too long included, is a bad name
    // to this window.
    const bool badName = st.failure() == xl::Failure::BadName || st.failure() == xl::Failure::NameTooLong;
    p.msgBox(badName ? std::string(forms::msg::badName) : "无法添加方案，" + st.reason(), forms::kOkOnly);
    return false;
  }
  const std::string units = type == 2 ? twoDigits(copy->range("W9").value()) : "01";
  line = schemeListLine(copy->range("T5").text(), units, twoDigits(copy->range("T4").value()),
                        copy->range("T9").text());
  return true;
}

// "空调箱导入": fills the current sheet, a fresh copy of "空调箱".
void Form37::Command3_Click() {
  currentStatus_ = currentSheet_ ? writeSchemeSheet(program(), 3, *currentSheet_, roomRowCounter_)
                                 : xl::Status(xl::Failure::MissingSheet);
}

// "生成新工程": the end of the snapshot chain.
void Form37::Command5_Click() {
  forms::Program& p = program();
  Form34& snapshot = p.form<Form34>();
  const int type = static_cast<int>(forms::val(snapshot.Text163.text()));
  if (!refuseScheme(type)) {
    std::string line;
    bool added = false;
    if (state(Text2) == 0 && state(Text3) == 0 && state(Text4) == 0) {
      // A new project: an in-memory copy of the template; the shipped file
      // is never written.
      const fs::path file = platform::programFile(p.settings(), platform::kProjectTemplate);
      auto bytes = platform::readFile(file);
      xl::Status st;
      std::unique_ptr<xl::Workbook> fresh = bytes ? xl::Workbook::fromBytes(*bytes, {}, st) : nullptr;
      if (!fresh) {
        sayCannotOpen(p, file);
      } else if ((added = addSchemeSheet(*fresh, type, line))) {
        session_ = std::move(fresh);
        Text5.setText(platform::utf8(file));
        Text3.setText("1");
      }
    } else if (state(Text2) == 1 && state(Text3) == 1) {
      added = changeWorkbookFile(p, platform::nativePath(p.settings(), Text5.text()), {},
                                 [&](xl::Workbook& wb) { return addSchemeSheet(wb, type, line); });
    } else if (session_) {
      added = addSchemeSheet(*session_, type, line);
    }
    if (added) {
      setSchemeCount(schemeCounter_ + 1);
      Text6.setText(p.form<Form12>().Text42.text());
      List1[0].addItem(line);
      List1[2].addItem(p.form<Form12>().Text53.text());
      p.form<Form8>().OLE4.object().close();
    }
  }
  snapshot.Text163.setText("0");
}

// ---- saving, adding, deleting ----

// "保存工程": the new project becomes its file "工程项目\<name>.xlsx".
void Form37::Command1_Click() {
  forms::Program& p = program();
  if (state(Text2) != 0 || state(Text3) != 1 || !session_) return;
  const std::string name = Text6.text();
  if (const char* why = platform::nameRefusal(name, false)) {
    p.msgBox(why, forms::kOkOnly);
    Text6.setForeColor(forms::kColorRed);
    return;
  }
  const fs::path folder = platform::nativePath(p.settings(), platform::kProjectFolder);
  std::string error;
  if (!platform::ensureFolder(p.settings(), platform::kProjectFolder, &error)) {
    p.msgBox(forms::msg::saveFailed + error, forms::kOkOnly);
    return;
  }
  const fs::path file = folder / fs::u8path(name + ".xlsx");
  {
    // The name is checked and the file written under one lock: a project of
    // that name that another window or program saves meanwhile is never
    // written over.
    platform::FileLock lock(platform::FileLock::ofFile, file);
    if (!lock.held()) {
      sayNotLocked(p, lock);
      return;
    }
    if (platform::fileExists(file)) {
      p.msgBox("项目名称重复，请修改", forms::kOkOnly);
      Text6.setFocus();
      Text6.setSelStart(static_cast<long>(forms::charCount(name)));
      Text6.setForeColor(forms::kColorRed);
      return;
    }
    if (xl::Status st = session_->saveAs(file); !st) {
      saySaveFailed(p, st, file);
      return;
    }
  }
  session_.reset();
  Text5.setText(platform::utf8(file));
  Text2.setText("1");
  if (state(Text1) > 0) Image1.setVisible(true);
}

// "添加工程": the load calculation of a further scheme of this project.
void Form37::Command2_Click() {
  forms::Program& p = program();
  if (List1[0].listCount() >= kMaxSchemes) {
    p.msgBox(kTooManySchemes, forms::kOkOnly);
    return;
  }
  const int answer = p.msgBox(forms::msg::methodQuestion, forms::kYesNo, forms::msg::methodTitle);
  p.doEvents();
  if (answer == forms::kAnswerYes) {
    Form14& weather = p.form<Form14>();
    weather.show();
    applyEditionIcon(p, weather);
    weather.Command1.setVisible(true);
    setFlag(p, flag::Form14, true);
    if (forms::val(p.form<Form12>().Text92.text()) > 0) p.form<Form12>().Command10.press();
  } else {
    Form33& traditional = p.form<Form33>();
    if (forms::val(traditional.Text54.text()) > 0) traditional.Command7.press();
    traditional.show();
    applyEditionIcon(p, traditional);
    setFlag(p, flag::Form33, true);
  }
}

// "删除工程": the sheet goes first; the list follows only when it went.
void Form37::Command7_Click() {
  forms::Program& p = program();
  const std::string name = List1[2].text();
  if (name.empty()) return;
  const int row = List1[2].listIndex();
  Text7.setText(name);
  auto removeSheet = [&](xl::Workbook& wb) {
    xl::Status st;
    xl::Worksheet* ws = wb.worksheet(name, st);
    if (ws) st = ws->remove();
    if (!st) p.msgBox("无法删除方案，" + st.reason() + "：" + name, forms::kOkOnly);
    return st.ok();
  };
  const bool removed = state(Text2) == 0
                           ? session_ && removeSheet(*session_)
                           : changeWorkbookFile(p, platform::nativePath(p.settings(), Text5.text()), {}, removeSheet);
  if (!removed) return;
  List1[0].removeItem(row);
  List1[2].removeItem(row);
  setSchemeCount(schemeCounter_ - 1);
}

// "删除模板": the four template sheets leave the saved project file; only
// sheets that are there, and never the last sheet.
void Form37::Command4_Click() {
  forms::Program& p = program();
  templatesRemoved_ =
      changeWorkbookFile(p, platform::nativePath(p.settings(), Text5.text()), {}, [](xl::Workbook& wb) {
        for (const char* name : kTemplateSheets)
          if (xl::Worksheet* ws = wb.worksheet(name); ws && wb.count() > 1) ws->remove();
        return true;
      });
}

void Form37::discardOpenProject() { session_.reset(); }

// "导入项目": the sheets of a saved project become lines of the list, the
// first 50 of them; the count counts them all (a project of more is
// refused at the hand-over), and the sheets after the 50th are not read.
void Form37::Command6_Click() {
  forms::Program& p = program();
  const std::string chosen = openFileDialog(platform::kProjectFolder, "xlsx文件 (*.xlsx)|*.xlsx");
  if (chosen.empty()) return;
  if (keepUnsavedProject()) return;
  const fs::path file = fs::u8path(chosen);
  xl::Application app;
  xl::Opened opened = app.open(file);
  if (!opened) {
    sayCannotOpen(p, file);
    return;
  }
  std::string project = platform::utf8(file.filename());
  if (project.size() >= 5 && project.compare(project.size() - 5, 5, ".xlsx") == 0) project.resize(project.size() - 5);
  if (const char* why = platform::nameRefusal(project, false)) {
    p.msgBox(why, forms::kOkOnly);
    return;
  }
  xl::Workbook& wb = *opened.workbook;
  const int sheets = wb.count();
  std::vector<std::pair<std::string, std::string>> rows;  // line, sheet name
  for (int i = 1; i <= std::min(sheets, kMaxSchemes); ++i) {
    xl::Worksheet& ws = *wb.worksheet(i);
    std::string units = ws.range("V9").text();
    if (long at = forms::inStrRev(units, "台"); at > 0) units = forms::leftChars(units, at - 1);
    rows.emplace_back(schemeListLine(ws.range("T5").text(), forms::formatText(units, "00"),
                                     twoDigits(ws.range("T4").value()), ws.range("T9").text()),
                      ws.name());
  }
  // A sheet read proved damaged (or too large to read), or a figure could
  // not be read: nothing of the file is listed.
  if (const std::string problem = wb.readFailure(platform::utf8(file)); !problem.empty()) {
    p.msgBox("无法导入项目，" + problem, forms::kOkOnly);
    return;
  }
  app.quit();
  discardOpenProject();
  for (int i = 0; i < 3; ++i) List1[i].clear();
  Command1.setEnabled(false);
  Command2.setEnabled(false);
  Command7.setEnabled(false);
  Text2.setText("0");
  Text3.setText("0");
  Text4.setText("1");
  Text5.setText(platform::utf8(file));
  setSchemeCount(sheets);
  Text6.setText(project);
  for (const auto& [line, name] : rows) {
    List1[0].addItem(line);
    List1[2].addItem(name);
  }
  Image1.setVisible(true);
  if (sheets > kMaxSchemes) p.msgBox(forms::msg::tooManySchemes, forms::kOkOnly);
}

// "清除项目".
void Form37::Command9_Click() {
  if (keepUnsavedProject()) return;
  discardOpenProject();
  Command1.setEnabled(true);
  Command2.setEnabled(true);
  Command7.setEnabled(true);
  for (forms::TextBox* b : {&Text1, &Text2, &Text3, &Text4}) b->setText("0");
  Text5.setText("");
  Text6.setText("");
  for (int i = 0; i < 3; ++i) List1[i].clear();
  schemeCounter_ = 0;
  // No project is left to hand over until one is imported again.
  Command17.setEnabled(false);
}

bool Form37::unsavedNewProject() const {
  return state(Text1) > 0 && state(Text2) == 0 && state(Text3) == 1 && state(Text4) == 0;
}

bool Form37::keepUnsavedProject() {
  if (!unsavedNewProject()) return false;
  forms::Program& p = program();
  const int answer = p.msgBox(kUnsavedQuestion, forms::kYesNo, "工程保存");
  p.doEvents();
  return answer == forms::kAnswerYes;
}

void Form37::Form_Unload(int& cancel) {
  forms::Program& p = program();
  const int n1 = state(Text1), n2 = state(Text2), n3 = state(Text3), n4 = state(Text4);
  if (unsavedNewProject()) {
    if (keepUnsavedProject()) {
      cancel = 1;
      return;
    }
    discardOpenProject();
    if (forms::val(p.form<Form12>().Text92.text()) > 0) p.form<Form12>().Command10.press();
    if (forms::val(p.form<Form33>().Text54.text()) > 0) p.form<Form33>().Command7.press();
  } else {
    if (n1 == 0 && n2 == 0 && n3 == 1 && n4 == 0) discardOpenProject();
    else if (n1 > 0 && n2 == 1 && n3 == 1 && n4 == 0) Command4.press();
    emptyRoomTables(p);
  }
  for (int i = 0; i < 3; ++i) List1[i].clear();
  for (forms::TextBox* b : {&Text1, &Text2, &Text3, &Text4}) b->setText("0");
  schemeCounter_ = 0;
  roomRowCounter_ = 0;
  // The start window's unit-selection entry, in the folder above, by name.
  controlNamed(windowNamed(p, "Form1"), "Label2").setVisible(true);
  endProcessIfLastWindow(p, flag::Form37);
}

// ---- document mode ----

std::string Form37::userDataPassword() const { return xl::workbookPassword(program().settings()); }

fs::path Form37::userDataFile() const { return platform::nativePath(program().settings(), platform::kUserDataWorkbook); }

bool Form37::userDataReady() {
  // A working copy that could not be made again says why (a folder that is
  // not writable, a full disk).
  const platform::EnsuredFile data = platform::ensureUserDataWorkbook(program().settings());
  if (!data.ok) program().msgBox(data.error, forms::kOkOnly);
  return data.ok;
}

xl::Worksheet* Form37::readUserDataSheet(xl::Application& app) {
  if (!userDataReady()) return nullptr;
  xl::Opened opened = app.open(userDataFile(), userDataPassword());
  xl::Worksheet* sheet = opened ? opened.workbook->worksheet("sheet1") : nullptr;
  if (!sheet) sayCannotOpen(program(), userDataFile());
  return sheet;
}

// An open-file dialog starting in the folder when it exists, else at the
// root of drive D:.
std::string Form37::openFileDialog(std::string_view folder, const char* filter) {
  forms::Program& p = program();
  const fs::path start = platform::nativePath(p.settings(), folder);
  forms::FileDialogRequest request;
  request.initDir =
      platform::utf8(platform::folderExists(start) ? start : platform::nativePath(p.settings(), platform::kDriveRoot));
  request.filter = filter;
  return p.fileDialog(request);
}

void Form37::moveDocumentRow(double dy) {
  Label8.setTop(Label8.top() + dy);
  Command17.setTop(Command17.top() + dy);
}

// "生成技术文件入口".
void Form37::Image1_Click() {
  const int n1 = state(Text1), n2 = state(Text2), n3 = state(Text3), n4 = state(Text4);
  if (n1 > 0 && n2 == 1 && n3 == 1 && n4 == 0) {
    Command4.press();
    if (!templatesRemoved_) return;
  } else if (n2 == 0 && n3 == 1) {
    discardOpenProject();
  }
  Text2.setText("0");
  Text3.setText("0");
  Text4.setText("1");
  Command1.setEnabled(false);
  Command2.setEnabled(false);
  Command7.setEnabled(false);
  for (forms::CommandButton* b : {&Command10, &Command20, &Command11, &Command12, &Command13, &Command14, &Command21,
                                  &Command16, &Command15, &Command17})
    b->setEnabled(true);
  for (forms::Frame* f : {&Frame2, &Frame3, &Frame4}) f->setTop(f->top() - 480);
  moveDocumentRow(-480);
  Image1.setVisible(false);
  setHeight(8925);

  xl::Application app;
  xl::Worksheet* sheet = readUserDataSheet(app);
  if (!sheet) return;
  for (const CoverItem& c : kCoverItems) {
    forms::ComboBox& box = this->*c.combo;
    box.clear();
    for (int col = 2; col <= 6; ++col) box.addItem(sheet->value(c.row, col).toText());
    box.setText(sheet->value(c.row, 2).toText());
  }
  for (int i = 1; i <= kListRows; ++i) {
    if (std::string t = sheet->value(i + 19, 2).toText(); !t.empty()) List2.addItem(t);
    if (std::string t = sheet->value(i + 19, 3).toText(); !t.empty()) List3.addItem(t);
  }
}

// "选项修改" / "退出修改".
void Form37::Command10_Click() {
  const std::string caption = Command10.caption();
  if (caption != "选项修改" && caption != "退出修改") return;
  const bool enter = caption == "选项修改";
  for (forms::Control* c : {static_cast<forms::Control*>(&Label19), static_cast<forms::Control*>(&Combo7),
                            static_cast<forms::Control*>(&Label20), static_cast<forms::Control*>(&Label21),
                            static_cast<forms::Control*>(&Combo8), static_cast<forms::Control*>(&Label22)})
    c->setVisible(enter);
  Frame2.setHeight(enter ? 2625 : 2145);
  const double dy = enter ? 360 : -360;
  Frame3.setTop(Frame3.top() + dy);
  Frame4.setTop(Frame4.top() + dy);
  // The save-path row goes down by 560 twips and out of view; where the
  // window's frame leaves the new height's client area lower than that, it
  // goes on to just below the client area (no strip of it shows), and comes
  // back by as much.
  if (enter) {
    setHeight(8895);
    rowShift_ = std::max(560.0, scaleHeightClient() - std::min(Label8.top(), Command17.top()));
    moveDocumentRow(rowShift_);
  } else {
    moveDocumentRow(-rowShift_);
    setHeight(8925);
  }
  Command10.setCaption(enter ? "退出修改" : "选项修改");
  Command17.setEnabled(!enter);
}

void Form37::Combo7_Changed() { Command8.setEnabled(isPictureItem(Combo7.text())); }

// "选择图片".
void Form37::Command8_Click() {
  const std::string chosen = openFileDialog(platform::kPictureFolder, "jpg文件 (*.jpg)|*.jpg");
  if (!chosen.empty()) Text8.setText(chosen);
}

// "保存修改": one stored choice of one cover item.
void Form37::Command18_Click() {
  forms::Program& p = program();
  const CoverItem* item = nullptr;
  for (const CoverItem& c : kCoverItems)
    if (Combo7.text() == c.item) item = &c;
  const std::string content = Text8.text();
  const int n = static_cast<int>(forms::val(Combo8.text()));
  bool write = item && !content.empty() && n >= 1 && n <= 5;
  if (write && isPictureItem(item->item) && content.find(".jpg") == std::string::npos && content != "无") {
    p.msgBox("请选择正确的图片路径，格式“JPEG”", forms::kOkOnly);
    write = false;
  }
  const fs::path file = userDataFile();
  const bool saved = changeWorkbookFile(p, file, userDataPassword(), [&](xl::Workbook& wb) {
    xl::Status st;
    xl::Worksheet* ws = wb.worksheet("sheet1", st);
    if (ws && write) st = putText(*ws, item->row, n + 1, content);
    if (!st) saySaveFailed(p, st, file);
    return st.ok();
  });
  if (!saved || !write) return;
  forms::ComboBox& box = this->*item->combo;
  box.setList(n - 1, content);
  box.setText(content);
}

void Form37::addToList(forms::ListBox& list, std::string_view initFolder, const char* filter) {
  forms::Program& p = program();
  if (list.listCount() >= kListRows) {
    p.msgBox("最多添加50个", forms::kOkOnly);
    return;
  }
  // A cancelled dialog gives the empty name and adds nothing.
  const std::string chosen = openFileDialog(initFolder, filter);
  if (!chosen.empty()) list.addItem(chosen);
}

// "保存路径": the list into its column of rows 20 to 69.
void Form37::storeList(forms::ListBox& list, int column) {
  forms::Program& p = program();
  const fs::path file = userDataFile();
  changeWorkbookFile(p, file, userDataPassword(), [&](xl::Workbook& wb) {
    xl::Status st;
    xl::Worksheet* ws = wb.worksheet("sheet1", st);
    for (int i = 1; ws && st && i <= kListRows; ++i)
      st = putText(*ws, 19 + i, column, i <= list.listCount() ? list.list(i - 1) : std::string());
    if (!st) saySaveFailed(p, st, file);
    return st.ok();
  });
}

// "清空图片" / "加载图片" (and the same for the documents).
void Form37::toggleList(forms::CommandButton& button, forms::ListBox& list, int column, const char* clearCaption,
                        const char* loadCaption) {
  if (button.caption() == clearCaption) {
    list.clear();
    button.setCaption(loadCaption);
    return;
  }
  if (button.caption() != loadCaption) return;
  xl::Application app;
  xl::Worksheet* ws = readUserDataSheet(app);
  if (!ws) return;
  for (int i = 1; i <= kListRows; ++i)
    if (std::string t = ws->value(19 + i, column).toText(); !t.empty()) list.addItem(t);
  button.setCaption(clearCaption);
}

// ---- the hand-over ----

// "错误检测": every file the document needs is there.
void Form37::Command19_Click() {
  forms::Program& p = program();
  auto exists = [&](const std::string& path) {
    return !path.empty() && platform::fileExists(platform::nativePath(p.settings(), path));
  };
  auto fail = [&](const std::string& message) {
    p.msgBox(message, forms::kOkOnly);
    Text9.setText("1");
  };
  if (state(Text1) <= 0) return fail("不可没有工程");
  if (!exists(Text5.text())) {
    Text5.setForeColor(forms::kColorRed);
    return fail("工程路径错误");
  }
  // "无" leaves the picture out of the document.
  if (Combo1.text() != "无" && !exists(Combo1.text())) {
    Combo1.setForeColor(forms::kColorRed);
    return fail("页眉图片路径错误");
  }
  if (Combo6.text() != "无" && !exists(Combo6.text())) {
    Combo6.setForeColor(forms::kColorRed);
    return fail("封面图片路径错误");
  }
  for (int i = 0; i < List2.listCount(); ++i)
    if (!exists(List2.list(i))) {
      List2.setListIndex(i);
      return fail("公司资料及资质证明-第" + std::to_string(i + 1) + "行-" + List2.list(i) + "-路径错误");
    }
  for (int i = 0; i < List3.listCount(); ++i)
    if (!exists(List3.list(i))) {
      List3.setListIndex(i);
      return fail("技术文件技术指导说明-第" + std::to_string(i + 1) + "行-" + List3.list(i) + "-路径错误");
    }
  Text9.setText("0");
}

// "生成技术文件".
void Form37::Command17_Click() {
  forms::Program& p = program();
  Command19.press();
  if (state(Text9) != 0 || Text9.text().empty()) return;
  // The generator's summing sheet holds 50 schemes.
  if (state(Text1) > kMaxSchemes) {
    p.msgBox(forms::msg::tooManySchemes, forms::kOkOnly);
    return;
  }
  // One generator at a time: a run holds its lock in the working folder
  // until it ends, and the block it reads stays as it was meanwhile.
  if (platform::FileLock::heldByAnother(platform::nativePath(p.settings(), platform::kGeneratorRunLock))) {
    p.msgBox(forms::msg::generatingDocument, forms::kOkOnly);
    return;
  }
  if (!userDataReady()) return;
  const fs::path file = userDataFile();
  const bool written = changeWorkbookFile(p, file, userDataPassword(), [&](xl::Workbook& wb) {
    xl::Status st;
    xl::Worksheet* ws = wb.worksheet("sheet1", st);
    auto put = [&](int row, int col, const std::string& t) {
      if (ws && st) st = putText(*ws, row, col, t);
    };
    const forms::ComboBox* cover[] = {&Combo2, &Combo3, &Combo4, &Combo5, &Combo1, &Combo6, &Combo9};
    for (int i = 0; i < 7; ++i) put(12 + i, 7, cover[i]->text());
    put(4, 7, Text5.text());
    for (int i = 1; i <= kListRows; ++i) put(19 + i, 4, i <= List2.listCount() ? List2.list(i - 1) : std::string());
    for (int i = 1; i <= kListRows; ++i) put(19 + i, 5, i <= List3.listCount() ? List3.list(i - 1) : std::string());
    put(6, 7, Text6.text());
    if (!st) saySaveFailed(p, st, file);
    return st.ok();
  });
  if (!written) return;
  const fs::path generator = platform::programFile(p.settings(), "Scrivex");
  if (!p.process().startDetached(platform::utf8(generator), {}))
    p.msgBox("无法启动程序：" + platform::utf8(generator), forms::kOkOnly);
}

}  // namespace aridex
