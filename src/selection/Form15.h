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
// valid combination ends with "该工况暂无转轮性能数据".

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
  forms::TextBox& text(int n) const { return *boxes_.at(static_cast<std::size_t>(n)); }

  forms::PictureBox Picture1{this, "Picture1"};
  forms::Frame Frame1{this, "Frame1"};
  forms::Frame Frame2{this, "Frame2"};
  forms::Image Image1{this, "Image1", &Frame2};
  forms::ComboBox Combo1{this, "Combo1", &Picture1};
  forms::ComboBox Combo2{this, "Combo2", &Picture1};
  forms::Label Label47{this, "Label47", &Picture1};
  forms::Label Label48{this, "Label48", &Picture1};
  forms::ControlArray<forms::Label> Label51{this, "Label51", 90, &Frame2};
  forms::ControlArray<forms::Label> Label1{this, "Label1", 40, &Frame1};
  forms::ControlArray<forms::Label> Label2{this, "Label2", 3, &Frame1};  // section headings
  forms::ControlArray<forms::Label> Label50{this, "Label50", 7};
  forms::ControlArray<forms::Label> Label49{this, "Label49", 1};
  forms::CommandButton Command1{this, "Command1"};
  forms::CommandButton Command2{this, "Command2"};
  forms::CommandButton Command3{this, "Command3"};
  forms::CommandButton Command4{this, "Command4"};
  forms::ProgressBar ProgressBar1{this, "ProgressBar1"};
  forms::ListBox List1{this, "List1"};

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
  void layout();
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
