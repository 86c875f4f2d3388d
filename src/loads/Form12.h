#pragma once
// "手册算法-负荷计算": the handbook-method load window and load summary.
//
// Its controls are its data: the room requirement, the displayed
// environment, the next-room inputs, the room list, the load summary, the
// equipment settings, and hidden boxes holding the outdoor and surrounding
// condition sets, the fresh-air split, flags, counters and the values kept
// around manual input. Other windows read and write them by name.

#include <array>
#include <string>

#include "forms/forms.h"

namespace aridex {

namespace loads {
class RoomSheet;
}

class Form12 : public forms::Form {
 public:
  explicit Form12(forms::Program& p);

  // The room-list header (line 0 of List1).
  static const char* const kListHeader;
  // The whole-number room counter (not a control; Text92 shows it).
  int roomCounter() const { return roomCounter_; }

  // ---- frames ----
  forms::Frame Frame1{this, "Frame1"};            // 环境参数输入
  forms::Frame Frame2{this, "Frame2", &Frame1};   // 房间参数输入
  forms::Frame Frame3{this, "Frame3", &Frame1};   // 负荷合计值
  forms::Frame Frame4{this, "Frame4", &Frame1};   // 设备设置
  forms::Frame Frame5{this, "Frame5", &Frame1};   // 再生加热形式

  // ---- top line ----
  forms::TextBox Text42{this, "Text42"};
  forms::TextBox Text53{this, "Text53"};
  forms::TextBox Text84{this, "Text84"};

  // ---- room requirement and environment ----
  forms::TextBox Text3{this, "Text3", &Frame1};
  forms::ComboBox Combo2{this, "Combo2", &Frame1};
  forms::TextBox Text4{this, "Text4", &Frame1};
  forms::TextBox Text40{this, "Text40", &Frame1};
  forms::TextBox Text41{this, "Text41", &Frame1};
  forms::TextBox Text12{this, "Text12", &Frame1};
  forms::OptionButton Option1{this, "Option1", &Frame1};
  forms::OptionButton Option2{this, "Option2", &Frame1};
  forms::CheckBox Check9{this, "Check9", &Frame1};
  forms::TextBox Text13{this, "Text13", &Frame1};
  forms::TextBox Text14{this, "Text14", &Frame1};
  forms::TextBox Text15{this, "Text15", &Frame1};
  forms::TextBox Text16{this, "Text16", &Frame1};
  forms::TextBox Text17{this, "Text17", &Frame1};
  forms::TextBox Text18{this, "Text18", &Frame1};

  // ---- next-room inputs ----
  forms::TextBox Text19{this, "Text19", &Frame2};
  forms::TextBox Text20{this, "Text20", &Frame2};
  forms::TextBox Text21{this, "Text21", &Frame2};
  forms::ComboBox Combo3{this, "Combo3", &Frame2};
  forms::TextBox Text5{this, "Text5", &Frame2};
  forms::TextBox Text22{this, "Text22", &Frame2};
  forms::TextBox Text23{this, "Text23", &Frame2};
  forms::TextBox Text24{this, "Text24", &Frame2};
  forms::TextBox Text1{this, "Text1", &Frame2};
  forms::ComboBox Combo4{this, "Combo4", &Frame2};
  forms::TextBox Text2{this, "Text2", &Frame2};
  forms::TextBox Text6{this, "Text6", &Frame2};
  forms::TextBox Text7{this, "Text7", &Frame2};
  forms::TextBox Text8{this, "Text8", &Frame2};
  forms::TextBox Text9{this, "Text9", &Frame2};
  forms::TextBox Text10{this, "Text10", &Frame2};
  forms::TextBox Text11{this, "Text11", &Frame2};
  forms::TextBox Text75{this, "Text75", &Frame2};
  forms::CommandButton Command3{this, "Command3", &Frame2};
  forms::CommandButton Command4{this, "Command4", &Frame2};
  forms::ListBox List1{this, "List1", &Frame2};

  // ---- load components ----
  forms::TextBox Text25{this, "Text25", &Frame1};
  forms::TextBox Text26{this, "Text26", &Frame1};
  forms::TextBox Text27{this, "Text27", &Frame1};
  forms::TextBox Text28{this, "Text28", &Frame1};
  forms::TextBox Text29{this, "Text29", &Frame1};
  forms::TextBox Text30{this, "Text30", &Frame1};
  forms::TextBox Text31{this, "Text31", &Frame1};
  forms::TextBox Text32{this, "Text32", &Frame1};
  forms::TextBox Text33{this, "Text33", &Frame1};
  forms::TextBox Text34{this, "Text34", &Frame1};
  forms::TextBox Text35{this, "Text35", &Frame1};
  forms::TextBox Text36{this, "Text36", &Frame1};

  // ---- totals ----
  forms::TextBox Text43{this, "Text43", &Frame3};
  forms::TextBox Text44{this, "Text44", &Frame3};
  forms::TextBox Text45{this, "Text45", &Frame3};
  forms::TextBox Text46{this, "Text46", &Frame3};
  forms::TextBox Text47{this, "Text47", &Frame3};
  forms::TextBox Text48{this, "Text48", &Frame3};
  forms::CheckBox Check5{this, "Check5", &Frame3};

  // ---- equipment settings and regeneration heating ----
  forms::TextBox Text49{this, "Text49", &Frame4};
  forms::CheckBox Check2{this, "Check2", &Frame4};
  forms::TextBox Text50{this, "Text50", &Frame4};
  forms::CheckBox Check8{this, "Check8", &Frame4};
  forms::TextBox Text76{this, "Text76", &Frame4};
  forms::OptionButton Option3{this, "Option3", &Frame4};
  forms::OptionButton Option4{this, "Option4", &Frame4};
  forms::CheckBox Check1{this, "Check1", &Frame4};
  forms::CheckBox Check3{this, "Check3", &Frame4};
  forms::CheckBox Check4{this, "Check4", &Frame4};
  forms::CheckBox Check6{this, "Check6", &Frame5};
  forms::CheckBox Check7{this, "Check7", &Frame5};
  forms::ComboBox Combo1{this, "Combo1", &Frame5};
  forms::TextBox Text51{this, "Text51", &Frame5};
  forms::TextBox Text52{this, "Text52", &Frame5};

  // ---- navigation ----
  forms::CommandButton Command1{this, "Command1"};
  forms::CommandButton Command2{this, "Command2"};
  forms::CommandButton Command9{this, "Command9"};

  // ---- hidden state ----
  forms::TextBox Text54{this, "Text54"}, Text55{this, "Text55"}, Text56{this, "Text56"}, Text57{this, "Text57"},
      Text58{this, "Text58"}, Text59{this, "Text59"};
  forms::TextBox Text60{this, "Text60"}, Text61{this, "Text61"}, Text62{this, "Text62"}, Text63{this, "Text63"},
      Text64{this, "Text64"}, Text65{this, "Text65"};
  forms::TextBox Text66{this, "Text66"};
  forms::TextBox Text67{this, "Text67"}, Text68{this, "Text68"}, Text69{this, "Text69"}, Text70{this, "Text70"},
      Text71{this, "Text71"}, Text72{this, "Text72"}, Text74{this, "Text74"};
  forms::TextBox Text73{this, "Text73"};
  forms::TextBox Text77{this, "Text77"};
  forms::TextBox Text83{this, "Text83"};
  forms::TextBox Text91{this, "Text91"};
  forms::TextBox Text92{this, "Text92"};
  forms::TextBox Text93{this, "Text93"};
  forms::TextBox Text37{this, "Text37"}, Text38{this, "Text38"}, Text39{this, "Text39"}, Text78{this, "Text78"},
      Text79{this, "Text79"}, Text94{this, "Text94"};
  forms::TextBox Text80{this, "Text80"}, Text81{this, "Text81"}, Text82{this, "Text82"};
  forms::TextBox Text85{this, "Text85"}, Text86{this, "Text86"}, Text87{this, "Text87"}, Text88{this, "Text88"},
      Text89{this, "Text89"}, Text90{this, "Text90"};
  forms::TextBox Text95{this, "Text95"}, Text96{this, "Text96"}, Text97{this, "Text97"}, Text98{this, "Text98"},
      Text99{this, "Text99"}, Text100{this, "Text100"}, Text101{this, "Text101"};

  // Hidden buttons, pressed by code only.
  forms::CommandButton Command5{this, "Command5"};
  forms::CommandButton Command6{this, "Command6"};
  forms::CommandButton Command7{this, "Command7"};
  forms::CommandButton Command8{this, "Command8"};
  forms::CommandButton Command10{this, "Command10"};

  // Captions: Label1(0..39) for the visible ones, Label4(0) the room
  // temperature, Label2(n) the hidden label beside the hidden box TextN.
  forms::ControlArray<forms::Label> Label1{this, "Label1", 40, &Frame1};
  forms::ControlArray<forms::Label> Label4{this, "Label4", 1, &Frame1};
  forms::ControlArray<forms::Label> Label2{this, "Label2", std::vector<int>{}};
  // Captions of the load components (Label3) and of the top line (Label5).
  forms::ControlArray<forms::Label> Label3{this, "Label3", 11, &Frame1};
  forms::ControlArray<forms::Label> Label5{this, "Label5", 3};

  // ---- handlers ----
  void Command1_Click();   // 下一步 (UnitRouting)
  void Command2_Click();   // 上一步 to the weather window
  void Command3_Click();   // 添加房间
  void Command4_Click();   // 删除房间
  void Command5_Click();   // restoreHandbookTotals
  void Command6_Click();   // checkInputs
  void Command7_Click();   // FreshAirSplit
  void Command8_Click();   // checkProjectName
  void Command9_Click();   // 上一步 to the building load window
  void Command10_Click();  // 清除数据
  void Check5_Click();     // ManualInputMode
  void Form_Unload(int& cancel) override;

 private:
  // A failed input check: the flag the road reads and the message.
  void failCheck(const std::string& message);
  void wire();
  void layout();
  void markNonNumeric(forms::TextBox& box);
  forms::TextBox& box(int n);
  void Text3_Change();
  void Text4_Change();
  void Combo2_Changed();
  void Text77_Change();
  void Option1_Click();
  void Option2_Click();
  void Check9_Click();
  void routeEnvironmentEdit(int k);
  void updateSurroundingFromSummer();
  void updateSurroundingFromWinter();
  void updateRoomRelativeHumidity(bool fromText3);
  void Text43_Change();
  void mirrorTotal(forms::TextBox& box, forms::TextBox& store);
  // Equipment settings.
  void setMarginBox(forms::CheckBox& check, forms::TextBox& box);
  void marginFloor(forms::TextBox& box);
  void applyUnitKind(bool dehumidifier);
  void Check1_Click();
  void Check3_Click();
  void Check4_Click();
  void Check6_Click();
  void Check7_Click();
  void lookupSteamTable();
  void lookupCleanClass();
  // Room table.
  void readTotalsIntoSummary();
  void showSummary(loads::RoomSheet& sheet);
  std::string totalsLine() const;
  bool nameIsValid(forms::TextBox& box, bool sheetName);
  void refuseName(forms::TextBox& box, const std::string& message);

  int roomCounter_ = 0;
  // The nine formatted totals of the totals line (CR13, BG13, BT13, BZ13,
  // BW13, BN13, CD13, CG13, CH13); the first six are the handbook totals
  // that manual input brings back.
  std::array<std::string, 9> keptTotals_{"0.0", "0", "0", "0", "0", "0", "0", "0.0", "0.0"};
  // Kept between presses of 下一步 / of the fresh-air split.
  std::string routingMoistureContent_;
  std::string dRoom_, hRoom_, dSummer_, hSummer_, dWinter_, hWinter_;
  // Set once an outdoor condition set has been written (a weather hand-over).
  bool outdoorGiven_ = false;
};

}  // namespace aridex
