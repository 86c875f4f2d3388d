#pragma once
// The controls of a window. Geometry is in twips (15 twips = 1 px at 96 dpi),
// relative to the container. Every write that changes a value raises the
// control's event at once, nested inside the writer; a write that changes
// nothing raises nothing. A button press always runs its handler.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "forms/color.h"
#include "forms/picture.h"

namespace forms {

class Form;
class Program;
class ViewService;

struct Font {
  std::string name = "宋体";
  double size = 9;  // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikethrough = false;
  int charset = 134;
};

enum class Kind {
  TextBox, Label, CommandButton, CheckBox, OptionButton, ComboBox, ListBox, Frame, Image,
  PictureBox, VScrollBar, HScrollBar, Timer, ProgressBar, WebBrowser, CommonDialog, Line, Shape,
  Custom
};

enum Alignment : int { AlignLeft = 0, AlignRight = 1, AlignCenter = 2 };
enum MouseButton : int { kLeftButton = 1, kRightButton = 2, kMiddleButton = 4 };

using MouseHandler = std::function<void(int button, int shift, double x, double y)>;

class Control {
 public:
  Control(Form* form, std::string name, Control* container = nullptr, int index = -1);
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  virtual Kind kind() const = 0;
  virtual bool isContainer() const { return false; }

  const std::string& name() const { return name_; }
  int index() const { return index_; }
  Form& form() const { return *form_; }
  Program& program() const;
  Control* container() const { return container_; }
  void setContainer(Control* c);

  double left() const { return left_; }
  double top() const { return top_; }
  double width() const { return width_; }
  double height() const { return height_; }
  void setLeft(double v);
  void setTop(double v);
  void setWidth(double v);
  void setHeight(double v);
  void move(double left, double top, double width, double height);
  void move(double left, double top) { move(left, top, width_, height_); }

  bool visible() const { return visible_; }
  void setVisible(bool v);
  // Visible itself, in a visible container, on a window that is shown.
  bool shownOnScreen() const;
  // Visible itself and in every container (whether or not the window is
  // shown): a hidden control takes no typing.
  bool visibleInContainers() const;
  bool enabled() const { return enabled_; }
  void setEnabled(bool v);
  // Enabled itself and in every container.
  bool effectivelyEnabled() const;

  Color foreColor() const { return foreColor_; }
  void setForeColor(Color c);
  Color backColor() const { return backColor_; }
  void setBackColor(Color c);
  const Font& font() const { return font_; }
  void setFont(const Font& f);
  const std::string& toolTipText() const { return toolTip_; }
  void setToolTipText(std::string t);
  int tabIndex() const { return tabIndex_; }
  void setTabIndex(int i) { tabIndex_ = i; }
  // Whether Tab stops at the control (a click still gives it the focus).
  bool tabStop() const { return tabStop_; }
  void setTabStop(bool b) { tabStop_ = b; }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  // 0 none, 1 fixed single (text boxes and frames start with 1, the
  // other kinds with 0).
  int borderStyle() const { return borderStyle_; }
  void setBorderStyle(int b);
  int alignment() const { return alignment_; }
  void setAlignment(int a);
  // A free draw order key: later controls lie above earlier ones.
  int zOrder() const { return zOrder_; }
  void bringToFront();

  void setFocus();

  // ---- events common to many kinds ----
  std::function<void()> onClick;
  std::function<void()> onDblClick;
  std::function<void()> onGotFocus;
  std::function<void()> onLostFocus;
  std::function<void(int& keyAscii)> onKeyPress;
  std::function<void(int& keyCode, int shift)> onKeyDown;
  std::function<void(int& keyCode, int shift)> onKeyUp;
  MouseHandler onMouseDown, onMouseMove, onMouseUp;

  // ---- user input, as the desktop layer delivers it ----
  // A click of the user: reaches the control only when it is visible and
  // enabled (and its containers are). Returns whether it was delivered.
  virtual bool userClick();
  bool userDblClick();
  // Mouse input at x, y in twips of the control (picture boxes convert to
  // their user scale before the handler sees them).
  virtual void userMouse(int which /*0 down, 1 move, 2 up*/, int button, int shift, double x, double y);
  void userKeyDown(int keyCode, int shift);
  void userKeyUp(int keyCode, int shift);
  // A character typed while a control that shows no typed text has the
  // focus (button, check or option button, list, scroll bar, picture):
  // the window's Form_KeyPress first when the window previews keys, then
  // the control's KeyPress. Returns the code that reaches the control, 0
  // when a handler set it to 0 (the character is dropped) or when the
  // control takes no typing. Text and combo boxes type through typeText.
  int userKeyPress(int keyAscii);

  // Custom controls may show a picture of their own (the desktop paints it).
  virtual PicturePtr currentImage() const { return nullptr; }
  // Where the desktop draws that picture: scaleX and scaleY are the sizes
  // of one picture pixel in screen pixels; 0 stretches the picture over the
  // control's whole area.
  struct PictureScale {
    double x = 0, y = 0;
  };
  virtual PictureScale pictureScale() const { return {}; }
  // The window holding the control was shown (true) or hidden or unloaded
  // (false); custom controls that animate pause and resume on it.
  virtual void windowShownChanged(bool shown) {}

 protected:
  void changed();  // tell the view that something to draw changed
  virtual void enabledChanged() {}
  template <class Fn, class... A>
  void raise(Fn& fn, A&&... args);
  bool canTakeInput() const;
  // The key filters of one typed character: Form_KeyPress under key
  // preview, then the control's KeyPress; false when either set it to 0.
  bool filterKey(int& keyAscii);

 private:
  friend class Form;
  friend class Program;
  Form* form_;
  std::string name_;
  int index_;
  Control* container_;
  double left_ = 0, top_ = 0, width_ = 1215, height_ = 495;
  bool visible_ = true, enabled_ = true, tabStop_ = true;
  Color foreColor_ = kColorWindowText, backColor_ = kColorButtonFace;
  Font font_;
  std::string toolTip_, tag_;
  int tabIndex_ = 0, borderStyle_ = 0, alignment_ = 0, zOrder_ = 0;
};

// Runs handlers with the bookkeeping the window needs (deferred unload).
class HandlerScope {
 public:
  explicit HandlerScope(Form& f);
  ~HandlerScope();
  HandlerScope(const HandlerScope&) = delete;
  HandlerScope& operator=(const HandlerScope&) = delete;

 private:
  Form& form_;
};

template <class Fn, class... A>
void Control::raise(Fn& fn, A&&... args) {
  if (!fn) return;
  HandlerScope scope(*form_);
  fn(std::forward<A>(args)...);
}

// ---------------------------------------------------------------- text part
// The text of a text box or of a combo box's edit part, with the caret and
// the selection in characters.
template <class Base>
class TextPart : public Base {
 public:
  using Base::Base;
  long selStart() const { return selStart_; }
  // Puts the caret at s (within the text) and selects nothing.
  void setSelStart(long s);
  long selLength() const { return selLength_; }
  // Selects n characters from the caret (up to the text's end).
  void setSelLength(long n);
  std::string selText() const;

 protected:
  std::string text_;
  long selStart_ = 0, selLength_ = 0;
};

// ---------------------------------------------------------------- TextBox
class TextBox : public TextPart<Control> {
 public:
  TextBox(Form* f, std::string name, Control* container = nullptr, int index = -1);
  Kind kind() const override { return Kind::TextBox; }

  // While the box's own handlers run for a user edit, a rewrite they made is
  // what they read back (it is shown when the edit ends).
  const std::string& text() const { return userChanging_ > 0 && pendingRewrite_ ? *pendingRewrite_ : text_; }
  // Raises Change when the text differs from the current one.
  void setText(std::string_view t);
  // Types characters as a user would: each goes through KeyPress first
  // (a code set to 0 discards it); backspace (8) deletes before the caret;
  // other control characters insert nothing. Needs an enabled box.
  void typeText(std::string_view chars);
  // A user edit that types no character (Delete, paste): sets the text and
  // raises Change, no key filter.
  void userEdit(std::string_view t);
  // Editing done: the user pressed Enter in a single-line box, or the focus
  // (or a click) went to another control after the user edited the box.
  // A write to the box by its own Change handlers while the user edits it
  // (a rounding or a limit that rewrites the typed text) does not fight the
  // typing: it is kept and made here, as a write by code, with the handlers
  // that write raises; then EditDone runs. Writes by code outside a user
  // edit take effect at once, as always.
  void editDone();
  // The rewrite kept for the end of the edit, if any.
  const std::optional<std::string>& pendingRewrite() const { return pendingRewrite_; }

  bool locked() const { return locked_; }
  void setLocked(bool b) { locked_ = b; }
  bool multiLine() const { return multiLine_; }
  void setMultiLine(bool b) { multiLine_ = b; }
  int maxLength() const { return maxLength_; }
  void setMaxLength(int n) { maxLength_ = n; }
  const std::string& passwordChar() const { return passwordChar_; }
  void setPasswordChar(std::string c) { passwordChar_ = std::move(c); changed(); }
  int scrollBars() const { return scrollBars_; }
  void setScrollBars(int s) { scrollBars_ = s; }

  std::function<void()> onChange;
  std::function<void()> onEditDone;

 private:
  void applyText(std::string t, bool byUser = false);
  // Raises Change for a user edit; writes to this box meanwhile are kept.
  void raiseUserChange();
  int userChanging_ = 0;
  bool edited_ = false;
  std::optional<std::string> pendingRewrite_;
  bool locked_ = false, multiLine_ = false;
  int maxLength_ = 0, scrollBars_ = 0;
  std::string passwordChar_;
};

// ---------------------------------------------------------------- captioned controls
// The caption of a label, button, check box, option button or frame; the
// control starts in the button-text colour. A real change of the caption
// redraws the control and then runs captionChanged (a label's Change).
class CaptionedControl : public Control {
 public:
  CaptionedControl(Form* f, std::string name, Control* container = nullptr, int index = -1);
  const std::string& caption() const { return caption_; }
  void setCaption(std::string_view c);

 protected:
  virtual void captionChanged() {}

 private:
  std::string caption_;
};

// ---------------------------------------------------------------- Label
// setCaption raises Change on a real change.
class Label : public CaptionedControl {
 public:
  using CaptionedControl::CaptionedControl;
  Kind kind() const override { return Kind::Label; }
  int backStyle() const { return backStyle_; }  // 0 transparent, 1 opaque
  void setBackStyle(int b) { backStyle_ = b; changed(); }
  bool autoSize() const { return autoSize_; }
  void setAutoSize(bool b) { autoSize_ = b; }
  bool wordWrap() const { return wordWrap_; }
  void setWordWrap(bool b) { wordWrap_ = b; }
  std::function<void()> onChange;

 protected:
  void captionChanged() override { raise(onChange); }

 private:
  int backStyle_ = 1;
  bool autoSize_ = false, wordWrap_ = false;
};

// ---------------------------------------------------------------- CommandButton
class CommandButton : public CaptionedControl {
 public:
  using CaptionedControl::CaptionedControl;
  Kind kind() const override { return Kind::CommandButton; }
  // Runs Click at once and to its end, whatever the button's state.
  void press();
  int style() const { return style_; }  // 0 standard, 1 graphical
  void setStyle(int s) { style_ = s; changed(); }
  const PicturePtr& picture() const { return picture_; }
  void setPicture(PicturePtr p) { picture_ = std::move(p); changed(); }
  bool isDefault() const { return default_; }
  void setDefault(bool b) { default_ = b; }
  bool isCancel() const { return cancel_; }
  void setCancel(bool b) { cancel_ = b; }

 private:
  int style_ = 0;
  PicturePtr picture_;
  bool default_ = false, cancel_ = false;
};

// ---------------------------------------------------------------- CheckBox
class CheckBox : public CaptionedControl {
 public:
  using CaptionedControl::CaptionedControl;
  Kind kind() const override { return Kind::CheckBox; }
  int value() const { return value_; }
  // 0 unticked, 1 ticked, 2 greyed; Click runs when the value changes.
  void setValue(int v);
  // A user click: 0 -> 1, 1 -> 0, 2 -> 0.
  bool userClick() override;

 private:
  int value_ = 0;
};

// ---------------------------------------------------------------- OptionButton
class OptionButton : public CaptionedControl {
 public:
  using CaptionedControl::CaptionedControl;
  Kind kind() const override { return Kind::OptionButton; }
  bool value() const { return value_; }
  // Selecting clears the other options of the same container without their
  // Click, then runs this option's Click. Selecting a selected option and
  // clearing an option run nothing; a group may have none selected.
  void setValue(bool v);
  bool userClick() override;  // selects it

 private:
  bool value_ = false;
};

// ---------------------------------------------------------------- list part
// The items of a list or combo box, their data and the selected item.
class ListPart : public Control {
 public:
  int listCount() const { return static_cast<int>(items_.size()); }
  // The item, or "" outside the list.
  std::string list(int i) const;
  long itemData(int i) const;
  void setItemData(int i, long v);
  // index < 0 appends; an index beyond the end appends.
  void addItem(std::string_view text, int index = -1);
  void removeItem(int i);
  // Empties the list; no item is selected. Raises nothing (a combo box
  // also empties its text: Change when the text was not empty).
  void clear();
  // Replaces item i; i equal to the count appends; beyond that nothing.
  void setList(int i, std::string_view text);

  int listIndex() const { return listIndex_; }
  // Selects item i and raises Click when the selection changes to an item;
  // -1 deselects and raises nothing. In a combo box the item's text
  // becomes the box's text.
  void setListIndex(int i);

 protected:
  ListPart(Form* f, std::string name, Control* container, int index);
  // What a kind keeps beside its items follows them: item i was inserted,
  // item i removed, every item went.
  virtual void itemInserted(int) {}
  virtual void itemRemoved(int) {}
  virtual void listCleared() {}
  // The selected item became i (-1: none); the view and Click hear of it
  // afterwards.
  virtual void selectionSet(int i) = 0;
  std::vector<std::string> items_;
  std::vector<long> data_;
  int listIndex_ = -1;
};

// ---------------------------------------------------------------- ComboBox
class ComboBox : public TextPart<ListPart> {
 public:
  enum Style { DropdownCombo = 0, SimpleCombo = 1, DropdownList = 2 };
  ComboBox(Form* f, std::string name, Control* container = nullptr, int index = -1);
  Kind kind() const override { return Kind::ComboBox; }

  int style() const { return style_; }
  void setStyle(int s) { style_ = s; }
  // A pick from the list by the user: raises Click (also for the item
  // already selected).
  bool pick(int i);

  const std::string& text() const { return text_; }
  // Raises Change when the text differs (never Click). The selection
  // follows the text: the first item equal to it, or none. A write by
  // code, a pick or a user edit puts the caret after the text.
  void setText(std::string_view t);
  // Types characters as a user would: each goes through KeyPress first (the
  // window's under key preview, then the box's; a code set to 0 discards
  // it). An editable box inserts the character at the caret in place of the
  // selected characters, backspace (8) deletes the selection or the
  // character before the caret, other control characters insert nothing. A
  // drop-down list changes no text: a character picks the next item that
  // starts with it (after the selected one, wrapping round; letters of
  // either case), which raises Click. Needs an enabled box.
  void typeText(std::string_view chars);
  void userEdit(std::string_view t);
  bool locked() const { return locked_; }
  void setLocked(bool b) { locked_ = b; }

  std::function<void()> onChange;

 private:
  void listCleared() override;
  // An item selected shows its text with the caret after it; none selected
  // empties a drop-down list's text.
  void selectionSet(int i) override;
  // Sets the text with the caret at the character index (-1: after the
  // text), then raises Change when the text differs.
  void applyText(std::string t, long caret = -1);
  void typeToSelect(int key);
  int style_ = DropdownCombo;
  bool locked_ = false;
};

// ---------------------------------------------------------------- ListBox
class ListBox : public ListPart {
 public:
  ListBox(Form* f, std::string name, Control* container = nullptr, int index = -1);
  Kind kind() const override { return Kind::ListBox; }

  bool selected(int i) const;
  void setSelected(int i, bool b);
  std::string text() const { return list(listIndex_); }
  int multiSelect() const { return multiSelect_; }
  void setMultiSelect(int m) { multiSelect_ = m; }
  int selCount() const;

  int topIndex() const { return topIndex_; }
  // First visible row; raises Scroll when it changes.
  void setTopIndex(int i);

  // User input.
  bool userSelect(int i);  // selects i and raises Click
  bool userDblClickItem(int i);
  void userScroll(int topIndex);
  // The view scrolled the selected line into sight (a Windows list box does
  // so when code sets ListIndex): the top row follows, raising nothing.
  void followSelection(int topIndex);

  std::function<void()> onScroll;

 private:
  // The selection flags follow the items; the top row stays in the list.
  void itemInserted(int i) override;
  void itemRemoved(int i) override;
  void listCleared() override;
  // Without multiple selection only the selected item is flagged.
  void selectionSet(int i) override;
  bool moveTop(int topIndex);  // false when it stays
  int topIndex_ = 0;
  int multiSelect_ = 0;
  std::vector<bool> sel_;
};

// ---------------------------------------------------------------- Frame
class Frame : public CaptionedControl {
 public:
  Frame(Form* f, std::string name, Control* container = nullptr, int index = -1);
  Kind kind() const override { return Kind::Frame; }
  bool isContainer() const override { return true; }
};

// ---------------------------------------------------------------- Image
class Image : public Control {
 public:
  using Control::Control;
  Kind kind() const override { return Kind::Image; }
  const PicturePtr& picture() const { return picture_; }
  // Without stretch the control takes the picture's natural size.
  void setPicture(PicturePtr p);
  bool stretch() const { return stretch_; }
  void setStretch(bool s);

 private:
  PicturePtr picture_;
  bool stretch_ = false;
};

// ---------------------------------------------------------------- drawing
enum class DrawKind { Point, Line, Box, Circle, Text, Picture };

// One drawing operation; coordinates in twips of the surface's client area.
struct DrawOp {
  DrawKind kind;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // Point: x1,y1; Line/Box: both; Circle: centre x1,y1
  double radius = 0;                      // Circle: twips (horizontal)
  Color color = 0;
  int drawWidth = 1;                      // pixels
  bool filled = false;                    // Box BF, or a circle under a solid fill style
  Color fillColor = 0;
  std::string text;
  Font font;
  PicturePtr picture;
};

// The drawing methods of picture boxes and windows, kept as a display list.
class DrawSurface {
 public:
  virtual ~DrawSurface() = default;
  // User scale: left and top edge values, right and bottom edge values.
  void scale(double x1, double y1, double x2, double y2);
  void scaleDefault();  // twips
  double scaleLeft() const { return scaleLeft_; }
  double scaleTop() const { return scaleTop_; }
  double scaleWidth() const;
  double scaleHeight() const;
  void setScaleWidth(double w);
  void setScaleHeight(double h);
  bool userScale() const { return userScale_; }

  void cls();
  void pset(double x, double y, std::optional<Color> color = std::nullopt);
  void line(double x1, double y1, double x2, double y2, std::optional<Color> color = std::nullopt);
  void lineTo(double x2, double y2, std::optional<Color> color = std::nullopt);
  // Box outline, or filled with the colour when fill is true (B and BF).
  void box(double x1, double y1, double x2, double y2, std::optional<Color> color = std::nullopt,
           bool fill = false);
  // Radius in horizontal user units.
  void circle(double x, double y, double radius, std::optional<Color> color = std::nullopt);
  // Text at the current position; the position moves to the next line.
  void print(std::string_view text, bool newLine = true);
  void paintPicture(PicturePtr pic, double x, double y, double w = -1, double h = -1);

  double currentX() const { return currentX_; }
  double currentY() const { return currentY_; }
  void setCurrentX(double x) { currentX_ = x; }
  void setCurrentY(double y) { currentY_ = y; }
  int drawWidth() const { return drawWidth_; }
  void setDrawWidth(int w) { drawWidth_ = w < 1 ? 1 : w; }
  int fillStyle() const { return fillStyle_; }  // 0 solid, 1 transparent
  void setFillStyle(int s) { fillStyle_ = s; }
  Color fillColor() const { return fillColor_; }
  void setFillColor(Color c) { fillColor_ = c; }
  bool autoRedraw() const { return autoRedraw_; }
  void setAutoRedraw(bool b) { autoRedraw_ = b; }
  double textWidth(std::string_view text) const;
  double textHeight(std::string_view text) const;

  const std::vector<DrawOp>& displayList() const { return ops_; }
  // Changes at every clear, unique among all surfaces: a painter that keeps
  // the picture of a list may add only the operations drawn since, as long
  // as the serial stays the same.
  std::uint64_t drawingSerial() const { return serial_; }

  // Conversions between user units and client twips.
  double toTwipsX(double x) const;
  double toTwipsY(double y) const;
  double fromTwipsX(double tx) const;
  double fromTwipsY(double ty) const;

 protected:
  virtual double clientWidthTwips() const = 0;
  virtual double clientHeightTwips() const = 0;
  virtual Color drawColor() const = 0;
  virtual const Font& drawFont() const = 0;
  virtual ViewService* surfaceView() const = 0;
  virtual void surfaceChanged() = 0;

 private:
  void add(DrawOp op);
  bool userScale_ = false;
  double scaleLeft_ = 0, scaleTop_ = 0, scaleW_ = 0, scaleH_ = 0;
  double currentX_ = 0, currentY_ = 0;
  int drawWidth_ = 1, fillStyle_ = 1;
  Color fillColor_ = 0;
  bool autoRedraw_ = false;
  std::vector<DrawOp> ops_;
  std::uint64_t serial_ = nextSerial();
  static std::uint64_t nextSerial();
};

// ---------------------------------------------------------------- PictureBox
class PictureBox : public Control, public DrawSurface {
 public:
  using Control::Control;
  Kind kind() const override { return Kind::PictureBox; }
  bool isContainer() const override { return true; }
  const PicturePtr& picture() const { return picture_; }
  void setPicture(PicturePtr p);
  bool autoSize() const { return autoSize_; }
  void setAutoSize(bool b) { autoSize_ = b; }
  void userMouse(int which, int button, int shift, double x, double y) override;

 protected:
  double clientWidthTwips() const override { return width(); }
  double clientHeightTwips() const override { return height(); }
  Color drawColor() const override { return foreColor(); }
  const Font& drawFont() const override { return font(); }
  ViewService* surfaceView() const override;
  void surfaceChanged() override { changed(); }

 private:
  PicturePtr picture_;
  bool autoSize_ = false;
};

// ---------------------------------------------------------------- ScrollBar
class ScrollBar : public Control {
 public:
  ScrollBar(Form* f, std::string name, bool vertical, Control* container = nullptr, int index = -1);
  Kind kind() const override { return vertical_ ? Kind::VScrollBar : Kind::HScrollBar; }
  int min() const { return min_; }
  int max() const { return max_; }
  int value() const { return value_; }
  int smallChange() const { return small_; }
  int largeChange() const { return large_; }
  void setMin(int v);
  void setMax(int v);
  // Clamped to the range; raises Change when it changes.
  void setValue(int v);
  void setSmallChange(int v) { small_ = v; }
  void setLargeChange(int v) { large_ = v; }
  // User input: arrows move by SmallChange, the track by LargeChange, a
  // thumb drag raises Scroll on each move and Change at release.
  void userArrow(int direction);   // -1 up/left, +1 down/right
  void userTrack(int direction);
  void userDrag(int v);
  void userRelease();

  std::function<void()> onChange;
  std::function<void()> onScroll;

 private:
  int clamp(int v) const;
  bool vertical_;
  int min_ = 0, max_ = 32767, value_ = 0, small_ = 1, large_ = 1;
  bool dragging_ = false;
  int dragStart_ = 0;
};
class VScrollBar : public ScrollBar {
 public:
  VScrollBar(Form* f, std::string name, Control* container = nullptr, int index = -1)
      : ScrollBar(f, std::move(name), true, container, index) {}
};
class HScrollBar : public ScrollBar {
 public:
  HScrollBar(Form* f, std::string name, Control* container = nullptr, int index = -1)
      : ScrollBar(f, std::move(name), false, container, index) {}
};

// ---------------------------------------------------------------- Timer
class Timer : public Control {
 public:
  using Control::Control;
  ~Timer() override;
  Kind kind() const override { return Kind::Timer; }
  int interval() const { return interval_; }
  // A new interval restarts a running timer; 0 stops it.
  void setInterval(int ms);
  bool timerEnabled() const { return enabled(); }
  // Enabling a running timer keeps it running.
  void setTimerEnabled(bool b) { setEnabled(b); }
  bool running() const { return id_ != 0; }
  std::function<void()> onTimer;

  // Re-arm after a change of state (the window calls it).
  void rearm();
  void stop();

 protected:
  void enabledChanged() override { rearm(); }

 private:
  int interval_ = 0;
  std::uint64_t id_ = 0;
  int armedInterval_ = 0;
};

// ---------------------------------------------------------------- ProgressBar
class ProgressBar : public Control {
 public:
  using Control::Control;
  Kind kind() const override { return Kind::ProgressBar; }
  double min() const { return min_; }
  double max() const { return max_; }
  double value() const { return value_; }
  void setMin(double v) { min_ = v; changed(); }
  void setMax(double v) { max_ = v; changed(); }
  void setValue(double v);

 private:
  double min_ = 0, max_ = 100, value_ = 0;
};

// ---------------------------------------------------------------- WebBrowser
class WebBrowser : public Control {
 public:
  using Control::Control;
  Kind kind() const override { return Kind::WebBrowser; }
  // Records the address to show; the view loads it without waiting.
  void navigate(std::string_view url);
  const std::string& locationURL() const { return url_; }
  const std::vector<std::string>& history() const { return history_; }
  bool silent() const { return silent_; }
  void setSilent(bool s) { silent_ = s; }

 private:
  std::string url_;
  std::vector<std::string> history_;
  bool silent_ = false;
};

// ---------------------------------------------------------------- CommonDialog
class CommonDialog : public Control {
 public:
  CommonDialog(Form* f, std::string name, Control* container = nullptr, int index = -1);
  Kind kind() const override { return Kind::CommonDialog; }
  std::string dialogTitle, initDir, filter, fileName;
  int flags = 0;
  // Show the dialog; the chosen path becomes FileName. A cancel leaves
  // FileName as it was. Returns whether a file was chosen.
  bool showOpen();
  bool showSave();
};

// ---------------------------------------------------------------- Line, Shape
class LineControl : public Control {
 public:
  using Control::Control;
  Kind kind() const override { return Kind::Line; }
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  Color borderColor = kColorWindowText;
  int borderWidth = 1;
};
class Shape : public Control {
 public:
  using Control::Control;
  Kind kind() const override { return Kind::Shape; }
  int shape = 0;  // 0 rectangle, 2 oval, 3 circle …
  Color borderColor = kColorWindowText;
  int borderWidth = 1;
  int fillStyle = 1;
  Color fillColor = kColorBlack;
};

// ---------------------------------------------------------------- ControlArray
// Items by index (indices need not be contiguous). One handler serves all
// items and receives the index.
template <class T>
class ControlArray {
 public:
  ControlArray(Form* f, std::string name, std::vector<int> indices, Control* container = nullptr)
      : form_(f), name_(std::move(name)), container_(container) {
    for (int i : indices) load(i);
  }
  ControlArray(Form* f, std::string name, int count, Control* container = nullptr)
      : form_(f), name_(std::move(name)), container_(container) {
    for (int i = 0; i < count; ++i) load(i);
  }

  T& operator[](int i) const {
    auto it = items_.find(i);
    if (it == items_.end()) throw std::out_of_range(name_ + "(" + std::to_string(i) + ")");
    return *it->second;
  }
  bool has(int i) const { return items_.count(i) != 0; }
  int count() const { return static_cast<int>(items_.size()); }
  int lbound() const { return items_.empty() ? 0 : items_.begin()->first; }
  int ubound() const { return items_.empty() ? -1 : items_.rbegin()->first; }
  std::vector<int> indices() const {
    std::vector<int> v;
    for (auto& [k, _] : items_) v.push_back(k);
    return v;
  }
  const std::string& name() const { return name_; }

  // Creates item i of the control array; like every loaded copy it starts hidden.
  T& load(int i) {
    auto p = std::make_unique<T>(form_, name_, container_, i);
    T& ref = *p;
    items_[i] = std::move(p);
    for (auto& w : wiring_) w(ref, i);
    return ref;
  }
  void unload(int i) { items_.erase(i); }

  template <class F> void onClick(F f) { wire([f](T& c, int i) { c.onClick = [f, i] { f(i); }; }); }
  template <class F> void onDblClick(F f) { wire([f](T& c, int i) { c.onDblClick = [f, i] { f(i); }; }); }
  template <class F> void onChange(F f) { wire([f](T& c, int i) { c.onChange = [f, i] { f(i); }; }); }
  template <class F> void onScroll(F f) { wire([f](T& c, int i) { c.onScroll = [f, i] { f(i); }; }); }
  template <class F> void onGotFocus(F f) { wire([f](T& c, int i) { c.onGotFocus = [f, i] { f(i); }; }); }
  template <class F> void onLostFocus(F f) { wire([f](T& c, int i) { c.onLostFocus = [f, i] { f(i); }; }); }
  template <class F> void onKeyPress(F f) {
    wire([f](T& c, int i) { c.onKeyPress = [f, i](int& k) { f(i, k); }; });
  }
  template <class F> void onKeyDown(F f) {
    wire([f](T& c, int i) { c.onKeyDown = [f, i](int& k, int s) { f(i, k, s); }; });
  }
  template <class F> void onKeyUp(F f) {
    wire([f](T& c, int i) { c.onKeyUp = [f, i](int& k, int s) { f(i, k, s); }; });
  }
  template <class F> void onMouseDown(F f) {
    wire([f](T& c, int i) { c.onMouseDown = [f, i](int b, int s, double x, double y) { f(i, b, s, x, y); }; });
  }
  template <class F> void onMouseMove(F f) {
    wire([f](T& c, int i) { c.onMouseMove = [f, i](int b, int s, double x, double y) { f(i, b, s, x, y); }; });
  }
  template <class F> void onMouseUp(F f) {
    wire([f](T& c, int i) { c.onMouseUp = [f, i](int b, int s, double x, double y) { f(i, b, s, x, y); }; });
  }
  template <class F> void onTimer(F f) { wire([f](T& c, int i) { c.onTimer = [f, i] { f(i); }; }); }

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  void wire(std::function<void(T&, int)> w) {
    for (auto& [i, c] : items_) w(*c, i);
    wiring_.push_back(std::move(w));
  }
  Form* form_;
  std::string name_;
  Control* container_;
  std::map<int, std::unique_ptr<T>> items_;
  std::vector<std::function<void(T&, int)>> wiring_;
};

}  // namespace forms
