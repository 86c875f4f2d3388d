#pragma once
// The heat-pipe window "热管计算": a finned gravity heat-pipe air-to-air
// exchanger (evaporator in the hot air below, condenser in the cold air
// above) rated row by row on sheets 8 and 9 of the coil workbook. Window flag
// Form24 flag::Form38; reached from the coil rating window's type choice;
// closing it applies the close rule and ends a running march.
//
// "计算" checks the inputs (Command2 -> Text32, "请输入正确参数"), the
// temperature and row limits, writes geometry, materials, fluid and both
// inlet air states (with their humid-air densities) into the sheets,
// empties the row table and starts the row march: one step per timer event
// (Timer1 row start, Timer2 hot-side mean temperature match, Timer3
// log-mean difference match, Timer4 results), each step switching its own
// timer off and exactly one other on. A second "计算" stops the
// running march and starts afresh. Every row checks the working fluid's
// range at its saturation temperature before it is rated (xx -> Text44),
// and no row leaves its hot outlet beyond saturation. Every loop is
// bounded; a bound reached or a sheet value that is not a number stops the
// march with a red status.

#include <memory>
#include <string>
#include <vector>

#include "forms/forms.h"

namespace aridex {

class Form38 : public forms::Form {
 public:
  explicit Form38(forms::Program& p);
  void Form_Unload(int& cancel) override;

  forms::Frame Frame1{this, "Frame1"};  // 材料/工质
  forms::Frame Frame2{this, "Frame2"};  // 热管参数
  forms::Frame Frame3{this, "Frame3"};  // 输入值
  forms::Frame Frame4{this, "Frame4", &Frame3};  // 热风参数 (lower zone)
  forms::Frame Frame5{this, "Frame5", &Frame3};  // 冷风参数 (upper zone)
  forms::Frame Frame6{this, "Frame6"};  // 输出值
  // The captions beside the boxes are labels made at construction (captions_).

  // Materials and working fluid.
  forms::ComboBox Combo1{this, "Combo1", &Frame1};  // 管路材料: tube material 紫铜 / 不锈钢 / 碳钢
  forms::TextBox Text1{this, "Text1", &Frame1};     // 导热率W/m*K: tube conductivity, W/(m·K)
  forms::ComboBox Combo2{this, "Combo2", &Frame1};  // 翅片材料: fin material 铝 / 紫铜 / 不锈钢
  forms::TextBox Text2{this, "Text2", &Frame1};     // 导热率W/m*K: fin conductivity, W/(m·K)
  forms::ComboBox Combo3{this, "Combo3", &Frame1};  // 工质: working fluid, one of the twelve listed
  forms::TextBox Text34{this, "Text34", &Frame1};   // 分子式: formula of the working fluid (display only)
  // Geometry, mm.
  forms::TextBox Text36{this, "Text36", &Frame2};  // 管外径mm: tube outside diameter
  forms::TextBox Text4{this, "Text4", &Frame2};    // 管壁厚mm: tube wall thickness
  forms::TextBox Text3{this, "Text3", &Frame2};    // 管孔距mm: tube pitch along the face
  forms::TextBox Text5{this, "Text5", &Frame2};    // 管排距mm: pitch between rows
  forms::TextBox Text6{this, "Text6", &Frame2};    // 翅片片距mm: fin pitch
  forms::TextBox Text7{this, "Text7", &Frame2};    // 翅片厚度mm: fin thickness
  // Tube field.
  forms::TextBox Text8{this, "Text8", &Frame3};     // 孔数: tubes per row (whole number)
  forms::TextBox Text9{this, "Text9", &Frame3};     // 总宽度mm: face width Text3 × Text8, mm (display only)
  forms::ComboBox Combo8{this, "Combo8", &Frame3};  // 盘管排数mm: number of rows (at most 30)
  forms::Label Label14{this, "Label14", &Frame3};   // 可以计算范围：-20~200℃ 排数最多30排
  forms::Label Label11{this, "Label11", &Frame3};  // 注：重力型热管上下分区，冷风在上，热风在下，不可颠倒
  // Hot air.
  forms::TextBox Text10{this, "Text10", &Frame4};   // 进风风量CMH: hot airflow, m³/h
  forms::TextBox Text11{this, "Text11", &Frame4};   // 进风温度℃: hot inlet dry bulb, °C
  forms::ComboBox Combo6{this, "Combo6", &Frame4};  // hot humidity kind: 相对湿度% / 含湿量g/kg / 湿球温度℃
  forms::TextBox Text12{this, "Text12", &Frame4};   // hot inlet humidity in that kind, %, g/kg or °C
  forms::TextBox Text13{this, "Text13", &Frame4};   // 热风区高度mm: height of the hot zone's face, mm
  // Cold air.
  forms::TextBox Text14{this, "Text14", &Frame5};  // 进风风量CMH: cold airflow, m³/h
  forms::TextBox Text31{this, "Text31", &Frame5};  // 进风温度℃: cold inlet dry bulb, °C (may be negative)
  forms::ComboBox Combo4{this, "Combo4", &Frame5};  // cold humidity kind: 相对湿度% / 含湿量g/kg / 湿球温度℃
  forms::TextBox Text33{this, "Text33", &Frame5};  // cold inlet humidity in that kind, %, g/kg or °C
  forms::TextBox Text35{this, "Text35", &Frame5};  // 冷风区高度mm: height of the cold zone's face, mm
  // Results, written by the finish of the march ("0.00" unless noted).
  forms::TextBox Text15{this, "Text15", &Frame6},  // 总换热量KW: total heat transferred, kW
      Text16{this, "Text16", &Frame6},             // 热风出风温度℃: hot outlet dry bulb, °C
      Text17{this, "Text17", &Frame6},             // 热风出风湿度%: hot outlet relative humidity, %
      Text18{this, "Text18", &Frame6},             // 热出风含湿量g/kg: hot outlet moisture content, g/kg
      Text19{this, "Text19", &Frame6},             // 热风迎风面积m2: hot face area Text8 × Text3 × Text13, m²
      Text20{this, "Text20", &Frame6},  // 热风换热面积m2: hot-zone surface of all tubes of all rows, m²
      Text21{this, "Text21", &Frame6},  // 热风迎面风速m/s: hot face velocity, m/s
      Text22{this, "Text22", &Frame6},  // 热风空气阻力Pa: hot air pressure drop, Pa
      Text23{this, "Text23", &Frame6},  // 冷出风温度℃: cold outlet dry bulb, °C
      Text24{this, "Text24", &Frame6},  // 冷风出风湿度%: cold outlet relative humidity, %
      Text25{this, "Text25", &Frame6},  // 冷出风含湿量g/kg: cold outlet moisture content, g/kg
      Text26{this, "Text26", &Frame6},  // 冷风迎风面积m2: cold face area Text8 × Text3 × Text35, m²
      Text27{this, "Text27", &Frame6},  // 冷风换热面积m2: cold-zone surface of all tubes of all rows, m²
      Text28{this, "Text28", &Frame6},  // 冷风迎面风速m/s: cold face velocity, m/s
      Text29{this, "Text29", &Frame6},  // 冷风空气阻力Pa: cold air pressure drop, Pa
      Text30{this, "Text30", &Frame6},  // 冷凝水量g/h: condensate on the hot side, g/h
      Text38{this, "Text38", &Frame6},  // 工质工质压力Pa: working-fluid pressure, Pa ("0")
      Text39{this, "Text39", &Frame6};  // 工质工质温度℃: working-fluid saturation temperature, °C

  forms::CommandButton Command1{this, "Command1"};        // 计算
  forms::Label Label37{this, "Label37"};                  // status: progress, completion or error text (red)
  forms::ProgressBar ProgressBar1{this, "ProgressBar1"};  // progress of the row march, 0 .. 100

  // Hidden state below the visible area (the Chinese names are the boxes'
  // design names; no label shows them).
  forms::CommandButton Command2{this, "Command2"};  // 输入判定
  forms::TextBox Text32{this, "Text32"};            // input flag: "0" all nineteen inputs numeric, "1" otherwise
  forms::TextBox Text44{this, "Text44"};  // 工质温度判定: "1" fluid outside its range (xx), "0" otherwise
  forms::TextBox Text37{this, "Text37"};  // 计算的排数: row counter n (row count + 1 at the finish)
  forms::TextBox Text40{this, "Text40"},  // 高温侧平均温度℃: last assumed hot-side mean (C74), °C
      Text41{this, "Text41"},             // 实际温度℃: last computed hot-side mean (C76), °C
      Text42{this, "Text42"},             // 对数平均温差: last assumed log-mean difference (C79), K
      Text43{this, "Text43"};             // 实际温差: last computed log-mean difference (C82), K
  forms::Timer Timer1{this, "Timer1"};  // 按照排数计算-1
  forms::Timer Timer2{this, "Timer2"};  // 高温平均温度-2
  forms::Timer Timer3{this, "Timer3"};  // 输入的对数温差-3
  forms::Timer Timer4{this, "Timer4"};  // 完成输出-4

  void Command1_Click();
  void Command2_Click();
  // The working fluid's range at the temperature it works at (°C): true
  // inside it; outside, Text44 "1" and the march stopped with the fluid's
  // message.
  bool xx(double working);
  void Combo1_Click();
  void Combo2_Click();
  void Combo3_Click();
  void Combo6_Click();
  void startRow();
  void matchHotMeanTemperature();
  void matchLogMeanDifference();
  void finishHeatPipe();

  // Whether one of the four steps is armed.
  bool marching() const;
  // Matching passes of all runs so far (both matches).
  long passes() const { return passes_; }

 private:
  void faceWidth(forms::TextBox& changed);
  void stopMarch();
  // Stops the march with a red status; false.
  bool fail(const char* message);
  // The cell's value, or false (and the march stopped) when not a number.
  bool number(const char* address, double& v);
  bool evaluateRowOutlets();
  // Saturates the hot outlet of sheet row `cur` (moisture d g/kg, relative
  // humidity phi %) at the sheet's outlet enthalpy where it would pass
  // 100 %; false when the march stopped.
  bool saturateHotOutlet(int cur, double d, double phi);
  void rowEnd();
  // One matching step: the assumed cell stepped toward the computed one
  // (false when the march stopped), then the closing test on the other pair.
  bool stepToward(const char* assumed, const char* computed, double upLargestFrom);
  void handOver(const char* assumed, const char* computed, forms::Timer& other);
  std::string cell(const char* address);

  void addCaptions();
  std::vector<std::unique_ptr<forms::Label>> captions_;
  long passes_ = 0;
  int rounds_ = 0;  // hand-overs between the two matches in this row
};

}  // namespace aridex
