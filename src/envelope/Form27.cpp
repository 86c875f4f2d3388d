#include "envelope/Form27.h"

#include "shell/ShellPictures.h"
#include "shell/WindowFlags.h"

namespace aridex {

namespace {

// Columns of the list: header caption, Left and width.
struct ListColumn {
  const char* header;
  double left, width;
};
constexpr ListColumn kColumns[9] = {
    {"序号", 120, 450},          {"名称", 772, 960},    {"形式", 1889, 450},
    {"厚度mm", 2496, 855},        {"传热系数W/m2*℃", 3508, 1455}, {"热容量kj/㎡*℃", 5120, 1455},
    {"质量kg/m2", 6732, 975},     {"蒸汽渗透阻(㎡*h*pa/g)", 7864, 2055}, {"类型", 10080, 495}};

// The layer editor's captions (Label190 item) and boxes, left to right.
struct LayerColumn {
  int caption;
  const char* text;
  double left, width;
};
constexpr LayerColumn kLayerColumns[7] = {
    {3, "材料名称", 50, 800},          {9, "厚度(mm)", 1122, 750},
    {4, "干密度(kg/m3)", 2144, 1200},   {5, "导热系数(w/m*k)", 3616, 1350},
    {6, "蓄热系数(w/m2*k)", 5238, 1455}, {7, "比热容(kj/kg*k)", 6965, 1400},
    {8, "蒸汽渗透系数(g/m*h*pa)", 8640, 1995}};

constexpr double kPanelLeft = 120, kPanelWidth = 10695;
constexpr double kSlotLefts[4] = {45, 2715, 5445, 8100};
constexpr double kSlotTops[3] = {120, 480, 840};

}  // namespace

Form27::Form27(forms::Program& p) : Form(p, "Form27") {
  setCaption("用户自定义围护结构");
  setBorderStyle(forms::FixedSingle);
  setMaxButton(false);
  setStartUpPosition(forms::StartCenterScreen);
  design();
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

void Form27::design() {
  forms::Font font;
  font.name = "宋体";
  font.size = 9;
  setFont(font);
  setClientSize(kPanelLeft * 2 + kPanelWidth, 5850);

  // The list panel.
  Frame1.move(kPanelLeft, 120, kPanelWidth, 5655);
  forms::Label* headers[9] = {&Label1, &Label2, &Label3, &Label4, &Label5, &Label7, &Label6, &Label8, &Label189[0]};
  forms::ControlArray<forms::Label>* cells[8] = {&Label29,  &Label49,  &Label69,  &Label89,
                                                 &Label109, &Label129, &Label149, &Label169};
  for (int c = 0; c < 9; ++c) {
    headers[c]->setCaption(kColumns[c].header);
    headers[c]->move(kColumns[c].left, 120, kColumns[c].width, 195);
    headers[c]->setBackStyle(0);
  }
  for (int j = 1; j <= 20; ++j) {
    const double top = 120 + 240 * j;
    forms::Label& n = rowLabel(j);
    n.setCaption(std::to_string(j));
    n.move(kColumns[0].left, top, kColumns[0].width, 200);
    n.setBackStyle(0);
    for (int c = 0; c < 8; ++c) {
      forms::Label& cell = (*cells[c])[j - 1];
      cell.move(kColumns[c + 1].left, top, kColumns[c + 1].width, 195);
      cell.setBackStyle(0);
      cell.setVisible(true);
    }
  }
  Image1.setStretch(true);
  Image1.setPicture(shellPicture(program(), "form27-row.png"));
  Image1.move(0, 6120, 10695, 300);
  Command1.setCaption("调用");
  Command1.move(3000, 5200, 855, 375);
  Command2.setCaption("修改");
  Command2.move(4920, 5200, 855, 375);
  Command8.setCaption("删除");
  Command8.move(6840, 5200, 855, 375);
  Command9.setCaption("导入数据");
  Command9.move(840, 5280, 855, 375);
  Command9.setVisible(false);

  // The construction editor.
  Frame2.move(kPanelLeft, 5880, kPanelWidth, 2175);
  for (int k = 1; k <= 12; ++k) {
    forms::Label& s = slotLabel(k);
    s.move(kSlotLefts[(k - 1) % 4], kSlotTops[(k - 1) / 4], 2535, 195);
    s.setCaption(std::to_string(k) + ".无");
    s.setBackStyle(0);
  }
  Image2.setStretch(true);
  Image2.setPicture(shellPicture(program(), "form27-slot.png"));
  Image2.move(0, 30, 2625, 435);
  Image2.setVisible(false);
  Label190[0].setCaption("1→12  外→内");
  Label190[0].move(9360, 1305, 1215, 195);
  Label190[1].setCaption("围护名称");
  Label190[1].move(120, 1300, 1000, 195);
  Text1.move(1200, 1250, 960, 270);
  Label190[2].setCaption("围护形式");
  Label190[2].move(2760, 1305, 900, 195);
  Combo1.move(3720, 1250, 1095, 300);
  for (const char* kind : {"外墙", "内墙", "屋面"}) Combo1.addItem(kind);
  Command7.setCaption("刷新");
  Command7.move(6480, 1200, 525, 375);
  Command3.setCaption("保存");
  Command3.move(8520, 1200, 525, 375);
  Text10.setMultiLine(true);
  Text10.setBorderStyle(0);
  Text10.setBackColor(Frame2.backColor());
  Text10.move(120, 1800, 9255, 375);

  // The layer editor.
  Frame3.move(kPanelLeft, 8160, kPanelWidth, 1335);
  for (int n = 0; n < 7; ++n) {
    const LayerColumn& col = kLayerColumns[n];
    forms::Label& caption = Label190[col.caption];
    caption.setContainer(&Frame3);
    caption.setCaption(col.text);
    caption.move(col.left, 120, col.width + 150, 195);
    forms::TextBox& box = layerBox(n + 2);
    box.move(col.left, 360, col.width, n == 0 ? 825 : 270);
  }
  Text2.setMultiLine(true);
  Command4.setCaption("选择材料");
  Command4.move(7440, 840, 975, 375);
  Command5.setCaption("删除");
  Command5.move(8520, 840, 975, 375);
  Command6.setCaption("确定");
  Command6.move(9600, 840, 975, 375);
  Command6.setVisible(false);
  const char* notes[4] = {"蒸汽渗透系数:“不确定”“不防水”不", "加入计算，“防水”按照隔汽层计算",
                          "名称：围护有空气层，材料", "名称为空气层，不可更改"};
  const double noteLefts[4] = {3600, 3600, 1080, 1080};
  const double noteTops[4] = {795, 1080, 795, 1080};
  for (int i = 0; i < 4; ++i) {
    Label203[i].setCaption(notes[i]);
    Label203[i].move(noteLefts[i], noteTops[i], i < 2 ? 3780 : 2480, 195);
    Label203[i].setVisible(true);
  }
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

void Form27::Form_Load() {}

void Form27::Form_Unload(int&) { endProcessIfLastWindow(program(), flag::Form27); }

}  // namespace aridex
