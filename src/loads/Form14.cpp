#include "loads/Form14.h"

#include <string>

#include "forms/layout.h"
#include "kit/Form24.h"
#include "kit/WindowDirectory.h"
#include "kit/WindowFlags.h"
#include "loads/Form12.h"
#include "loads/Form18.h"
#include "loads/Form33.h"
#include "loads/Provinces.h"
#include "loads/WeatherLookup.h"
#include "workbooks/WeatherStations.h"

namespace aridex {

namespace {

// The value boxes in the order of their rows: the frame (Frame1 to Frame10),
// the box number (TextN, its caption Label1(N)) and the station-sheet column
// shown in it.
struct ValueRow {
  int frame;
  int box;
  const char* column;
};
constexpr ValueRow kRows[] = {
    {1, 1, "C"},    // 北 纬
    {1, 2, "D"},    // 东 经
    {2, 4, "E"},    // 冬 季
    {2, 3, "F"},    // 夏 季
    {3, 18, "Q"},   // 冬季最冷月平均
    {3, 17, "R"},   // 夏季最热月平均
    {3, 16, "S"},   // 夏季最热月14时平均
    {4, 13, "K"},   // 通风
    {4, 14, "L"},   // 空气调节
    {4, 15, "M"},   // 空气调节日平均
    {4, 12, "N"},   // 计算日较差
    {5, 11, "J"},   // 通风
    {5, 9, "H"},    // 空气调节
    {5, 8, "I"},    // 最低日平均
    {5, 10, "G"},   // 采暖
    {6, 5, "T"},    // 冬季最多风向平均
    {6, 6, "V"},    // 夏季平均风速
    {6, 7, "U"},    // 冬季平均风速
    {7, 19, "AB"},  // 极端最低气温
    {7, 20, "AC"},  // 极端最高气温
    {8, 22, "X"},   // 日均温度≤+5℃的天数
    {8, 21, "Z"},   // 日均温度≤+5℃的平均温度
    {8, 23, "Y"},   // 日均温度≤+8℃的天数
    {8, 24, "AA"},  // 日均温度≤+8℃的平均温度
    {9, 26, "W"},   // 冬季日照率
    {10, 25, "O"},  // 空气调节计算湿球温度
};

}  // namespace

Form14::Form14(forms::Program& p) : Form(p, "Form14") {
  const auto& offered = workbooks::offeredProvinces();
  for (const auto& prov : offered) List1.addItem(prov.name);
  // Design items of the station list (the first province's stations).
  for (const std::string& s : offered.front().stations) List2.addItem(s);

  Image1.setPicture(loads::provinceMap());
  // Each province's label centred on its place on the map, whose pixels
  // count from the map's corner at 120, 2350 twips (the layout's Image1).
  for (const auto& prov : offered) {
    auto label = std::make_unique<forms::Label>(this, "Label" + std::to_string(prov.labelNumber));
    label->setCaption(prov.label);
    label->setBackStyle(0);
    label->setAlignment(forms::AlignCenter);
    for (const loads::Province& place : loads::provinces()) {
      if (place.label != prov.labelNumber) continue;
      const double w = 200.0 * static_cast<double>(forms::charCount(label->caption())) + 60;
      label->move(120 + place.labelX * 15.0 - w / 2, 2350 + place.labelY * 15.0 - 120, w, 240);
    }
    provinceLabels_.push_back(std::move(label));
  }
  forms::Frame* frames[] = {&Frame1, &Frame2, &Frame3, &Frame4, &Frame5, &Frame6, &Frame7, &Frame8, &Frame9, &Frame10};
  // The row captions, loaded in the order of the rows, each in its frame.
  for (const ValueRow& r : kRows) Label1.load(r.box).setContainer(frames[r.frame - 1]);

  forms::applyLayout(*this);  // data/layouts/Form14.txt

  List1.onClick = [this] { List1_Click(); };
  List2.onClick = [this] { List2_Click(); };
  for (std::size_t i = 0; i < provinceLabels_.size(); ++i) {
    provinceLabels_[i]->onClick = [this, i] { List1.setListIndex(static_cast<int>(i)); };
  }
  Command1.onClick = [this] { Command1_Click(); };
  Command2.onClick = [this] { Command2_Click(); };
  Command3.onClick = [this] { Command3_Click(); };
  // A value the table lacks is typed in by the user: the first character
  // typed replaces the "暂无" mark.
  for (const ValueRow& r : kRows) {
    forms::TextBox& b = valueBox(r.box);
    b.onKeyPress = [&b](int& key) {
      if (key >= 32 && b.text() == kNoValue) b.setText("");
    };
  }
}

forms::Label& Form14::provinceLabel(int n) {
  for (auto& l : provinceLabels_)
    if (l->name() == "Label" + std::to_string(n)) return *l;
  throw std::out_of_range("Form14.Label" + std::to_string(n));
}

forms::TextBox& Form14::valueBox(int n) { return controlNamed<forms::TextBox>(*this, "Text" + std::to_string(n)); }

void Form14::Form_Load() {
  List1.setListIndex(19);
  List2.setListIndex(2);
}

void Form14::List1_Click() {
  const auto& offered = workbooks::offeredProvinces();
  // The stations of the province by its exact item text.
  const std::string item = List1.text();
  List2.clear();
  for (const auto& prov : offered)
    if (prov.name == item)
      for (const std::string& s : prov.stations) List2.addItem(s);
}

void Form14::List2_Click() {
  if (List2.listIndex() < 0) return;
  loads::WeatherLookup w(program());
  w.find(List2.text());
  for (const ValueRow& r : kRows) {
    forms::TextBox& b = valueBox(r.box);
    if (!w.hasValue(r.column)) {
      b.setText(kNoValue);
      continue;
    }
    const double x = w.number(r.column);
    // An extreme temperature of 0 is the table's mark for "not recorded".
    if ((r.box == 19 || r.box == 20) && x == 0) {
      b.setText(kNoValue);
      continue;
    }
    b.setText(forms::format(x, "0.0"));
  }
}

bool Form14::handOverComplete(std::initializer_list<int> boxes) {
  for (int n : boxes) {
    forms::TextBox& b = valueBox(n);
    if (b.text() == kNoValue || !forms::isNumeric(b.text())) {
      program().msgBox("该地点气象参数不全，请手动输入");
      // The box to complete takes the focus with its text selected, so that
      // what the user types replaces it.
      b.setFocus();
      b.setSelStart(0);
      b.setSelLength(static_cast<long>(forms::charCount(b.text())));
      return false;
    }
  }
  return true;
}

void Form14::closeWorkbook() { loads::WeatherLookup(program()).close(); }

void Form14::Command1_Click() {
  if (List2.listIndex() < 0) {
    program().msgBox("请选择城市");
    closeWorkbook();
    return;
  }
  // No selection may run on an outdoor state the table does not hold.
  if (!handOverComplete({14, 17, 9, 18, 6, 7})) {
    closeWorkbook();
    return;
  }
  setFlag(program(), flag::Form14, false);
  setFlag(program(), flag::Form12, true);
  Form12& target = program().form<Form12>();
  target.show();
  applyEditionIcon(program(), target);
  target.Check5.setValue(0);
  hide();
  target.Text12.setText(List2.text());
  target.Text55.setText(Text17.text());
  target.Text57.setText(Text18.text());
  target.Text54.setText(Text14.text());
  target.Text56.setText(Text9.text());
  target.Text58.setText(Text6.text());
  target.Text59.setText(Text7.text());
  target.Text91.setText("1");
  // Deselect first, so the display is refreshed from the new station even
  // when "外界环境" was selected already.
  target.Option1.setValue(false);
  target.Option1.setValue(true);
  target.Command9.setVisible(false);
  target.Command2.setVisible(true);
  closeWorkbook();
}

void Form14::Command2_Click() {
  if (List2.listIndex() < 0) {
    program().msgBox("请选择城市");
    closeWorkbook();
    return;
  }
  if (!handOverComplete({1, 2, 7, 14, 6, 16, 9, 18})) {
    closeWorkbook();
    return;
  }
  Form18& target = program().form<Form18>();
  target.Text1.setText(List1.text());
  target.Text2.setText(List2.text());
  target.Text3.setText(Text1.text());
  target.Text4.setText(Text2.text());
  target.Text12.setText(Text7.text());
  target.Text13.setText(Text14.text());
  target.Text14.setText(Text6.text());
  target.Text58.setText(Text16.text());
  target.Text71.setText(Text9.text());
  target.Text72.setText(Text18.text());
  Command2.setVisible(false);
  setFlag(program(), flag::Form14, false);
  hide();
  closeWorkbook();
}

void Form14::Command3_Click() {
  if (List2.listIndex() < 0) {
    program().msgBox("请选择城市");
    closeWorkbook();
    return;
  }
  if (!handOverComplete({14, 17, 9, 18})) {
    closeWorkbook();
    return;
  }
  hide();
  Command3.setVisible(false);
  Form33& target = program().form<Form33>();
  target.Text23.setText(Text14.text());
  target.Text24.setText(Text17.text());
  target.Text28.setText(Text9.text());
  target.Text29.setText(Text18.text());
  closeWorkbook();
}

void Form14::Form_Unload(int&) {
  closeWorkbook();
  endProcessIfLastWindow(program(), flag::Form14);
}

}  // namespace aridex
