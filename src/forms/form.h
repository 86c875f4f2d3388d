#pragma once
// A window: caption, geometry in twips (outer size; the client area is the
// scale size), its controls in creation order, and its event handlers.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "forms/control.h"

namespace forms {

class Program;

// Window messages delivered to the window-procedure hook.
constexpr unsigned WM_MOUSEWHEEL = 0x020A;
constexpr unsigned WM_MOUSEHWHEEL = 0x020E;
// wParam of WM_MOUSEWHEEL: high word the signed delta (120 a notch), low word the key state.
constexpr std::intptr_t wheelWParam(int delta, int keys = 0) {
  return static_cast<std::intptr_t>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(delta)) << 16) |
                                    static_cast<std::uint16_t>(keys));
}
constexpr int wheelDelta(std::intptr_t wParam) {
  return static_cast<std::int16_t>((static_cast<std::uint32_t>(wParam) >> 16) & 0xFFFF);
}

enum BorderStyle : int { BorderNone = 0, FixedSingle = 1, Sizable = 2, FixedDialog = 3, FixedToolWindow = 4, SizableToolWindow = 5 };
enum StartUpPosition : int { StartManual = 0, StartCenterOwner = 1, StartCenterScreen = 2, StartWindowsDefault = 3 };
enum WindowState : int { kWindowNormal = 0, kWindowMinimized = 1, kWindowMaximized = 2 };
enum UnloadMode : int { kClosedByUser = 0, kClosedByCode = 1, kClosedBySessionEnd = 2, kClosedByTaskManager = 3 };
enum ShowMode : int { Modeless = 0, Modal = 1 };

class Form : public DrawSurface {
 public:
  using WindowProc = std::function<std::intptr_t(Form&, unsigned msg, std::intptr_t wParam, std::intptr_t lParam)>;

  Form(Program& program, std::string name);
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  Program& program() const { return program_; }
  const std::string& name() const { return name_; }
  // Loaded and not yet unloaded.
  bool loaded() const { return loaded_ && !dead_; }
  // A unique handle for this instance, in the role of a Windows window handle.
  std::intptr_t hWnd() const { return hwnd_; }

  const std::string& caption() const { return caption_; }
  void setCaption(std::string_view c);
  const PicturePtr& icon() const { return icon_; }
  void setIcon(PicturePtr p);

  double left() const { return left_; }
  double top() const { return top_; }
  double width() const { return width_; }
  double height() const { return height_; }
  void setLeft(double v);
  void setTop(double v);
  void setWidth(double v);
  void setHeight(double v);
  void move(double left, double top);
  // Client size; the outer size follows from the border style.
  double scaleWidthClient() const { return width_ - decorationWidth(); }
  double scaleHeightClient() const { return height_ - decorationHeight(); }
  void setClientSize(double w, double h);
  double decorationWidth() const;
  double decorationHeight() const;

  int borderStyle() const { return borderStyle_; }
  void setBorderStyle(int b);
  bool maxButton() const { return maxButton_; }
  void setMaxButton(bool b) { maxButton_ = b; }
  bool minButton() const { return minButton_; }
  void setMinButton(bool b) { minButton_ = b; }
  bool controlBox() const { return controlBox_; }
  void setControlBox(bool b) { controlBox_ = b; }
  int startUpPosition() const { return startUpPosition_; }
  void setStartUpPosition(int p) { startUpPosition_ = p; }
  bool showInTaskbar() const { return showInTaskbar_; }
  void setShowInTaskbar(bool b) {
    showInTaskbar_ = b;
    formChanged();
  }
  int windowState() const { return windowState_; }
  void setWindowState(int s);
  Color backColor() const { return backColor_; }
  void setBackColor(Color c);
  Color foreColor() const { return foreColor_; }
  void setForeColor(Color c) { foreColor_ = c; }
  const Font& font() const { return font_; }
  void setFont(const Font& f) { font_ = f; }
  bool enabled() const { return enabled_; }
  void setEnabled(bool b);
  bool keyPreview() const { return keyPreview_; }
  void setKeyPreview(bool b) { keyPreview_ = b; }
  int mousePointer() const { return mousePointer_; }
  void setMousePointer(int m) { mousePointer_ = m; formChanged(); }
  // The colour that the window system makes see-through and click-through
  // (a layered window with a colour key); empty when none.
  std::optional<Color> transparentColor() const { return transparentColor_; }
  void setTransparentColor(std::optional<Color> c);
  // The picture painted as the window's background.
  const PicturePtr& picture() const { return picture_; }
  void setPicture(PicturePtr p);

  bool visible() const { return visible_; }
  void show(int mode = Modeless);
  void hide();
  bool modal() const { return modal_; }
  // Unload this window (code), as program().unload(*this).
  bool unload();
  // The close box: query-unload and unload with the close-box mode.
  bool requestClose();

  // Window procedure: a hook for messages such as WM_MOUSEWHEEL.
  // Returns the previous procedure (empty for the default one).
  WindowProc setWindowProc(WindowProc proc);
  const WindowProc& windowProc() const { return wndProc_; }
  // Delivers a message to the hook, or to the default procedure.
  std::intptr_t sendMessage(unsigned msg, std::intptr_t wParam = 0, std::intptr_t lParam = 0);
  // What the default procedure does with a message (nothing, 0).
  std::intptr_t defWindowProc(unsigned msg, std::intptr_t wParam, std::intptr_t lParam);

  const std::vector<Control*>& controls() const { return controls_; }
  // By designer name and index (-1 for a single control); nullptr if absent.
  Control* control(std::string_view name, int index = -1) const;

  // User input on the window itself.
  void userMouse(int which, int button, int shift, double x, double y);
  void userClick();

  // ---- handlers (the window's own code) ----
  virtual void Form_Load() {}
  virtual void Form_Activate() {}
  virtual void Form_Deactivate() {}
  virtual void Form_Resize() {}
  virtual void Form_QueryUnload(int& cancel, int unloadMode) {}
  virtual void Form_Unload(int& cancel) {}
  virtual void Form_Click() {}
  virtual void Form_DblClick() {}
  virtual void Form_MouseDown(int button, int shift, double x, double y) {}
  virtual void Form_MouseMove(int button, int shift, double x, double y) {}
  virtual void Form_MouseUp(int button, int shift, double x, double y) {}
  virtual void Form_KeyPress(int& keyAscii) {}

  // Number of handlers of this window now running (bookkeeping).
  int runningHandlers() const { return running_; }

 protected:
  double clientWidthTwips() const override { return scaleWidthClient(); }
  double clientHeightTwips() const override { return scaleHeightClient(); }
  Color drawColor() const override { return foreColor_; }
  const Font& drawFont() const override { return font_; }
  ViewService* surfaceView() const override;
  void surfaceChanged() override { formChanged(); }

 private:
  friend class Program;
  friend class Control;
  friend class HandlerScope;
  friend class Timer;
  void formChanged();
  void addControl(Control* c);
  void removeControl(Control* c);
  void raiseResize();
  void stopTimers();
  void notifyShown(bool shown);
  void centreOnScreen();

  Program& program_;
  std::string name_;
  std::intptr_t hwnd_;
  bool loaded_ = false, dead_ = false, everShown_ = false;
  int running_ = 0;
  std::string caption_;
  PicturePtr icon_, picture_;
  double left_ = 0, top_ = 0, width_ = 4800, height_ = 3600;
  int borderStyle_ = Sizable;
  bool maxButton_ = true, minButton_ = true, controlBox_ = true, showInTaskbar_ = true;
  int startUpPosition_ = StartWindowsDefault;
  int windowState_ = kWindowNormal;
  Color backColor_ = kColorButtonFace, foreColor_ = kColorButtonText;
  Font font_;
  bool enabled_ = true, keyPreview_ = false, visible_ = false, modal_ = false;
  int mousePointer_ = 0;
  std::optional<Color> transparentColor_;
  WindowProc wndProc_;
  std::vector<Control*> controls_;
  int nextZ_ = 0;
};

}  // namespace forms
