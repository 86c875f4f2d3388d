#pragma once
// The resistance window "风速、风阻计算": four sections side by side.
//   Frame1 "过滤器风阻计算"   filter grade defaults (user-data workbook), the
//                             filter calculator with three result rows, the
//                             filter count and the bag count;
//   Frame2 "风速和管道风阻计算" the straight duct (Frame4, recomputed on every
//                             edit) and the fittings (Frame5, with the six
//                             fitting pictures below it);
//   Frame3 "盘管风阻计算"     coil sizing, the box-number override and the
//                             coil air-side drop (coil workbook of Form8.OLE1);
//   Command5                  hands the results over to the fan pressure window.
// Window flag Form24 flag::Form3. The low-dew-point selection drives the
// window hidden through its controls; a first reference loads it hidden and
// leaves the flag as it is.

#include <string_view>

#include "forms/forms.h"

namespace aridex {

// The coil airflow box. A write by code always runs its change handler, also
// when the text stays the same, so that a caller writing the airflow always
// gets the sizing of the airflow form (with "超大" in the box number when
// the coil is oversize). Typing runs it on every real change, as any box.
class CoilAirflowBox : public forms::TextBox {
 public:
  using forms::TextBox::TextBox;
  void setText(std::string_view t);
};

class Form3 : public forms::Form {
 public:
  explicit Form3(forms::Program& p);
  void Form_Load() override;
  void Form_Unload(int& cancel) override;

  // ---------------------------------------------------------------- filter
  forms::Frame Frame1{this, "Frame1"};                         // 过滤器风阻计算
  forms::Label Label1{this, "Label1", &Frame1};                // 过滤等级
  forms::ComboBox Combo13{this, "Combo13", &Frame1};           // 过滤等级: filter grade G4 .. H11 (typing refused)
  forms::CommandButton Command12{this, "Command12", &Frame1};  // 保存该过滤等级的默认值
  forms::Label Label2{this, "Label2", &Frame1};                // 风量(CMH)
  forms::TextBox Text1{this, "Text1", &Frame1};                // 风量(CMH): airflow Q of the filter bank, m³/h
  forms::Label Label4{this, "Label4", &Frame1};                // 外形长度(mm)
  forms::ComboBox Combo1{this, "Combo1", &Frame1};             // 外形长度(mm): outer length L of one filter, mm
  forms::Label Label5{this, "Label5", &Frame1};                // 外形宽度(mm)
  forms::ComboBox Combo3{this, "Combo3", &Frame1};             // 外形宽度(mm): outer width W, mm
  forms::Label Label7{this, "Label7", &Frame1};                // 袋数/腔体数
  forms::ComboBox Combo2{this, "Combo2", &Frame1};             // 袋数/腔体数: bags (or cells) n per filter
  forms::Label Label8{this, "Label8", &Frame1};                // 袋长/厚度(mm)
  forms::ComboBox Combo4{this, "Combo4", &Frame1};             // 袋长/厚度(mm): bag length (or depth) D, mm
  forms::Label Label9{this, "Label9", &Frame1};                // 过滤器数量
  forms::ComboBox Combo5{this, "Combo5", &Frame1};             // 过滤器数量: filter count N
  forms::Label Label10{this, "Label10", &Frame1};              // 额定初租(Pa)
  forms::TextBox Text24{this, "Text24", &Frame1};              // 额定初租(Pa): rated resistance R at 0.2 m/s, Pa
  forms::CommandButton Command1{this, "Command1", &Frame1};    // 计算
  // The row that receives the result: 0 前过滤器, 1 中过滤器, 2 后过滤器.
  forms::ControlArray<forms::OptionButton> Option1{this, "Option1", 3, &Frame1};
  // Item 3 × row + column: row 0 front, 1 middle, 2 rear; column 0 初阻,
  // 1 终阻, 2 推荐风量.
  forms::ControlArray<forms::Label> Label11{this, "Label11", 9, &Frame1};
  // Results, whole numbers (the front row's 初阻 is Text2, below).
  forms::TextBox Text3{this, "Text3", &Frame1};    // front 终阻: final resistance 2.2 × 初阻, Pa
  forms::TextBox Text4{this, "Text4", &Frame1};    // front 推荐风量: airflow at 0.2 m/s media velocity, m³/h
  forms::TextBox Text5{this, "Text5", &Frame1};    // middle 初阻: initial resistance, Pa
  forms::TextBox Text6{this, "Text6", &Frame1};    // middle 终阻, Pa
  forms::TextBox Text7{this, "Text7", &Frame1};    // middle 推荐风量, m³/h
  forms::TextBox Text8{this, "Text8", &Frame1};    // rear 初阻, Pa
  forms::TextBox Text9{this, "Text9", &Frame1};    // rear 终阻, Pa
  forms::TextBox Text10{this, "Text10", &Frame1};  // rear 推荐风量, m³/h
  forms::CommandButton Command2{this, "Command2", &Frame1};  // 清除 of the front row
  forms::CommandButton Command3{this, "Command3", &Frame1};  // 清除 of the middle row
  forms::CommandButton Command4{this, "Command4", &Frame1};  // 清除 of the rear row
  forms::TextBox Text2{this, "Text2"};  // front 初阻: initial resistance, Pa; on the window over the frame

  // ---------------------------------------------------------------- ducts
  forms::Frame Frame2{this, "Frame2"};                    // 风速和管道风阻计算
  forms::Frame Frame4{this, "Frame4", &Frame2};           // 风速和直管风阻
  forms::OptionButton Option2{this, "Option2", &Frame4};  // 方管: rectangular duct
  forms::Label Label12{this, "Label12", &Frame4};         // 长度(mm)
  forms::ComboBox Combo6{this, "Combo6", &Frame4};        // 长度(mm): side A of the rectangular duct, mm
  forms::Label Label13{this, "Label13", &Frame4};         // 宽度(mm)
  forms::ComboBox Combo7{this, "Combo7", &Frame4};        // 宽度(mm): side B, mm
  forms::OptionButton Option3{this, "Option3", &Frame4};  // 圆管: round duct
  forms::Label Label14{this, "Label14", &Frame4};         // 直径(mm)
  forms::ComboBox Combo8{this, "Combo8", &Frame4};        // 直径(mm): diameter D of the round duct, mm
  forms::LineControl Line1{this, "Line1", &Frame4};       // separator
  forms::Label Label15{this, "Label15", &Frame4};         // 风量(CMH)
  forms::TextBox Text11{this, "Text11", &Frame4};         // 风量(CMH): airflow Q, m³/h
  forms::Label Label16{this, "Label16", &Frame4};         // 风管长度(m)
  forms::TextBox Text12{this, "Text12", &Frame4};         // 风管长度(m): duct length L, m
  forms::LineControl Line2{this, "Line2", &Frame4};       // separator
  forms::Label Label17{this, "Label17", &Frame4};         // 风速(m/s)
  forms::TextBox Text14{this, "Text14", &Frame4};         // 风速(m/s): air velocity, m/s
  forms::Label Label18{this, "Label18", &Frame4};         // 比摩阻(Pa/m)
  // Friction per metre on the scale of the resistance: 4 λ pd / De, so that
  // Text15 × L is Text16.
  forms::TextBox Text15{this, "Text15", &Frame4};  // 比摩阻(Pa/m): friction per metre, Pa/m
  forms::Label Label19{this, "Label19", &Frame4};  // 风管阻力(Pa)
  forms::TextBox Text16{this, "Text16", &Frame4};  // 风管阻力(Pa): Text15's friction per metre × L, Pa
  // Hidden input-check flag: "0" when Text11, Text12, Combo6, Combo7 and
  // Combo8 are all numbers, "1" otherwise (the design text reads as 0).
  forms::TextBox Text26{this, "Text26", &Frame4};
  forms::CommandButton Command13{this, "Command13", &Frame4};  // hidden "输出判定", writes Text26
  // Item 1 only: hidden "输出判定", the name of the flag box Text26.
  forms::ControlArray<forms::Label> Label21{this, "Label21", std::vector<int>{1}, &Frame4};

  forms::Frame Frame5{this, "Frame5", &Frame2};                // 弯头和三通风阻
  forms::ComboBox Combo14{this, "Combo14", &Frame5};           // fitting type 弯管 / 变径 / 三通
  forms::ComboBox Combo15{this, "Combo15", &Frame5};           // fitting sub-type (矩形弯管 .. Y型汇流三通)
  forms::CommandButton Command14{this, "Command14", &Frame5};  // 计算
  // Captions of Text13, Text23, Text25, Text27, Text28, Text29, Text30 and
  // Text31, items 0 to 7 in that order.
  forms::ControlArray<forms::Label> Label3{this, "Label3", 8, &Frame5};
  forms::TextBox Text13{this, "Text13", &Frame5};  // 进风口风速m/s: inlet velocity v, m/s
  forms::TextBox Text23{this, "Text23", &Frame5};  // 尺寸D mm: inlet side or diameter D, mm
  forms::TextBox Text25{this, "Text25", &Frame5};  // 尺寸D1 mm: outlet side or diameter D1, mm
  forms::TextBox Text27{this, "Text27", &Frame5};  // 角度a °: turning or included angle a, degrees
  forms::TextBox Text28{this, "Text28", &Frame5};  // 中心半径R mm: centre-line radius R of a bend, mm
  forms::TextBox Text29{this, "Text29", &Frame5};  // 尺寸W mm: inlet side W, mm
  forms::TextBox Text30{this, "Text30", &Frame5};  // 尺寸W1 mm: outlet side W1, mm
  forms::TextBox Text31{this, "Text31", &Frame5};  // 风阻pa: fitting loss, Pa ("0.0")
  forms::Image Image1{this, "Image1", &Frame2};    // 圆形扩散管
  forms::Image Image2{this, "Image2", &Frame2};    // 圆形收敛管
  forms::Image Image3{this, "Image3", &Frame2};    // 矩形收敛管
  forms::Image Image4{this, "Image4", &Frame2};    // 矩形扩散管
  forms::Image Image5{this, "Image5", &Frame2};    // 圆形弯管
  forms::Image Image6{this, "Image6", &Frame2};    // 矩形弯管
  forms::Label Label6{this, "Label6", &Frame2};    // 三通阻力系数为经验值 (tees only)

  // ---------------------------------------------------------------- coils
  forms::Frame Frame3{this, "Frame3"};             // 盘管风阻计算
  forms::Label Label28{this, "Label28", &Frame3};  // 风量(CMH)
  forms::Label Label27{this, "Label27", &Frame3};  // 箱体号(#)
  forms::Label Label24{this, "Label24", &Frame3};  // 盘管长(mm)
  forms::Label Label25{this, "Label25", &Frame3};  // 盘管高(mm)
  forms::Label Label26{this, "Label26", &Frame3};  // 排数(mm)
  // Item 0 only: 风量(CMH), the coil airflow, m³/h.
  forms::ControlArray<CoilAirflowBox> Text17{this, "Text17", 1, &Frame3};
  forms::ComboBox Combo12{this, "Combo12", &Frame3};  // 箱体号(#): box number 1 .. 6; "超大" / "超大箱号" oversize
  // Combo9 and Combo10 red while holding numbers: the doubled coil of the
  // box-number override.
  forms::ComboBox Combo9{this, "Combo9", &Frame3};          // 盘管长(mm): coil face length, mm; "超大" oversize
  forms::ComboBox Combo10{this, "Combo10", &Frame3};        // 盘管高(mm): coil face height, mm; "请输入" oversize
  forms::ComboBox Combo11{this, "Combo11", &Frame3};        // 排数(mm): number of tube rows
  forms::OptionButton Option9{this, "Option9", &Frame3};    // 组合机组: combined unit
  forms::OptionButton Option10{this, "Option10", &Frame3};  // 低露点机组: low-dew-point unit
  forms::CommandButton Command6{this, "Command6", &Frame3};  // 计算
  forms::Frame Frame6{this, "Frame6", &Frame3};              // borderless, the coil position group
  forms::OptionButton Option4{this, "Option4", &Frame6};     // 前表冷
  forms::OptionButton Option5{this, "Option5", &Frame6};     // 中表冷
  forms::OptionButton Option6{this, "Option6", &Frame6};     // 后表冷
  forms::OptionButton Option7{this, "Option7", &Frame6};     // 前加热
  forms::OptionButton Option8{this, "Option8", &Frame6};     // 后加热
  forms::LineControl Line5{this, "Line5", &Frame3};          // separator
  forms::Label Label29{this, "Label29", &Frame3};            // 风阻(Pa)
  // Coil air-side resistance, Pa (the sheet's drop × 1.3, whole number), one
  // box per position: 前表冷, 中表冷, 后表冷, 前加热, 后加热.
  forms::TextBox Text18{this, "Text18", &Frame3};              // 前表冷 风阻(Pa)
  forms::TextBox Text19{this, "Text19", &Frame3};              // 中表冷 风阻(Pa)
  forms::TextBox Text20{this, "Text20", &Frame3};              // 后表冷 风阻(Pa)
  forms::TextBox Text21{this, "Text21", &Frame3};              // 前加热 风阻(Pa)
  forms::TextBox Text22{this, "Text22", &Frame3};              // 后加热 风阻(Pa)
  forms::CommandButton Command7{this, "Command7", &Frame3};    // 清除 Text18
  forms::CommandButton Command8{this, "Command8", &Frame3};    // 清除 Text19
  forms::CommandButton Command9{this, "Command9", &Frame3};    // 清除 Text20
  forms::CommandButton Command10{this, "Command10", &Frame3};  // 清除 Text21
  forms::CommandButton Command11{this, "Command11", &Frame3};  // 清除 Text22

  forms::CommandButton Command5{this, "Command5"};  // 静压计算将过滤和盘管参数导入风机

  // ---- handlers ----
  void Combo13_Change();
  void Combo13_Click();
  void Command12_Click();
  void Command1_Click();
  void Text1_Change();
  void Combo1_Change();
  void ductInputChanged(forms::ComboBox& own, bool round);
  void ductTextChanged(forms::TextBox& own);
  void Option2_Click();
  void Option3_Click();
  void Command13_Click();
  void Combo14_Change();
  void Combo15_Change();
  void Command14_Click();
  void Text17_Change(int index);
  void Combo12_Click();
  void Command6_Click();
  void Command5_Click();

 private:
  void wireFilterSection();
  void wireDuctSection();
  void wireFittingSection();
  void wireCoilSection();
  void loadFilterGradeDefaults();
  void pickFilterCount();
  void recomputeDuctFriction(bool round);
  void applyFittingType();
  void applyFittingSubtype();
  void sizeCoil(bool fromAirflow);
  void setCoilBoxEnabled();
  forms::TextBox& filterResult(int row, int column);
  forms::TextBox& coilResult(int position);
  int coilPosition() const;  // 0 to 4 (Option4 to Option8)
};

}  // namespace aridex
