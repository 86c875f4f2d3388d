#pragma once
// Two-wheel low-dew-point system selection ("低露点选型"). The load window's
// routing shows it, gives it the caption project & "-" & scheme and presses
// "重新计算" (Command1), whose run fills the window:
//
//   process picture  Picture1 (950 x 474 px) with the component row
//                    Text1..Text11 and the 17 state points A..Q, five boxes
//                    each (airflow Text12.., dry bulb Text28.., relative
//                    humidity Text44.., moisture Text60.., enthalpy Text76..;
//                    point Q Text129, Text133..Text136), the coil setpoint
//                    lists Combo1/Combo2 (Text29, Text33);
//   candidates       Frame2 with Label51: 15 headers and 5 rows x 15
//                    columns of wheel combinations (cell of column c, row r
//                    is item 12 + 5c + r), the row frame Image1 (Top 440 +
//                    250 (row - 1));
//   calculation      Frame1 "计算表", Text92..Text131, Text138;
//   status           ProgressBar1, Label49(0), Command1/3/4;
//   room check       List1, seen when the window is 10530 twips high;
//   hidden state     Text132, Text137, Text139..Text143 below the window.
//
// The run reads the load window's summary, the moist-air calculator
// (Form11), the wheel database (Form7.OLE4), the resistance window (Form3,
// driven hidden) and the room-load workbook (Form8.OLE4). While it runs a
// second "重新计算", "导出", "上一页", the setpoint lists and the candidate
// rows are refused, and a close waits for its end. A row without a valid
// combination shows "超出范围" and cannot drive a result; a run without any
// valid combination ends with "该工况暂无转轮性能数据". A run whose supply
// cannot hold the room's moisture says so in its status, and "导出" of it
// asks first.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "forms/forms.h"

namespace aridex {

class Form15 : public forms::Form {
 public:
  explicit Form15(forms::Program& p);
  void Form_QueryUnload(int& cancel, int unloadMode) override;
  void Form_Unload(int& cancel) override;

  // Text1 .. Text143 by number.
  //   1..11  component row: 表冷1, 表冷2, 表冷3 kW; 处理风机1, 处理风机2, 再生风机 kW
  //          (motor ratings); 蒸汽加热1, 蒸汽加热2 kg/h; 电加热1, 电加热2, 后加热 kW.
  //   state points, p = 1..16 for A..P: 风量(m3/h) 11 + p, 干球温度(℃) 27 + p,
  //          相对湿度(%) 43 + p, 含湿量(g/kg) 59 + p, 焓值(kj/kg) 75 + p; Q has 129,
  //          133, 134, 135, 136. A 新风, B after 表冷1, C after the front wheel,
  //          D 回风1, E C and D mixed with fan 1's heat, F after 表冷2, G after the
  //          rear wheel, H 回风2, I G and H mixed with fan 2's heat, J 送风, K the
  //          purge air, L after heater 2, M rear regeneration exhaust, N 再生补风,
  //          O M and N mixed, P after heater 1, Q front regeneration exhaust.
  //          Text29 (B) and Text33 (F) dry bulb are the setpoints of Combo1 and
  //          Combo2; Text45 (B) relative humidity is "98" unless the air is drier.
  //   计算表, caption Label1 on the left of each:
  //     92  房间要求温度℃          93  房间要求湿度, in the humidity kind
  //     94  房间排风风量CMH        95  净化等级
  //     96  房间体积M3             97  房间人数N
  //     98  人体产湿量g/h          99  渗透产湿量g/h
  //     100 扩散产湿量g/h          101 开门产湿量g/h
  //     102 新风产湿量g/h          103 其他产湿量g/h
  //     104 回风产湿量g/h          105 总产湿量g/h
  //     106 表冷1除湿量g/h         107 前转轮除湿量g/h
  //     108 后转轮除湿量g/h        109 总除湿量g/h
  //     110 新风风量CMH            111 回风1风量CMH
  //     112 前再生风量CMH          138 回风2风量CMH
  //     114 后再生风量CMH          113 送风风量CMH
  //     115 再生补风量CMH          131 实际换气次数
  //     116 表冷1冷量kw            117 处理风机1功率kw
  //     118 表冷2冷量kw            119 处理风机2功率kw
  //     120 表冷3冷量kw            121 电加热1功率kw
  //     122 总冷量kw               123 电加热2功率kw
  //     124 蒸汽加热1用量kg, kg/h  125 后加热电功率kw
  //     126 蒸汽加热2用量kg, kg/h  127 再生风机功率kw
  //     128 转轮驱动功率kw         130 机组总电功率kw (the one box that takes typing)
  //   hidden, caption Label50: 137 "房间要求温度" room dry bulb ℃, 132 "房间含湿量"
  //          g/kg, 141 "房间焓值" kJ/kg, 143 "房间相对湿度" %; of the last run 139
  //          "前表冷温度判定" and 140 "中表冷温度判定" the coil setpoints, 142
  //          "转轮选择判定" the Top of Image1.
  forms::TextBox& text(int n) const { return *boxes_.at(static_cast<std::size_t>(n)); }

  forms::PictureBox Picture1{this, "Picture1"};       // process picture with the component and state grids
  forms::Frame Frame1{this, "Frame1"};                // 计算表
  forms::Frame Frame2{this, "Frame2"};                // 转轮参数: the candidate table
  forms::Image Image1{this, "Image1", &Frame2};       // row frame; Top 440 + 250 (row - 1) selects a row
  forms::ComboBox Combo1{this, "Combo1", &Picture1};  // 前表冷出风温度℃ setpoint, into Text29
  forms::ComboBox Combo2{this, "Combo2", &Picture1};  // 中表冷出风温度℃ setpoint, into Text33
  forms::Label Label47{this, "Label47", &Picture1};   // 前表冷出风温度℃
  forms::Label Label48{this, "Label48", &Picture1};   // 中表冷出风温度℃
  // Candidate table, five rows ranked by total regeneration power. Headers:
  // items 0..11 of columns 0..11, 87..89 of columns 12..14; the cell of
  // column c, row r (0..4) is item 12 + 5c + r. Columns: 0 前转轮尺寸 mm,
  // 1 前转轮分区, 2 前转轮厚度, 3 前转轮转速, 4 前再生温度, 5 前再生功率 kW,
  // 6..11 the same of the rear wheel, 12 推荐设备台数, 13 推荐前轮尺寸 and
  // 14 推荐后轮尺寸 mm; a row without a valid combination reads "超出范围".
  forms::ControlArray<forms::Label> Label51{this, "Label51", 90, &Frame2};
  // Captions of the calculation table, item 2k on the left and 2k + 1 on the
  // right of row k (see text()); item 1 shows the humidity kind.
  forms::ControlArray<forms::Label> Label1{this, "Label1", 40, &Frame1};
  forms::ControlArray<forms::Label> Label2{this, "Label2", 3, &Frame1};  // section headings
  // Captions of the hidden boxes 137, 132, 141, 143, 139, 140, 142.
  forms::ControlArray<forms::Label> Label50{this, "Label50", 7};
  forms::ControlArray<forms::Label> Label49{this, "Label49", 1};  // (0) status line of a run
  forms::CommandButton Command1{this, "Command1"};                // 重新计算, red while the result is stale
  forms::CommandButton Command2{this, "Command2"};                // 房间参数计算 (hidden): the room check list
  forms::CommandButton Command3{this, "Command3"};                // 上一页
  forms::CommandButton Command4{this, "Command4"};                // 导出
  forms::ProgressBar ProgressBar1{this, "ProgressBar1"};          // progress of a run, 0..100
  forms::ListBox List1{this, "List1"};  // room check: header and a line per room, seen at 10530 twips

  // The highlighted candidate row, 1..5 (0 when the frame stands elsewhere).
  int selectedRow() const;
  // Whether candidate row r (1..5) holds a valid combination.
  bool rowValid(int r) const { return r >= 1 && r <= 5 && rowValid_[static_cast<std::size_t>(r - 1)]; }
  bool running() const { return running_; }
  // Whether the last run ended with a result.
  bool resultValid() const { return resultValid_; }
  long cellCopyCounter() const { return copyCounter_; }

  // Window-level records of the last run, Pa.
  struct Resistances {
    double filterG4 = 0, filterF5 = 0, filterF7 = 0, frontCoil = 0, midCoil = 0, rearCoil = 0;
    double frontWheelProcess = 0, frontWheelRegeneration = 0, rearWheelProcess = 0, rearWheelPurge = 0,
           rearWheelRegeneration = 0;
  };
  struct FanPressures {
    double processFan1 = 0, processFan2 = 0, regenerationFan = 0;
  };
  const Resistances& componentResistances() const { return resistances_; }
  const FanPressures& fanStaticPressures() const { return fans_; }

 private:
  forms::Control* boxContainer(int n);
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();
  void Command4_Click();
  void Label51_Click(int index);
  void clampCoilSetpoint(forms::ComboBox& list, forms::TextBox& target);
  void stalenessCheck();
  void setRunLock(bool locked);

  // Stages of the selection (LowDewPointRun.cpp).
  void selection();
  void inputsAndDesignStates();
  void fullFreshAirSearch();
  void returnAirSearch();
  void candidateRowsChecked();
  void selectedCandidateAndStates();
  void coilLoads();
  void driveResistanceWindow();
  void fansHeatersAndTotals();
  void roomCheckList();

  std::vector<std::unique_ptr<forms::TextBox>> boxes_;
  bool running_ = false;
  bool closeAsked_ = false;
  bool resultValid_ = false;
  bool roomMet_ = true;  // the last run's supply holds the room's moisture ("导出" asks when not)
  std::array<bool, 5> rowValid_{};
  int selected_ = 1;          // s of the last run
  int optionRow_ = 0;         // first row of the option block in force (0: none yet)
  int optionCount_ = 0;
  long copyCounter_ = 0;      // CellCopyCounter
  double minimumSupply_ = 0;  // MinimumSupplyAirflow
  double unitSupply_ = 0, unitRegen_ = 0;  // S and R of the selected candidate
  Resistances resistances_;
  FanPressures fans_;
  std::string warning_;       // a guarded division, shown with the end status
};

}  // namespace aridex
