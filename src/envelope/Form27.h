#pragma once
// The user construction window "用户自定义围护结构": the list of the 20
// constructions stored in the user-data workbook, the editor of one
// construction of up to 12 layers (computed in the construction workbook of
// Form8) with its condensation check, and the layer editor that the
// material catalogue fills. "调用" hands the selected construction to the
// building-load window. Window flag Form24 flag::Form27; closing it applies
// the close rule.

#include <string>

#include "forms/forms.h"

namespace aridex {

class Form27 : public forms::Form {
 public:
  // The four layouts: window height, Frame2 height and Frame3 Top together.
  enum class Layout { ListOnly, EditorOpen, CheckShown, LayerEditorOpen };

  explicit Form27(forms::Program& p);
  void Form_Load() override;
  void Form_Unload(int& cancel) override;

  // ---- the construction list ----
  forms::Frame Frame1{this, "Frame1"};
  forms::Label Label1{this, "Label1", &Frame1};  // 序号
  forms::Label Label2{this, "Label2", &Frame1};  // 名称
  forms::Label Label3{this, "Label3", &Frame1};  // 形式
  forms::Label Label4{this, "Label4", &Frame1};  // 厚度mm
  forms::Label Label5{this, "Label5", &Frame1};  // 传热系数
  forms::Label Label6{this, "Label6", &Frame1};  // 质量
  forms::Label Label7{this, "Label7", &Frame1};  // 热容量
  forms::Label Label8{this, "Label8", &Frame1};  // 蒸汽渗透阻
  forms::ControlArray<forms::Label> Label189{this, "Label189", std::vector<int>{0}, &Frame1};  // 类型
  // Row numbers 1 .. 20.
  forms::Label Label9{this, "Label9", &Frame1}, Label10{this, "Label10", &Frame1},
      Label11{this, "Label11", &Frame1}, Label12{this, "Label12", &Frame1}, Label13{this, "Label13", &Frame1},
      Label14{this, "Label14", &Frame1}, Label15{this, "Label15", &Frame1}, Label16{this, "Label16", &Frame1},
      Label17{this, "Label17", &Frame1}, Label18{this, "Label18", &Frame1}, Label19{this, "Label19", &Frame1},
      Label20{this, "Label20", &Frame1}, Label21{this, "Label21", &Frame1}, Label22{this, "Label22", &Frame1},
      Label23{this, "Label23", &Frame1}, Label24{this, "Label24", &Frame1}, Label25{this, "Label25", &Frame1},
      Label26{this, "Label26", &Frame1}, Label27{this, "Label27", &Frame1}, Label28{this, "Label28", &Frame1};
  // Cells of the rows, item i for row i + 1.
  forms::ControlArray<forms::Label> Label29{this, "Label29", 20, &Frame1};    // 名称
  forms::ControlArray<forms::Label> Label49{this, "Label49", 20, &Frame1};    // 形式
  forms::ControlArray<forms::Label> Label69{this, "Label69", 20, &Frame1};    // 厚度
  forms::ControlArray<forms::Label> Label89{this, "Label89", 20, &Frame1};    // 传热系数
  forms::ControlArray<forms::Label> Label109{this, "Label109", 20, &Frame1};  // 热容量
  forms::ControlArray<forms::Label> Label129{this, "Label129", 20, &Frame1};  // 质量
  forms::ControlArray<forms::Label> Label149{this, "Label149", 20, &Frame1};  // 蒸汽渗透阻
  forms::ControlArray<forms::Label> Label169{this, "Label169", 20, &Frame1};  // 类型
  forms::Image Image1{this, "Image1", &Frame1};  // the row highlight
  forms::CommandButton Command1{this, "Command1", &Frame1};  // 调用
  forms::CommandButton Command2{this, "Command2", &Frame1};  // 修改
  forms::CommandButton Command8{this, "Command8", &Frame1};  // 删除
  forms::CommandButton Command9{this, "Command9", &Frame1};  // 导入数据 (pressed by code only)

  // ---- the construction editor ----
  forms::Frame Frame2{this, "Frame2"};
  // Layer slots 1 .. 12 (slot k is Label(190 + k)).
  forms::Label Label191{this, "Label191", &Frame2}, Label192{this, "Label192", &Frame2},
      Label193{this, "Label193", &Frame2}, Label194{this, "Label194", &Frame2}, Label195{this, "Label195", &Frame2},
      Label196{this, "Label196", &Frame2}, Label197{this, "Label197", &Frame2}, Label198{this, "Label198", &Frame2},
      Label199{this, "Label199", &Frame2}, Label200{this, "Label200", &Frame2}, Label201{this, "Label201", &Frame2},
      Label202{this, "Label202", &Frame2};
  forms::Image Image2{this, "Image2", &Frame2};  // the slot highlight
  // Label190(0) hint, (1) 围护名称, (2) 围护形式 on Frame2; (3) .. (9) the
  // captions of the layer editor on Frame3.
  forms::ControlArray<forms::Label> Label190{this, "Label190", 10, &Frame2};
  forms::TextBox Text1{this, "Text1", &Frame2};            // 围护名称
  forms::ComboBox Combo1{this, "Combo1", &Frame2};         // 围护形式
  forms::CommandButton Command7{this, "Command7", &Frame2};  // 刷新
  forms::CommandButton Command3{this, "Command3", &Frame2};  // 保存
  forms::TextBox Text10{this, "Text10", &Frame2};          // the condensation sentence

  // ---- the layer editor ----
  forms::Frame Frame3{this, "Frame3"};
  forms::TextBox Text2{this, "Text2", &Frame3};  // 材料名称
  forms::TextBox Text3{this, "Text3", &Frame3};  // 厚度(mm)
  forms::TextBox Text4{this, "Text4", &Frame3};  // 干密度(kg/m3)
  forms::TextBox Text5{this, "Text5", &Frame3};  // 导热系数(w/m*k)
  forms::TextBox Text6{this, "Text6", &Frame3};  // 蓄热系数(w/m2*k)
  forms::TextBox Text7{this, "Text7", &Frame3};  // 比热容(kj/kg*k)
  forms::TextBox Text8{this, "Text8", &Frame3};  // 蒸汽渗透系数(g/m*h*pa)
  forms::CommandButton Command4{this, "Command4", &Frame3};  // 选择材料
  forms::CommandButton Command5{this, "Command5", &Frame3};  // 删除
  forms::CommandButton Command6{this, "Command6", &Frame3};  // 确定
  forms::ControlArray<forms::Label> Label203{this, "Label203", 4, &Frame3};  // the two notes

  // Row number label of row j (1 .. 20), slot label of layer k (1 .. 12),
  // layer editor box n (2 .. 8).
  forms::Label& rowLabel(int j);
  forms::Label& slotLabel(int k);
  forms::TextBox& layerBox(int n);

  void setLayout(Layout l);
  Layout layout() const { return layout_; }
  // The selected list row 1 .. 20 read from the highlight, 0 for none.
  int selectedRow() const;
  // The layer 1 .. 12 the slot highlight stands on, 0 for none.
  int editedLayer() const;

  void selectListRow(int j, bool fromCell);
  void selectLayerSlot(int k);
  void Command1_Click();  // 调用
  void Command2_Click();  // 修改
  void Command3_Click();  // 保存
  void Command4_Click();  // 选择材料
  void Command5_Click();  // layer 删除
  void Command6_Click();  // 确定
  void Command7_Click();  // 刷新
  void Command8_Click();  // list 删除
  void Command9_Click();  // 导入数据

 private:
  void wire();
  void layerBoxChanged(int n);
  // Slot captions "k." + the names A19..L19 of the construction sheet.
  void captionsFromSheet();
  Layout layout_ = Layout::ListOnly;
};

}  // namespace aridex
