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
  forms::Frame Frame1{this, "Frame1"};  // "过滤器风阻计算"
  forms::Label Label1{this, "Label1", &Frame1};  // "过滤等级"
  forms::ComboBox Combo13{this, "Combo13", &Frame1};
  forms::CommandButton Command12{this, "Command12", &Frame1};  // "保存该过滤等级的默认值"
  forms::Label Label2{this, "Label2", &Frame1};
  forms::TextBox Text1{this, "Text1", &Frame1};  // airflow Q
  forms::Label Label4{this, "Label4", &Frame1};
  forms::ComboBox Combo1{this, "Combo1", &Frame1};  // outer length L
  forms::Label Label5{this, "Label5", &Frame1};
  forms::ComboBox Combo3{this, "Combo3", &Frame1};  // outer width W
  forms::Label Label7{this, "Label7", &Frame1};
  forms::ComboBox Combo2{this, "Combo2", &Frame1};  // bags n
  forms::Label Label8{this, "Label8", &Frame1};
  forms::ComboBox Combo4{this, "Combo4", &Frame1};  // bag length D
  forms::Label Label9{this, "Label9", &Frame1};
  forms::ComboBox Combo5{this, "Combo5", &Frame1};  // filter count N
  forms::Label Label10{this, "Label10", &Frame1};
  forms::TextBox Text24{this, "Text24", &Frame1};  // rated initial resistance R
  forms::CommandButton Command1{this, "Command1", &Frame1};  // "计算"
  forms::ControlArray<forms::OptionButton> Option1{this, "Option1", 3, &Frame1};
  forms::ControlArray<forms::Label> Label11{this, "Label11", 9, &Frame1};  // 初阻, 终阻, 推荐风量 of each row
  forms::TextBox Text3{this, "Text3", &Frame1};
  forms::TextBox Text4{this, "Text4", &Frame1};
  forms::TextBox Text5{this, "Text5", &Frame1};
  forms::TextBox Text6{this, "Text6", &Frame1};
  forms::TextBox Text7{this, "Text7", &Frame1};
  forms::TextBox Text8{this, "Text8", &Frame1};
  forms::TextBox Text9{this, "Text9", &Frame1};
  forms::TextBox Text10{this, "Text10", &Frame1};
  forms::CommandButton Command2{this, "Command2", &Frame1};
  forms::CommandButton Command3{this, "Command3", &Frame1};
  forms::CommandButton Command4{this, "Command4", &Frame1};
  forms::TextBox Text2{this, "Text2"};  // the front row's 初阻, on the window over the frame

  // ---------------------------------------------------------------- ducts
  forms::Frame Frame2{this, "Frame2"};  // "风速和管道风阻计算"
  forms::Frame Frame4{this, "Frame4", &Frame2};  // "风速和直管风阻"
  forms::OptionButton Option2{this, "Option2", &Frame4};  // "方管"
  forms::Label Label12{this, "Label12", &Frame4};
  forms::ComboBox Combo6{this, "Combo6", &Frame4};  // side A
  forms::Label Label13{this, "Label13", &Frame4};
  forms::ComboBox Combo7{this, "Combo7", &Frame4};  // side B
  forms::OptionButton Option3{this, "Option3", &Frame4};  // "圆管"
  forms::Label Label14{this, "Label14", &Frame4};
  forms::ComboBox Combo8{this, "Combo8", &Frame4};  // diameter D
  forms::LineControl Line1{this, "Line1", &Frame4};
  forms::Label Label15{this, "Label15", &Frame4};
  forms::TextBox Text11{this, "Text11", &Frame4};  // airflow Q
  forms::Label Label16{this, "Label16", &Frame4};
  forms::TextBox Text12{this, "Text12", &Frame4};  // duct length L
  forms::LineControl Line2{this, "Line2", &Frame4};
  forms::Label Label17{this, "Label17", &Frame4};
  forms::TextBox Text14{this, "Text14", &Frame4};  // velocity
  forms::Label Label18{this, "Label18", &Frame4};
  forms::TextBox Text15{this, "Text15", &Frame4};  // friction per metre (4 R)
  forms::Label Label19{this, "Label19", &Frame4};
  forms::TextBox Text16{this, "Text16", &Frame4};  // resistance
  forms::TextBox Text26{this, "Text26", &Frame4};  // hidden input-check flag
  forms::CommandButton Command13{this, "Command13", &Frame4};  // hidden "输出判定"
  forms::ControlArray<forms::Label> Label21{this, "Label21", std::vector<int>{1}, &Frame4};

  forms::Frame Frame5{this, "Frame5", &Frame2};  // "弯头和三通风阻"
  forms::ComboBox Combo14{this, "Combo14", &Frame5};  // fitting type
  forms::ComboBox Combo15{this, "Combo15", &Frame5};  // fitting sub-type
  forms::CommandButton Command14{this, "Command14", &Frame5};  // "计算"
  forms::ControlArray<forms::Label> Label3{this, "Label3", 8, &Frame5};
  forms::TextBox Text13{this, "Text13", &Frame5};  // v
  forms::TextBox Text23{this, "Text23", &Frame5};  // D
  forms::TextBox Text25{this, "Text25", &Frame5};  // D1
  forms::TextBox Text27{this, "Text27", &Frame5};  // a
  forms::TextBox Text28{this, "Text28", &Frame5};  // R
  forms::TextBox Text29{this, "Text29", &Frame5};  // W
  forms::TextBox Text30{this, "Text30", &Frame5};  // W1
  forms::TextBox Text31{this, "Text31", &Frame5};  // loss
  forms::Image Image1{this, "Image1", &Frame2};  // 圆形扩散管
  forms::Image Image2{this, "Image2", &Frame2};  // 圆形收敛管
  forms::Image Image3{this, "Image3", &Frame2};  // 矩形收敛管
  forms::Image Image4{this, "Image4", &Frame2};  // 矩形扩散管
  forms::Image Image5{this, "Image5", &Frame2};  // 圆形弯管
  forms::Image Image6{this, "Image6", &Frame2};  // 矩形弯管
  forms::Label Label6{this, "Label6", &Frame2};  // "三通阻力系数为经验值"

  // ---------------------------------------------------------------- coils
  forms::Frame Frame3{this, "Frame3"};  // "盘管风阻计算"
  forms::Label Label28{this, "Label28", &Frame3};
  forms::Label Label27{this, "Label27", &Frame3};
  forms::Label Label24{this, "Label24", &Frame3};
  forms::Label Label25{this, "Label25", &Frame3};
  forms::Label Label26{this, "Label26", &Frame3};
  forms::ControlArray<CoilAirflowBox> Text17{this, "Text17", 1, &Frame3};
  forms::ComboBox Combo12{this, "Combo12", &Frame3};  // box number
  forms::ComboBox Combo9{this, "Combo9", &Frame3};    // coil length
  forms::ComboBox Combo10{this, "Combo10", &Frame3};  // coil height
  forms::ComboBox Combo11{this, "Combo11", &Frame3};  // rows
  forms::OptionButton Option9{this, "Option9", &Frame3};    // "组合机组"
  forms::OptionButton Option10{this, "Option10", &Frame3};  // "低露点机组"
  forms::CommandButton Command6{this, "Command6", &Frame3};  // "计算"
  forms::Frame Frame6{this, "Frame6", &Frame3};  // borderless, the position group
  forms::OptionButton Option4{this, "Option4", &Frame6};  // "前表冷"
  forms::OptionButton Option5{this, "Option5", &Frame6};  // "中表冷"
  forms::OptionButton Option6{this, "Option6", &Frame6};  // "后表冷"
  forms::OptionButton Option7{this, "Option7", &Frame6};  // "前加热"
  forms::OptionButton Option8{this, "Option8", &Frame6};  // "后加热"
  forms::LineControl Line5{this, "Line5", &Frame3};
  forms::Label Label29{this, "Label29", &Frame3};  // "风阻(Pa)"
  forms::TextBox Text18{this, "Text18", &Frame3};
  forms::TextBox Text19{this, "Text19", &Frame3};
  forms::TextBox Text20{this, "Text20", &Frame3};
  forms::TextBox Text21{this, "Text21", &Frame3};
  forms::TextBox Text22{this, "Text22", &Frame3};
  forms::CommandButton Command7{this, "Command7", &Frame3};
  forms::CommandButton Command8{this, "Command8", &Frame3};
  forms::CommandButton Command9{this, "Command9", &Frame3};
  forms::CommandButton Command10{this, "Command10", &Frame3};
  forms::CommandButton Command11{this, "Command11", &Frame3};

  forms::CommandButton Command5{this, "Command5"};  // "静压计算将过滤和盘管参数导入风机"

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
  void buildFilterSection();
  void buildDuctSection();
  void buildFittingSection();
  void buildCoilSection();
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
