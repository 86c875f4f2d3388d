#include "desktop/Widgets.h"

#include <QKeyEvent>
#include <QPainter>
#include <algorithm>

#include "desktop/ControlViews.h"

namespace desktop {

// ---------------------------------------------------------------- helpers

int utf16Index(const QString& s, long chars) {
  int i = 0;
  long n = 0;
  while (i < s.size() && n < chars) {
    i += s.at(i).isHighSurrogate() && i + 1 < s.size() ? 2 : 1;
    ++n;
  }
  return i;
}

long charIndex(const QString& s, int utf16) {
  long n = 0;
  for (int i = 0; i < s.size() && i < utf16; ++i)
    if (!s.at(i).isLowSurrogate()) ++n;
  return n;
}

int keyCodeOf(int k) {
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return k;  // 65..90
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return k;  // 48..57
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return 112 + (k - Qt::Key_F1);
  switch (k) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return k < 128 ? k : 0;
  }
}

std::string typedCharacters(const QKeyEvent* e) {
  const Qt::KeyboardModifiers m = e->modifiers();
  if (m & Qt::AltModifier) return {};
  const int key = e->key();
  switch (key) {
    case Qt::Key_Tab: case Qt::Key_Backtab: case Qt::Key_Delete: return {};
    case Qt::Key_Return: case Qt::Key_Enter: return "\r";
    case Qt::Key_Backspace: return "\b";
    case Qt::Key_Escape: return "\x1b";
    default: break;
  }
  if (m & Qt::ControlModifier) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return std::string(1, static_cast<char>(key - Qt::Key_A + 1));
    return {};
  }
  QString t = e->text();
  t.remove(QChar(0x7F));
  return t.toStdString();
}

int shiftStateOf(Qt::KeyboardModifiers m) {
  return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}
int buttonOf(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton:
      return forms::kLeftButton;
    case Qt::RightButton:
      return forms::kRightButton;
    case Qt::MiddleButton:
      return forms::kMiddleButton;
    default: return 0;
  }
}
int buttonsOf(Qt::MouseButtons b) {
  return (b & Qt::LeftButton ? forms::kLeftButton : 0) | (b & Qt::RightButton ? forms::kRightButton : 0) |
         (b & Qt::MiddleButton ? forms::kMiddleButton : 0);
}

QString qs(const std::string& s) { return QString::fromStdString(s); }

bool pressesByKey(const QKeyEvent* e) {
  const int k = e->key();
  return (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Space) && !e->isAutoRepeat() &&
         !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier));
}

Qt::Alignment textAlignment(int a) {
  switch (a) {
    case forms::AlignRight: return Qt::AlignRight;
    case forms::AlignCenter: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
  }
}

// The rectangle of a control in pixels of its container.
QRect controlRect(const Control& c) {
  if (c.kind() == Kind::Line) {
    auto& l = static_cast<const forms::LineControl&>(c);
    int pad = std::max(1, l.borderWidth);
    int x1 = px(std::min(l.x1, l.x2)), y1 = px(std::min(l.y1, l.y2));
    int x2 = px(std::max(l.x1, l.x2)), y2 = px(std::max(l.y1, l.y2));
    return QRect(x1 - pad, y1 - pad, x2 - x1 + 2 * pad + 1, y2 - y1 + 2 * pad + 1);
  }
  int x = px(c.left()), y = px(c.top());
  return QRect(x, y, px(c.left() + c.width()) - x, px(c.top() + c.height()) - y);
}

// ---------------------------------------------------------------- ControlView

ControlView::ControlView(DesktopView& view, Control& c, Layer layer) : view_(view), control_(&c), layer_(layer) {}

void ControlView::sync() {
  Control* c = control_;
  if (!c) return;
  QWidget* w = widget();
  QWidget* parent = view_.containerWidget(*c);
  if (parent && w->parentWidget() != parent) {
    w->setParent(parent);
    view_.markRestack(parent);
    geometry_ = QRect();
  }
  const QRect g = controlRect(*c);
  if (g != geometry_) {
    w->setGeometry(g);
    geometry_ = g;
  }
  if (w->isHidden() == c->visible()) w->setVisible(c->visible());
  if (w->testAttribute(Qt::WA_ForceDisabled) == c->enabled()) w->setEnabled(c->enabled());
  QString tip = qs(c->toolTipText());
  if (w->toolTip() != tip) w->setToolTip(tip);
  bool mono = monospaced();
  const forms::Font& f = c->font();
  if (!fontSet_ || mono != fontMono_ || f.name != font_.name || f.size != font_.size || f.bold != font_.bold ||
      f.italic != font_.italic || f.underline != font_.underline || f.strikethrough != font_.strikethrough) {
    w->setFont(qtFont(f, mono ? FontRole::Monospaced : FontRole::Proportional));
    font_ = f;
    fontMono_ = mono;
    fontSet_ = true;
  }
  if (c->foreColor() != fore_ || c->backColor() != back_) {
    fore_ = c->foreColor();
    back_ = c->backColor();
    applyColors(qtColor(fore_), qtColor(back_));
  }
  if (c->zOrder() != z_) {
    z_ = c->zOrder();
    if (parent) view_.markRestack(parent);
  }
  if (c->onMouseMove && !w->hasMouseTracking()) w->setMouseTracking(true);
  syncKind();
  w->update();
}

// A disabled control shows its caption in the system's grey text colour,
// whatever its own text colour.
void greyWhenDisabled(QPalette& p) {
  const QColor grey = qtColor(forms::systemColor(forms::GrayText));
  for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, r, grey);
}

void ControlView::applyColors(const QColor& fore, const QColor& back) {
  QWidget* w = widget();
  QPalette p = w->palette();
  p.setColor(QPalette::Window, back);
  p.setColor(QPalette::WindowText, fore);
  p.setColor(QPalette::Base, back);
  p.setColor(QPalette::Text, fore);
  p.setColor(QPalette::ButtonText, fore);
  greyWhenDisabled(p);
  w->setPalette(p);
}

void ControlView::mouse(int which, QMouseEvent* e) {
  Control* c = control_;
  if (!c) return;
  int button = which == 1 ? buttonsOf(e->buttons()) : buttonOf(e->button());
  int shift = shiftStateOf(e->modifiers());
  double x = e->position().x() * 15.0, y = e->position().y() * 15.0;
  view_.deliver([c, which, button, shift, x, y] { c->userMouse(which, button, shift, x, y); });
}

void ControlView::keyDown(QKeyEvent* e) {
  Control* c = control_;
  if (!c || !c->onKeyDown) return;
  int code = keyCodeOf(e->key()), shift = shiftStateOf(e->modifiers());
  view_.deliver([c, code, shift] { c->userKeyDown(code, shift); });
}

void ControlView::keyUp(QKeyEvent* e) {
  Control* c = control_;
  if (!c || !c->onKeyUp) return;
  int code = keyCodeOf(e->key()), shift = shiftStateOf(e->modifiers());
  view_.deliver([c, code, shift] { c->userKeyUp(code, shift); });
}

std::u32string ControlView::keyPress(QKeyEvent* e) {
  std::u32string passed;
  for (char32_t ch : forms::toU32(typedCharacters(e))) {
    Control* c = control_;
    if (!c) break;
    int code = 0;
    view_.deliver([c, ch, &code] { code = c->userKeyPress(static_cast<int>(ch)); });
    if (code != 0) passed.push_back(static_cast<char32_t>(code));
  }
  return passed;
}

void ControlView::focusIn() {
  Control* c = control_;
  if (!c || !view_.program() || view_.capturing()) return;
  if (view_.program()->focusedControl() == c) return;
  view_.deliver([c] { c->program().setFocus(*c); });
}

bool ControlView::pressDefaultButton(bool cancel) {
  Control* c = control_;
  if (!c) return false;
  for (Control* k : c->form().controls()) {
    if (k->kind() != Kind::CommandButton) continue;
    auto* b = static_cast<forms::CommandButton*>(k);
    if ((cancel ? b->isCancel() : b->isDefault()) && b->shownOnScreen() && b->effectivelyEnabled()) {
      view_.deliver([b] { b->userClick(); });
      return true;
    }
  }
  return false;
}

void ControlView::deliverClick() {
  if (Control* c = control_) view_.deliver([c] { c->userClick(); });
}
void ControlView::deliverDblClick() {
  if (Control* c = control_) view_.deliver([c] { c->userDblClick(); });
}

void drawBorder(QPainter& p, const QRect& r) {
  p.setPen(QColor(160, 160, 160));
  p.setBrush(Qt::NoBrush);
  p.drawRect(r.adjusted(0, 0, -1, -1));
}

ControlView* makeView(DesktopView& v, Control& c) {
  switch (c.kind()) {
    case Kind::TextBox: {
      auto& t = static_cast<forms::TextBox&>(c);
      if (t.multiLine()) return makeMemoView(v, t);
      return makeTextView(v, t);
    }
    case Kind::Label:
      return makeLabelView(v, static_cast<forms::Label&>(c));
    case Kind::CommandButton:
      return makeButtonView(v, static_cast<forms::CommandButton&>(c));
    case Kind::CheckBox:
      return makeCheckView(v, static_cast<forms::CheckBox&>(c));
    case Kind::OptionButton:
      return makeOptionView(v, static_cast<forms::OptionButton&>(c));
    case Kind::ComboBox:
      return makeComboView(v, static_cast<forms::ComboBox&>(c));
    case Kind::ListBox:
      return makeListView(v, static_cast<forms::ListBox&>(c));
    case Kind::Frame:
      return makeFrameView(v, static_cast<forms::Frame&>(c));
    case Kind::Image:
      return makeImageView(v, static_cast<forms::Image&>(c));
    case Kind::PictureBox:
      return makePictureView(v, static_cast<forms::PictureBox&>(c));
    case Kind::VScrollBar:
      return makeScrollView(v, static_cast<ScrollBarControl&>(c), true);
    case Kind::HScrollBar:
      return makeScrollView(v, static_cast<ScrollBarControl&>(c), false);
    case Kind::ProgressBar:
      return makeProgressView(v, static_cast<forms::ProgressBar&>(c));
    case Kind::WebBrowser:
      return makeWebView(v, static_cast<forms::WebBrowser&>(c));
    case Kind::Line:
      return makeLineView(v, static_cast<forms::LineControl&>(c));
    case Kind::Shape:
      return makeShapeView(v, static_cast<forms::Shape&>(c));
    case Kind::Custom:
      return makeCustomView(v, c);
    case Kind::Timer:
    case Kind::CommonDialog: return nullptr;
  }
  return nullptr;
}

ControlView* viewOfWidget(QWidget* w) { return dynamic_cast<ControlView*>(w); }

}  // namespace desktop
