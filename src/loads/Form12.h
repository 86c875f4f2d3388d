#pragma once
// "手册算法-负荷计算": the handbook-method load window and load summary.
//
// Its controls are its data: the room requirement, the displayed
// environment, the next-room inputs, the room list, the load summary, the
// equipment settings, and hidden boxes holding the outdoor and surrounding
// condition sets, the fresh-air split, flags, counters and the values kept
// around manual input. Other windows read and write them by name.

#include <array>
#include <initializer_list>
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
  forms::TextBox Text42{this, "Text42"};  // 项目名称 (project name)
  forms::TextBox Text53{this, "Text53"};  // 方案名称 (scheme name)
  forms::TextBox Text84{this, "Text84"};  // 房间名称: name of the next room, stored with it in the sheet

  // ---- room requirement and environment ----
  // Text3, Combo2 and Text4 are the room requirement every selection reads.
  forms::TextBox Text3{this, "Text3", &Frame1};     // 房间温度℃, rounded to a whole number
  forms::ComboBox Combo2{this, "Combo2", &Frame1};  // humidity kind 房间湿度% or 露点温度℃ (or 含湿量g/kg)
  forms::TextBox Text4{this, "Text4", &Frame1};     // humidity in the kind of Combo2: % RH, dew point ℃ or g/kg
  forms::TextBox Text40{this, "Text40", &Frame1};   // 风淋室温度℃ (air-shower room)
  forms::TextBox Text41{this, "Text41", &Frame1};   // 风淋室湿度%, default follows Text77
  forms::TextBox Text12{this, "Text12", &Frame1};   // 计算地点: weather station name
  forms::OptionButton Option1{this, "Option1", &Frame1};  // 外界环境: Text13..Text18 show the outdoor set
  forms::OptionButton Option2{this, "Option2", &Frame1};  // 外围环境: Text13..Text18 show the surrounding set
  forms::CheckBox Check9{this, "Check9", &Frame1};        // 外围环境=外界: the surroundings are the outdoor air
  // The displayed environment: the set chosen above; an edit goes back into
  // that set (in manual mode into Text85..Text90 only).
  forms::TextBox Text13{this, "Text13", &Frame1};  // 夏季温度℃
  forms::TextBox Text14{this, "Text14", &Frame1};  // 夏季湿度%
  forms::TextBox Text15{this, "Text15", &Frame1};  // 冬季温度℃
  forms::TextBox Text16{this, "Text16", &Frame1};  // 冬季湿度%
  forms::TextBox Text17{this, "Text17", &Frame1};  // 夏季风速m/s
  forms::TextBox Text18{this, "Text18", &Frame1};  // 冬季风速m/s

  // ---- next-room inputs ----
  forms::TextBox Text19{this, "Text19", &Frame2};            // 房间长m
  forms::TextBox Text20{this, "Text20", &Frame2};            // 房间宽m
  forms::TextBox Text21{this, "Text21", &Frame2};            // 房间高m
  forms::ComboBox Combo3{this, "Combo3", &Frame2};           // 净化等级 (一百万级 … 千级)
  forms::TextBox Text5{this, "Text5", &Frame2};              // ISO class of 净化等级 ("9级"), disabled
  forms::TextBox Text22{this, "Text22", &Frame2};            // 门宽m
  forms::TextBox Text23{this, "Text23", &Frame2};            // 门高m
  forms::TextBox Text24{this, "Text24", &Frame2};            // 门数量
  forms::TextBox Text1{this, "Text1", &Frame2};              // 房间人数N
  forms::ComboBox Combo4{this, "Combo4", &Frame2};           // 人员活动强度
  forms::TextBox Text2{this, "Text2", &Frame2};              // 排风风量CMH
  forms::TextBox Text6{this, "Text6", &Frame2};              // 换气次数N, set from 净化等级
  forms::TextBox Text7{this, "Text7", &Frame2};              // 设备功率kw
  forms::TextBox Text8{this, "Text8", &Frame2};              // 照明功率kw
  forms::TextBox Text9{this, "Text9", &Frame2};              // 房间压力Pa
  forms::TextBox Text10{this, "Text10", &Frame2};            // 其他产湿g/h
  forms::TextBox Text11{this, "Text11", &Frame2};            // 其他冷负荷kw
  forms::TextBox Text75{this, "Text75", &Frame2};            // 其他热负荷kw
  forms::CommandButton Command3{this, "Command3", &Frame2};  // 添加房间
  forms::CommandButton Command4{this, "Command4", &Frame2};  // 删除房间
  forms::ListBox List1{this, "List1", &Frame2};  // room list: header, a line per room, then 合 计 from two rooms

  // ---- load components (totals of the rooms; only code writes them) ----
  forms::TextBox Text25{this, "Text25", &Frame1};  // 人体产湿量g/h
  forms::TextBox Text26{this, "Text26", &Frame1};  // 渗透产湿量g/h
  forms::TextBox Text27{this, "Text27", &Frame1};  // 扩散产湿量g/h
  forms::TextBox Text28{this, "Text28", &Frame1};  // 回风产湿量g/h
  forms::TextBox Text29{this, "Text29", &Frame1};  // 开门产湿量g/h
  forms::TextBox Text30{this, "Text30", &Frame1};  // 其他产湿量g/h
  forms::TextBox Text31{this, "Text31", &Frame1};  // 人体冷负荷kw
  forms::TextBox Text32{this, "Text32", &Frame1};  // 围护冷负荷kw
  forms::TextBox Text33{this, "Text33", &Frame1};  // 设备冷负荷kw
  forms::TextBox Text34{this, "Text34", &Frame1};  // 照明冷负荷kw
  forms::TextBox Text35{this, "Text35", &Frame1};  // 平均换气次数 (sheet CS3; typed in manual mode)
  forms::TextBox Text36{this, "Text36", &Frame1};  // 总人数N

  // ---- totals (typed in manual mode) ----
  forms::TextBox Text43{this, "Text43", &Frame3};   // 总体积m3; above 0 enables 下一步
  forms::TextBox Text44{this, "Text44", &Frame3};   // 新风量m3/h
  forms::TextBox Text45{this, "Text45", &Frame3};   // 冬季产湿量g/h, fresh air included
  forms::TextBox Text46{this, "Text46", &Frame3};   // 夏季产湿量g/h, fresh air included
  forms::TextBox Text47{this, "Text47", &Frame3};   // 总冷负荷kw (summer, fresh air included)
  forms::TextBox Text48{this, "Text48", &Frame3};   // 总热负荷kw (winter, fresh air in, room heat out)
  forms::CheckBox Check5{this, "Check5", &Frame3};  // 手动输入: manual input mode

  // ---- equipment settings and regeneration heating ----
  forms::TextBox Text49{this, "Text49", &Frame4};         // 机外余压pa
  forms::CheckBox Check2{this, "Check2", &Frame4};        // 除湿余量% on/off
  forms::TextBox Text50{this, "Text50", &Frame4};         // dehumidification margin %, "0" when off
  forms::CheckBox Check8{this, "Check8", &Frame4};        // 制冷余量% on/off
  forms::TextBox Text76{this, "Text76", &Frame4};         // cooling margin %, "0" when off
  forms::OptionButton Option3{this, "Option3", &Frame4};  // unit kind 除湿机
  forms::OptionButton Option4{this, "Option4", &Frame4};  // unit kind 空调箱
  forms::CheckBox Check1{this, "Check1", &Frame4};        // 全新风系统 (full fresh air)
  forms::CheckBox Check3{this, "Check3", &Frame4};        // 满足净化要求 (full fresh air only)
  forms::CheckBox Check4{this, "Check4", &Frame4};        // 满足除湿要求 (full fresh air only)
  forms::CheckBox Check6{this, "Check6", &Frame5};        // 电加热 (regeneration)
  forms::CheckBox Check7{this, "Check7", &Frame5};        // 蒸汽加热 (regeneration)
  forms::ComboBox Combo1{this, "Combo1", &Frame5};        // 蒸汽表压MPA
  forms::TextBox Text51{this, "Text51", &Frame5};         // 汽化潜热kj/kg of Combo1's pressure
  forms::TextBox Text52{this, "Text52", &Frame5};         // 蒸汽温度℃ of Combo1's pressure

  // ---- navigation ----
  forms::CommandButton Command1{this, "Command1"};  // 下一步
  forms::CommandButton Command2{this, "Command2"};  // 上一步 (weather window)
  forms::CommandButton Command9{this, "Command9"};  // 上一步 (building load window), in Command2's place

  // ---- hidden state (the hidden label beside each box in quotes) ----
  // The outdoor set, from the weather hand-over.
  forms::TextBox Text54{this, "Text54"},  // "外界夏季温度℃"
      Text55{this, "Text55"},             // "外界夏季湿度%"
      Text56{this, "Text56"},             // "外界冬季温度℃"
      Text57{this, "Text57"},             // "外界冬季湿度%"
      Text58{this, "Text58"},             // "外界夏季风速m/s"
      Text59{this, "Text59"};             // "外界冬季风速m/s"
  // The surrounding set; until Text66 is "1" its temperatures follow the
  // room and the outdoor air.
  forms::TextBox Text60{this, "Text60"},  // "内界夏季温度℃"
      Text61{this, "Text61"},             // "内界夏季湿度%"
      Text62{this, "Text62"},             // "内界冬季温度℃"
      Text63{this, "Text63"},             // "内界冬季湿度%"
      Text64{this, "Text64"},             // "内界夏季风速m/s"
      Text65{this, "Text65"};             // "内界冬季风速m/s"
  forms::TextBox Text66{this, "Text66"};  // "内工况变化判定": "1" once 外围环境 was selected
  // The fresh-air split (Command7).
  forms::TextBox Text67{this, "Text67"},  // "冬季除新风湿负荷": winter moisture load without fresh air, g/h
      Text68{this, "Text68"},             // "夏季除新风湿负荷": summer moisture load without fresh air, g/h
      Text69{this, "Text69"},             // "冬季除新风热负荷": winter heat load without fresh air, kW
      Text70{this, "Text70"},             // "夏季除新风冷负荷": summer cooling load without fresh air, kW
      Text71{this, "Text71"},             // "冬季新风含湿量": winter outdoor moisture content, g/kg
      Text72{this, "Text72"},             // "冬季新风焓值": winter outdoor enthalpy, kJ/kg
      Text74{this, "Text74"};             // "因房间产热送风量": supply airflow for the room heat, m³/h
  forms::TextBox Text73{this, "Text73"};  // "界面输入错误判定": "1" after a failed check, "0" after a passed one
  forms::TextBox Text77{this, "Text77"};  // "房间内相对湿度%": room relative humidity from the requirement
  forms::TextBox Text83{this, "Text83"};  // "总排风量": total exhaust airflow of the rooms, m³/h
  forms::TextBox Text91{this, "Text91"};  // "0-手动1-手册2-传统": 0 typed or Form18's, 1 handbook, 2 traditional
  forms::TextBox Text92{this, "Text92"};  // "手册房间数量": handbook room count (roomCounter())
  forms::TextBox Text93{this, "Text93"};  // "传统房间数量": traditional room count, from Form33.Text54
  // The page as it was when manual input began, put back when it ends.
  forms::TextBox Text37{this, "Text37"},  // "本页房间温度": Text3
      Text38{this, "Text38"},             // "本页房间湿度": Combo2's kind
      Text39{this, "Text39"},             // "本页房间湿度": Text4
      Text78{this, "Text78"},             // "本页风淋温度": Text40
      Text79{this, "Text79"},             // "本页风淋湿度": Text41
      Text94{this, "Text94"};             // "本页换气次数": Text35
  // The last numbers typed in manual mode, brought back when it starts again.
  forms::TextBox Text80{this, "Text80"},  // "手动房间温度": Text3
      Text81{this, "Text81"},             // "手动房间湿度": Combo2's kind
      Text82{this, "Text82"};             // "手动房间湿度": Text4
  forms::TextBox Text85{this, "Text85"},  // "手动夏季温度": Text13
      Text86{this, "Text86"},             // "手动夏季湿度": Text14
      Text87{this, "Text87"},             // "手动冬季温度": Text15
      Text88{this, "Text88"},             // "手动冬季湿度": Text16
      Text89{this, "Text89"},             // "手动夏季风速": Text17
      Text90{this, "Text90"};             // "手动冬季风速": Text18
  forms::TextBox Text95{this, "Text95"},  // "手动换气次数": Text35
      Text96{this, "Text96"},             // "手动总体积": Text43
      Text97{this, "Text97"},             // "手动新风量": Text44
      Text98{this, "Text98"},             // "手动冬季产湿": Text45
      Text99{this, "Text99"},             // "手动夏季产湿": Text46
      Text100{this, "Text100"},           // "手动总冷负荷": Text47
      Text101{this, "Text101"};           // "手动总热负荷": Text48

  // Hidden buttons, pressed by code only.
  forms::CommandButton Command5{this, "Command5"};    // 手动切换导入
  forms::CommandButton Command6{this, "Command6"};    // 输入错误检查
  forms::CommandButton Command7{this, "Command7"};    // 除新风产湿量
  forms::CommandButton Command8{this, "Command8"};    // 工程名称检测
  forms::CommandButton Command10{this, "Command10"};  // 清除数据

  // Captions: Label1(0..39) for the visible ones, Label4(0) the room
  // temperature, Label2(n) the hidden label beside the hidden box TextN.
  // Label1 items, by the control beside each: 0 Text40, 1 Text41, 2..5
  // Text13..Text16 and 15, 16 Text17, Text18 (their captions follow the
  // environment source), 20 Text12, 24 Text35; in 房间参数输入 6..8
  // Text19..Text21, 9 Combo3, 10..12 Text22..Text24, 13 Text1, 14 Combo4,
  // 17 Text2, 18 Text6, 19 Text7, 21 Text8, 22 Text9, 23 Text10, 25 Text11,
  // 26 Text75; in 负荷合计值 31 Text43, 37 Text44, 38 Text45, 32 Text46,
  // 33 Text47, 34 Text48; 27 Text49; 28 Combo1, 29 Text51, 30 Text52; 35
  // and 36 the note under the totals, 39 the note of the top line.
  forms::ControlArray<forms::Label> Label1{this, "Label1", 40, &Frame1};
  forms::ControlArray<forms::Label> Label4{this, "Label4", 1, &Frame1};          // 房间温度℃ beside Text3
  forms::ControlArray<forms::Label> Label2{this, "Label2", std::vector<int>{}};  // loaded for the hidden boxes
  // Captions of the load components (Label3) and of the top line (Label5).
  forms::ControlArray<forms::Label> Label3{this, "Label3", 11, &Frame1};  // 0..9 Text25..Text34, 10 Text36
  forms::ControlArray<forms::Label> Label5{this, "Label5", 3};  // 项目名称, 方案名称, 房间名称 (Text42, Text53, Text84)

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
  // Whether every listed box holds a number and the humidity kind is one the
  // window knows.
  bool inputsAreNumbers(std::initializer_list<int> boxes, const std::string& kind);
  void wire();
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
