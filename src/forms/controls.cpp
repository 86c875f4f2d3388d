/*
 * Gives form controls their run-time behaviour, from shared properties through typing, lists and
 * drawing to scroll bars and timers. Setters store a value and report it through changed(), which
 * passes the control to the view if there is one. The user... methods first test whether the
 * control may take input, then change state and raise handlers, usually after finishEditing() has
 * dealt with the edit in progress. Typed characters pass through filterKey() before they reach the
 * text, so handlers can replace or drop them. Program holds the shared focus and editing pointers
 * and the handler depth, and state is generally settled before a handler runs because the handler
 * may read or change it again.
 */
#include <algorithm>
#include <cmath>
#include <utility>

#include "forms/form.h"
#include "forms/program.h"
#include "forms/text.h"

namespace forms {

// ---------------------------------------------------------------- Control

Control::Control(Form* form, std::string name, Control* container, int index)
    : form_(form), name_(std::move(name)), index_(index), container_(container) {
  // Only the Control part exists at this point, so a virtual call on this pointer from inside
  // addControl() would reach Control's own version, not the derived one.
  form_->addControl(this);
}

// Program keeps plain pointers to the focused and the edited control, so they are cleared here or
// they would dangle. The form must outlive its controls, since it is used both for this and to
// unregister.
Control::~Control() {
  Program& p = form_->program();
  if (p.focus_ == this) p.focus_ = nullptr;
  if (p.editing_ == this) p.editing_ = nullptr;
  form_->removeControl(this);
}

Program& Control::program() const { return form_->program(); }

void Control::changed() {
  if (ViewService* v = form_->program().view()) v->controlChanged(*this);
}

void Control::setContainer(Control* c) {
  container_ = c;
  changed();
}

void Control::setLeft(double v) {
  if (v == left_) return;
  left_ = v;
  changed();
}
void Control::setTop(double v) {
  if (v == top_) return;
  top_ = v;
  changed();
}
void Control::setWidth(double v) {
  if (v == width_) return;
  // A negative size is stored as 0, so width_ and height_ stay at zero or above.
  width_ = v < 0 ? 0 : v;
  changed();
}
void Control::setHeight(double v) {
  if (v == height_) return;
  height_ = v < 0 ? 0 : v;
  changed();
}
// Changes all four values with one notification, where the single setters would send up to four.
// It does not compare with the old values, so the view is told even when nothing moved.
void Control::move(double l, double t, double w, double h) {
  left_ = l;
  top_ = t;
  width_ = w < 0 ? 0 : w;
  height_ = h < 0 ? 0 : h;
  changed();
}

void Control::setVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  changed();
}

// Looks at this control and its chain of containers but not at the form, so it can be true while
// the form is hidden. shownOnScreen() adds the form.
bool Control::visibleInContainers() const {
  for (const Control* c = this; c; c = c->container_)
    if (!c->visible_) return false;
  return true;
}

bool Control::shownOnScreen() const {
  if (!form_->visible()) return false;
  for (const Control* c = this; c; c = c->container_)
    if (!c->visible_) return false;
  return true;
}

void Control::setEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  changed();
  // The hook runs after the flag is stored, so it works from the new state.
  enabledChanged();
}

// A disabled form or container blocks everything inside it while each control keeps its own
// enabled_ flag, so enabling the container again restores the earlier mix.
bool Control::effectivelyEnabled() const {
  if (!form_->enabled()) return false;
  for (const Control* c = this; c; c = c->container_)
    if (!c->enabled_) return false;
  return true;
}

// The full test for user actions. Setters called by program code do not go through it, so a hidden
// or disabled control can still be changed from code.
bool Control::canTakeInput() const {
  return form_->loaded() && shownOnScreen() && effectivelyEnabled() && !form_->program().ending();
}

void Control::setForeColor(Color c) {
  if (c == foreColor_) return;
  foreColor_ = c;
  changed();
}
void Control::setBackColor(Color c) {
  if (c == backColor_) return;
  backColor_ = c;
  changed();
}
void Control::setFont(const Font& f) {
  font_ = f;
  changed();
}
void Control::setToolTipText(std::string t) {
  toolTip_ = std::move(t);
  changed();
}
void Control::setBorderStyle(int b) {
  borderStyle_ = b;
  changed();
}
void Control::setAlignment(int a) {
  alignment_ = a;
  changed();
}
void Control::bringToFront() {
  // The counter belongs to the form and goes up with each call, so the latest control brought
  // forward holds a larger number than those before it.
  zOrder_ = form_->nextZ_++;
  changed();
}

void Control::setFocus() { form_->program().setFocus(*this); }

bool Control::userClick() {
  if (!canTakeInput()) return false;
  // Comes before the click handler so that the edit in progress is dealt with first.
  program().finishEditing(this);
  raise(onClick);
  return true;
}
bool Control::userDblClick() {
  if (!canTakeInput()) return false;
  raise(onDblClick);
  return true;
}
void Control::userMouse(int which, int button, int shift, double x, double y) {
  if (!canTakeInput()) return;
  // 0 selects the down handler and 1 the move handler; any other number counts as up.
  MouseHandler& h = which == 0 ? onMouseDown : which == 1 ? onMouseMove : onMouseUp;
  raise(h, button, shift, x, y);
}
void Control::userKeyDown(int keyCode, int shift) {
  if (!canTakeInput()) return;
  raise(onKeyDown, keyCode, shift);
}
void Control::userKeyUp(int keyCode, int shift) {
  if (!canTakeInput()) return;
  raise(onKeyUp, keyCode, shift);
}

// Offers a key to the form first, when it previews keys, and then to the control. Both work on the
// same variable, so if the form turns 97 into 65 the control's handler is given 65. A key of 0
// means swallowed: if the form sets it, the control's handler is not raised at all.
bool Control::filterKey(int& key) {
  if (form().keyPreview()) {
    // Form_KeyPress is called directly, so this scope counts it as a running handler. The braces
    // end the count before the control's own handler is raised.
    HandlerScope scope(form());
    form().Form_KeyPress(key);
  }
  if (key == 0) return false;
  raise(onKeyPress, key);
  return key != 0;
}

// Runs the key handlers and returns the resulting key, or 0 if it was swallowed or the control is
// disabled. It leaves any text alone; typeText() is what edits.
int Control::userKeyPress(int keyAscii) {
  if (!effectivelyEnabled() || !form().loaded()) return 0;
  return filterKey(keyAscii) ? keyAscii : 0;
}

// Counts a running handler on both the form and the program for as long as the object lives.
// Counters allow handlers to nest, and the destructor lowers them even when a handler leaves by an
// exception. The form must still exist at that point.
HandlerScope::HandlerScope(Form& f) : form_(f) {
  ++f.running_;
  ++f.program_.depth_;
}
HandlerScope::~HandlerScope() {
  --form_.running_;
  --form_.program_.depth_;
}

// ---------------------------------------------------------------- typing

namespace {

// The caret s and selection length l of a box, in characters of its text u.
void clampSelection(const std::u32string& u, long selStart, long selLength, std::size_t& s, std::size_t& l) {
  // Only the upper ends are limited, so the caret must already be zero or more. With 5 characters,
  // start 3 and length 9 give s = 3 and l = 2. The length is worked out from the limited s, which
  // keeps the unsigned subtraction from wrapping.
  s = static_cast<std::size_t>(std::min<long>(selStart, static_cast<long>(u.size())));
  l = static_cast<std::size_t>(std::min<long>(selLength, static_cast<long>(u.size() - s)));
}

// Backspace deletes the selection, else the character before the caret;
// false (nothing changed) at the start of the text with nothing selected.
bool backspace(std::u32string& u, std::size_t& s, std::size_t l) {
  // Deleting a selection leaves the caret at its start, while deleting one character pulls the
  // caret back: "abc" with s = 2 becomes "ac" with s = 1.
  if (l > 0) {
    u.erase(s, l);
  } else if (s > 0) {
    u.erase(s - 1, 1);
    --s;
  } else {
    return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------- text part

template <class Base>
void TextPart<Base>::setSelStart(long s) {
  // Positions count characters, not bytes. Moving the caret drops the selection, so a caller who
  // wants both must set the start first and the length second.
  long n = static_cast<long>(charCount(text_));
  selStart_ = std::clamp(s, 0L, n);
  selLength_ = 0;
  this->changed();
}
template <class Base>
void TextPart<Base>::setSelLength(long len) {
  long n = static_cast<long>(charCount(text_));
  // The selection cannot run past the end: with 5 characters and the caret at 3, a length of 9
  // becomes 2. This relies on selStart_ lying within the text, or the upper bound would fall below
  // zero.
  selLength_ = std::clamp(len, 0L, n - selStart_);
  this->changed();
}
template <class Base>
std::string TextPart<Base>::selText() const {
  // selStart_ counts from 0 and midChars() from 1, hence the added 1.
  return midChars(text_, selStart_ + 1, selLength_);
}

// The member bodies live in this source file, so other files can link only against the versions
// instantiated here. A new base class for TextPart needs its own line.
template class TextPart<Control>;
template class TextPart<ListPart>;

// ---------------------------------------------------------------- TextBox

TextBox::TextBox(Form* f, std::string name, Control* container, int index)
    : TextPart(f, std::move(name), container, index) {
  setBackColor(kColorWindowBackground);
  setForeColor(kColorWindowText);
  setBorderStyle(1);  // fixed single, as a new box is drawn
}

void TextBox::applyText(std::string t, bool byUser) {
  if (t == text_) return;
  text_ = std::move(t);
  long n = static_cast<long>(charCount(text_));
  // The caret is limited before the length, so n - selStart_ cannot be negative. With caret 8,
  // length 3 and a new text of 9 characters, the caret stays and the length becomes 1.
  if (selStart_ > n) selStart_ = n;
  if (selStart_ + selLength_ > n) selLength_ = n - selStart_;
  changed();
  if (byUser) raiseUserChange();
  else raise(onChange);
}

void TextBox::raiseUserChange() {
  Program& p = program();
  // The first change by the user makes this the box being edited, after finishEditing() has dealt
  // with the previous one. Later changes in the same edit skip this step.
  if (p.editing_ != this) {
    p.finishEditing(this);
    p.editing_ = this;
  }
  edited_ = true;
  // Only the handlers of this keystroke decide what the text becomes.
  pendingRewrite_.reset();
  // While this is above zero, setText() stores its argument instead of applying it. It is a count
  // because a handler may cause another user change before it returns.
  ++userChanging_;
  raise(onChange);
  --userChanging_;
}

void TextBox::setText(std::string_view t) {
  // A handler reacting to the user's typing does not alter the text under the caret; its rewrite
  // waits for editDone(). If typing makes "12a" and the handler sets "12", the box keeps "12a"
  // until the edit ends. The last call wins, and setting the text the box already has cancels the
  // wait.
  if (userChanging_ > 0) {
    pendingRewrite_ = std::string(t);
    if (t == text_) pendingRewrite_.reset();
    return;
  }
  if (t == text_) return;
  // Text set by code starts with the caret at 0 and nothing selected. This is done before
  // applyText() so that the change handler sees the new caret.
  selStart_ = 0;
  selLength_ = 0;
  applyText(std::string(t));
}

// Replaces the whole text in one step as a user change. No key handlers run, unlike in typeText().
void TextBox::userEdit(std::string_view t) {
  if (!effectivelyEnabled() || locked_ || !visibleInContainers()) return;
  applyText(std::string(t), true);
}

void TextBox::editDone() {
  Program& p = program();
  if (p.editing_ == this) p.editing_ = nullptr;
  if (!edited_) return;
  // Cleared before any handler is raised, so a nested call to editDone() returns early instead of
  // reporting the same edit twice.
  edited_ = false;
  // The waiting rewrite is taken out and applied before onEditDone, so that handler sees the final
  // text. Applying it can raise onChange once more.
  if (std::optional<std::string> rewrite = std::exchange(pendingRewrite_, std::nullopt)) setText(*rewrite);
  raise(onEditDone);
}

void TextBox::typeText(std::string_view chars) {
  if (!effectivelyEnabled() || !form().loaded() || !visibleInContainers()) return;
  for (char32_t c : toU32(chars)) {
    // A line feed is presented to the handlers as key 13, the Enter key.
    int key = c == U'\n' ? 13 : static_cast<int>(c);
    if (!filterKey(key)) continue;
    // In a single-line box Enter ends the edit and adds nothing to the text. The test uses the
    // filtered key, so a handler can cause or prevent this.
    if (key == 13 && !multiLine_) {
      editDone();
      continue;
    }
    // Tested after filterKey(), so a locked box still raises its key handlers and only the text is
    // protected.
    if (locked_) continue;
    // Text and selection are read afresh for each character because the handlers of the previous
    // one, or of this key, may have changed them.
    std::u32string u = toU32(text_);
    std::size_t s = 0, l = 0;
    clampSelection(u, selStart_, selLength_, s, l);
    if (key == 8) {
      if (!backspace(u, s, l)) continue;
    } else if (key < 32) {
      // Control keys are dropped, except Enter in a multi-line box. That inserts CR and LF, two
      // characters, so the caret moves by 2.
      if (!(key == 13 && multiLine_)) continue;
      u.replace(s, l, U"\r\n");
      s += 2;
    } else {
      // Selected characters are about to be replaced, so they do not count. With a limit of 5 and
      // 5 characters of which 2 are selected, 5 - 2 = 3 and the key is accepted. A limit of 0
      // means none.
      if (maxLength_ > 0 && static_cast<long>(u.size() - l) >= maxLength_) continue;
      u.replace(s, l, 1, static_cast<char32_t>(key));
      s += 1;
    }
    std::string next = fromU32(u);
    selStart_ = static_cast<long>(s);
    selLength_ = 0;
    // Typing "a" over a selected "a" moves the caret but leaves the text equal, so no change is
    // reported.
    if (next != text_) {
      text_ = std::move(next);
      changed();
      raiseUserChange();
    }
  }
}

// ---------------------------------------------------------------- captioned controls

CaptionedControl::CaptionedControl(Form* f, std::string name, Control* container, int index)
    : Control(f, std::move(name), container, index) {
  setForeColor(kColorButtonText);
}

void CaptionedControl::setCaption(std::string_view c) {
  if (c == caption_) return;
  caption_ = std::string(c);
  changed();
  captionChanged();
}

// ---------------------------------------------------------------- CommandButton

void CommandButton::press() { raise(onClick); }

// ---------------------------------------------------------------- CheckBox

void CheckBox::setValue(int v) {
  // Accepts 0, 1 and 2 and ignores the rest. onClick is raised for a change made by code as well
  // as by the user.
  if (v < 0 || v > 2 || v == value_) return;
  value_ = v;
  changed();
  raise(onClick);
}

bool CheckBox::userClick() {
  if (!canTakeInput()) return false;
  program().finishEditing(this);
  // Both 1 and 2 go to 0, and 0 goes to 1. setValue() raises onClick, so raising it here too would
  // report one click twice.
  setValue(value_ == 0 ? 1 : 0);
  return true;
}

// ---------------------------------------------------------------- OptionButton

void OptionButton::setValue(bool v) {
  if (v == value_) return;
  // Switching a button off raises no handler and leaves the rest of its group as it was, so a
  // group can have no choice.
  if (!v) {
    value_ = false;
    changed();
    return;
  }
  for (Control* c : form().controls()) {
    // A group is the option buttons of one form that share the same direct container. The others
    // are switched off before this one goes on, so onClick sees a single choice; they raise no
    // handler of their own.
    if (c != this && c->kind() == Kind::OptionButton && c->container() == container()) {
      auto* o = static_cast<OptionButton*>(c);
      if (o->value_) {
        o->value_ = false;
        o->changed();
      }
    }
  }
  value_ = true;
  changed();
  raise(onClick);
}

bool OptionButton::userClick() {
  if (!canTakeInput()) return false;
  program().finishEditing(this);
  // Clicking a button that is already on changes nothing and raises nothing, yet the click still
  // counts as accepted.
  setValue(true);
  return true;
}

// ---------------------------------------------------------------- lists

std::string ListPart::list(int i) const {
  if (i < 0 || i >= static_cast<int>(items_.size())) return {};
  return items_[static_cast<std::size_t>(i)];
}
long ListPart::itemData(int i) const {
  if (i < 0 || i >= static_cast<int>(data_.size())) return 0;
  return data_[static_cast<std::size_t>(i)];
}
void ListPart::setItemData(int i, long v) {
  if (i < 0 || i >= static_cast<int>(data_.size())) return;
  data_[static_cast<std::size_t>(i)] = v;
}

ListPart::ListPart(Form* f, std::string name, Control* container, int index)
    : Control(f, std::move(name), container, index) {
  setBackColor(kColorWindowBackground);
  setForeColor(kColorWindowText);
}

void ListPart::addItem(std::string_view text, int index) {
  int n = listCount();
  // A negative index or one past the end appends.
  if (index < 0 || index > n) index = n;
  items_.insert(items_.begin() + index, std::string(text));
  // items_ and data_ run in parallel, so each insertion or removal must touch both at the same
  // position.
  data_.insert(data_.begin() + index, 0);
  // Derived lists adjust their own per-item state before the view is told, so it matches the item
  // count by then.
  itemInserted(index);
  // Keeps the same item chosen: with item 2 chosen, inserting at 1 makes it item 3. The -1 of no
  // choice is unaffected because index is at least 0 here.
  if (listIndex_ >= index) ++listIndex_;
  changed();
}

void ListPart::removeItem(int i) {
  if (i < 0 || i >= listCount()) return;
  items_.erase(items_.begin() + i);
  data_.erase(data_.begin() + i);
  // Removing the chosen item leaves no choice and raises no handler.
  if (listIndex_ == i) listIndex_ = -1;
  else if (listIndex_ > i) --listIndex_;
  // Runs after the erase, so listCount() already gives the new count inside the hook.
  itemRemoved(i);
  changed();
}

void ListPart::clear() {
  items_.clear();
  data_.clear();
  listIndex_ = -1;
  changed();
  listCleared();
}

void ListPart::setList(int i, std::string_view text) {
  // Writing to the position just past the end adds an item.
  if (i == listCount()) {
    addItem(text);
    return;
  }
  if (i < 0 || i > listCount()) return;
  items_[static_cast<std::size_t>(i)] = std::string(text);
  changed();
}

void ListPart::setListIndex(int i) {
  // -1 is valid and clears the choice without a click. Setting the current index again does
  // nothing.
  if (i < -1 || i >= listCount() || i == listIndex_) return;
  listIndex_ = i;
  // Brings the box text or the selection marks in line with the index before the view and onClick
  // look at them.
  selectionSet(i);
  changed();
  if (i >= 0) raise(onClick);
}

ComboBox::ComboBox(Form* f, std::string name, Control* container, int index)
    : TextPart(f, std::move(name), container, index) {}

// Emptying the list also empties the text, which raises onChange if there was any.
void ComboBox::listCleared() { applyText({}); }

void ComboBox::selectionSet(int i) {
  if (i >= 0) {
    text_ = items_[static_cast<std::size_t>(i)];
    selStart_ = static_cast<long>(charCount(text_));
    // With no choice, a list-only box shows no text, while the other styles keep what was typed.
    selLength_ = 0;
  } else if (style_ == DropdownList) {
    text_.clear();
    selStart_ = selLength_ = 0;
  }
}

bool ComboBox::pick(int i) {
  if (!canTakeInput() || i < 0 || i >= listCount()) return false;
  program().finishEditing(this);
  // Sets the index directly rather than through setListIndex(), so picking the item already chosen
  // still raises onClick.
  listIndex_ = i;
  selectionSet(i);
  changed();
  raise(onClick);
  return true;
}

void ComboBox::applyText(std::string t, long caret) {
  if (t == text_) return;
  text_ = std::move(t);
  long n = static_cast<long>(charCount(text_));
  // A negative caret stands for the end of the text.
  selStart_ = caret < 0 ? n : std::min(caret, n);
  selLength_ = 0;
  // The choice follows the text by exact match, first one wins. With items "Red" and "Blue",
  // typing "Blu" gives -1 and completing "Blue" gives 1. Only onChange is raised, not onClick.
  auto it = std::find(items_.begin(), items_.end(), text_);
  listIndex_ = it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
  changed();
  raise(onChange);
}

void ComboBox::setText(std::string_view t) {
  if (style_ == DropdownList) {
    // A list-only box takes just texts found in its list and ignores others. The choice goes
    // through setListIndex(), so it raises onClick instead of onChange.
    auto it = std::find(items_.begin(), items_.end(), t);
    if (it != items_.end()) setListIndex(static_cast<int>(it - items_.begin()));
    return;
  }
  applyText(std::string(t));
}

void ComboBox::userEdit(std::string_view t) {
  if (!effectivelyEnabled() || locked_ || style_ == DropdownList || !visibleInContainers()) return;
  program().finishEditing(this);
  applyText(std::string(t));
}

void ComboBox::typeText(std::string_view chars) {
  if (!effectivelyEnabled() || !form().loaded() || !visibleInContainers()) return;
  program().finishEditing(this);
  for (char32_t c : toU32(chars)) {
    int key = c == U'\n' ? 13 : static_cast<int>(c);
    if (!filterKey(key) || locked_) continue;
    if (style_ == DropdownList) {
      typeToSelect(key);
      continue;
    }
    std::u32string u = toU32(text_);
    std::size_t s = 0, l = 0;
    clampSelection(u, selStart_, selLength_, s, l);
    if (key == 8) {
      if (!backspace(u, s, l)) continue;
    } else if (key < 32) {
      continue;
    } else {
      u.replace(s, l, 1, static_cast<char32_t>(key));
      s += 1;
    }
    std::string next = fromU32(u);
    // applyText() returns at once for an equal text, so the caret has to be moved here.
    if (next == text_) {
      selStart_ = static_cast<long>(s);
      selLength_ = 0;
      changed();
      continue;
    }
    applyText(std::move(next), static_cast<long>(s));
  }
}

namespace {
// Folds only the letters A to Z; other characters compare as they are.
char32_t foldCase(char32_t c) { return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c; }
}  // namespace

// A list-only box: a character moves the choice to the next item that
// starts with it, as a Windows drop-down list does.
void ComboBox::typeToSelect(int key) {
  if (key < 32) return;
  const char32_t k = foldCase(static_cast<char32_t>(key));
  const int n = listCount();
  for (int step = 1; step <= n; ++step) {
    // The search starts after the current item and wraps. With 5 items and item 3 chosen it tries
    // 4, 0, 1, 2 and last 3 itself, so a sole match is picked again. With no choice it starts at
    // 0, and an empty list skips the loop, which avoids a remainder by zero.
    int i = ((listIndex_ < 0 ? -1 : listIndex_) + step) % n;
    std::u32string item = toU32(items_[static_cast<std::size_t>(i)]);
    if (!item.empty() && foldCase(item[0]) == k) {
      pick(i);
      return;
    }
  }
}

ListBox::ListBox(Form* f, std::string name, Control* container, int index)
    : ListPart(f, std::move(name), container, index) {}

// sel_ holds one mark per item, so it must grow at the same position as the list.
void ListBox::itemInserted(int i) { sel_.insert(sel_.begin() + i, false); }

void ListBox::itemRemoved(int i) {
  sel_.erase(sel_.begin() + i);
  // Keeps the top row inside the shorter list: with 5 items and top 4, removing one leaves 4 items
  // and top becomes 3.
  if (topIndex_ > 0 && topIndex_ >= listCount()) topIndex_ = std::max(0, listCount() - 1);
}

void ListBox::listCleared() {
  sel_.clear();
  topIndex_ = 0;
}

void ListBox::selectionSet(int i) {
  // Single selection allows one mark, so the old ones go first. With multiple selection the marks
  // stay and i is added to them.
  if (multiSelect_ == 0) std::fill(sel_.begin(), sel_.end(), false);
  if (i >= 0) sel_[static_cast<std::size_t>(i)] = true;
}

bool ListBox::selected(int i) const {
  if (i < 0 || i >= listCount()) return false;
  return sel_[static_cast<std::size_t>(i)];
}

void ListBox::setSelected(int i, bool b) {
  if (i < 0 || i >= listCount()) return;
  if (multiSelect_ == 0) {
    // In single selection, selecting goes through setListIndex() and can raise onClick, while
    // unselecting the current item is silent.
    if (b) setListIndex(i);
    else if (i == listIndex_) {
      sel_[static_cast<std::size_t>(i)] = false;
      listIndex_ = -1;
      changed();
    }
    return;
  }
  if (sel_[static_cast<std::size_t>(i)] == b) return;
  sel_[static_cast<std::size_t>(i)] = b;
  // The index moves to the item touched last, even if it was just unmarked, so with multiple
  // selection it does not prove that the item is selected.
  listIndex_ = i;
  changed();
  raise(onClick);
}

int ListBox::selCount() const { return static_cast<int>(std::count(sel_.begin(), sel_.end(), true)); }

bool ListBox::moveTop(int i) {
  // The inner max keeps the upper bound at 0 for an empty list, because std::clamp needs bounds in
  // order.
  i = std::clamp(i, 0, std::max(0, listCount() - 1));
  if (i == topIndex_) return false;
  topIndex_ = i;
  changed();
  return true;
}

void ListBox::setTopIndex(int i) {
  if (moveTop(i)) raise(onScroll);
}

bool ListBox::userSelect(int i) {
  if (!canTakeInput() || i < 0 || i >= listCount()) return false;
  program().finishEditing(this);
  if (multiSelect_ == 0) std::fill(sel_.begin(), sel_.end(), false);
  // Multiple selection toggles the item. In single selection the marks were just cleared, so the
  // item is simply set.
  sel_[static_cast<std::size_t>(i)] = multiSelect_ == 0 ? true : !sel_[static_cast<std::size_t>(i)];
  listIndex_ = i;
  changed();
  raise(onClick);
  return true;
}

bool ListBox::userDblClickItem(int i) {
  if (!canTakeInput() || i < 0 || i >= listCount()) return false;
  // Selects the item first only if it is not the current one; otherwise a multiple selection would
  // toggle its mark again.
  if (i != listIndex_ && !userSelect(i)) return false;
  raise(onDblClick);
  return true;
}

// Moves the top row without raising onScroll, which setTopIndex() would do.
void ListBox::followSelection(int top) { moveTop(top); }

void ListBox::userScroll(int top) {
  if (!canTakeInput()) return;
  setTopIndex(top);
}

// ---------------------------------------------------------------- Frame, Image

Frame::Frame(Form* f, std::string name, Control* container, int index)
    : CaptionedControl(f, std::move(name), container, index) {
  setBorderStyle(1);  // fixed single; 0 draws neither the border nor the caption
}

void Image::setPicture(PicturePtr p) {
  picture_ = std::move(p);
  // Unless stretched, the control takes its size from the picture at 15 twips per picture unit, so
  // a width of 100 gives 1500. Clearing the picture keeps the old size.
  if (picture_ && !stretch_) {
    move(left(), top(), picture_->width * 15.0, picture_->height * 15.0);
  }
  changed();
}

void Image::setStretch(bool s) {
  stretch_ = s;
  changed();
}

// ---------------------------------------------------------------- DrawSurface

void DrawSurface::scale(double x1, double y1, double x2, double y2) {
  userScale_ = true;
  scaleLeft_ = x1;
  scaleTop_ = y1;
  // The extents may be negative, which turns an axis round. scale(0, 100, 200, 0) gives a height
  // of -100, so y = 100 lands at the top and y = 0 at the bottom. A zero extent becomes 1 because
  // toTwipsX() and toTwipsY() divide by it.
  scaleW_ = x2 - x1;
  scaleH_ = y2 - y1;
  if (scaleW_ == 0) scaleW_ = 1;
  if (scaleH_ == 0) scaleH_ = 1;
}

void DrawSurface::scaleDefault() {
  userScale_ = false;
  scaleLeft_ = scaleTop_ = 0;
}

double DrawSurface::scaleWidth() const { return userScale_ ? scaleW_ : clientWidthTwips(); }
double DrawSurface::scaleHeight() const { return userScale_ ? scaleH_ : clientHeightTwips(); }

void DrawSurface::setScaleWidth(double w) {
  if (!userScale_) {
    // On the first switch to a custom scale, the other axis takes the current client size, so it
    // keeps its present mapping.
    scaleH_ = clientHeightTwips();
    scaleLeft_ = scaleTop_ = 0;
    userScale_ = true;
  }
  scaleW_ = w == 0 ? 1 : w;
}
void DrawSurface::setScaleHeight(double h) {
  if (!userScale_) {
    scaleW_ = clientWidthTwips();
    scaleLeft_ = scaleTop_ = 0;
    userScale_ = true;
  }
  scaleH_ = h == 0 ? 1 : h;
}

double DrawSurface::toTwipsX(double x) const {
  if (!userScale_) return x;
  // With left -10, width 20 and a client width of 3000, x = 0 gives 10 / 20 * 3000 = 1500.
  // Operations store the result, so a later scale change does not shift what is already drawn.
  return (x - scaleLeft_) / scaleW_ * clientWidthTwips();
}
double DrawSurface::toTwipsY(double y) const {
  if (!userScale_) return y;
  return (y - scaleTop_) / scaleH_ * clientHeightTwips();
}
double DrawSurface::fromTwipsX(double tx) const {
  if (!userScale_) return tx;
  double w = clientWidthTwips();
  // The inverse of toTwipsX(). A client area of no width maps to the left edge instead of dividing
  // by zero.
  return w == 0 ? scaleLeft_ : scaleLeft_ + tx / w * scaleW_;
}
double DrawSurface::fromTwipsY(double ty) const {
  if (!userScale_) return ty;
  double h = clientHeightTwips();
  return h == 0 ? scaleTop_ : scaleTop_ + ty / h * scaleH_;
}

void DrawSurface::add(DrawOp op) {
  ops_.push_back(std::move(op));
  surfaceChanged();
}

std::uint64_t DrawSurface::nextSerial() {
  // One counter serves all surfaces, so a number is not handed out twice while it lasts.
  static std::uint64_t serial = 0;
  return ++serial;
}

void DrawSurface::cls() {
  ops_.clear();
  // A new serial marks a fresh list, which its length alone could not show once it has been
  // refilled.
  serial_ = nextSerial();
  currentX_ = 0;
  currentY_ = 0;
  surfaceChanged();
}

void DrawSurface::pset(double x, double y, std::optional<Color> color) {
  // Built in place: a chart draws its curves as tens of thousands of dots.
  const double tx = toTwipsX(x), ty = toTwipsY(y);
  const Color c = color ? *color : drawColor();
  // The reference holds only until ops_ grows again, so nothing may append before the fields are
  // filled.
  DrawOp& op = ops_.emplace_back();
  op.kind = DrawKind::Point;
  op.x1 = tx;
  op.y1 = ty;
  op.color = c;
  op.drawWidth = drawWidth_;
  currentX_ = x;
  currentY_ = y;
  surfaceChanged();
}

void DrawSurface::line(double x1, double y1, double x2, double y2, std::optional<Color> color) {
  DrawOp op{DrawKind::Line};
  op.x1 = toTwipsX(x1);
  op.y1 = toTwipsY(y1);
  op.x2 = toTwipsX(x2);
  op.y2 = toTwipsY(y2);
  op.color = color.value_or(drawColor());
  op.drawWidth = drawWidth_;
  // The current point is kept in the caller's units, not twips, so lineTo() can pass it straight
  // back to line().
  currentX_ = x2;
  currentY_ = y2;
  add(std::move(op));
}

void DrawSurface::lineTo(double x2, double y2, std::optional<Color> color) {
  line(currentX_, currentY_, x2, y2, color);
}

void DrawSurface::box(double x1, double y1, double x2, double y2, std::optional<Color> color, bool fill) {
  DrawOp op{DrawKind::Box};
  op.x1 = toTwipsX(x1);
  op.y1 = toTwipsY(y1);
  op.x2 = toTwipsX(x2);
  op.y2 = toTwipsY(y2);
  op.color = color.value_or(drawColor());
  op.drawWidth = drawWidth_;
  // The fill argument paints with the line colour; otherwise fill style 0 paints with fillColor_.
  op.filled = fill || fillStyle_ == 0;
  op.fillColor = fill ? op.color : fillColor_;
  currentX_ = x2;
  currentY_ = y2;
  add(std::move(op));
}

void DrawSurface::circle(double x, double y, double radius, std::optional<Color> color) {
  DrawOp op{DrawKind::Circle};
  op.x1 = toTwipsX(x);
  op.y1 = toTwipsY(y);
  double sw = scaleWidth();
  // The radius is scaled by the horizontal axis alone, so a circle stays round when the axes
  // differ. A radius of 5 on a width of 100 over 3000 twips gives 150. The absolute value covers a
  // reversed axis.
  op.radius = std::fabs(sw == 0 ? radius : radius / sw * clientWidthTwips());
  op.color = color.value_or(drawColor());
  op.drawWidth = drawWidth_;
  op.filled = fillStyle_ == 0;
  op.fillColor = fillColor_;
  currentX_ = x;
  currentY_ = y;
  add(std::move(op));
}

void DrawSurface::print(std::string_view text, bool newLine) {
  DrawOp op{DrawKind::Text};
  op.x1 = toTwipsX(currentX_);
  op.y1 = toTwipsY(currentY_);
  op.color = drawColor();
  op.text = std::string(text);
  op.font = drawFont();
  double w = textWidth(text);
  add(std::move(op));
  if (newLine) {
    currentX_ = userScale_ ? scaleLeft_ : 0;
    // textHeight() is unsigned, so the direction is added here. With a negative scale height and a
    // text height of 10, y goes from 90 to 80, which is further down the screen.
    currentY_ += (userScale_ && scaleH_ < 0 ? -1 : 1) * textHeight(text);
  } else {
    currentX_ += (userScale_ && scaleW_ < 0 ? -1 : 1) * w;
  }
}

void DrawSurface::paintPicture(PicturePtr pic, double x, double y, double w, double h) {
  if (!pic) return;
  DrawOp op{DrawKind::Picture};
  op.x1 = toTwipsX(x);
  op.y1 = toTwipsY(y);
  // A negative width or height asks for the picture's own size, added to a corner that is already
  // in twips. Both are read before pic is moved away below.
  op.x2 = w < 0 ? op.x1 + pic->width * 15.0 : toTwipsX(x + w);
  op.y2 = h < 0 ? op.y1 + pic->height * 15.0 : toTwipsY(y + h);
  op.picture = std::move(pic);
  add(std::move(op));
}

namespace {
void estimateText(std::string_view text, const Font& f, double& w, double& h) {
  double em = f.size * 20.0;  // twips per point
  // A rough size for when the view cannot measure: at size 10 an em is 200 twips, so "ab" is 200
  // wide and 250 high. Characters from 0x2E80 up count as a full em.
  w = 0;
  for (char32_t c : toU32(text)) w += c < 0x2E80 ? em * 0.5 : em;
  h = em * 1.25;
}
}  // namespace

double DrawSurface::textWidth(std::string_view text) const {
  double w = 0, h = 0;
  ViewService* v = surfaceView();
  if (!v || !v->measureText(std::string(text), drawFont(), w, h)) estimateText(text, drawFont(), w, h);
  double cw = clientWidthTwips();
  return userScale_ && cw != 0 ? std::fabs(w / cw * scaleW_) : w;
}

double DrawSurface::textHeight(std::string_view text) const {
  double w = 0, h = 0;
  ViewService* v = surfaceView();
  // An empty string is measured as "X", so printing a blank line still moves down.
  if (!v || !v->measureText(std::string(text.empty() ? "X" : text), drawFont(), w, h))
    estimateText(text, drawFont(), w, h);
  double ch = clientHeightTwips();
  return userScale_ && ch != 0 ? std::fabs(h / ch * scaleH_) : h;
}

// ---------------------------------------------------------------- PictureBox

void PictureBox::setPicture(PicturePtr p) {
  picture_ = std::move(p);
  if (picture_ && autoSize_) move(left(), top(), picture_->width * 15.0, picture_->height * 15.0);
  changed();
}

void PictureBox::userMouse(int which, int button, int shift, double x, double y) {
  // Handlers of a picture box get the position in its own scale, converted from twips.
  Control::userMouse(which, button, shift, fromTwipsX(x), fromTwipsY(y));
}

ViewService* PictureBox::surfaceView() const { return program().view(); }

// ---------------------------------------------------------------- ScrollBar

ScrollBar::ScrollBar(Form* f, std::string name, bool vertical, Control* container, int index)
    : Control(f, std::move(name), container, index), vertical_(vertical) {}

// The range may run backwards, so the bounds are sorted first: with min 100 and max 0, 150 becomes
// 100.
int ScrollBar::clamp(int v) const { return std::clamp(v, std::min(min_, max_), std::max(min_, max_)); }

void ScrollBar::setMin(int v) {
  min_ = v;
  changed();
  // Pulls the value into the new range, raising onChange only if it moves: value 3 with a new
  // minimum of 5 becomes 5.
  setValue(value_);
}
void ScrollBar::setMax(int v) {
  max_ = v;
  changed();
  setValue(value_);
}

void ScrollBar::setValue(int v) {
  v = clamp(v);
  if (v == value_) return;
  value_ = v;
  changed();
  raise(onChange);
}

void ScrollBar::userArrow(int direction) {
  if (!canTakeInput()) return;
  // Direction 1 means towards max_. With min 100, max 0 and a small step of 5, 50 goes to 45.
  int sign = max_ >= min_ ? 1 : -1;
  setValue(value_ + sign * direction * small_);
}
void ScrollBar::userTrack(int direction) {
  if (!canTakeInput()) return;
  int sign = max_ >= min_ ? 1 : -1;
  setValue(value_ + sign * direction * large_);
}
void ScrollBar::userDrag(int v) {
  if (!canTakeInput()) return;
  // The first movement of a drag records the starting value. Each change then raises onScroll, and
  // onChange waits for userRelease().
  if (!dragging_) {
    dragging_ = true;
    dragStart_ = value_;
  }
  v = clamp(v);
  if (v == value_) return;
  value_ = v;
  changed();
  raise(onScroll);
}
void ScrollBar::userRelease() {
  // Does not test canTakeInput(), so a drag also ends properly if the bar was disabled during it.
  // Dragging from 5 to 8 and back to 5 raises no onChange.
  if (!dragging_) return;
  dragging_ = false;
  if (value_ != dragStart_) raise(onChange);
}

// ---------------------------------------------------------------- Timer

Timer::~Timer() { stop(); }

void Timer::setInterval(int ms) {
  if (ms < 0) ms = 0;
  interval_ = ms;
  rearm();
}

void Timer::stop() {
  if (id_ != 0) {
    program().clock().stopTimer(id_);
    id_ = 0;
  }
}

void Timer::rearm() {
  // Brings the clock in line with the current state, so it has to be called whenever one of these
  // three conditions changes.
  bool run = form().loaded() && enabled() && interval_ > 0;
  if (!run) {
    stop();
    return;
  }
  // A timer already running at this interval is left alone, since restarting it would put off its
  // next tick.
  if (id_ != 0 && armedInterval_ == interval_) return;
  stop();
  armedInterval_ = interval_;
  // The callback holds this pointer, so the timer must be stopped before the object goes away; the
  // destructor does that.
  id_ = program().clock().startTimer(interval_, [this] {
    // Checked again at each tick because the form may have been unloaded or the program may be
    // ending since the timer was started.
    if (!form().loaded() || program().ending()) return;
    raise(onTimer);
  });
}

// ---------------------------------------------------------------- others

void ProgressBar::setValue(double v) {
  v = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
  if (v == value_) return;
  value_ = v;
  changed();
}

void WebBrowser::navigate(std::string_view url) {
  url_ = std::string(url);
  // Each call adds an entry, even for the address already shown.
  history_.push_back(url_);
  changed();
}

CommonDialog::CommonDialog(Form* f, std::string name, Control* container, int index)
    : Control(f, std::move(name), container, index) {
  setVisible(false);
}

bool CommonDialog::showOpen() {
  FileDialogRequest r{false, dialogTitle, initDir, filter, fileName};
  std::string chosen = program().fileDialog(r);
  // An empty result means no file was chosen; fileName then keeps its earlier value.
  if (chosen.empty()) return false;
  fileName = chosen;
  return true;
}

bool CommonDialog::showSave() {
  FileDialogRequest r{true, dialogTitle, initDir, filter, fileName};
  std::string chosen = program().fileDialog(r);
  if (chosen.empty()) return false;
  fileName = chosen;
  return true;
}

}  // namespace forms
