#include "loads/Form18.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <string_view>

#include "envelope/Form19.h"
#include "envelope/Form20.h"
#include "envelope/Form27.h"
#include "loads/BuildingLoadLines.h"
#include "loads/BuildingLoadTables.h"
#include "loads/Form18Helpers.h"
#include "loads/Form12.h"
#include "loads/Form14.h"
#include "loads/Form26.h"
#include "platform/files.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "psychro/AirState.h"
#include "shell/InputConventions.h"
#include "shell/ShellPictures.h"
#include "shell/WindowFlags.h"
#include "workbooks/Form7.h"
#include "workbooks/Form8.h"
#include "workbooks/LoadWorkbook.h"
#include "workbooks/RoomTables.h"

namespace aridex {

using forms::format;
using forms::formatText;
using forms::val;
namespace lines = buildingload;

Form18::Form18(forms::Program& p) : Form(p, "Form18") {
  setCaption("负荷计算");
  setBorderStyle(forms::FixedSingle);
  setMaxButton(false);
  setStartUpPosition(forms::StartCenterScreen);
  setClientSize(14745, 5640);
  layout();
  wire();
}

workbooks::Sheet Form18::sheet(int index) { return program().form<Form8>().OLE2.object().sheet(index); }

// ---------------------------------------------------------------- wiring

void Form18::wire() {
  Image3.onClick = [this] { showBasicPage(); };
  Image1.onClick = [this] { showLoadPage(2); };
  Image4.onClick = [this] { showLoadPage(3); };
  Image5.onClick = [this] { showLoadPage(4); };
  Image6.onClick = [this] { showLoadPage(5); };
  wireBasicPage();
  wireEnvelopePage();
  wireWindowPage();
  wireInternalLoadPage();
  wireFreshAirPage();
  wireSummary();
  wireExport();
}

void Form18::wireExport() {
  Text23.onChange = [this] { saveEnablingRule(); };
  Command16.onClick = [this] { Command16_Click(); };
  Command7.onClick = [this] { Command7_Click(); };
}

// ---------------------------------------------------------------- loading and the page tabs

void Form18::Form_Load() {
  // A new opening starts a new calculation: the workbook's elements go with
  // the lists and counters this window starts from.
  program().form<Form8>().OLE2.object().reset();
  forms::TextBox* boxes[4] = {&Text107, &Text108, &Text109, &Text110};
  for (int i = 0; i < 4; ++i)
    innerEnvironmentValues[static_cast<std::size_t>(i)] = forms::roundHalfEven(val(boxes[i]->text()));
  // innerEnvironmentValues: summer T, winter T, summer RH, winter RH.
  default107 = static_cast<double>(innerEnvironmentValues[0]);
  default108 = static_cast<double>(innerEnvironmentValues[1]);
  default109 = static_cast<double>(innerEnvironmentValues[2]);
  default110 = static_cast<double>(innerEnvironmentValues[3]);
}

void Form18::Form_Unload(int&) { endProcessIfLastWindow(program(), flag::Form18); }

void Form18::showBasicPage() {
  for (forms::PictureBox* page : {&Picture2, &Picture3, &Picture4, &Picture5}) page->setVisible(false);
  Image2.setLeft(0);
}

void Form18::showLoadPage(int page) {
  Command13.press();
  if (val(Text134.text()) != 0) {
    program().msgBox("请出入正确参数");
    return;
  }
  if (Text3.text().empty()) {
    program().msgBox("请选择地点");
    return;
  }
  forms::PictureBox* pages[4] = {&Picture2, &Picture3, &Picture4, &Picture5};
  for (int i = 0; i < 4; ++i) pages[i]->setVisible(i + 2 == page);
  Image2.setLeft(kTabLeft[page - 1]);
  Check1.setValue(1);
  Text20.setText(Text2.text());
  Text21.setText(Text5.text());
  Text22.setText(Text6.text());
  Text23.setText(Text125.text());
  Label7[66].setCaption(Combo17.text());
  if (page == 2) {
    Label7[21].setCaption("邻室夏季温度℃ 夏季湿度%");
    Label7[22].setCaption("邻室冬季温度℃ 冬季湿度%");
    // The other side follows the kind described: the outdoor design values,
    // or the inner environment for an inner wall or a slab.
    fillOtherSide(otherSideIsInner());
  }
  if (page == 5) {
    // The door's outside follows its type: outdoor air or the inner environment.
    doorTypeRule(true);
    Text102.setText(Text125.text());
    Text119.setText(Text126.text());
  } else {
    Text119.setText(Text126.text());
    Text102.setText(Text125.text());
  }
  Command6.press();
}

// ---------------------------------------------------------------- save and hand-over

void Form18::Command16_Click() {
  // The project name becomes the file name: checked before anything is made.
  const std::string file = Text77.text() + "负荷计算.xlsx";
  if (!platform::acceptableName(file, false)) {
    showBasicPage();
    program().msgBox("名称含有非法字符，请重新命名");
    return;
  }
  const forms::SettingsService& settings = program().settings();
  const std::filesystem::path root = platform::nativePath(settings, "D:\\Aridex-文档保存");
  const std::filesystem::path folder = platform::nativePath(settings, "D:\\Aridex-文档保存\\负荷计算");
  std::string error;
  bool made = true;
  if (!platform::folderExists(root)) {
    made = platform::createFolder(root, &error) && platform::createFolder(folder, &error);
  } else if (platform::folderExists(folder) && platform::fileExists(folder / file)) {
    showBasicPage();
    program().msgBox("工程已存在，请重新命名");
    return;
  } else if (!platform::folderExists(folder)) {
    made = platform::createFolder(folder, &error);
  }
  if (!made) {
    program().msgBox("保存失败：无法创建文件夹");
    return;
  }
  Form26& exporter = program().form<Form26>();
  exporter.target = folder / file;
  exporter.Command1.press();
  // Only a file really written is reported and handed on.
  if (!exportStatus) {
    program().msgBox("保存失败：" + exportStatus.reason());
    return;
  }
  Label7[119].setVisible(true);
  Command7.setEnabled(true);
  Label7[119].setCaption("保存位置：" + platform::utf8(folder));
}

void Form18::Command7_Click() {
  Form12& target = program().form<Form12>();
  target.Check5.setValue(1);
  const std::pair<forms::TextBox*, std::string> values[] = {
      {&target.Text3, Text21.text()},   {&target.Text4, Text22.text()},  {&target.Text6, Text113.text()},
      {&target.Text12, Text2.text()},   {&target.Text13, Text13.text()}, {&target.Text14, Text58.text()},
      {&target.Text15, Text71.text()},  {&target.Text16, Text72.text()}, {&target.Text17, Text14.text()},
      {&target.Text18, Text12.text()},  {&target.Text43, Text23.text()}, {&target.Text44, Text51.text()},
      {&target.Text45, Text133.text()}, {&target.Text46, Text81.text()}, {&target.Text47, Text68.text()},
      {&target.Text48, Text70.text()}};
  target.Text3.setText(values[0].second);
  target.Combo2.setText(Label7[66].caption());
  for (std::size_t i = 1; i < std::size(values); ++i) values[i].first->setText(values[i].second);
  target.Text91.setText("0");
  target.show();
  applyEditionIcon(program(), target);
  hide();
  setFlag(program(), flag::Form18, false);
  setFlag(program(), flag::Form12, true);
  target.Command2.setVisible(false);
}

void Form18::saveEnablingRule() {
  if (!isNumericText(Text23.text())) return;
  const bool above = val(Text23.text()) > 0;
  Label7[64].setForeColor(above ? forms::vbButtonText : forms::vbRed);
  Command16.setEnabled(above);
}

}  // namespace aridex
