#pragma once
// The two-state calculator "空气参数计算": state 1 ("工况1"), state 2 ("工况2")
// and the mixture of the two ("混合后工况"). It computes nothing itself: each
// state is computed by the engine Form9, which the calculator fills, presses
// and reads, always leaving it cleared (nothing ticked, no input).
//
// State 1 is the calculator of the whole system (see psychro/AirState.h for
// the calling order). A state is computed from the first row of the pair
// table whose two inputs hold text; the tick boxes only enable and clear the
// inputs. Command5 mixes the two streams weighted by density times airflow.
//
// The window has no load handler and no window flag; it is shown only from
// the coil-rating window's menu.

#include <string>

#include "forms/forms.h"

namespace aridex {

class Form11 : public forms::Form {
 public:
  explicit Form11(forms::Program& p);

  // State 1
  forms::Frame Frame1{this, "Frame1"};  // "工况1"
  forms::Frame Frame2{this, "Frame2", &Frame1};  // "参数输入"
  forms::Frame Frame3{this, "Frame3", &Frame1};  // "参数输出"
  // State 2
  forms::Frame Frame4{this, "Frame4"};  // "工况2"
  forms::Frame Frame5{this, "Frame5", &Frame4};  // "参数输入"
  forms::Frame Frame6{this, "Frame6", &Frame4};  // "参数输出"
  // Mixture
  forms::Frame Frame7{this, "Frame7"};  // "混合后工况"

  forms::ControlArray<forms::CheckBox> Check1{this, "Check1", 6, &Frame2};
  forms::ControlArray<forms::TextBox> Text1{this, "Text1", 6, &Frame2};
  forms::ControlArray<forms::CheckBox> Check2{this, "Check2", 6, &Frame5};
  forms::ControlArray<forms::TextBox> Text4{this, "Text4", 6, &Frame5};
  forms::ControlArray<forms::TextBox> Text2{this, "Text2", 2};
  forms::ControlArray<forms::TextBox> Text3{this, "Text3", 2};
  forms::ControlArray<forms::Label> Label15{this, "Label15", 2};
  forms::ControlArray<forms::Label> Label12{this, "Label12", 2};
  forms::CommandButton Command1{this, "Command1", &Frame2};
  forms::CommandButton Command3{this, "Command3", &Frame5};
  forms::CommandButton Command5{this, "Command5", &Frame7};
  forms::ControlArray<forms::Label> Label1{this, "Label1", 30};

  forms::Label Label2{this, "Label2", &Frame3};
  forms::Label Label3{this, "Label3", &Frame3};
  forms::Label Label4{this, "Label4", &Frame3};
  forms::Label Label5{this, "Label5", &Frame3};
  forms::Label Label6{this, "Label6", &Frame3};
  forms::Label Label7{this, "Label7", &Frame3};
  forms::Label Label8{this, "Label8", &Frame3};
  forms::Label Label9{this, "Label9", &Frame3};
  forms::Label Label10{this, "Label10", &Frame3};
  forms::Label Label11{this, "Label11", &Frame3};

  forms::Label Label16{this, "Label16", &Frame6};
  forms::Label Label17{this, "Label17", &Frame6};
  forms::Label Label18{this, "Label18", &Frame6};
  forms::Label Label19{this, "Label19", &Frame6};
  forms::Label Label20{this, "Label20", &Frame6};
  forms::Label Label21{this, "Label21", &Frame6};
  forms::Label Label22{this, "Label22", &Frame6};
  forms::Label Label23{this, "Label23", &Frame6};
  forms::Label Label24{this, "Label24", &Frame6};
  forms::Label Label25{this, "Label25", &Frame6};

  forms::Label Label26{this, "Label26", &Frame7};
  forms::Label Label27{this, "Label27", &Frame7};
  forms::Label Label28{this, "Label28", &Frame7};
  forms::Label Label29{this, "Label29", &Frame7};
  forms::Label Label30{this, "Label30", &Frame7};
  forms::Label Label31{this, "Label31", &Frame7};
  forms::Label Label32{this, "Label32", &Frame7};
  forms::Label Label33{this, "Label33", &Frame7};
  forms::Label Label34{this, "Label34", &Frame7};
  forms::Label Label35{this, "Label35", &Frame7};
  forms::Label Label13{this, "Label13", &Frame7};  // total airflow
  forms::Label Label36{this, "Label36", &Frame7};  // "总风量(CMH)"

  // Result labels: state 0 (Label2 ..), 1 (Label16 ..), 2 the mixture (Label26 ..).
  forms::Label& result(int state, int item);

  void Check1_Click(int index);
  void Check2_Click(int index);
  void Command1_Click();
  void Command3_Click();
  void Command5_Click();

 private:
  void selectorRule(forms::ControlArray<forms::CheckBox>& check, forms::ControlArray<forms::TextBox>& text,
                    int index);
  void clearEngine();
  // Computes one state from the inputs into the result labels of `state`;
  // the engine's pressure must be set before.
  void computeState(forms::ControlArray<forms::TextBox>& inputs, int state);
  void copyEngineResults(int state);
};

}  // namespace aridex
