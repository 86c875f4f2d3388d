#include "envelope/Form27.h"

#include "envelope/Form28.h"

#include "envelope/ConstructionLibrary.h"
#include "forms/layout.h"
#include "forms/messages.h"
#include "forms/text.h"
#include "kit/InputConventions.h"
#include "kit/ShellPictures.h"
#include "kit/WindowFlags.h"
#include "loads/Form18.h"
#include "platform/workingcopy.h"
#include "psychro/AirState.h"
#include "workbooks/ConstructionWorkbook.h"
#include "workbooks/Form8.h"

namespace aridex {

namespace {

// The slot highlight's places by column and row.
constexpr double kMarkLefts[4] = {0, 2680, 5400, 8040};
constexpr double kMarkTops[3] = {30, 390, 750};

constexpr const char* kZero = "参数不可为零";
constexpr const char* kKinds[3] = {"外墙", "内墙", "屋面"};

workbooks::ConstructionWorkbook& sheetBook(forms::Program& p) {
  return p.form<Form8>().OLE3.as<workbooks::ConstructionWorkbook>();
}

// Layer i of the sheet set empty: the name "无" and the values of an empty
// layer (next to no thickness), in the order of layerCell.
void writeNeutralLayer(const workbooks::Sheet& s, int i) {
  static const workbooks::CellValue neutral[7] = {
      workbooks::CellValue::ofText("无"), workbooks::CellValue::of(1),     workbooks::CellValue::of(1),
      workbooks::CellValue::of(0.000021), workbooks::CellValue::of(1e-10), workbooks::CellValue::of(1),
      workbooks::CellValue::of(1)};
  for (int f = 0; f < 7; ++f) {
    const auto c = workbooks::construction::layerCell(i, f);
    s.cells(c.row, c.col).setValue(neutral[f]);
  }
}

// The words the permeability box takes besides numbers.
bool permeabilityWord(std::string_view t) {
  return t == "防水" || t == "不防水" || t == "不确定" || t == "--" || t == "-";
}

std::string slotPrefix(int k) { return std::to_string(k) + "."; }

}  // namespace

Form27::Form27(forms::Program& p) : Form(p, "Form27") {
  // Label190(3) .. Label190(9), the layer editor's captions, sit in Frame3.
  for (int i = 3; i <= 9; ++i) Label190[i].setContainer(&Frame3);
  forms::applyLayout(*this);  // data/layouts/Form27.txt
  // The highlights stretch, so the layout's sizes hold; a missing picture
  // leaves its highlight empty.
  Image1.setPicture(shellPicture(p, "form27-row.png"));
  Image2.setPicture(shellPicture(p, "form27-slot.png"));
  wire();
}

forms::Label& Form27::rowLabel(int j) {
  forms::Label* rows[20] = {&Label9,  &Label10, &Label11, &Label12, &Label13, &Label14, &Label15,
                            &Label16, &Label17, &Label18, &Label19, &Label20, &Label21, &Label22,
                            &Label23, &Label24, &Label25, &Label26, &Label27, &Label28};
  return *rows[j - 1];
}

forms::Label& Form27::slotLabel(int k) {
  forms::Label* slots[12] = {&Label191, &Label192, &Label193, &Label194, &Label195, &Label196,
                             &Label197, &Label198, &Label199, &Label200, &Label201, &Label202};
  return *slots[k - 1];
}

forms::TextBox& Form27::layerBox(int n) {
  forms::TextBox* boxes[7] = {&Text2, &Text3, &Text4, &Text5, &Text6, &Text7, &Text8};
  return *boxes[n - 2];
}

void Form27::setLayout(Layout l) {
  struct Values {
    double height, frame2, frame3Top;
  };
  static constexpr Values kLayouts[4] = {
      {6285, 1695, 7680}, {8100, 1695, 7680}, {8580, 2175, 8160}, {9540, 1695, 7680}};
  const Values& v = kLayouts[static_cast<int>(l)];
  setHeight(v.height);
  Frame2.setHeight(v.frame2);
  Frame3.setTop(v.frame3Top);
  layout_ = l;
}

void Form27::wire() {
  for (int j = 1; j <= 20; ++j) rowLabel(j).onClick = [this, j] { selectListRow(j, false); };
  for (auto* cells : {&Label29, &Label49, &Label69, &Label89, &Label109, &Label129, &Label149, &Label169})
    cells->onClick([this](int i) { selectListRow(i + 1, true); });
  for (int k = 1; k <= 12; ++k) slotLabel(k).onClick = [this, k] { selectLayerSlot(k); };
  Command1.onClick = [this] { Command1_Click(); };
  Command2.onClick = [this] { Command2_Click(); };
  Command3.onClick = [this] { Command3_Click(); };
  Command4.onClick = [this] { Command4_Click(); };
  Command5.onClick = [this] { Command5_Click(); };
  Command6.onClick = [this] { Command6_Click(); };
  Command7.onClick = [this] { Command7_Click(); };
  Command8.onClick = [this] { Command8_Click(); };
  Command9.onClick = [this] { Command9_Click(); };
  for (int n = 2; n <= 7; ++n) layerBox(n).onChange = [this, n] { layerBoxChanged(n); };
  // Numbers: digits, the point and backspace; the permeability also the
  // first characters of its words.
  for (int n = 3; n <= 7; ++n)
    layerBox(n).onKeyPress = [](int& key) { filterNumericKey(key, NumericKeys::DigitsPointBackspace); };
  Text8.onKeyPress = [](int& key) {
    if (key != 8) filterNumericKey(key, NumericKeys::DigitsPointWordStarts);
  };
}

int Form27::selectedRow() const {
  const double t = Image1.top();
  if (t >= 5000) return 0;
  const auto j = static_cast<int>(forms::roundHalfEven((t - 300) / 240 + 1));
  return j >= 1 && j <= 20 ? j : 0;
}

int Form27::editedLayer() const {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c)
      if (Image2.left() == kMarkLefts[c] && Image2.top() == kMarkTops[r]) return c + 4 * r + 1;
  return 0;
}

void Form27::selectListRow(int j, bool fromCell) {
  if (j < 1 || j > 20) return;
  Image1.setTop(300 + 240 * (j - 1));
  Image1.setVisible(true);
  if (fromCell) setLayout(Layout::ListOnly);
}

void Form27::layerBoxChanged(int n) {
  const std::string& t = layerBox(n).text();
  if (n == 2) {
    if (t != "无") Command6.setVisible(true);
    return;
  }
  if (!forms::isNumeric(t)) return;  // a non-number leaves the button as it is
  const double x = forms::val(t);
  if (x != 0) Command6.setVisible(true);
  else if (n == 3) Command6.setVisible(false);
}

void Form27::captionsFromSheet() {
  workbooks::Sheet s = sheetBook(program()).sheet(1);
  std::string names[12];
  for (int i = 1; i <= 12; ++i) names[i - 1] = s.cells(workbooks::construction::NameRow, i).text();
  for (int i = 1; i <= 12; ++i) slotLabel(i).setCaption(slotPrefix(i) + names[i - 1]);
}

void Form27::selectLayerSlot(int k) {
  Image2.move(kMarkLefts[(k - 1) % 4], kMarkTops[(k - 1) / 4]);
  Image2.setVisible(true);
  Command6.setVisible(false);
  const std::string prefix = slotPrefix(k);
  if (slotLabel(k).caption() != prefix + "无") {
    workbooks::ConstructionWorkbook& wb = sheetBook(program());
    workbooks::Sheet s = wb.sheet(1);
    using namespace workbooks::construction;
    const std::string name = s.cells(NameRow, k).text();
    slotLabel(k).setCaption(prefix + name);
    // Thickness and density keep their decimals and conductivity its
    // significant digits, so that confirming the layer again stores what
    // was stored.
    const std::string thickness = forms::formatText(s.cells(NameRow, k + 12).text(), "0.##########");
    const std::string density = forms::formatText(s.cells(DensityRow, k).text(), "0.##########");
    const std::string lambda = forms::formatText(s.cells(DensityRow, k + 12).text(), "0.00######");
    const std::string storage = forms::formatText(s.cells(StorageRow, k).text(), "0.00");
    const std::string heat = forms::formatText(s.cells(StorageRow, k + 12).text(), "0.00");
    const std::string mu = forms::formatText(s.cells(PermeabilityRow, k).text(), "0.00000000");
    Text2.setText(name);
    Text3.setText(thickness);
    Text4.setText(density);
    Text5.setText(lambda);
    Text6.setText(storage);
    Text7.setText(heat);
    Text8.setText(mu);
    wb.close();
  } else {
    Text2.setText("无");
    for (int n = 3; n <= 8; ++n) layerBox(n).setText("0");
  }
  setLayout(Layout::LayerEditorOpen);
  Command6.setVisible(false);
}

void Form27::Command6_Click() {
  // Every numeric field must be a number, and none may be zero.
  for (int n = 3; n <= 7; ++n)
    if (!forms::isNumeric(layerBox(n).text())) {
      program().msgBox(forms::msg::badParametersLong);
      return;
    }
  for (int n = 3; n <= 7; ++n)
    if (forms::val(layerBox(n).text()) == 0) {
      program().msgBox(kZero);
      return;
    }
  const std::string& mu = Text8.text();
  if (!permeabilityWord(mu)) {
    if (!forms::isNumeric(mu)) {
      program().msgBox(forms::msg::badParametersLong);
      return;
    }
    if (forms::val(mu) == 0) {
      program().msgBox(kZero);
      return;
    }
  }
  const int i = editedLayer();
  if (i == 0) return;
  slotLabel(i).setCaption(slotPrefix(i) + Text2.text());
  workbooks::ConstructionWorkbook& wb = sheetBook(program());
  workbooks::Sheet s = wb.sheet(1);
  const int boxes[7] = {2, 4, 6, 8, 3, 5, 7};
  for (int f = 0; f < 7; ++f) {
    const auto c = workbooks::construction::layerCell(i, f);
    // The name is a text as typed; the fields read as a spreadsheet reads a typed entry.
    if (f == 0) s.cells(c.row, c.col).setValue(workbooks::CellValue::ofText(Text2.text()));
    else s.cells(c.row, c.col).setValue(std::string_view(layerBox(boxes[f]).text()));
  }
  wb.close();
  if (Text1.text() == "无") Text1.setText("围护" + forms::fullText((Image1.top() - 300) / 240 + 1));
}

void Form27::Command5_Click() {
  Text2.setText("无");
  for (int n = 3; n <= 8; ++n) layerBox(n).setText("0");
  const int i = editedLayer();
  if (i == 0) return;
  workbooks::ConstructionWorkbook& wb = sheetBook(program());
  workbooks::Sheet s = wb.sheet(1);
  writeNeutralLayer(s, i);
  slotLabel(i).setCaption(slotPrefix(i) + "无");
  Command6.setVisible(false);
  wb.close();
}

// "选择材料": the material catalogue, not modal; a pick fills Text2 and
// Text4 .. Text8 and closes it.
void Form27::Command4_Click() {
  Form28& catalogue = program().form<Form28>();
  catalogue.show();
  applyEditionIcon(program(), catalogue);
}

void Form27::Command7_Click() {
  Form18& load = program().form<Form18>();
  const std::string summerT = load.Text10.text(), summerRh = load.Text74.text();
  const std::string winterT = load.Text75.text(), winterRh = load.Text76.text();
  for (const std::string* t : {&summerT, &summerRh, &winterT, &winterRh})
    if (!forms::isNumeric(*t)) {
      program().msgBox(forms::msg::badParametersLong);
      return;
    }
  captionsFromSheet();
  workbooks::ConstructionWorkbook& wb = sheetBook(program());
  workbooks::Sheet s = wb.sheet(1);
  {
    // A state the calculator could not compute stops the calculation: it has
    // said why when it refused the inputs.
    AirStateSession air(program(), AirProperty::DryBulb, AirProperty::RelativeHumidity);
    auto state = [&](const std::string& t, const std::string& rh, int item, std::string& out) {
      const AirStateTexts r = air.compute(t, rh);
      out = r[static_cast<std::size_t>(item)];
      return stateOrSay(program(), r, forms::msg::badParametersLong);
    };
    std::string summerPv, winterPv;
    if (!state(summerT, summerRh, air::VapourPressure, summerPv) ||
        !state(winterT, winterRh, air::VapourPressure, winterPv)) {
      wb.close();
      return;
    }
    s.range("K2").setValue(std::string_view(summerPv));
    s.range("M2").setValue(std::string_view(winterPv));
    s.range("J2").setValue(std::string_view(summerT));
    s.range("L2").setValue(std::string_view(winterT));
    for (int j = 1; j <= 11; ++j) {
      std::string summerPs, winterPs;
      if (!state(s.cells(4, j + 12).text(), "80", air::SaturationPressure, summerPs)) {
        wb.close();
        return;
      }
      s.cells(8, j + 12).setValue(std::string_view(summerPs));
      if (!state(s.cells(11, j + 12).text(), "80", air::SaturationPressure, winterPs)) {
        wb.close();
        return;
      }
      s.cells(15, j + 12).setValue(std::string_view(winterPs));
    }
  }
  Image2.setVisible(false);
  if (wb.airLayerUndefined()) {
    program().msgBox("邻室温度过低，空气层的传热无法计算");
    wb.close();
    return;
  }
  const workbooks::CellValue x9 = s.range("X9").value(), x16 = s.range("X16").value();
  if (x9.isError() || x16.isError()) {
    program().msgBox("计算出错，请检查各层参数");
    wb.close();
    return;
  }
  auto rate = [&](const char* cell) {
    const workbooks::CellValue v = s.range(cell).value();
    return v.isNumber() ? forms::format(v.number, "0.000") + "g/m2*h。" : std::string("冷凝水量无法计算。");
  };
  const bool summer = !(x9.isNumber() && x9.number == 0), winter = !(x16.isNumber() && x16.number == 0);
  if (!summer && !winter) {
    setLayout(Layout::EditorOpen);
  } else {
    std::string t = "此工况下，";
    if (summer) t += "夏季，" + x9.toText() + "层间有冷凝水，冷凝水量" + rate("AB9");
    if (winter) t += "冬季，" + x16.toText() + "层间有冷凝水，冷凝水量" + rate("AB16");
    Text10.setText(t);
    setLayout(Layout::CheckShown);
  }
  wb.close();
}

void Form27::Command9_Click() {
  std::array<SlotResults, kLibrarySlots> rows;
  const LibraryResult r = readLibraryList(program(), rows);
  if (!r.ok) {
    program().msgBox(r.message);
    return;
  }
  forms::ControlArray<forms::Label>* cells[8] = {&Label29,  &Label49,  &Label69,  &Label89,
                                                 &Label109, &Label129, &Label149, &Label169};
  for (int k = 0; k < kLibrarySlots; ++k)
    for (int c = 0; c < 8; ++c) {
      const std::string& t = rows[static_cast<std::size_t>(k)][static_cast<std::size_t>(c)];
      (*cells[c])[k].setCaption(c == 3 ? forms::formatText(t, "0.00") : t);
    }
}

void Form27::Command3_Click() {
  const std::string kind = Combo1.text();
  if (kind != kKinds[0] && kind != kKinds[1] && kind != kKinds[2]) {
    program().msgBox("请选择正确的围护类型");
    return;
  }
  workbooks::ConstructionWorkbook& wb = sheetBook(program());
  workbooks::Sheet s = wb.sheet(1);
  const workbooks::CellValue d2 = s.range("D2").value();
  if (d2.isNumber() && d2.number < 1) {
    program().msgBox("没有设置墙体");
    return;
  }
  const int k = selectedRow();
  if (k == 0) return;
  // Error results are never stored.
  for (const char* c : {"D2", "E2", "F2", "G2", "H2", "I2"})
    if (!s.range(c).value().isNumber()) {
      program().msgBox(wb.airLayerUndefined() ? "邻室温度过低，空气层的传热无法计算" : "计算出错，请检查各层参数");
      return;
    }
  LayerCells layers;
  for (int i = 1; i <= 12; ++i)
    for (int f = 0; f < 7; ++f) {
      const auto c = workbooks::construction::layerCell(i, f);
      layers[static_cast<std::size_t>((i - 1) * 7 + f)] = s.cells(c.row, c.col).value();
    }
  const SlotResults results = {Text1.text(),
                               kind,
                               forms::format(s.range("D2").number(), "0"),
                               forms::format(s.range("E2").number(), "0.00"),
                               forms::format(s.range("F2").number(), "0"),
                               forms::format(s.range("G2").number(), "0"),
                               forms::format(s.range("H2").number(), "0"),
                               s.range("I2").text()};
  const LibraryResult r = writeLibrarySlot(program(), k, layers, results);
  if (!r.ok) {
    program().msgBox(r.message);
    return;
  }
  Image2.setVisible(false);
  setLayout(Layout::EditorOpen);
  Command9.press();
  wb.close();
}

void Form27::Command8_Click() {
  const int k = selectedRow();
  if (k == 0) return;
  const LibraryResult r = clearLibrarySlot(program(), k);
  if (!r.ok) {
    program().msgBox(r.message);
    return;
  }
  captionsFromSheet();
  Label29[k - 1].setCaption("无");
  for (auto* cells : {&Label49, &Label69, &Label89, &Label109, &Label129, &Label149, &Label169})
    (*cells)[k - 1].setCaption("0");
  Frame2.setHeight(1695);
  Frame3.setTop(7680);
  sheetBook(program()).close();
}

void Form27::Command2_Click() {
  const int k = selectedRow();
  if (k == 0) return;
  const std::string name = Label29[k - 1].caption(), kind = Label49[k - 1].caption();
  workbooks::ConstructionWorkbook& wb = sheetBook(program());
  workbooks::Sheet s = wb.sheet(1);
  if (name == "无") {
    // An empty slot clears the sheet, so that no earlier layers are
    // computed or stored unseen.
    Text1.setText(name);
    Combo1.setText(kind);
    for (int i = 1; i <= 12; ++i) {
      slotLabel(i).setCaption(slotPrefix(i) + "无");
      writeNeutralLayer(s, i);
    }
  } else {
    LayerCells layers;
    const LibraryResult r = readLibraryLayers(program(), k, layers);
    if (!r.ok) {
      program().msgBox(r.message);
      return;
    }
    Text1.setText(name);
    Combo1.setText(kind);
    for (int i = 1; i <= 12; ++i)
      for (int f = 0; f < 7; ++f) {
        const auto c = workbooks::construction::layerCell(i, f);
        s.cells(c.row, c.col).setValue(layers[static_cast<std::size_t>((i - 1) * 7 + f)]);
      }
    captionsFromSheet();
  }
  wb.close();
  setLayout(Layout::EditorOpen);
}

void Form27::Command1_Click() {
  const int k = selectedRow();
  if (k != 0) {
    Form18& load = program().form<Form18>();
    load.Text8.setText(Label89[k - 1].caption());
    load.Text9.setText(Label169[k - 1].caption());
    load.Text73.setText(Label149[k - 1].caption());
  }
  unload();
}

void Form27::Form_Load() { platform::ensureUserDataWorkbook(program().settings()); }

void Form27::Form_Unload(int&) { endProcessIfLastWindow(program(), flag::Form27); }

}  // namespace aridex
