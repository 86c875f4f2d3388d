#pragma once
// The heat-pipe window "热管计算": a finned gravity heat-pipe air-to-air
// exchanger (evaporator in the hot air below, condenser in the cold air
// above) rated row by row on sheets 8 and 9 of the coil workbook. Window flag
// Form24 flag::Form38; reached from the coil rating window's type choice;
// closing it applies the close rule and ends a running march.
//
// "计算" checks the inputs (Command2 -> Text32, "请输入正确参数"), the
// temperature and row limits and the working fluid's range (xx -> Text44),
// writes geometry, materials, fluid and both inlet air states into the
// sheets, empties the row table and starts the row march: one step per
// timer event (Timer1 row start, Timer2 hot-side mean temperature match,
// Timer3 log-mean difference match, Timer4 results), each step switching
// its own timer off and exactly one other on. A second "计算" stops the
// running march and starts afresh. Every loop is bounded; a bound reached
// or a sheet value that is not a number stops the march with a red status.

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
  forms::Frame Frame4{this, "Frame4", &Frame3};  // 热风参数
  forms::Frame Frame5{this, "Frame5", &Frame3};  // 冷风参数
  forms::Frame Frame6{this, "Frame6"};  // 输出值

  // Materials and working fluid.
  forms::ComboBox Combo1{this, "Combo1", &Frame1};
  forms::TextBox Text1{this, "Text1", &Frame1};
  forms::ComboBox Combo2{this, "Combo2", &Frame1};
  forms::TextBox Text2{this, "Text2", &Frame1};
  forms::ComboBox Combo3{this, "Combo3", &Frame1};
  forms::TextBox Text34{this, "Text34", &Frame1};
  // Geometry.
  forms::TextBox Text36{this, "Text36", &Frame2};
  forms::TextBox Text4{this, "Text4", &Frame2};
  forms::TextBox Text3{this, "Text3", &Frame2};
  forms::TextBox Text5{this, "Text5", &Frame2};
  forms::TextBox Text6{this, "Text6", &Frame2};
  forms::TextBox Text7{this, "Text7", &Frame2};
  // Tube field.
  forms::TextBox Text8{this, "Text8", &Frame3};
  forms::TextBox Text9{this, "Text9", &Frame3};
  forms::ComboBox Combo8{this, "Combo8", &Frame3};
  forms::Label Label14{this, "Label14", &Frame3};
  forms::Label Label11{this, "Label11", &Frame3};
  // Hot air.
  forms::TextBox Text10{this, "Text10", &Frame4};
  forms::TextBox Text11{this, "Text11", &Frame4};
  forms::ComboBox Combo6{this, "Combo6", &Frame4};
  forms::TextBox Text12{this, "Text12", &Frame4};
  forms::TextBox Text13{this, "Text13", &Frame4};
  // Cold air.
  forms::TextBox Text14{this, "Text14", &Frame5};
  forms::TextBox Text31{this, "Text31", &Frame5};
  forms::ComboBox Combo4{this, "Combo4", &Frame5};
  forms::TextBox Text33{this, "Text33", &Frame5};
  forms::TextBox Text35{this, "Text35", &Frame5};
  // Results.
  forms::TextBox Text15{this, "Text15", &Frame6}, Text16{this, "Text16", &Frame6}, Text17{this, "Text17", &Frame6},
      Text18{this, "Text18", &Frame6}, Text19{this, "Text19", &Frame6}, Text20{this, "Text20", &Frame6},
      Text21{this, "Text21", &Frame6}, Text22{this, "Text22", &Frame6}, Text23{this, "Text23", &Frame6},
      Text24{this, "Text24", &Frame6}, Text25{this, "Text25", &Frame6}, Text26{this, "Text26", &Frame6},
      Text27{this, "Text27", &Frame6}, Text28{this, "Text28", &Frame6}, Text29{this, "Text29", &Frame6},
      Text30{this, "Text30", &Frame6}, Text38{this, "Text38", &Frame6}, Text39{this, "Text39", &Frame6};

  forms::CommandButton Command1{this, "Command1"};  // 计算
  forms::Label Label37{this, "Label37"};            // status
  forms::ProgressBar ProgressBar1{this, "ProgressBar1"};

  // Hidden state below the visible area.
  forms::CommandButton Command2{this, "Command2"};  // 输入判定
  forms::TextBox Text32{this, "Text32"};            // input flag
  forms::TextBox Text44{this, "Text44"};            // fluid range flag
  forms::TextBox Text37{this, "Text37"};            // row counter
  forms::TextBox Text40{this, "Text40"}, Text41{this, "Text41"}, Text42{this, "Text42"}, Text43{this, "Text43"};
  forms::Timer Timer1{this, "Timer1"};  // 按照排数计算-1
  forms::Timer Timer2{this, "Timer2"};  // 高温平均温度-2
  forms::Timer Timer3{this, "Timer3"};  // 输入的对数温差-3
  forms::Timer Timer4{this, "Timer4"};  // 完成输出-4

  void Command1_Click();
  void Command2_Click();
  void xx();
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
  void rowEnd();
  // One matching step: the assumed cell stepped toward the computed one
  // (false when the march stopped), then the closing test on the other pair.
  bool stepToward(const char* assumed, const char* computed, double upLargestFrom);
  void handOver(const char* assumed, const char* computed, forms::Timer& other);
  std::string cell(const char* address);

  forms::Label& addCaption(forms::Control* frame, const char* text, double x, double y, double w, forms::Color c);
  std::vector<std::unique_ptr<forms::Label>> captions_;
  long passes_ = 0;
  int rounds_ = 0;  // hand-overs between the two matches in this row
};

}  // namespace aridex
