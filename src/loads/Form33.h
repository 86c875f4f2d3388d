#pragma once
// The traditional-method load window "传统算法-负荷计算".
//
// The user states the room requirement, the air-shower room, the
// surroundings and the outdoor conditions once, then adds up to ten rooms.
// Each room goes into one row of the traditional load sheet (worksheet 1 of
// the room-moisture workbook on Form8.OLE4); its results and the table
// totals come back into the room list and the hidden summary boxes.
// "下一步" hands the requirement, the outdoor conditions, the totals and the
// equipment settings to Form12 and presses its "下一步".
//
// Every state row (room, air shower, surroundings summer and winter,
// outdoor summer and winter) keeps its moisture content, vapour pressure
// and, for the room and outdoor rows, enthalpy up to date through the
// moist-air calculator whenever its dry bulb or humidity changes.
//
// No load handler; window flag Form24.Text17; closing it deletes the rooms
// one by one and applies the close rule.

#include <array>
#include <set>
#include <string>

#include "forms/forms.h"

namespace aridex {

class Form33 : public forms::Form {
 public:
  explicit Form33(forms::Program& p);
  void Form_Unload(int& cancel) override;

  // Rooms in the table (the window's own counter; Text54 mirrors it).
  int roomCount() const { return roomCount_; }
  // The nine totals of the last add or delete: volume, persons' moisture,
  // infiltration, diffusion, return air, door openings, room moisture,
  // room cooling, room heat.
  const std::array<std::string, 9>& tableTotals() const { return totals_; }

  // ---- top row (no labels) ----
  forms::TextBox Text1{this, "Text1"};    // project name
  forms::TextBox Text2{this, "Text2"};    // scheme name
  forms::TextBox Text65{this, "Text65"};  // name stored with the next room
  // Captions, loaded by the layout; item by the control beside it: 0 Text3,
  // 1..3 Text5..Text7; 4, 5, 6, 7 Text8, Text9, Text10, Text12; 8..11 Text13,
  // Text14, Text15, Text17; 12..15 Text18, Text19, Text20, Text22; 16..19
  // Text23, Text24, Text26, Text27; 20..23 Text28, Text29, Text31, Text32;
  // 24, 25 Text25, Text30; 26 Text46; 27 Combo2; 28 Combo4; 29..38
  // Text33..Text42; 40, 41 Text43, Text44; 42 Combo3; 39 the note of the top
  // row; hidden: 43..46 Text49..Text52, 47..57 Text54..Text64.
  forms::ControlArray<forms::Label> Label1{this, "Label1", 0};

  // ---- room requirement ----
  forms::Frame Frame1{this, "Frame1"};              // 房间环境要求
  forms::TextBox Text3{this, "Text3", &Frame1};     // 房间温度℃, rounded to a whole number
  forms::ComboBox Combo1{this, "Combo1", &Frame1};  // humidity kind 房间湿度% or 露点温度℃
  forms::TextBox Text4{this, "Text4", &Frame1};     // humidity in the kind of Combo1: % or dew point ℃
  forms::TextBox Text5{this, "Text5", &Frame1};     // 含湿量g/kg; sets the shower and surrounding defaults
  forms::TextBox Text6{this, "Text6", &Frame1};     // 焓值kj/kg (under 房间参数输入)
  forms::TextBox Text7{this, "Text7", &Frame1};     // 气压Pa, vapour pressure (under 房间参数输入)

  // ---- air-shower room ----
  forms::Frame Frame2{this, "Frame2"};             // 风淋室参数
  forms::TextBox Text8{this, "Text8", &Frame2};    // 房间温度℃
  forms::TextBox Text9{this, "Text9", &Frame2};    // 相对湿度%, reset from the room moisture content
  forms::TextBox Text10{this, "Text10", &Frame2};  // 含湿量g/kg
  forms::TextBox Text12{this, "Text12", &Frame2};  // 气压Pa (under 房间参数输入)

  // ---- surroundings ----
  forms::Frame Frame3{this, "Frame3"};              // 外围环境参数
  forms::CheckBox Check7{this, "Check7", &Frame3};  // 等于外界: the surroundings take the outdoor values
  forms::TextBox Text13{this, "Text13", &Frame3};   // 夏季温度℃, reset from Text5
  forms::TextBox Text14{this, "Text14", &Frame3};   // 夏季湿度%, reset from Text5
  forms::TextBox Text15{this, "Text15", &Frame3};   // 夏季含湿量g/kg
  forms::TextBox Text17{this, "Text17", &Frame3};   // 气压Pa, summer (under 房间参数输入)
  forms::TextBox Text18{this, "Text18", &Frame3};   // 冬季温度℃, reset from Text5
  forms::TextBox Text19{this, "Text19", &Frame3};   // 冬季湿度%, reset from Text5
  forms::TextBox Text20{this, "Text20", &Frame3};   // 冬季含湿量g/kg
  forms::TextBox Text22{this, "Text22", &Frame3};   // 气压Pa, winter (under 房间参数输入)

  // ---- outdoor ----
  forms::Frame Frame4{this, "Frame4"};                       // 外界环境参数
  forms::TextBox Text23{this, "Text23", &Frame4};            // 夏季温度℃
  forms::TextBox Text24{this, "Text24", &Frame4};            // 夏季湿度%
  forms::TextBox Text25{this, "Text25", &Frame4};            // 夏季含湿量g/kg (below the frame's visible part)
  forms::TextBox Text26{this, "Text26", &Frame4};            // 焓值kj/kg, summer (under 房间参数输入)
  forms::TextBox Text27{this, "Text27", &Frame4};            // 气压Pa, summer (under 房间参数输入)
  forms::TextBox Text28{this, "Text28", &Frame4};            // 冬季温度℃
  forms::TextBox Text29{this, "Text29", &Frame4};            // 冬季湿度%
  forms::TextBox Text30{this, "Text30", &Frame4};            // 冬季含湿量g/kg (below the frame's visible part)
  forms::TextBox Text31{this, "Text31", &Frame4};            // 焓值kj/kg, winter (under 房间参数输入)
  forms::TextBox Text32{this, "Text32", &Frame4};            // 气压Pa, winter (under 房间参数输入)
  forms::CommandButton Command1{this, "Command1", &Frame4};  // 外界环境查询

  // ---- room list ----
  forms::ListBox List1{this, "List1"};  // room list: header, a line per room, then the totals from two rooms

  // ---- equipment settings ----
  forms::Frame Frame6{this, "Frame6"};                       // 设备设置
  forms::TextBox Text46{this, "Text46", &Frame6};            // 机外余压pa
  forms::CheckBox Check1{this, "Check1", &Frame6};           // 除湿余量% on/off
  forms::TextBox Text47{this, "Text47", &Frame6};            // dehumidification margin %, "0" when off
  forms::CheckBox Check2{this, "Check2", &Frame6};           // 制冷余量% on/off
  forms::TextBox Text48{this, "Text48", &Frame6};            // cooling margin %, "0" when off
  forms::OptionButton Option1{this, "Option1", &Frame6};     // unit kind 除湿机
  forms::OptionButton Option2{this, "Option2", &Frame6};     // unit kind 空调箱
  forms::CheckBox Check3{this, "Check3", &Frame6};           // 全新风--满足净化
  forms::CheckBox Check4{this, "Check4", &Frame6};           // 全新风--满足除湿
  forms::CheckBox Check5{this, "Check5", &Frame6};           // 再生加热-电
  forms::CheckBox Check6{this, "Check6", &Frame6};           // 再生加热-蒸汽
  forms::ComboBox Combo2{this, "Combo2", &Frame6};           // 蒸汽表压mpa
  forms::CommandButton Command2{this, "Command2", &Frame6};  // 下一步, enabled while Text54 is above 0

  // ---- room inputs (lies over the right-hand part of Frame1 to Frame4) ----
  forms::Frame Frame5{this, "Frame5"};              // 房间参数输入
  forms::ComboBox Combo4{this, "Combo4", &Frame5};  // 人员活动强度
  forms::TextBox Text33{this, "Text33", &Frame5};   // 房间人数N
  forms::TextBox Text34{this, "Text34", &Frame5};   // 房间长m
  forms::TextBox Text35{this, "Text35", &Frame5};   // 房间宽m
  forms::TextBox Text36{this, "Text36", &Frame5};   // 房间高m
  forms::TextBox Text37{this, "Text37", &Frame5};   // 门面积m2
  forms::TextBox Text38{this, "Text38", &Frame5};   // 换气次数N, set from 净化等级
  forms::ComboBox Combo3{this, "Combo3", &Frame5};  // 净化等级
  forms::TextBox Text45{this, "Text45", &Frame5};   // ISO class of 净化等级 ("9级"); the selections read it
  forms::TextBox Text39{this, "Text39", &Frame5};   // 排风量CMH
  forms::TextBox Text40{this, "Text40", &Frame5};   // 照明功率kw
  forms::TextBox Text41{this, "Text41", &Frame5};   // 设备功率kw
  forms::TextBox Text42{this, "Text42", &Frame5};   // 其他热负荷kw
  forms::TextBox Text43{this, "Text43", &Frame5};   // 其他冷负荷kw
  forms::TextBox Text44{this, "Text44", &Frame5};   // 其他产湿g/h
  forms::CommandButton Command3{this, "Command3", &Frame5};  // 添加房间
  forms::CommandButton Command4{this, "Command4", &Frame5};  // 删除房间

  // ---- hidden state, below the visible area (hidden label in quotes) ----
  forms::TextBox Text49{this, "Text49"};  // "外围夏季温度℃": Text13 saved while Check7 is ticked
  forms::TextBox Text50{this, "Text50"};  // "外围夏季湿度%": Text14 saved
  forms::TextBox Text51{this, "Text51"};  // "外围冬季温度℃": Text18 saved
  forms::TextBox Text52{this, "Text52"};  // "外围冬季湿度%": Text19 saved
  forms::TextBox Text53{this, "Text53"};  // input error flag: "1" after a failed check, "0" after a passed one
  forms::TextBox Text54{this, "Text54"};  // "房间数量": rooms in the table, 0..10
  forms::TextBox Text55{this, "Text55"};  // "房间平均换气次数": average air changes
  forms::TextBox Text56{this, "Text56"};  // "房间总人数": persons
  forms::TextBox Text57{this, "Text57"};  // "房间总体积": room volume, m³
  forms::TextBox Text58{this, "Text58"};  // "新风量": fresh air, m³/h
  forms::TextBox Text59{this, "Text59"};  // "冬季产湿": winter moisture load, g/h
  forms::TextBox Text60{this, "Text60"};  // "夏季产湿": summer moisture load, g/h
  forms::TextBox Text61{this, "Text61"};  // "总冷负荷": cooling load, kW
  forms::TextBox Text62{this, "Text62"};  // "总热负荷": heat load, kW
  forms::TextBox Text63{this, "Text63"};  // "其他产湿": other moisture, g/h
  forms::TextBox Text64{this, "Text64"};  // "总排风量": exhaust air, m³/h
  forms::CommandButton Command5{this, "Command5"};  // 输入错误检测
  forms::CommandButton Command6{this, "Command6"};  // 工程名称检测
  forms::CommandButton Command7{this, "Command7"};  // 清除数据

  // ---- handlers ----
  void Text3_Change();
  void Text4_Change();
  void Combo1_Change();
  void Combo1_Click();
  void Text5_Change();
  void Text8_Change();
  void Text9_Change();
  void Text13_Change();
  void Text14_Change();
  void Text18_Change();
  void Text19_Change();
  void Text23_Change();
  void Text24_Change();
  void Text28_Change();
  void Text29_Change();
  void Check7_Click();
  void Combo3_Change();
  void Combo3_Click();
  void Check1_Click();
  void Check2_Click();
  void Text47_Change();
  void Text48_Change();
  void Option1_Click();
  void Option2_Click();
  void Check5_Click();
  void Check6_Click();
  void Text54_Change();

  void Command1_Click();  // 外界环境查询
  void Command2_Click();  // 下一步
  void Command3_Click();  // 添加房间
  void Command4_Click();  // 删除房间
  void Command5_Click();  // 输入错误检测
  void Command6_Click();  // 工程名称检测
  void Command7_Click();  // 清除数据

 private:
  void wire();
  // The room row: from Text3_Change (colour, round), Text4_Change (colour)
  // or the humidity kind (neither).
  void convertRoom(forms::TextBox* colourBox, bool roundDryBulb);
  // A row whose humidity is a relative humidity.
  void convertRelativeRow(forms::TextBox& changed, forms::TextBox& dryBulb, forms::TextBox& humidity,
                          forms::TextBox* enthalpy, const char* enthalpyPattern, forms::TextBox& vapourPressure,
                          forms::TextBox& moisture);
  void marginChange(forms::TextBox& box);
  // Reads the nine totals of row 13 and fills the summary boxes.
  void readTotals();
  std::string totalsLine() const;
  bool failCheck(const char* message);
  // Records whether the row of this dry-bulb box holds the state of its
  // inputs.
  void markState(forms::TextBox& dryBulb, bool valid);

  int roomCount_ = 0;
  std::array<std::string, 9> totals_;
  // Dry-bulb boxes of the condition rows whose state was refused.
  std::set<const forms::TextBox*> unconverted_;
};

}  // namespace aridex
