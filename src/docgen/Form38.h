#pragma once
// The window of Scrivex. It is run by code only: its load handler presses
// "调取数据", and the buttons press one another in one chain that reads the
// hand-over, numbers the chapters, builds the document (styles, header,
// cover, table of contents, footer, company pictures), writes the project
// chapter from the project workbook, saves the document and unloads the
// window, which ends the program.
//

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "docgen/SummingSheet.h"
#include "forms/forms.h"
#include "platform/document/docx.h"
#include "platform/filelock.h"
#include "platform/spreadsheet/xlsx.h"

namespace scrivex {

// The width of the cover's underlined fields in characters and the indent
// of the information lines in centimetres.
struct CoverLayout {
  long width = 8;   // CoverFieldWidth
  int indent = 3;   // CoverIndent
};
CoverLayout coverLayout(const std::string& company, const std::string& representative, const std::string& address);

// The five paragraph styles of every technical document: 正文 and 标题 1 to 4.
void defineDocumentStyles(platform::docx::Document& doc);

// The caption of a company picture: its file name without the ".jpg" (or
// its extension), whichever separator the path uses.
std::string pictureCaption(const std::string& path);

// What the program's last run left when its window went: the document it
// built (null when it built none), the file it saved ("" when none) and the
// filled summing sheet. The program keeps it beyond the window; empty
// before a run.
struct RunRecord {
  std::shared_ptr<const platform::docx::Document> document;
  std::string savedFile;
  SummingSheet summing;
};
const RunRecord& lastRun(forms::Program& p);

// The exit status of the program's run: 0 after a saved document, 1
// otherwise (and before a run).
int exitCode(forms::Program& p);

class Form38 : public forms::Form {
 public:
  explicit Form38(forms::Program& p);
  ~Form38() override;

  // The chain's steps, disabled: code presses them, in the order
  // 调取数据, 章数判定, 生成文件, 导入工程1 (which presses 导入工程2), 复制文本.
  forms::CommandButton Command1{this, "Command1"};  // "生成文件": header, cover, contents, footer, chapters, save
  forms::CommandButton Command2{this, "Command2"};  // "调取数据": reads the hand-over into the boxes and lists
  forms::CommandButton Command3{this, "Command3"};  // "章数判定": numbers the chapters
  forms::CommandButton Command4{this, "Command4"};  // "导入工程1": the project chapter's tables
  forms::CommandButton Command5{this, "Command5"};  // "复制文本": a chapter per instruction document
  forms::CommandButton Command6{this, "Command6"};  // "导入工程2": a section per scheme sheet
  // Locked boxes. Text2..Text10 hold the hand-over cells of the user-data
  // workbook's "sheet1" as read by Command2_Click ("无" leaves a part out).
  forms::TextBox Text2{this, "Text2"};    // G4: full path of the project workbook
  forms::TextBox Text3{this, "Text3"};    // G6: project name, title and file name of the document
  forms::TextBox Text4{this, "Text4"};    // G12: cover subtitle, or "无"
  forms::TextBox Text5{this, "Text5"};    // G13: company name, cover line "公司名称："
  forms::TextBox Text6{this, "Text6"};    // G14: representative, cover line "业务代表："
  forms::TextBox Text7{this, "Text7"};    // G15: page header text, or "无"
  forms::TextBox Text8{this, "Text8"};    // G16: page header picture path, or "无"
  forms::TextBox Text9{this, "Text9"};    // G17: cover picture path, or "无"
  forms::TextBox Text10{this, "Text10"};  // G18: phone, cover line "电    话："
  forms::TextBox Text11{this, "Text11"};  // cover line "地    址：", from the setting CoverAddress
  forms::TextBox Text12{this, "Text12"};  // "1" when List1 gives a company chapter, else "0" (Command3_Click)
  forms::TextBox Text13{this, "Text13"};  // number of the project chapter: "2" after a company chapter, else "1"
  forms::TextBox Text14{this, "Text14"};  // number of instruction documents in List2
  forms::TextBox Text15{this, "Text15"};  // working: caption of the picture or name of the document being written
  forms::TextBox Text16{this, "Text16"};  // 房间总数: the project's rooms from the summing sheet; nothing reads it
  forms::Label Label6{this, "Label6"};    // "房间总数"
  forms::Label Label7{this, "Label7"};    // the step of the run
  forms::ListBox List1{this, "List1"};    // company pictures (D20..D69), a section each in the first chapter
  forms::ListBox List2{this, "List2"};    // instruction documents (E20..E69), a chapter each
  forms::CommonDialog CommonDialog1{this, "CommonDialog1"};  // save-as when the document's file exists

  void Form_Load() override;
  void Form_QueryUnload(int& cancel, int unloadMode) override;
  void Form_Unload(int& cancel) override;

  void Command1_Click();  // 生成文件
  void Command2_Click();  // 调取数据
  void Command3_Click();  // 章数判定
  void Command4_Click();  // 导入工程1
  void Command5_Click();  // 复制文本
  void Command6_Click();  // 导入工程2

 private:
  void fail(const std::string& message);
  void status(const std::string& text);
  void writeHeader();
  void writeCover();
  void writeTableOfContentsPage();
  void writeFooter();
  void writeCompanyChapter();
  void writeOutdoorTable();
  void fillSummingSheet();
  void writeRoomTable();
  void writeEquipmentTables();
  void finishProjectChapter();
  void writeSchemeSection(int index);
  void sectionHeading(int index, const std::string& title);
  void writeDesignSection();
  void writeLoadSection();
  void writeEquipmentSection();
  void writePictureSection();
  void leaveTable();
  void updateTableOfContents();
  void saveDocument();
  void heading(const std::string& text, const char* style, double size);
  // The picture's index in the document; -1, and the picture named in the
  // closing message (as `named`, or by its path), when it cannot be read.
  int loadPicture(const std::string& path, const std::string& named = {});
  std::string cell(const char* address);
  double lowDewPointUnits();

  std::shared_ptr<platform::docx::Document> doc_;
  std::unique_ptr<platform::docx::Writer> writer_;
  std::unique_ptr<platform::xlsx::Application> sheetApp_;
  platform::xlsx::Workbook* openBook_ = nullptr;
  platform::xlsx::Worksheet* currentSheet_ = nullptr;
  int rowCounter_ = 0;
  SummingSheet summing_;
  bool failed_ = false;
  bool running_ = false;
  std::optional<platform::FileLock> runLock_;  // held for the length of the run
  std::string savedFile_;
  std::vector<std::string> skipped_;  // pictures and instruction documents that could not be read
};

}  // namespace scrivex
