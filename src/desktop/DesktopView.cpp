#include "desktop/DesktopView.h"

#include <QApplication>
#include <QBitmap>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <climits>

#include "desktop/TextLayout.h"
#include "desktop/Widgets.h"

namespace desktop {

using forms::Control;
using forms::Form;

// ---------------------------------------------------------------- FormWindow

// The picture of an area of a window at one pixel a logical pixel (15
// twips), whatever the screen's scale.
QImage renderLogical(QWidget* w, const QRect& area) {
  QImage img(area.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32);
  img.fill(QColor(255, 255, 255));
  w->render(&img, QPoint(0, 0), QRegion(area), QWidget::DrawWindowBackground | QWidget::DrawChildren);
  return img;
}

FormWindow::FormWindow(DesktopView& v, Form& f) : QWidget(nullptr), view_(v), form_(&f) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
}

void FormWindow::sync() {
  Form* f = form_;
  if (!f) return;
  syncing_ = true;
  QString cap = QString::fromStdString(f->caption());
  if (windowTitle() != cap) setWindowTitle(cap);

  const int b = f->borderStyle();
  const bool tool = b == forms::FixedToolWindow || b == forms::SizableToolWindow;
  // Tool windows, and windows kept out of the task bar, are tool windows to
  // the window system: it gives them no task-bar entry.
  Qt::WindowFlags fl = tool || !f->showInTaskbar() ? Qt::Tool : Qt::Window;
  if (b == forms::BorderNone) {
    fl |= Qt::FramelessWindowHint;
  } else {
    fl |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (f->controlBox()) {
      fl |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
      if (f->minButton() && !tool && b != forms::FixedDialog) fl |= Qt::WindowMinimizeButtonHint;
      if (f->maxButton() && (b == forms::Sizable)) fl |= Qt::WindowMaximizeButtonHint;
    }
  }
  if (!flagsSet_ || fl != flags_) {
    bool vis = isVisible();
    setWindowFlags(fl);
    flags_ = fl;
    flagsSet_ = true;
    if (vis) show();
  }

  QSize client(std::max(1, px(f->scaleWidthClient())), std::max(1, px(f->scaleHeightClient())));
  bool sizable = b == forms::Sizable || b == forms::SizableToolWindow;
  if (border_ != b) {
    border_ = b;
    if (sizable) {
      setMinimumSize(0, 0);
      setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
  }
  if (!sizable) {
    if (minimumSize() != client || maximumSize() != client) setFixedSize(client);
    // Asked again where the window system left the window another size.
    if (size() != client && f->windowState() == forms::kWindowNormal) resize(client);
  } else if (f->windowState() == forms::kWindowNormal && size() != client) {
    resize(client);
  }
  // Windows placed by the window system keep its place until code moves them.
  if (f->startUpPosition() != forms::StartWindowsDefault || f->left() != 0 || f->top() != 0) {
    QPoint p(px(f->left()), px(f->top()));
    if (pos() != p) move(p);
  }
  if (f->icon() != icon_) {
    icon_ = f->icon();
    setWindowIcon(icon_ ? QIcon(QPixmap::fromImage(view_.imageOf(icon_))) : QIcon());
  }
  if (isEnabled() != f->enabled()) setEnabled(f->enabled());
  setCursor(f->mousePointer() == 11 ? Qt::WaitCursor : Qt::ArrowCursor);
  if (isVisible()) {
    bool min = isMinimized(), max = isMaximized();
    switch (f->windowState()) {
      case forms::kWindowMinimized:
        if (!min) showMinimized();
        break;
      case forms::kWindowMaximized:
        if (!max) showMaximized();
        break;
      default: if (min || max) showNormal(); break;
    }
  }
  syncing_ = false;
  update();
}

// A window with a colour key: pixels of that colour are neither drawn nor
// take clicks (the mask is made from what the window shows).
void FormWindow::updateMask() {
  Form* f = form_;
  if (!f || !f->transparentColor()) {
    if (!mask().isEmpty()) clearMask();
    return;
  }
  clearMask();
  QImage img = renderLogical(this, rect());
  QImage m = img.createMaskFromColor(qtColor(*f->transparentColor()).rgb(), Qt::MaskInColor);
  // In the bitmap the key colour comes out as the unset, see-through part.
  setMask(QBitmap::fromImage(m));
}

void FormWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  Form* f = form_;
  if (!f) {
    p.fillRect(rect(), palette().color(QPalette::Window));
    return;
  }
  p.fillRect(rect(), qtColor(f->backColor()));
  if (f->picture()) p.drawImage(QPoint(0, 0), view_.imageOf(f->picture()));
  paintDisplayList(p, f->displayList());
}

static void formMouse(DesktopView& v, Form* f, int which, QMouseEvent* e) {
  if (!f) return;
  int button = which == 1 ? buttonsOf(e->buttons()) : buttonOf(e->button());
  int shift = shiftStateOf(e->modifiers());
  double x = e->position().x() * 15.0, y = e->position().y() * 15.0;
  v.deliver([f, which, button, shift, x, y] { f->userMouse(which, button, shift, x, y); });
}

void FormWindow::mousePressEvent(QMouseEvent* e) { formMouse(view_, form_, 0, e); }
void FormWindow::mouseMoveEvent(QMouseEvent* e) { formMouse(view_, form_, 1, e); }
void FormWindow::mouseReleaseEvent(QMouseEvent* e) {
  formMouse(view_, form_, 2, e);
  Form* f = form_;
  if (f && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
    view_.deliver([f] { f->userClick(); });
}
void FormWindow::mouseDoubleClickEvent(QMouseEvent* e) { formMouse(view_, form_, 0, e); }

// The close box asks the window: its query-unload and unload handlers
// decide; a cancel keeps it open.
void FormWindow::closeEvent(QCloseEvent* e) {
  e->ignore();
  if (Form* f = form_) view_.deliver([f] { f->requestClose(); });
}

void FormWindow::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  Form* f = form_;
  if (!f || syncing_) return;
  if (e->type() == QEvent::ActivationChange) {
    // The application's active window itself: styles that share activation
    // report a tool window without a parent as active at all times.
    if (QApplication::activeWindow() == this && view_.program() && view_.program()->activeForm() != f)
      view_.deliver([f] { f->program().activate(*f); });
  } else if (e->type() == QEvent::WindowStateChange) {
    int s = isMinimized() ? forms::kWindowMinimized : isMaximized() ? forms::kWindowMaximized : forms::kWindowNormal;
    if (s != f->windowState()) view_.deliver([f, s] { f->setWindowState(s); });
  }
}

// The user resizes a window with a sizable border: its code hears the new
// size. A window with a fixed border keeps the size its code gave it,
// whatever size the window system reports: one that answers a new fixed
// size with the old one (a window manager still holding the window to the
// size it was shown at) is asked once more for the window's own.
void FormWindow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  Form* f = form_;
  if (!f || syncing_ || !isVisible() || isMinimized()) return;
  const QSize s = size(), client(px(f->scaleWidthClient()), px(f->scaleHeightClient()));
  if (s == client) return;
  const int b = f->borderStyle();
  if (b != forms::Sizable && b != forms::SizableToolWindow) {
    if (askedAgain_ != client) {
      askedAgain_ = client;
      view_.markFormDirty(*f);
    }
    return;
  }
  double w = s.width() * 15.0, h = s.height() * 15.0;
  view_.deliver([f, w, h] { f->setClientSize(w, h); });
}

// Tab and Shift+Tab, from whichever control of the window has the focus.
bool FormWindow::focusNextPrevChild(bool next) {
  if (Form* f = form_) return view_.moveFocus(*f, next);
  return QWidget::focusNextPrevChild(next);
}

void FormWindow::moveEvent(QMoveEvent* e) {
  QWidget::moveEvent(e);
  Form* f = form_;
  if (!f || syncing_ || !isVisible() || !e->spontaneous()) return;
  QPoint p = pos();
  if (p.x() != px(f->left()) || p.y() != px(f->top())) f->move(p.x() * 15.0, p.y() * 15.0);
}

// ---------------------------------------------------------------- DesktopView

DesktopView::DesktopView() {
  elapsed_.start();
  flushTimer_.setSingleShot(true);
  flushTimer_.setInterval(0);
  QObject::connect(&flushTimer_, &QTimer::timeout, this, [this] {
    flushScheduled_ = false;
    flush();
  });
  if (qApp) {
    qApp->installEventFilter(this);
    QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { showFocusMark(now); });
  }
}

DesktopView::~DesktopView() {
  if (qApp) qApp->removeEventFilter(this);
  for (auto& [id, t] : timers_) delete t;
  timers_.clear();
  for (auto& [c, v] : views_)
    if (v) v->detach();
  std::vector<FormWindow*> windows;
  for (auto& [f, w] : windows_) {
    w->detach();
    windows.push_back(w);
  }
  views_.clear();
  windows_.clear();
  for (FormWindow* w : windows) delete w;
  program_ = nullptr;
}

void DesktopView::setProgram(forms::Program* p) { program_ = p; }

QWidget* DesktopView::windowOf(const Form& f) const {
  auto it = windows_.find(&f);
  return it == windows_.end() ? nullptr : it->second;
}

QWidget* DesktopView::widgetOf(const Control& c) const {
  auto it = views_.find(&c);
  return it == views_.end() || !it->second ? nullptr : it->second->widget();
}

FormWindow* DesktopView::ensureWindow(Form& f) {
  if (auto it = windows_.find(&f); it != windows_.end()) return it->second;
  auto* w = new FormWindow(*this, f);
  windows_[&f] = w;
  w->sync();
  for (Control* c : f.controls()) ensureView(*c);
  known_[&f] = f.controls().size();
  relayoutLabels(f);
  restack(w);
  updateHitAreas(f);
  return w;
}

QWidget* DesktopView::containerWidget(const Control& c) {
  if (Control* k = c.container()) {
    if (ControlView* v = ensureView(*k)) return v->widget();
  }
  auto it = windows_.find(&c.form());
  return it == windows_.end() ? nullptr : it->second;
}

ControlView* DesktopView::ensureView(Control& c) {
  if (auto it = views_.find(&c); it != views_.end()) return it->second;
  if (!c.form().loaded() || windows_.find(&c.form()) == windows_.end()) return nullptr;
  return createView(c);
}

ControlView* DesktopView::createView(Control& c) {
  ControlView* v = makeView(*this, c);
  views_[&c] = v;
  if (v) {
    v->sync();
    if (QWidget* p = v->widget()->parentWidget()) markRestack(p);
  }
  return v;
}

void DesktopView::detachView(const Control* c) {
  dirty_.erase(const_cast<Control*>(c));
  auto it = views_.find(c);
  if (it == views_.end()) return;
  ControlView* v = it->second;
  views_.erase(it);
  if (!v) return;
  v->detach();
  QWidget* w = v->widget();
  // Controls that lay in it stay with the window.
  QWidget* top = w->window();
  for (QObject* o : w->children()) {
    auto* cw = qobject_cast<QWidget*>(o);
    if (ControlView* child = cw ? viewOfWidget(cw) : nullptr; child && child->control()) {
      cw->setParent(top);
      markDirty(*child->control());
    }
  }
  restack_.erase(w);
  w->hide();
  w->deleteLater();
}

void DesktopView::detachWindow(const Form* f) {
  auto it = windows_.find(f);
  if (auto m = modalLoops_.find(f); m != modalLoops_.end()) m->second->quit();
  dirtyForms_.erase(const_cast<Form*>(f));
  for (auto d = dirty_.begin(); d != dirty_.end();) {
    if (&(*d)->form() == f) d = dirty_.erase(d);
    else ++d;
  }
  if (it == windows_.end()) return;
  FormWindow* w = it->second;
  windows_.erase(it);
  for (auto v = views_.begin(); v != views_.end();) {
    if (&v->first->form() == f) {
      if (v->second) {
        v->second->detach();
        restack_.erase(v->second->widget());
      }
      v = views_.erase(v);
    } else {
      ++v;
    }
  }
  restack_.erase(w);
  known_.erase(f);
  w->detach();
  w->hide();
  w->deleteLater();
}

void DesktopView::markDirty(Control& c) {
  if (!c.form().loaded() || windows_.find(&c.form()) == windows_.end()) return;
  dirty_.insert(&c);
  scheduleFlush();
}

void DesktopView::markFormDirty(Form& f) {
  if (windows_.find(&f) == windows_.end()) return;
  dirtyForms_.insert(&f);
  scheduleFlush();
}

void DesktopView::scheduleFlush() {
  if (flushScheduled_) return;
  flushScheduled_ = true;
  flushTimer_.start();
}

void DesktopView::restack(QWidget* parent) {
  std::vector<ControlView*> kids;
  for (QObject* o : parent->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (ControlView* v = w ? viewOfWidget(w) : nullptr; v && v->control()) kids.push_back(v);
  }
  std::stable_sort(kids.begin(), kids.end(), [](ControlView* a, ControlView* b) {
    if (a->layer() != b->layer()) return a->layer() < b->layer();
    return a->zOrder() < b->zOrder();
  });
  for (ControlView* v : kids) v->widget()->raise();
}

void DesktopView::flush() {
  if (flushing_ || !program_) return;
  flushing_ = true;
  std::unordered_set<Form*> touched;
  for (int round = 0; round < 4 && (!dirtyForms_.empty() || !dirty_.empty()); ++round) {
    auto forms = std::move(dirtyForms_);
    dirtyForms_.clear();
    for (Form* f : forms) {
      if (auto it = windows_.find(f); it != windows_.end()) {
        it->second->sync();
        touched.insert(f);
      }
    }
    while (!dirty_.empty()) {
      Control* c = *dirty_.begin();
      dirty_.erase(dirty_.begin());
      auto it = views_.find(c);
      if (it == views_.end()) {
        ensureView(*c);
      } else if (it->second) {
        it->second->sync();
      }
      touched.insert(&c->form());
    }
    // Controls loaded at run time (control arrays) that nothing changed yet.
    for (auto& [f, w] : windows_) {
      std::size_t& known = known_[f];
      if (known == f->controls().size()) continue;
      for (Control* c : f->controls()) ensureView(*c);
      known = f->controls().size();
    }
    auto stacks = std::move(restack_);
    restack_.clear();
    for (QWidget* p : stacks) restack(p);
  }
  for (Form* f : touched)
    if (windows_.find(f) != windows_.end()) {
      relayoutLabels(*f);
      updateHitAreas(*f);
    }
  for (Form* f : touched)
    if (f->transparentColor())
      if (auto it = windows_.find(f); it != windows_.end()) it->second->updateMask();
  flushing_ = false;
  if (!dirty_.empty() || !dirtyForms_.empty()) scheduleFlush();
}

// Captions that take the room around their labels follow their neighbours.
void DesktopView::relayoutLabels(Form& f) {
  for (Control* c : f.controls())
    if (c->kind() == forms::Kind::Label)
      if (auto it = views_.find(c); it != views_.end() && it->second) it->second->relayout();
}

// Where a control's rectangle lies over part of another control and shows
// nothing of its own there (the blank end of a check box or option button
// over the check box beside it), the control beneath shows there and takes
// the clicks: the upper widget is masked to the rest. The mark of a check
// box or option button beneath shows whole: the caption of the upper one
// ends before it (condensed into the room left where it ran on), and gives
// way to it should it still reach it (the upper one's own mark keeps its
// place). A control that lies on another as a whole (a box on a picture)
// covers it as before.
void DesktopView::updateHitAreas(Form& f) {
  std::vector<QWidget*> parents;
  if (QWidget* w = windowOf(f)) parents.push_back(w);
  for (Control* c : f.controls())
    if (c->isContainer())
      if (QWidget* w = widgetOf(*c)) parents.push_back(w);
  for (QWidget* parent : parents) {
    std::vector<std::pair<QWidget*, ControlView*>> stack;  // bottom to top
    for (QObject* o : parent->children()) {
      auto* w = qobject_cast<QWidget*>(o);
      if (ControlView* v = w ? viewOfWidget(w) : nullptr; v && v->control() && !w->isHidden()) stack.emplace_back(w, v);
    }
    for (std::size_t i = 0; i < stack.size(); ++i) {
      auto [w, v] = stack[i];
      const QRect own = w->geometry();
      const QRect ownMark = v->markArea().translated(own.topLeft());
      auto overlapped = [&](std::size_t j) {
        const QRect below = stack[j].first->geometry();
        return below.intersects(own) && !below.contains(own);
      };
      // The caption's room: up to the first mark beneath it, right of its own.
      int captionEnd = INT_MAX;
      if (!ownMark.isEmpty())
        for (std::size_t j = 0; j < i; ++j)
          if (const QRect mark = stack[j].second->markArea().translated(stack[j].first->geometry().topLeft());
              overlapped(j) && mark.intersects(own) && mark.left() > ownMark.right())
            captionEnd = std::min(captionEnd, mark.left() - own.left());
      v->limitCaption(captionEnd);
      const QRect drawn = v->drawnArea().translated(own.topLeft());
      QRegion blank, marks;
      for (std::size_t j = 0; j < i; ++j) {
        if (!overlapped(j)) continue;
        const QRect below = stack[j].first->geometry();
        if (drawn != own) blank += below & own;
        marks += stack[j].second->markArea().translated(below.topLeft()) & own;
      }
      const QRegion giveWay = (blank - drawn) + (marks - ownMark);
      if (giveWay.isEmpty()) {
        if (!w->mask().isEmpty()) w->clearMask();
        continue;
      }
      const QRegion mask = QRegion(w->rect()) - giveWay.translated(-own.topLeft());
      if (w->mask() != mask) w->setMask(mask);
    }
  }
}

void DesktopView::afterInput() {
  if (!program_) return;
  if (program_->handlerDepth() == 0) {
    program_->collect();
    // A program whose windows are all unloaded ends.
    if (!program_->ending() && program_->loadedForms().empty()) program_->endProcess();
  }
  flush();
}

void DesktopView::deliver(const std::function<void()>& action) {
  if (!program_ || program_->ending()) return;
  try {
    action();
  } catch (const std::exception& e) {
    // No exception may cross Qt's event loop: the handler's error is shown
    // and the program goes on.
    program_->msgBox(std::string("程序错误：") + e.what(), forms::kCriticalIcon);
  }
  afterInput();
}

bool DesktopView::deliverWheel(Form& f, int delta, bool horizontal, int keys, QPoint global) {
  if (!program_ || !f.loaded() || !f.windowProc()) return false;
  std::intptr_t l = static_cast<std::intptr_t>((static_cast<std::uint32_t>(global.x()) & 0xFFFFu) |
                                               ((static_cast<std::uint32_t>(global.y()) & 0xFFFFu) << 16));
  Form* fp = &f;
  deliver([fp, delta, horizontal, keys, l] {
    fp->sendMessage(horizontal ? forms::WM_MOUSEHWHEEL : forms::WM_MOUSEWHEEL, forms::wheelWParam(delta, keys), l);
  });
  return true;
}

bool DesktopView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Wheel || !watched->isWidgetType()) return false;
  auto* w = static_cast<QWidget*>(watched);
  auto* fw = dynamic_cast<FormWindow*>(w->window());
  if (!fw || !fw->form()) return false;
  // Only windows of this view.
  auto it = windows_.find(fw->form());
  if (it == windows_.end() || it->second != fw) return false;
  if (!fw->form()->windowProc()) return false;
  auto* we = static_cast<QWheelEvent*>(event);
  QPoint d = we->angleDelta();
  bool horizontal = d.y() == 0 && d.x() != 0;
  int delta = horizontal ? d.x() : d.y();
  if (delta == 0) return true;
  int keys = (we->buttons() & Qt::LeftButton ? 0x1 : 0) | (we->buttons() & Qt::RightButton ? 0x2 : 0) |
             (we->modifiers() & Qt::ShiftModifier ? 0x4 : 0) | (we->modifiers() & Qt::ControlModifier ? 0x8 : 0) |
             (we->buttons() & Qt::MiddleButton ? 0x10 : 0);
  deliverWheel(*fw->form(), delta, horizontal, keys, we->globalPosition().toPoint());
  we->accept();
  return true;
}

// ---- ViewService

namespace {
void raiseWindow(QWidget* w) {
  // The offscreen platform has no stacking of windows.
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) return;
  w->raise();
  w->activateWindow();
}
}  // namespace

void DesktopView::formShown(Form& f) {
  if (!f.loaded()) return;
  FormWindow* w = ensureWindow(f);
  flush();
  w->sync();
  if (w->isHidden()) {
    switch (f.windowState()) {
      case forms::kWindowMinimized:
        w->showMinimized();
        break;
      case forms::kWindowMaximized:
        w->showMaximized();
        break;
      default: w->show(); break;
    }
  }
  raiseWindow(w);
  if (f.transparentColor()) w->updateMask();
  // The control the window's code gave the focus before it was shown.
  if (Control* c = program_ ? program_->focusedControl() : nullptr; c && &c->form() == &f)
    if (QWidget* cw = widgetOf(*c); cw && cw->isVisible() && !cw->hasFocus()) cw->setFocus(Qt::OtherFocusReason);
  focusFirst(f);
}

void DesktopView::formHidden(Form& f) {
  if (auto m = modalLoops_.find(&f); m != modalLoops_.end()) m->second->quit();
  if (auto it = windows_.find(&f); it != windows_.end()) it->second->hide();
}

void DesktopView::formUnloaded(Form& f) { detachWindow(&f); }

void DesktopView::formChanged(Form& f) { markFormDirty(f); }

void DesktopView::controlChanged(Control& c) { markDirty(c); }

void DesktopView::controlRemoved(Control& c) { detachView(&c); }

void DesktopView::focusChanged(Control& c) {
  flush();
  if (QWidget* w = widgetOf(c)) {
    if (w->isVisible() && !w->hasFocus()) w->setFocus(Qt::OtherFocusReason);
  }
}

void DesktopView::runModal(Form& f) {
  if (!f.loaded() || !f.visible()) return;
  FormWindow* w = ensureWindow(f);
  flush();
  w->hide();
  w->setWindowModality(Qt::ApplicationModal);
  w->show();
  raiseWindow(w);
  QEventLoop loop;
  modalLoops_[&f] = &loop;
  if (f.loaded() && f.visible()) loop.exec();
  modalLoops_.erase(&f);
  if (auto it = windows_.find(&f); it != windows_.end()) {
    bool vis = it->second->isVisible();
    it->second->hide();
    it->second->setWindowModality(Qt::NonModal);
    if (vis && f.loaded() && f.visible()) it->second->show();
  }
}

void DesktopView::processEvents() {
  flush();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  flush();
}

// A window's picture shows what it holds, not the state of editing: the
// control with the focus gives it up while the picture is taken (so no
// caret, focus frame or selected text is drawn) and takes it back after.
forms::PicturePtr DesktopView::capture(Form& f, const Control* area) {
  if (!f.loaded()) return nullptr;
  FormWindow* w = ensureWindow(f);
  flush();
  QRect r = w->rect();
  if (area) {
    QWidget* aw = widgetOf(*area);
    if (!aw) return nullptr;
    r = QRect(aw->mapTo(w, QPoint(0, 0)), aw->size());
  }
  capturing_ = true;
  QPointer<QWidget> focused = w->focusWidget();
  if (focused) focused->clearFocus();
  // Boxes keep no selection on the picture either.
  std::vector<std::pair<QLineEdit*, std::pair<int, int>>> selections;
  for (QLineEdit* e : w->findChildren<QLineEdit*>())
    if (e->hasSelectedText()) {
      selections.push_back({e, {e->selectionStart(), e->selectionLength()}});
      e->deselect();
    }
  std::vector<std::pair<QPlainTextEdit*, QTextCursor>> memos;
  for (QPlainTextEdit* e : w->findChildren<QPlainTextEdit*>()) {
    memos.push_back({e, e->textCursor()});
    QTextCursor c = e->textCursor();
    c.clearSelection();
    e->setTextCursor(c);
  }
  forms::PicturePtr picture = toPicture(renderLogical(w, r), f.name());
  for (auto& [e, sel] : memos) e->setTextCursor(sel);
  for (auto& [e, sel] : selections) e->setSelection(sel.first, sel.second);
  if (focused && focused->isVisible()) focused->setFocus(Qt::OtherFocusReason);
  capturing_ = false;
  return picture;
}

// Only an X11 session lets a program read the screen directly; Wayland and
// the offscreen platform do not.
bool DesktopView::canCaptureScreen() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

forms::PicturePtr DesktopView::captureScreen() {
  if (!canCaptureScreen()) return nullptr;
  QScreen* s = QGuiApplication::primaryScreen();
  if (!s) return nullptr;
  const QPixmap shot = s->grabWindow(0);
  if (shot.isNull()) return nullptr;
  return toPicture(shot.toImage(), "screen");
}

bool DesktopView::measureText(const std::string& text, const forms::Font& font, double& widthTwips,
                              double& heightTwips) {
  if (!qApp) return false;
  // A line is one em high (the text layout of the windows).
  const QFont f = qtFont(font);
  QFontMetricsF fm(f);
  widthTwips = fm.horizontalAdvance(QString::fromStdString(text)) * 15.0;
  heightTwips = emBox(f).size * 15.0;
  return true;
}

double DesktopView::screenWidth() {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().width() * 15.0 : 1920 * 15.0;
}
double DesktopView::screenHeight() {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().height() * 15.0 : 1080 * 15.0;
}

const QImage& DesktopView::imageOf(const forms::PicturePtr& p) {
  static const QImage none;
  if (!p) return none;
  auto it = images_.find(p.get());
  if (it != images_.end() && !it->second.source.expired() && it->second.source.lock() == p) return it->second.image;
  if (images_.size() > 256) {
    for (auto i = images_.begin(); i != images_.end();) i = i->second.source.expired() ? images_.erase(i) : std::next(i);
  }
  ImageEntry& e = images_[p.get()];
  e.source = p;
  e.image = qtImage(*p);
  return e.image;
}

// ---- ClockService

forms::ClockService::TimerId DesktopView::startTimer(int intervalMs, std::function<void()> tick) {
  TimerId id = nextTimer_++;
  auto* t = new QTimer(this);
  t->setInterval(std::max(1, intervalMs));
  if (intervalMs < 100) t->setTimerType(Qt::PreciseTimer);
  QObject::connect(t, &QTimer::timeout, this, [this, id, tick = std::move(tick)] {
    if (timers_.find(id) == timers_.end()) return;
    std::function<void()> run = tick;  // the tick may stop its own timer
    if (!program_) {
      run();
      return;
    }
    deliver(run);
  });
  timers_[id] = t;
  t->start();
  return id;
}

void DesktopView::stopTimer(TimerId id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  it->second->stop();
  it->second->deleteLater();
  timers_.erase(it);
}

std::chrono::system_clock::time_point DesktopView::now() { return std::chrono::system_clock::now(); }

std::int64_t DesktopView::tickCount() { return elapsed_.elapsed(); }

}  // namespace desktop
