#pragma once
// Combined desiccant-wheel unit selection ("组合机选型"). The load window's
// routing shows it, gives it the caption project & "-" & scheme and presses
// "重新计算" (Command4), whose run fills the window:
//
//   state-point diagram  Picture1 with the eleven points of the process and
//                        regeneration air, five boxes each (airflow, dry
//                        bulb, relative humidity, moisture content,
//                        enthalpy), the component row Text1..Text8 and the
//                        coil setpoints Text102/Text103, Check1 "有无中表冷",
//                        the bypass boxes Text83/Text100/Text129 with
//                        Label8(36..38);
//   calculation table    Frame1 "计算表", 32 boxes with Label1 captions;
//   wheel and mode area  Text82 diameter, Text131 speed, List1 winter modes,
//                        List2 summer modes, Label17 status, ProgressBar1;
//   room check list      List3 (shown when the window is 9720 twips high);
//   working boxes        hidden boxes beside hidden Label9 names.
//
// The run reads the load window's summary, the moist-air calculator
// (Form11) and the rotor performance workbook (Form7.OLE2), and writes the
// supply state of each room into the room-load workbook (Form8.OLE4). The
// pre-cooling coil passes outdoor air drier than its outlet setpoint at its
// own moisture content; with a wheel bypass, the removal and the
// regeneration air's pick-up are those of the air through the wheel. The
// mid coil cools the primary mix to its setpoint, leaving a mix wetter than
// saturation there saturated, and passes a mix no warmer than the setpoint
// as it is; its duty is that of the air through the wheel. A post coil
// whose supply state would lie beyond saturation leaves the supply
// saturated at the supply's enthalpy. A run
// refuses a second start while it is running, and a close asked meanwhile
// happens when it ends. A run that cannot finish (a search without end, a
// zero airflow, a state outside the wheel tables, a missing latent heat)
// says why, puts the window back as it was before the press and resets the
// status display; "导出" then stays disabled until a run completes. A run
// whose supply air is wetter than the room's design moisture content, or
// too little to take up the room's moisture load, keeps its figures and
// says so in the status and the summer mode list; "导出" of it asks first.

#include <functional>
#include <string>
#include <vector>

#include "forms/forms.h"

namespace aridex {

class Form13 : public forms::Form {
 public:
  explicit Form13(forms::Program& p);
  void Form_QueryUnload(int& cancel, int unloadMode) override;
  void Form_Unload(int& cancel) override;

  forms::PictureBox Picture1{this, "Picture1"};  // the state-point diagram the boxes lie over
  forms::Frame Frame1{this, "Frame1"};           // 计算表
  // The text boxes by number. The state-point table over the diagram: a
  // column per point (1 新风, 2 前表冷后, 3 一次回风, 4 D点, 5 转轮后, 6 二次回风,
  // 7 G点, 8 送风; regeneration air 9 再生进风, 10 加热后, 11 再生排风) and a row
  // per quantity (风量m3/h Text9..Text19, 温度℃ Text53..Text63, 相对湿度%
  // Text20..Text27 and Text86..Text88, 含湿量g/kg Text31..Text38, Text89,
  // Text90, Text107, 焓值kj/kg Text42..Text49 and Text110..Text112). The
  // component row Text1..Text8 copies the calculation table at the end of a
  // run; "计算表" boxes sit in Frame1; "hidden" boxes are the working boxes
  // below the window, their Label9 name in quotes.
  forms::TextBox Text1{this, "Text1", &Picture1},    // 前表冷 kW (Text72)
      Text2{this, "Text2", &Picture1},               // 中表冷 kW (Text73)
      Text3{this, "Text3", &Picture1},               // 后表冷 kW (Text74)
      Text4{this, "Text4", &Picture1},               // 处理风机 kW, motor rating (Text77)
      Text5{this, "Text5", &Picture1},               // 再生风机 kW, motor rating (Text78)
      Text6{this, "Text6", &Picture1};               // 蒸汽加热 kg/h (Text80)
  forms::TextBox Text7{this, "Text7", &Picture1},    // 电加热 kW (Text79)
      Text8{this, "Text8", &Picture1},               // 后加热 kW (Text76)
      Text9{this, "Text9", &Picture1},               // 1 新风 风量m3/h
      Text10{this, "Text10", &Picture1},             // 2 前表冷后 风量m3/h
      Text11{this, "Text11", &Picture1},             // 3 一次回风 风量m3/h
      Text12{this, "Text12", &Picture1};             // 4 D点 风量m3/h (the air through the wheel)
  forms::TextBox Text13{this, "Text13", &Picture1},  // 5 转轮后 风量m3/h (bypass air included)
      Text14{this, "Text14", &Picture1},             // 6 二次回风 风量m3/h
      Text15{this, "Text15", &Picture1},             // 7 G点 风量m3/h
      Text16{this, "Text16", &Picture1},             // 8 送风 风量m3/h
      Text17{this, "Text17", &Picture1},             // 9 再生进风 风量m3/h (regeneration air)
      Text18{this, "Text18", &Picture1};             // 10 加热后 风量m3/h
  forms::TextBox Text19{this, "Text19", &Picture1},  // 11 再生排风 风量m3/h
      Text20{this, "Text20", &Picture1},             // 1 新风 相对湿度%
      Text21{this, "Text21", &Picture1},             // 2 前表冷后 相对湿度% ("98" unless the air is drier)
      Text22{this, "Text22", &Picture1},             // 3 一次回风 相对湿度%
      Text23{this, "Text23", &Picture1},             // 4 D点 相对湿度%
      Text24{this, "Text24", &Picture1};             // 5 转轮后 相对湿度%
  forms::TextBox Text25{this, "Text25", &Picture1},  // 6 二次回风 相对湿度%
      Text26{this, "Text26", &Picture1},             // 7 G点 相对湿度%
      Text27{this, "Text27", &Picture1},             // 8 送风 相对湿度%
      Text28{this, "Text28", &Frame1},               // 计算表 房间温度℃
      Text29{this, "Text29", &Frame1},               // 计算表 排风量m3/h
      Text30{this, "Text30", &Frame1};               // 计算表 房间体积m3
  forms::TextBox Text31{this, "Text31", &Picture1},  // 1 新风 含湿量g/kg
      Text32{this, "Text32", &Picture1},             // 2 前表冷后 含湿量g/kg
      Text33{this, "Text33", &Picture1},             // 3 一次回风 含湿量g/kg
      Text34{this, "Text34", &Picture1},             // 4 D点 含湿量g/kg
      Text35{this, "Text35", &Picture1},             // 5 转轮后 含湿量g/kg
      Text36{this, "Text36", &Picture1};             // 6 二次回风 含湿量g/kg
  forms::TextBox Text37{this, "Text37", &Picture1},  // 7 G点 含湿量g/kg
      Text38{this, "Text38", &Picture1},             // 8 送风 含湿量g/kg
      Text39{this, "Text39", &Frame1},    // 计算表 房间湿度%, caption Label1(1) follows the humidity kind
      Text40{this, "Text40", &Frame1},    // 计算表 净化等级
      Text41{this, "Text41", &Frame1},    // 计算表 房间人数N
      Text42{this, "Text42", &Picture1};  // 1 新风 焓值kj/kg
  forms::TextBox Text43{this, "Text43", &Picture1},  // 2 前表冷后 焓值kj/kg
      Text44{this, "Text44", &Picture1},             // 3 一次回风 焓值kj/kg
      Text45{this, "Text45", &Picture1},             // 4 D点 焓值kj/kg
      Text46{this, "Text46", &Picture1},             // 5 转轮后 焓值kj/kg
      Text47{this, "Text47", &Picture1},             // 6 二次回风 焓值kj/kg
      Text48{this, "Text48", &Picture1};             // 7 G点 焓值kj/kg
  forms::TextBox Text49{this, "Text49", &Picture1},  // 8 送风 焓值kj/kg
      Text50{this, "Text50", &Frame1},               // 计算表 人体产湿量g/h
      Text51{this, "Text51", &Frame1},               // 计算表 扩散产湿量g/h
      Text52{this, "Text52", &Frame1},               // 计算表 新风产湿量g/h
      Text53{this, "Text53", &Picture1},             // 1 新风 温度℃
      Text54{this, "Text54", &Picture1};             // 2 前表冷后 温度℃ (Text102, the coil setpoint)
  forms::TextBox Text55{this, "Text55", &Picture1},  // 3 一次回风 温度℃
      Text56{this, "Text56", &Picture1},             // 4 D点 温度℃ (Text103 with the mid coil)
      Text57{this, "Text57", &Picture1},             // 5 转轮后 温度℃
      Text58{this, "Text58", &Picture1},             // 6 二次回风 温度℃
      Text59{this, "Text59", &Picture1},             // 7 G点 温度℃
      Text60{this, "Text60", &Picture1};             // 8 送风 温度℃
  forms::TextBox Text61{this, "Text61", &Picture1},  // 9 再生进风 温度℃
      Text62{this, "Text62", &Picture1},             // 10 加热后 温度℃ ("120", fixed)
      Text63{this, "Text63", &Picture1},             // 11 再生排风 温度℃
      Text64{this, "Text64", &Frame1},               // 计算表 渗透产湿量g/h
      Text65{this, "Text65", &Frame1},               // 计算表 开门产湿量g/h
      Text66{this, "Text66", &Frame1};               // 计算表 夏季产湿量g/h
  forms::TextBox Text67{this, "Text67", &Frame1},    // 计算表 新风风量m3/h
      Text68{this, "Text68", &Frame1},               // 计算表 一次回风量m3/h
      Text69{this, "Text69", &Frame1},               // 计算表 再生风量m3/h
      Text70{this, "Text70", &Frame1},               // 计算表 二次回风量m3/h
      Text71{this, "Text71", &Frame1},               // 计算表 送风风量m3/h
      Text72{this, "Text72", &Frame1};               // 计算表 前表制冷量kw
  forms::TextBox Text73{this, "Text73", &Frame1},    // 计算表 中表制冷量kw
      Text74{this, "Text74", &Frame1},               // 计算表 后表制冷量kw
      Text75{this, "Text75", &Frame1},               // 计算表 总冷制冷量kw
      Text76{this, "Text76", &Frame1},               // 计算表 后加热功率kw (winter reheat)
      Text77{this, "Text77", &Frame1},               // 计算表 处理风机功率kw (motor rating)
      Text78{this, "Text78", &Frame1};               // 计算表 再生风机功率kw (motor rating)
  forms::TextBox Text79{this, "Text79", &Frame1},    // 计算表 再生加热功率kw (summer or winter, the larger)
      Text80{this, "Text80", &Frame1},               // 计算表 再生蒸汽用量kg, per hour (the larger season)
      Text81{this, "Text81"},                        // hidden "冬季再生功率": winter regeneration heat kW
      Text82{this, "Text82"},                        // 转轮直径mm
      Text83{this, "Text83"},                        // 转轮处旁通风量CMH (wheel bypass airflow)
      Text84{this, "Text84"};                        // hidden "夏季蒸汽用量": summer regeneration steam kg/h
  forms::TextBox Text85{this, "Text85", &Frame1},    // 计算表 回风产湿量g/h
      Text86{this, "Text86", &Picture1},             // 9 再生进风 相对湿度%
      Text87{this, "Text87", &Picture1},             // 10 加热后 相对湿度%
      Text88{this, "Text88", &Picture1},             // 11 再生排风 相对湿度%
      Text89{this, "Text89", &Picture1},             // 9 再生进风 含湿量g/kg
      Text90{this, "Text90", &Picture1};             // 10 加热后 含湿量g/kg
  forms::TextBox Text91{this, "Text91", &Frame1},    // 计算表 其他产湿量g/h
      Text92{this, "Text92"},               // hidden "冬季前表冷后含湿量": winter, after the pre-coil g/kg
      Text93{this, "Text93", &Frame1},      // 计算表 机组总功率kw
      Text94{this, "Text94", &Frame1},      // 计算表 前冷除湿量g/h
      Text95{this, "Text95", &Frame1},      // 计算表 转轮除湿量g/h
      Text96{this, "Text96"};               // hidden "房间要求温度": room dry bulb ℃
  forms::TextBox Text97{this, "Text97"},    // hidden "房间相对湿度": room relative humidity %
      Text98{this, "Text98"},               // hidden "冬季新风回风混合后温度": winter primary mix ℃
      Text99{this, "Text99"},               // hidden "房间含湿量": room moisture content g/kg
      Text100{this, "Text100"},             // 转轮处理后温度℃, wheel outlet before the bypass mixes in
      Text101{this, "Text101"},             // hidden "房间焓值": room enthalpy kJ/kg
      Text102{this, "Text102"};             // 前表冷出风温度℃, typed; echoed into Text54
  forms::TextBox Text103{this, "Text103"},  // 中表冷出风温度℃, typed; echoed into Text56
      Text104{this, "Text104"},             // hidden "冬季前表冷判定": winter pre-cooling coil "1" on, "0" off
      Text105{this, "Text105"},             // hidden "夏季后加热功率": summer reheat kW
      Text106{this, "Text106"},             // hidden "冬季前表冷后温度": winter, after the pre-coil ℃
      Text107{this, "Text107", &Picture1},  // 11 再生排风 含湿量g/kg
      Text110{this, "Text110", &Picture1};  // 9 再生进风 焓值kj/kg
  forms::TextBox Text111{this, "Text111", &Picture1},  // 10 加热后 焓值kj/kg
      Text112{this, "Text112", &Picture1},             // 11 再生排风 焓值kj/kg
      Text113{this, "Text113"},             // hidden "冬季新风回风混合后含湿量": winter primary mix g/kg
      Text115{this, "Text115"},             // hidden "冬季中表冷后温度": winter wheel inlet ℃
      Text116{this, "Text116"},             // hidden "冬季中表冷后含湿量": winter wheel inlet g/kg
      Text117{this, "Text117"};             // hidden "冬季中表冷功率判定": winter mid coil "1" on, "0" off
  forms::TextBox Text118{this, "Text118"},  // hidden "冬季转轮后含湿量": winter wheel outlet g/kg
      Text119{this, "Text119"},             // hidden "冬季转轮再生开启判定": winter regen "1" on, "0" off
      Text120{this, "Text120"},             // hidden "冬季转轮后处理温度": winter wheel outlet ℃
      Text121{this, "Text121"},             // hidden "冬季再生温度": winter regeneration temperature ℃
      Text122{this, "Text122"},             // hidden "冬季G点温度": winter point G ℃
      Text123{this, "Text123"};             // hidden "冬季G点湿度": winter point G moisture content g/kg
  forms::TextBox Text124{this, "Text124"},  // hidden "冬季G点焓值": winter point G kJ/kg, fan heat in
      Text125{this, "Text125"},             // hidden "冬季后表冷判定": winter post coil "1" on, "0" off
      Text126{this, "Text126"},             // hidden "夏季再生功率": summer regeneration heat kW
      Text127{this, "Text127"},             // hidden "冬季再生焓值": winter heated regeneration air kJ/kg
      Text128{this, "Text128"},             // hidden "冬季蒸汽用量": winter regeneration steam kg/h
      Text129{this, "Text129"};             // 处理后含湿量g/kg, wheel outlet before the bypass mixes in
  forms::TextBox Text130{this, "Text130", &Frame1},  // 计算表 实际换气次数N (supply airflow / room volume)
      Text131{this, "Text131"},                      // 转轮转速 (wheel speed)
      Text132{this, "Text132"};             // hidden "产湿量判断": "1" the moisture loads disagree, "0" they agree
  forms::CheckBox Check1{this, "Check1"};   // 有无中表冷: mid coil present
  forms::CommandButton Command1{this, "Command1"};  // 上一页
  forms::CommandButton Command4{this, "Command4"};  // 重新计算
  forms::CommandButton Command5{this, "Command5"};  // 导出
  // Captions of the calculation table (item 1 names the room humidity kind).
  // Pairs left and right, item 2k and 2k + 1 beside: Text28 Text39, Text29
  // Text40, Text30 Text41, Text50 Text64, Text51 Text65, Text52 Text91, Text85
  // Text66, Text94 Text95, Text67 Text68, Text69 Text70, Text71 Text130, Text72
  // Text77, Text73 Text78, Text74 Text79, Text75 Text80, Text76 Text93.
  forms::ControlArray<forms::Label> Label1{this, "Label1", 32, &Frame1};
  // Captions of the diagram inputs and the wheel area; 36..38 the bypass boxes.
  // 30 Text102, 31 Text103, 32 Text82, 33 Text131, 36 Text83, 37 Text100,
  // 38 Text129; 36..38 are shown only with a wheel bypass.
  forms::ControlArray<forms::Label> Label8{this, "Label8", std::vector<int>{30, 31, 32, 33, 36, 37, 38}};
  // Hidden names of the working boxes, in the order Text96, Text97, Text99,
  // Text101, Text132, Text104, Text106, Text92, Text98, Text113, Text115,
  // Text116, Text117, Text118, Text119, Text120, Text121, Text127, Text81,
  // Text128, Text122, Text123, Text124, Text125, Text126, Text84, Text105.
  forms::ControlArray<forms::Label> Label9{this, "Label9", 27};
  // Section headings of the calculation table.
  forms::ControlArray<forms::Label> Label10{this, "Label10", 3, &Frame1};  // 湿量计算, 风量计算, 功率计算
  forms::Label Label12{this, "Label12"};                                   // fixed note: wheel depth and sectors
  forms::Label Label13{this, "Label13"};                                   // fixed note: wheel data differ by maker
  forms::Label Label17{this, "Label17"};  // status of a run: 计算中… / 计算完成, or the moisture loads that stopped it
  forms::ListBox List1{this, "List1"};                    // 冬季模式： winter mode list
  forms::ListBox List2{this, "List2"};                    // 夏季模式： summer mode list
  forms::ListBox List3{this, "List3"};                    // room check: header and a line per room
  forms::ProgressBar ProgressBar1{this, "ProgressBar1"};  // progress of a run, 0..100

  // Iterations of the return-air search, counted over the window's life.
  long searchIterations() const { return iterations_; }
  bool running() const { return running_; }

 private:
  void Command1_Click();
  void Command4_Click();
  void Command5_Click();
  void echoCoilSetpoint(forms::TextBox& from, forms::TextBox& to);
  // One pass of the selection; false when the return-air branch asks for a
  // second pass with the mid coil.
  bool selectionPass();
  void openingStage();
  void freshAirBranch();
  void returnAirBranch(bool& restart);
  void wheelAndCoils();
  void winterMode();
  void regenerationFansAndPower();
  void modeListsAndRoomCheck();
  void roomCheck(int sheet, int n);

  long iterations_ = 0;
  bool running_ = false;
  bool closeAsked_ = false;
  long returnAir_ = 0;    // R of the return-air search
  long wheelRemoval_ = 0; // W, g/h
  long precoolRemoval_ = 0;  // P, g/h
  bool midCoilCools_ = false;  // the mid coil cools the primary mix (it is warmer than the setpoint)
  double margin_ = 1;     // DehumidificationMargin
  bool winterNotMet_ = false;  // no regeneration temperature met the winter requirement
  bool resultValid_ = false;   // the last run completed: "导出" hands its result over
  bool roomMet_ = true;        // the last completed run's supply holds the room's moisture
};

}  // namespace aridex
