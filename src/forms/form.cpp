/*
 * Holds a window's geometry, look and state, and reports changes to the program's view service
 * when there is one. Setters store the value first and then notify the view, and changes of size
 * or window state also raise Form_Resize once the form is loaded. show and hide pass through the
 * view, the Custom controls and the Program's activation in that order, while unloading is left to
 * Program. Event handlers and the message hook run inside a HandlerScope.
 */
#include "forms/form.h"

#include <algorithm>
#include <atomic>

#include "forms/program.h"

namespace forms {
namespace {
// Atomic, so forms created on different threads still get distinct handles. The first form gets
// 0x10000, the next 0x10004.
std::atomic<std::intptr_t> nextHandle{0x10000};
}

Form::Form(Program& program, std::string name)
    : program_(program), name_(std::move(name)), hwnd_(nextHandle.fetch_add(4)) {
  backColor_ = kColorButtonFace;
}

Form::~Form() = default;

ViewService* Form::surfaceView() const { return program_.view(); }

void Form::formChanged() {
  if (ViewService* v = program_.view()) v->formChanged(*this);
}

void Form::addControl(Control* c) {
  // removeControl leaves nextZ_ alone, so a number is not given out again after its control has
  // gone.
  c->zOrder_ = nextZ_++;
  controls_.push_back(c);
}

void Form::removeControl(Control* c) {
  auto it = std::find(controls_.begin(), controls_.end(), c);
  if (it == controls_.end()) return;
  controls_.erase(it);
  // The view hears of a removal only while the form is loaded and the program is not ending. The
  // control has left controls_ by then, so a view that walks the list no longer meets it.
  if (loaded() && !program_.ending_)
    if (ViewService* v = program_.view()) v->controlRemoved(*c);
}

Control* Form::control(std::string_view name, int index) const {
  for (Control* c : controls_)
    if (c->name() == name && c->index() == index) return c;
  return nullptr;
}

void Form::setCaption(std::string_view c) {
  if (c == caption_) return;
  caption_ = std::string(c);
  formChanged();
}

void Form::setIcon(PicturePtr p) {
  icon_ = std::move(p);
  formChanged();
}

void Form::setPicture(PicturePtr p) {
  picture_ = std::move(p);
  formChanged();
}

void Form::setLeft(double v) {
  if (v == left_) return;
  left_ = v;
  formChanged();
}
void Form::setTop(double v) {
  if (v == top_) return;
  top_ = v;
  formChanged();
}
void Form::setWidth(double v) {
  if (v == width_) return;
  width_ = v;
  formChanged();
  // Before loading, a new size is stored without raising the handler; the first show raises it
  // instead.
  if (loaded()) raiseResize();
}
void Form::setHeight(double v) {
  if (v == height_) return;
  height_ = v;
  formChanged();
  if (loaded()) raiseResize();
}
void Form::move(double l, double t) {
  left_ = l;
  top_ = t;
  // One notification covers both coordinates, and no resize follows because the size is untouched.
  formChanged();
}

double Form::decorationWidth() const {
  switch (borderStyle_) {
    case BorderNone: return 0;
    case Sizable:
    case SizableToolWindow: return 120;
    default: return 90;
  }
}
// The caption bar and the borders of the frame the windows' outer heights
// were made for: 34 px for a fixed border (the heights the windows switch
// between put their hidden rows just below the client area with it), two
// more for a sizable one, six less for a tool window's smaller caption.
double Form::decorationHeight() const {
  switch (borderStyle_) {
    case BorderNone: return 0;
    case Sizable: return 540;
    case FixedToolWindow:
    case SizableToolWindow: return 450;
    default: return 510;
  }
}

void Form::setClientSize(double w, double h) {
  // The decoration is that of the current border style: a 3000 by 2000 client in a Sizable window
  // becomes 3120 by 2540 outside.
  width_ = w + decorationWidth();
  height_ = h + decorationHeight();
  formChanged();
  if (loaded()) raiseResize();
}

void Form::setBorderStyle(int b) {
  // The client size must be read before borderStyle_ changes, since it is derived from that style.
  // A Sizable window 4800 wide has a client width of 4680 and becomes 4770 wide as FixedSingle.
  // The client area stays the same, so no resize is raised.
  double cw = scaleWidthClient(), ch = scaleHeightClient();
  borderStyle_ = b;
  width_ = cw + decorationWidth();
  height_ = ch + decorationHeight();
  formChanged();
}

void Form::setWindowState(int s) {
  if (s == windowState_) return;
  windowState_ = s;
  formChanged();
  if (loaded()) raiseResize();
}

void Form::setBackColor(Color c) {
  if (c == backColor_) return;
  backColor_ = c;
  formChanged();
}

void Form::setEnabled(bool b) {
  if (b == enabled_) return;
  enabled_ = b;
  formChanged();
}

void Form::setTransparentColor(std::optional<Color> c) {
  transparentColor_ = c;
  formChanged();
}

void Form::raiseResize() {
  HandlerScope scope(*this);
  Form_Resize();
}

void Form::centreOnScreen() {
  // Without a view the screen counts as 28800 by 16200 twips, which puts a 4800 wide window at
  // left 12000.
  double sw = 1920 * 15.0, sh = 1080 * 15.0;
  if (ViewService* v = program_.view()) {
    sw = v->screenWidth();
    sh = v->screenHeight();
  }
  // The lower bound of 0 keeps the top left corner on the screen when the window is larger than
  // it. No notification is needed, as show passes the form to the view right after.
  left_ = std::max(0.0, (sw - width_) / 2);
  top_ = std::max(0.0, (sh - height_) / 2);
}

void Form::show(int mode) {
  if (!loaded()) return;
  if (!visible_) {
    visible_ = true;
    bool first = !everShown_;
    if (first) {
      everShown_ = true;
      if (startUpPosition_ == StartCenterScreen || startUpPosition_ == StartCenterOwner) centreOnScreen();
    }
    if (ViewService* v = program_.view()) v->formShown(*this);
    notifyShown(true);
    if (first) raiseResize();
  } else if (ViewService* v = program_.view()) {
    v->formShown(*this);
  }
  program_.activate(*this);
  // Loaded and visible are tested again because a handler run since the start, such as
  // Form_Resize, may have hidden or unloaded the form.
  if (mode == Modal && loaded() && visible_) {
    modal_ = true;
    if (ViewService* v = program_.view()) v->runModal(*this);
    modal_ = false;
  }
}

void Form::hide() {
  if (!visible_) return;
  // Cleared before the calls below, so a nested hide returns at once.
  visible_ = false;
  if (ViewService* v = program_.view()) v->formHidden(*this);
  notifyShown(false);
  program_.deactivateOnHide(*this, true);
}

bool Form::unload() { return program_.unload(*this, kClosedByCode); }

bool Form::requestClose() { return program_.unload(*this, kClosedByUser); }

Form::WindowProc Form::setWindowProc(WindowProc proc) {
  WindowProc old = std::move(wndProc_);
  wndProc_ = std::move(proc);
  return old;
}

std::intptr_t Form::sendMessage(unsigned msg, std::intptr_t wParam, std::intptr_t lParam) {
  if (!wndProc_) return defWindowProc(msg, wParam, lParam);
  HandlerScope scope(*this);
  WindowProc proc = wndProc_;  // the hook may replace itself
  return proc(*this, msg, wParam, lParam);
}

std::intptr_t Form::defWindowProc(unsigned, std::intptr_t, std::intptr_t) { return 0; }

void Form::userMouse(int which, int button, int shift, double x, double y) {
  // Input is dropped unless the form is loaded and enabled and the program is not ending.
  if (!loaded() || !enabled_ || program_.ending()) return;
  HandlerScope scope(*this);
  double ux = fromTwipsX(x), uy = fromTwipsY(y);
  if (which == 0) Form_MouseDown(button, shift, ux, uy);
  else if (which == 1) Form_MouseMove(button, shift, ux, uy);
  else Form_MouseUp(button, shift, ux, uy);
}

void Form::userClick() {
  if (!loaded() || !enabled_ || program_.ending()) return;
  HandlerScope scope(*this);
  Form_Click();
}

void Form::notifyShown(bool shown) {
  // The Custom controls are gathered first, because a call that added or removed a control would
  // change controls_ in the middle of the walk.
  std::vector<Control*> custom;
  for (Control* c : controls_)
    if (c->kind() == Kind::Custom) custom.push_back(c);
  for (Control* c : custom) c->windowShownChanged(shown);
}

void Form::stopTimers() {
  for (Control* c : controls_)
    if (c->kind() == Kind::Timer) static_cast<Timer*>(c)->stop();
}

}  // namespace forms
