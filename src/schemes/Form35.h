#pragma once
// The capture tool "抓图工具": whole screen, a region chosen on a frozen
// picture of the screen (Form36), or the active window of the program, a
// stretched preview and saving to a file. The scheme snapshot loads it
// hidden and uses its window capture ("活动窗口" with Timer1) and "保存"
// (Command1), which writes the scheme picture as a JPEG file. The program
// never captures another program's window.

#include "forms/forms.h"

namespace aridex {

class Form35 : public forms::Form {
 public:
  explicit Form35(forms::Program& p);
  void Form_Load() override;

  forms::Image Image1{this, "Image1"};
  forms::CommandButton CmdCapScreen{this, "CmdCapScreen"};
  forms::CommandButton CmdCapActiveWindow{this, "CmdCapActiveWindow"};
  forms::CommandButton CmdCapRect{this, "CmdCapRect"};
  forms::CommandButton CmdSaveBmp{this, "CmdSaveBmp"};
  forms::CommandButton CmdClear{this, "CmdClear"};
  forms::CommandButton CmdExit{this, "CmdExit"};
  forms::CommandButton Command1{this, "Command1"};
  forms::PictureBox Picture1{this, "Picture1"};
  forms::CommonDialog DlgSave{this, "DlgSave"};
  forms::Timer Timer1{this, "Timer1"};

  // The window the next "活动窗口" takes (the snapshot panel during the
  // scheme chain); without one, the program's active window other than this.
  void setCaptureTarget(forms::Form* f) { target_ = f; }
  // Half the difference of outer and client width, in twips.
  int captureBorderWidth() const { return borderWidth_; }
  // Whether the last "保存" wrote the scheme picture.
  bool lastSaveSucceeded() const { return saved_; }

  // The region chosen on the overlay (twips of the screen), from the first
  // corner to the second in any direction.
  void takeRegion(double x0, double y0, double x1, double y1);

 private:
  void CmdCapScreen_Click();
  void CmdCapActiveWindow_Click();
  void Timer1_Timer();
  void CmdCapRect_Click();
  void CmdSaveBmp_Click();
  void CmdClear_Click();
  void CmdExit_Click();
  void Command1_Click();

  forms::Form* target_ = nullptr;
  int ticks_ = 0;
  int borderWidth_ = 0;
  bool saved_ = false;
  forms::PicturePtr screen_;  // the frozen screen during a region capture
};

// The full-screen overlay of a region capture: shows the frozen screen; the
// first click stores a corner, mouse moves draw the rectangle, the second
// click takes it.
class Form36 : public forms::Form {
 public:
  explicit Form36(forms::Program& p);
  void Form_MouseDown(int button, int shift, double x, double y) override;
  void Form_MouseMove(int button, int shift, double x, double y) override;

 private:
  double x_ = 0, y_ = 0, x0_ = 0, y0_ = 0;
  bool drawing_ = false, started_ = false;
};

}  // namespace aridex
