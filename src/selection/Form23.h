#pragma once
// Coil-only air-handling unit ("空调箱计算"): entered from the load window's
// routing, which shows it, gives it the scheme name as caption and presses
// the hidden "计算". The run sizes the supply airflow, fills the five state
// points A to E of the schematic's table, the three component powers and the
// four frames of echoed room data, loads, airflows and powers. The cooling
// figure is the coil's own duty on the air the table shows (supply airflow
// from C to D), beside the load summary's total; coil inlet air drier than
// the coil outlet's design point passes the coil at its own moisture
// content. A run whose supply cannot hold the room's moisture says so in
// its status, and "导出" of it asks first.
//
// The 28 captions of the schematic's table (Label2 to Label4, Label9 to
// Label28, Label30 to Label34) are the scheme result the snapshot window
// copies; the window keeps them while hidden.

#include <string>
#include <string_view>

#include "forms/forms.h"

namespace aridex {

class Form23 : public forms::Form {
 public:
  explicit Form23(forms::Program& p);
  void Form_QueryUnload(int& cancel, int unloadMode) override;
  void Form_Unload(int& cancel) override;

  // The schematic with its table grid, 758 x 346 px.
  forms::PictureBox Picture1{this, "Picture1"};  // the labels below lie in its table cells

  // ComponentRow: cooling coil, heater and fan motor, kW.
  forms::Label Label2{this, "Label2", &Picture1},  // 表冷(kw): the coil's duty, Text72
      Label3{this, "Label3", &Picture1},           // 加热器(kw): heating power, Text73
      Label4{this, "Label4", &Picture1};           // 风机(kw): fan motor rating, Text77
  // StatePointTable, by quantity (airflow, dry bulb, relative humidity,
  // moisture content, enthalpy) and point A to E. With full fresh air the
  // state of B and C ends as point A's.
  forms::Label Label9{this, "Label9", &Picture1},    // 风量(m3/h) A 新风
      Label10{this, "Label10", &Picture1},           // 风量(m3/h) B 回风, the room state ("0" with full fresh air)
      Label11{this, "Label11", &Picture1},           // 风量(m3/h) C mixed air into the coil (the supply airflow)
      Label12{this, "Label12", &Picture1},           // 风量(m3/h) D coil outlet
      Label30{this, "Label30", &Picture1};           // 风量(m3/h) E 送风 after the fan
  forms::Label Label13{this, "Label13", &Picture1},  // 干球温度(℃) A
      Label14{this, "Label14", &Picture1},           // 干球温度(℃) B
      Label15{this, "Label15", &Picture1},           // 干球温度(℃) C
      Label16{this, "Label16", &Picture1},           // 干球温度(℃) D
      Label31{this, "Label31", &Picture1};           // 干球温度(℃) E
  forms::Label Label17{this, "Label17", &Picture1},  // 相对湿度(%) A
      Label18{this, "Label18", &Picture1},           // 相对湿度(%) B
      Label19{this, "Label19", &Picture1},           // 相对湿度(%) C
      Label20{this, "Label20", &Picture1},           // 相对湿度(%) D
      Label32{this, "Label32", &Picture1};           // 相对湿度(%) E
  forms::Label Label21{this, "Label21", &Picture1},  // 含湿量(g/kg) A
      Label22{this, "Label22", &Picture1},           // 含湿量(g/kg) B
      Label23{this, "Label23", &Picture1},           // 含湿量(g/kg) C
      Label24{this, "Label24", &Picture1},           // 含湿量(g/kg) D
      Label33{this, "Label33", &Picture1};           // 含湿量(g/kg) E
  forms::Label Label25{this, "Label25", &Picture1},  // 焓值(kj/kg) A
      Label26{this, "Label26", &Picture1},           // 焓值(kj/kg) B
      Label27{this, "Label27", &Picture1},           // 焓值(kj/kg) C
      Label28{this, "Label28", &Picture1},           // 焓值(kj/kg) D
      Label34{this, "Label34", &Picture1};           // 焓值(kj/kg) E

  forms::Frame Frame1{this, "Frame1"};  // 房间参数
  forms::Frame Frame2{this, "Frame2"};  // 负荷
  forms::Frame Frame3{this, "Frame3"};  // 风量计算
  forms::Frame Frame4{this, "Frame4"};  // 计算表

  // 房间参数
  forms::TextBox Text28{this, "Text28", &Frame1},  // 房间要求温度℃ (Form12.Text3)
      Text39{this, "Text39", &Frame1},             // 要求含湿量g/kg, Label1(39) by the kind (Form12.Text4)
      Text29{this, "Text29", &Frame1},             // 排风量CMH (Form12.Text83)
      Text40{this, "Text40", &Frame1},             // 净化等级 ("无" for typed loads)
      Text30{this, "Text30", &Frame1},             // 房间体积M3 (Form12.Text43)
      Text41{this, "Text41", &Frame1},             // 房间人数N (Form12.Text36)
      Text2{this, "Text2", &Frame1},               // 房间实际温度℃: the room state the balance reached
      Text3{this, "Text3", &Frame1};  // 实际含湿量g/kg, Label1(21): that state's RH (房间湿度%) or g/kg
  // 负荷: the first six from the room-load workbook's totals row, "无" for
  // typed loads
  forms::TextBox Text50{this, "Text50", &Frame2},  // 人体冷负荷kw
      Text51{this, "Text51", &Frame2},             // 设备冷负荷kw
      Text52{this, "Text52", &Frame2},             // 照明冷负荷kw
      Text64{this, "Text64", &Frame2},             // 围护冷负荷kw
      Text65{this, "Text65", &Frame2},             // 新风冷负荷kw
      Text91{this, "Text91", &Frame2},             // 其他冷负荷kw
      Text1{this, "Text1", &Frame2},               // 冬季总热负荷kw (Form12.Text48)
      Text4{this, "Text4", &Frame2};               // 夏季总冷负荷kw (Form12.Text47)
  // 风量计算
  forms::TextBox Text67{this, "Text67", &Frame3},  // 新风量m3/h
      Text69{this, "Text69", &Frame3},             // 送风量m3/h
      Text68{this, "Text68", &Frame3},             // 回风量m3/h
      Text6{this, "Text6", &Frame3};               // 实际换气数: supply airflow / room volume
  // 计算表
  forms::TextBox Text72{this, "Text72", &Frame4},  // 制冷量kw: the coil's duty, supply airflow from C to D
      Text73{this, "Text73", &Frame4},             // 加热功率kw, fan heat deducted
      Text77{this, "Text77", &Frame4};             // 风机功率kw, finally the motor rating

  // The caption beside each box: Label1(n) beside Text n, except Label1(21)
  // beside Text3 (the resulting room humidity).
  forms::ControlArray<forms::Label> Label1{
      this, "Label1", std::vector<int>{1, 2, 4, 6, 21, 28, 29, 30, 39, 40, 41, 50, 51, 52, 64, 65, 67, 68, 69, 72,
                                       73, 77, 91}};

  forms::Label Label36{this, "Label36"};  // fixed note: return-air humidity is not the room's
  forms::Label Label37{this, "Label37"};  // status: 计算中 请稍候 and the steps, 计算完成.. or why it stopped

  forms::CommandButton Command1{this, "Command1"};  // 计算 (not visible)
  forms::CommandButton Command3{this, "Command3"};  // 上一步
  forms::CommandButton Command4{this, "Command4"};  // 导出

  // The label of point 'A' .. 'E' for quantity 0 airflow, 1 dry bulb,
  // 2 relative humidity, 3 moisture content, 4 enthalpy.
  forms::Label& point(char p, int quantity);
  // The window's step counter (never reset by a run).
  long steps() const { return steps_; }
  // Whether a run is going on (its searches yield to the message loop).
  bool running() const { return running_; }

  void Command1_Click();
  void Command3_Click();
  void Command4_Click();

 private:
  class Run;
  void drawSchematic();
  forms::TextBox& box(int n);
  // One counted search step: the counter, the status and a yield.
  void countStep();
  // Every result of the table and the computed boxes back to their design
  // texts; "导出" stays off until a run completes.
  void clearResults();

  long steps_ = 0;
  bool running_ = false;
  bool closeAfterRun_ = false;
  bool roomMet_ = true;  // the last completed run's supply holds the room's moisture ("导出" asks when not)
};

}  // namespace aridex
