#pragma once
// The widgets of the controls and windows (internal to the desktop layer).

#include <QMouseEvent>
#include <QWidget>
#include <string>

#include "desktop/DesktopView.h"

namespace desktop {

// Stacking inside one container: pictures (images and picture boxes) at the
// bottom, labels and drawn lines and shapes on them, windowed controls
// (boxes, buttons, lists, frames, scroll bars…) on top; inside a layer later
// controls lie above earlier ones (the controls' zOrder). Windows draws
// windowless controls under windowed ones and the window layouts rely on
// it: a label laid on a picture shows on it.
enum Layer { PictureLayer = 0, DrawnLayer = 1, WindowedLayer = 2 };

class ControlView {
 public:
  ControlView(DesktopView& view, forms::Control& c, Layer layer);
  virtual ~ControlView() = default;
  ControlView(const ControlView&) = delete;
  ControlView& operator=(const ControlView&) = delete;

  virtual QWidget* widget() = 0;
  // Brings the widget up to date: common state, then the kind's own.
  void sync();
  // Lays the control out again after its neighbours changed.
  virtual void relayout() {}
  // The part of the widget that shows the control, in its own pixels; the
  // rest of its rectangle shows nothing but the back colour, and gives way
  // to a control beneath it there (DesktopView::updateHitAreas).
  virtual QRect drawnArea() { return widget()->rect(); }
  // The part that always shows whole, in its own pixels: a check box's or
  // option button's mark. A control above it gives way to it there
  // (DesktopView::updateHitAreas). Empty for the other controls.
  virtual QRect markArea() { return {}; }
  // A caption beside its mark ends before x (own pixels), where the mark of
  // a control beneath it lies; condensed into that room where it runs on.
  virtual void limitCaption(int x) {}
  // The control is gone: the widget forwards nothing any more.
  void detach() { control_ = nullptr; }
  forms::Control* control() const { return control_; }
  DesktopView& desk() const { return view_; }
  Layer layer() const { return layer_; }
  int zOrder() const { return z_; }

  // Input helpers: each runs through DesktopView::deliver.
  void mouse(int which, QMouseEvent* e);
  void keyDown(QKeyEvent* e);
  void keyUp(QKeyEvent* e);
  // The characters the key types go through KeyPress (the window's first
  // when it previews keys, then the control's); returns those that passed.
  std::u32string keyPress(QKeyEvent* e);
  void focusIn();
  // Enter and Esc press the window's default and cancel buttons when it has
  // them (visible and enabled); true when one was pressed.
  bool pressDefaultButton(bool cancel);
  void deliverClick();
  void deliverDblClick();

 protected:
  virtual void syncKind() = 0;
  // Whether the font is the monospaced one (lists padded with blanks).
  virtual bool monospaced() const { return false; }
  // Colours: the default sets the window and text roles.
  virtual void applyColors(const QColor& fore, const QColor& back);

  DesktopView& view_;
  forms::Control* control_;
  Layer layer_;
  int z_ = -1;
  bool fontSet_ = false, fontMono_ = false;
  forms::Font font_;
  forms::Color fore_ = 0xFFFFFFFFu, back_ = 0xFFFFFFFFu;
  QRect geometry_;
};

// A label or picture with a click handler: Tab stops at it, and Enter or
// Space clicks it (the entries of the start window).
bool isLauncher(const forms::Control& c);

// The widget for a control; nullptr for kinds without one (timers, common
// dialogs).
ControlView* makeView(DesktopView& v, forms::Control& c);
ControlView* viewOfWidget(QWidget* w);

class FormWindow : public QWidget {
 public:
  FormWindow(DesktopView& v, forms::Form& f);
  void detach() { form_ = nullptr; }
  forms::Form* form() const { return form_; }
  void sync();
  void updateMask();
  bool syncing() const { return syncing_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void mouseDoubleClickEvent(QMouseEvent*) override;
  void closeEvent(QCloseEvent*) override;
  void changeEvent(QEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  bool focusNextPrevChild(bool next) override;
  void moveEvent(QMoveEvent*) override;

 private:
  DesktopView& view_;
  forms::Form* form_;
  bool syncing_ = false;
  bool flagsSet_ = false;
  Qt::WindowFlags flags_;
  forms::PicturePtr icon_;
  int border_ = -1;
  QSize askedAgain_;  // the fixed size last asked for again after the window system gave another
};

// The characters a key types as Windows hands them to
// KeyPress (UTF-8): Enter 13, Backspace 8, Esc 27, Ctrl with a letter its
// control code; none for Tab (the focus moves), Delete (an edit key), Alt
// combinations (menu keys) and other Ctrl combinations.
std::string typedCharacters(const QKeyEvent* e);

// Key codes and shift states as Windows numbers them.
int keyCodeOf(int qtKey);
int shiftStateOf(Qt::KeyboardModifiers m);
int buttonOf(Qt::MouseButton b);
int buttonsOf(Qt::MouseButtons b);

// Character index (code points) <-> UTF-16 index.
int utf16Index(const QString& s, long chars);
long charIndex(const QString& s, int utf16);

}  // namespace desktop
