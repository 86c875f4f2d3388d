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

void Form18::wireFreshAirPage() {
  // Every input of the fresh-air calculation starts it again; its own write
  // of the air-change share does not.
  for (forms::TextBox* b : {&Text97, &Text98, &Text99, &Text101, &Text102, &Text114, &Text119})
    b->onChange = [this, b] {
      markNonNumeric(*b);
      if (isNumericText(b->text()) && !(b == &Text114 && freshAirRunning_)) Command6.press();
    };
  Text136.onChange = [this] { peopleAir(); };
  Combo19.onClick = [this] { doorTypeRule(true); };
  Combo19.onChange = [this] { doorTypeRule(false); };
  for (forms::ComboBox* c : {&Combo15, &Combo16, &Combo19}) c->onKeyPress = [](int& k) { rejectKey(k); };
  for (forms::TextBox* b : {&Text55, &Text56, &Text57, &Text59, &Text103, &Text104, &Text111, &Text112})
    b->onChange = [b] { markNonNumeric(*b); };
  Command18.onClick = [this] { Command18_Click(); };
  Command19.onClick = [this] { Command19_Click(); };
  Command14.onClick = [this] { Command14_Click(); };
  Command6.onClick = [this] { Command6_Click(); };
  for (forms::TextBox* b : {&Text116, &Text117, &Text118})
    b->onChange = [this] {
      Command14.setEnabled(isNumericText(Text116.text()) && isNumericText(Text117.text()) &&
                           isNumericText(Text118.text()));
    };
}

void Form18::wireSummary() {
  for (forms::TextBox* b : {&Text127, &Text128, &Text129, &Text130}) b->onChange = [this] { winterMoistureRule(); };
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

// ---------------------------------------------------------------- page 5

void Form18::peopleAir() {
  if (!isNumericText(Text136.text())) {
    Text136.setForeColor(forms::vbRed);
    return;
  }
  Text136.setForeColor(forms::vbWindowText);
  const double persons = val(Text24.text()) + 0.84 * val(Text25.text()) + 0.75 * val(Text26.text());
  Text97.setText(forms::fullText(persons * val(Text136.text())));
  Text97.setText(formatText(Text97.text(), "0"));
  Command6.press();
}

void Form18::Command6_Click() {
  for (forms::TextBox* b : {&Text97, &Text119, &Text99, &Text98, &Text101, &Text102, &Text114})
    if (!isNumericText(b->text())) return;
  freshAirRunning_ = true;
  const double people = val(Text97.text());
  const double leakage = val(Text98.text()) + val(Text101.text()) + val(Text99.text());
  Text114.setText(forms::fullText(val(Text102.text()) * val(Text113.text()) * 0.1));
  Text114.setText(formatText(Text114.text(), "0"));
  freshAirRunning_ = false;
  const double share = val(Text114.text());
  Text51.setText(forms::fullText(std::max({people, leakage, share}) + val(Text119.text())));
  // The outdoor and room states: when the calculator cannot form one, the
  // fresh-air loads are not recomputed. Typing starts this calculation, so
  // an input still empty is not told.
  bool roomKnown = false;
  AirStateTexts summer, room, winter;
  if (!airState(program(), AirProperty::RelativeHumidity, Text13.text(), Text58.text(), summer, false) ||
      !roomState(room, roomKnown, false) ||
      !airState(program(), AirProperty::RelativeHumidity, Text71.text(), Text72.text(), winter, false))
    return;
  // Moisture contents and enthalpies, each with two decimals.
  auto two = [](const std::string& t) { return val(formatText(t, "0.00")); };
  AirValues& a = freshAirValues;
  double &ds = a.summerMoisture, &hs = a.summerEnthalpy, &dr = a.roomMoisture, &hr = a.roomEnthalpy,
         &dw = a.winterMoisture, &hw = a.winterEnthalpy;
  ds = two(summer[air::MoistureContent]);
  hs = two(summer[air::Enthalpy]);
  Text137[4].setText(format(ds, "0.00"));
  if (roomKnown) {
    dr = two(room[air::MoistureContent]);
    hr = two(room[air::Enthalpy]);
    Text137[6].setText(format(dr, "0.00"));
  }
  dw = two(winter[air::MoistureContent]);
  hw = two(winter[air::Enthalpy]);
  const double q = val(Text51.text());
  Text52.setText(format((hs - hr) * q * 1.2 / 3.6, "0.0"));
  Text53.setText(format((hr - hw) * q * 1.2 / 3.6, "0.0"));
  Text115.setText(format((ds - dr) * q * 1.2, "0.0"));
  pageTotals();
}

void Form18::pageTotals() {
  Text116.setText(forms::fullText(val(doorTotals[0]) + val(Text52.text())));
  Text117.setText(forms::fullText(val(doorTotals[1]) + val(Text53.text())));
  Text118.setText(forms::fullText(val(doorTotals[2]) + val(Text115.text())));
}

// ---------------------------------------------------------------- doors

void Form18::doorTypeRule(bool picked) {
  if (Combo19.text() == "外门") {
    Text103.setText(Text13.text());
    Text104.setText(Text58.text());
    Text111.setText(Text71.text());
    Text112.setText(Text72.text());
  } else if (Combo19.text() == "内门") {
    const std::pair<forms::TextBox*, forms::TextBox*> inner[] = {
        {&Text103, &Text107}, {&Text104, &Text109}, {&Text111, &Text108}, {&Text112, &Text110}};
    for (auto [door, source] : inner)
      if (picked || isNumericText(source->text())) door->setText(source->text());
  }
}

// Empty when there is none (the user has been told why).
std::string Form18::roomMoistureText() {
  if (Combo17.text() == "含湿量g/kg") {
    if (Text6.text().empty()) program().msgBox("请输入正确参数");
    return Text6.text();
  }
  bool known = false;
  AirStateTexts room;
  if (!roomState(room, known)) return {};
  return known ? formatText(room[air::MoistureContent], "0.00") : "0";
}

void Form18::readDoorTotals() {
  workbooks::Sheet s = sheet(workbooks::loadsheet::WindowDoor);
  for (int i = 0; i < 3; ++i) doorTotals[static_cast<std::size_t>(i)] = formatText(s.cells(160 + i, 7).text(), "0.0");
}

std::string Form18::doorTotalLine() const { return lines::doorTotal(doorTotals[0], doorTotals[1], doorTotals[2]); }

void Form18::Command18_Click() {
  workbooks::CalculationWorkbook& wb = program().form<Form8>().OLE2.object();
  workbooks::Sheet s = wb.sheet(workbooks::loadsheet::WindowDoor);
  bool numeric = true;
  for (forms::TextBox* b : {&Text55, &Text56, &Text57, &Text59, &Text103, &Text104, &Text111, &Text112})
    numeric = numeric && isNumericText(b->text());
  // The room and outdoor states of the door: one the calculator cannot form
  // adds no door.
  bool roomKnown = false;
  AirStateTexts room, summer, winter;
  auto doorStates = [&] {
    return roomState(room, roomKnown) &&
           airState(program(), AirProperty::RelativeHumidity, Text103.text(), Text104.text(), summer) &&
           airState(program(), AirProperty::RelativeHumidity, Text111.text(), Text112.text(), winter);
  };
  if (!numeric) {
    program().msgBox("请输入正确参数");
  } else if (doorCount + 1 > 5) {
    program().msgBox("不能再添加");
  } else if (doorStates()) {
    const int k = ++doorCount, c = k + 1;
    const std::pair<int, std::string> inputs[] = {{130, Text55.text()},  {131, Text56.text()}, {132, Text57.text()},
                                                  {133, Combo19.text()}, {134, Text59.text()}, {135, Text11.text()}};
    for (const auto& [r, v] : inputs) s.cells(r, c).setValue(v);
    if (roomKnown) {
      s.cells(136, c).setValue(Combo17.text() == "含湿量g/kg" ? Text6.text()
                                                              : formatText(room[air::MoistureContent], "0.00"));
      s.cells(137, c).setValue(formatText(room[air::Enthalpy], "0.00"));
    }
    s.cells(138, c).setValue(formatText(summer[air::MoistureContent], "0.00"));
    s.cells(139, c).setValue(formatText(summer[air::Enthalpy], "0.00"));
    s.cells(142, c).setValue(formatText(winter[air::MoistureContent], "0.00"));
    s.cells(143, c).setValue(formatText(winter[air::Enthalpy], "0.00"));
    s.cells(140, c).setValue(Text14.text());
    s.cells(144, c).setValue(Text12.text());
    s.cells(146, c).setValue(Combo16.text());
    s.cells(147, c).setValue(Combo15.text());
    readDoorTotals();
    const std::string line = lines::doorLine(
        std::to_string(k), Combo19.text(), Combo16.text(), Combo15.text(), formatText(s.cells(160, c).text(), "0.0"),
        formatText(s.cells(161, c).text(), "0.0"), formatText(s.cells(162, c).text(), "0.0"));
    List5.setList(k, line);
    List5.setList(k + 1, doorTotalLine());
    pageTotals();
  }
  Text101.setText(formatText(s.range("G156").text(), "0"));
  wb.close();
}

void Form18::Command19_Click() {
  if (doorCount == 0) return;
  workbooks::CalculationWorkbook& wb = program().form<Form8>().OLE2.object();
  workbooks::Sheet s = wb.sheet(workbooks::loadsheet::WindowDoor);
  const int k = doorCount;
  for (int r : {130, 131, 132}) s.cells(r, k + 1).setValue(0.0);
  doorCount = k - 1;
  readDoorTotals();
  List5.removeItem(k + 1);
  List5.setList(k, doorTotalLine());
  if (doorCount == 0) List5.removeItem(1);
  pageTotals();
  Text101.setText(formatText(s.range("G156").text(), "0"));
  wb.close();
}

void Form18::Command14_Click() {
  // The winter moisture of the fresh air from the room and outdoor states:
  // one the calculator cannot form takes over nothing.
  const std::string roomMoisture = roomMoistureText();
  AirStateTexts winter;
  if (roomMoisture.empty() || !airState(program(), AirProperty::RelativeHumidity, Text71.text(), Text72.text(), winter))
    return;
  Check5.setValue(1);
  Check7.setValue(1);
  Text67.setText(Text116.text());
  Text83.setText(Text118.text());
  Text82.setText(Text117.text());
  SummaryRefresh(false, false, [this, roomMoisture, winter] {
    Text129.setText(sheet(workbooks::loadsheet::WindowDoor).range("G163").text());
    Text132.setText(roomMoisture);
    Text131.setText(formatText(winter[air::MoistureContent], "0.00"));
    Text130.setText(format(val(Text51.text()) * 1.2 * (val(Text131.text()) - val(Text132.text())), "0"));
  });
}

// ---------------------------------------------------------------- summary

void Form18::SummaryRefresh(bool captionStep, bool wholeReturn, const std::function<void()>& winterPart) {
  workbooks::CalculationWorkbook& wb = program().form<Form8>().OLE2.object();
  workbooks::Sheet s = wb.sheet(workbooks::loadsheet::WindowDoor);
  auto v = [](const forms::TextBox& b) { return val(b.text()); };
  Text68.setText(forms::fullText((v(Text61) + v(Text63) + v(Text66) + v(Text67)) / 1000));
  Text68.setText(formatText(Text68.text(), "0.0"));
  Text69.setText(s.range("AX83").text());
  Text70.setText(forms::fullText((v(Text78) + v(Text64) + v(Text82) - v(Text66)) / 1000));
  Text70.setText(formatText(Text70.text(), "0.0"));
  if (captionStep) Frame7.setCaption(Text69.text() + "时总负荷");
  if (winterPart) winterPart();
  Text137[0].setText(forms::fullText(v(Text125) * v(Text113)));
  Text137[1].setText(forms::fullText(v(Text61) + v(Text63) + v(Text66)));
  // Supply air at 13 °C removes nothing from a room at 13 °C or below.
  const double t = v(Text5);
  Text137[2].setText(t > 13 ? forms::fullText(v(Text137[1]) * 3.6 / 1.001 / 1.2 / (t - 13)) : "0");
  const double supply = v(Text137[2]) >= v(Text137[0]) ? v(Text137[2]) : v(Text137[0]);
  const double back = supply - v(Text51);
  Text137[3].setText(back < 0 ? "0" : forms::fullText(back));
  const double d = v(Text137[6]);
  const double f = buildingload::returnLeakage().at(d);
  Text137[5].setText(forms::fullText((v(Text137[4]) - d) * 1.2 * f * v(Text137[3])));
  Text137[5].setText(formatText(Text137[5].text(), wholeReturn ? "0" : "0.0"));
  Text81.setText(forms::fullText(v(Text79) + v(Text65) + v(Text80) + v(Text83) + v(Text137[5])));
  wb.close();
}

void Form18::winterMoistureRule() {
  auto v = [](const forms::TextBox& b) { return val(b.text()); };
  Text133.setText(forms::fullText(v(Text127) + v(Text128) + v(Text129) + v(Text130)));
  Text133.setText(formatText(Text133.text(), "0"));
}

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
