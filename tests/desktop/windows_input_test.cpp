// The windows under the mouse and the keyboard, as the desktop shows them
// (offscreen): where controls overlap, the click goes to the one drawn at
// that point.

#include <gtest/gtest.h>
#include <QApplication>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "docgen/Form38.h"
#include "docgen/scrivex_fixture.h"
#include "window_states.h"

namespace {

using namespace aridex;
using desktoptest::Desk;
using desktoptest::everyWindow;

std::string nameOf(const forms::Control& c) {
  return c.name() + (c.index() >= 0 ? "(" + std::to_string(c.index()) + ")" : "");
}

// Whether a control takes clicks: an input control, or one with a click or
// mouse handler.
bool clickable(const forms::Control& c) {
  switch (c.kind()) {
    case forms::Kind::TextBox:
    case forms::Kind::ComboBox:
    case forms::Kind::ListBox:
    case forms::Kind::CommandButton:
    case forms::Kind::CheckBox:
    case forms::Kind::OptionButton:
      return true;
    default:
      return c.onClick || c.onMouseDown || c.onDblClick;
  }
}

// Where a user aims at a control's widget, in its own pixels: a check box's
// or option button's mark (the whole of it), the middle of anything else.
QRect aim(const forms::Control& c, QWidget* w) {
  const bool check = c.kind() == forms::Kind::CheckBox;
  if (check || c.kind() == forms::Kind::OptionButton) {
    QStyleOptionButton o;
    o.initFrom(w);
    return w->style()->subElementRect(check ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &o, w);
  }
  const QRect own(0, 0, desktop::px(c.width()), desktop::px(c.height()));
  return QRect(own.intersected(w->rect()).center(), QSize(1, 1));
}

// The part of a widget that shows in its window, in its own pixels.
QRect shownPart(QWidget* w) {
  QRect r = w->rect();
  QPoint offset(0, 0);
  for (QWidget* k = w; !k->isWindow(); k = k->parentWidget()) {
    offset += k->pos();
    r &= k->parentWidget()->rect().translated(-offset);
  }
  return r;
}

// Whether a point of a widget shows in its window: inside every container
// and the window's client area.
bool inView(QWidget* w, QPoint at) {
  for (QWidget* k = w; k && !k->isWindow(); k = k->parentWidget()) {
    if (!k->rect().contains(at)) return false;
    at = k->mapToParent(at);
  }
  return w->window()->rect().contains(at);
}

// Whether a widget is hit anywhere in its window (else it is wholly covered:
// the window's hidden state, or one of two controls shown in turn at one
// place).
bool hitAnywhere(QWidget* window, QWidget* w) {
  for (int y = 0; y < w->height(); y += 2)
    for (int x = 0; x < w->width(); x += 2)
      if (inView(w, {x, y}))
        if (QWidget* hit = window->childAt(w->mapTo(window, QPoint(x, y))); hit == w || w->isAncestorOf(hit))
          return true;
  return false;
}

// Each window a user meets (not the hidden ones, which no one ever shows),
// shown on a desktop of its own: fn(state, desk, form, its window).
template <class Fn>
void forEachWindowShown(Fn fn) {
  for (const desktoptest::WindowState& s : everyWindow()) {
    if (s.name == "Form9" || s.name == "Form10" || s.name == "Form24" || s.name == "Form26") continue;
    Desk d;
    forms::Form& f = s.show(*d.program);
    d.settle();
    QWidget* window = d.view->windowOf(f);
    ASSERT_NE(window, nullptr) << s.name;
    fn(s, d, f, window);
  }
}

// Every control a user can click is hit where a user aims at it: none shows
// in part under another one's hit area.
TEST(WindowInput, NoClickableControlLiesUnderAnotherOnesHitArea) {
  std::vector<std::string> hidden;
  int checked = 0;
  forEachWindowShown([&](const desktoptest::WindowState& s, Desk& d, forms::Form& f, QWidget* window) {
    for (forms::Control* c : f.controls()) {
      QWidget* w = d.view->widgetOf(*c);
      if (!w || !clickable(*c) || !w->isVisibleTo(window) || w->width() <= 0 || w->height() <= 0) continue;
      const QRect target = aim(*c, w);
      if (!inView(w, target.center())) continue;
      ++checked;
      // The mark takes the clicks over nearly all of it (a neighbour's
      // caption may reach a pixel or two into it), anything else in its
      // middle.
      QWidget* hit = nullptr;
      int missed = 0;
      for (int y = target.top(); y <= target.bottom(); ++y)
        for (int x = target.left(); x <= target.right(); ++x)
          if (QWidget* h = window->childAt(w->mapTo(window, QPoint(x, y))); h != w && !w->isAncestorOf(h)) {
            hit = h;
            ++missed;
          }
      if (4 * missed > target.width() * target.height() && hitAnywhere(window, w)) {
        forms::Control* over = nullptr;
        for (forms::Control* k : f.controls())
          if (QWidget* kw = d.view->widgetOf(*k); kw && (kw == hit || kw->isAncestorOf(hit))) over = k;
        hidden.push_back(s.name + " " + nameOf(*c) + " under " + (over ? nameOf(*over) : "the window"));
      }
    }
  });
  EXPECT_GT(checked, 500);
  EXPECT_TRUE(hidden.empty()) << hidden.size() << " controls hidden, the first: " << hidden.front();
}

// Whether the check box's mark shows whole where it lies: every pixel of it
// in the window is the check box's own drawing (on the screen's device
// pixels) and takes the clicks for it.
::testing::AssertionResult markWhole(QWidget* window, QWidget* check, const QRect& mark) {
  const QImage shown = window->grab(QRect(check->mapTo(window, mark.topLeft()), mark.size())).toImage();
  const QImage own = check->grab(mark).toImage();
  if (shown.convertToFormat(QImage::Format_RGB32) != own.convertToFormat(QImage::Format_RGB32)) {
    int differ = 0;
    for (int y = 0; y < std::min(shown.height(), own.height()); ++y)
      for (int x = 0; x < std::min(shown.width(), own.width()); ++x) differ += shown.pixel(x, y) != own.pixel(x, y);
    return ::testing::AssertionFailure() << differ << " device pixels of the mark are not the check box's";
  }
  for (int y = mark.top(); y <= mark.bottom(); ++y)
    for (int x = mark.left(); x <= mark.right(); ++x)
      if (QWidget* hit = window->childAt(check->mapTo(window, QPoint(x, y))); hit != check)
        return ::testing::AssertionFailure() << "the mark's pixel " << x << "," << y << " goes to "
                                             << (hit ? hit->metaObject()->className() : "the window");
  return ::testing::AssertionSuccess();
}

// The handbook load window's equipment frame: "制冷余量%" lies three
// quarters under the blank end of the option "空调箱", whose caption would
// reach two pixels into its mark. The mark shows whole, ticked or not, and
// a click anywhere on it ticks it and leaves the unit type alone; the
// option's own caption still selects it. (Also run on a screen scaled by
// 2.)
TEST(WindowInput, AClickOnTheOverlapGoesToTheControlDrawnThere) {
  Desk d;
  Form12& f = d.program->form<Form12>();
  f.show();
  d.settle();
  QWidget* window = d.view->windowOf(f);
  QWidget* check = d.view->widgetOf(f.Check8);
  QWidget* option = d.view->widgetOf(f.Option4);
  ASSERT_TRUE(window && check && option);
  ASSERT_TRUE(check->geometry().intersects(option->geometry()));
  ASSERT_TRUE(f.Option3.value());
  ASSERT_EQ(f.Check8.value(), 0);
  auto click = [&](QWidget* w, QPoint at) {
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, w->mapTo(window, at));
    d.settle();
  };
  // The left quarter of the mark, under the option's rectangle (right of
  // its caption).
  const QRect mark = aim(f.Check8, check);
  ASSERT_TRUE(option->geometry().contains(check->mapToParent(mark.topLeft())));
  EXPECT_TRUE(markWhole(window, check, mark));
  const QPoint left(mark.left() + mark.width() / 4, mark.center().y());
  ASSERT_TRUE(option->geometry().contains(check->mapToParent(left)));
  click(check, left);
  EXPECT_EQ(f.Check8.value(), 1);
  EXPECT_TRUE(markWhole(window, check, mark));
  click(check, QPoint(mark.left(), mark.top()));  // its very corner
  EXPECT_EQ(f.Check8.value(), 0);
  click(check, left);
  EXPECT_EQ(f.Check8.value(), 1);
  EXPECT_TRUE(f.Option3.value());
  EXPECT_FALSE(f.Option4.value());
  click(option, QPoint(option->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 8, option->height() / 2));
  EXPECT_TRUE(f.Option4.value());
  EXPECT_EQ(f.Check8.value(), 1);
}

// The controls the keyboard works in a window as a user sees it: boxes that
// take typing, lists, buttons, check boxes and option buttons, scroll bars
// (by the arrow and page keys), and the launchers (labels and pictures with
// a click handler), where they show, are enabled and no other control
// covers them.
bool worksByKeys(const forms::Control& c) {
  if (!c.tabStop()) return false;
  switch (c.kind()) {
    case forms::Kind::TextBox:
      return !static_cast<const forms::TextBox&>(c).locked();
    case forms::Kind::ComboBox:
      return !static_cast<const forms::ComboBox&>(c).locked();
    case forms::Kind::ListBox:
    case forms::Kind::CommandButton:
    case forms::Kind::CheckBox:
    case forms::Kind::OptionButton:
    case forms::Kind::VScrollBar:
    case forms::Kind::HScrollBar:
      return true;
    case forms::Kind::Label:
    case forms::Kind::Image:
      return static_cast<bool>(c.onClick);
    default:
      return false;
  }
}

// The control a widget belongs to (a combo box's edit part to the box).
forms::Control* controlOf(Desk& d, forms::Form& f, QWidget* w) {
  for (; w && !w->isWindow(); w = w->parentWidget())
    for (forms::Control* c : f.controls())
      if (d.view->widgetOf(*c) == w) return c;
  return nullptr;
}

// The picture of a widget's place in its window, a little around it.
QImage around(QWidget* window, QWidget* w) {
  const QRect r = QRect(w->mapTo(window, QPoint(0, 0)), w->size()).adjusted(-2, -2, 2, 2) & window->rect();
  return window->grab(r).toImage();
}

// Tab from the first focus of a window round to it again: it stops at
// every control the keys work and at nothing else (no read-only result box,
// no label, nothing outside the client area or under another control), each
// once, and each shows that it has the focus. The faults, named by the
// window's state.
void checkTabRound(const std::string& name, Desk& d, forms::Form& f, QWidget* window,
                   std::vector<std::string>& faults) {
  window->activateWindow();
  if (!QTest::qWaitForWindowActive(window)) {
    faults.push_back(name + ": the window does not become active");
    return;
  }
  d.settle();
  // What a user can work by keys there.
  std::vector<forms::Control*> expected;
  for (forms::Control* c : f.controls()) {
    QWidget* w = d.view->widgetOf(*c);
    if (!w || !worksByKeys(*c) || !w->isVisibleTo(window) || !w->isEnabled()) continue;
    if (shownPart(w).isEmpty() || !hitAnywhere(window, w)) continue;
    expected.push_back(c);
  }
  if (expected.empty()) return;
  if (!window->focusWidget()) {
    faults.push_back(name + ": no first focus");
    return;
  }
  // A window as it opens (not a page a state went on to) has the focus on
  // a control that shows, never on one out of view or under another.
  if (forms::Control* opened = controlOf(d, f, window->focusWidget());
      name.find(' ') == std::string::npos &&
      (!opened || shownPart(d.view->widgetOf(*opened)).isEmpty() || !hitAnywhere(window, d.view->widgetOf(*opened))))
    faults.push_back(name + ": opens with the focus on " + (opened ? nameOf(*opened) : "no control"));
  // The styles show the focus once the keyboard moved it.
  QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
  d.settle();
  QWidget* first = window->focusWidget();
  std::vector<forms::Control*> visited;
  QWidget* now = first;
  for (std::size_t i = 0; i <= expected.size() + 1; ++i) {
    forms::Control* c = controlOf(d, f, now);
    if (!c) {
      faults.push_back(name + ": the focus on a widget of no control");
      break;
    }
    if (std::find(visited.begin(), visited.end(), c) != visited.end()) break;
    visited.push_back(c);
    const QImage focused = around(window, now);
    QTest::keyClick(now, Qt::Key_Tab);
    d.settle();
    QWidget* next = window->focusWidget();
    if (next != now && around(window, now) == focused) faults.push_back(name + ": " + nameOf(*c) + " shows no focus");
    // The one stop of a window keeps the focus: it shows it against the
    // window without one.
    if (next == now && expected.size() == 1) {
      now->clearFocus();
      d.settle();
      if (around(window, now) == focused) faults.push_back(name + ": " + nameOf(*c) + " shows no focus");
      QTest::keyClick(window, Qt::Key_Tab);
      d.settle();
      next = window->focusWidget();
    }
    now = next;
  }
  for (forms::Control* c : visited)
    if (std::find(expected.begin(), expected.end(), c) == expected.end())
      faults.push_back(name + ": Tab stops at " + nameOf(*c));
  for (forms::Control* c : expected)
    if (std::find(visited.begin(), visited.end(), c) == visited.end())
      faults.push_back(name + ": Tab passes " + nameOf(*c) + " by");
  if (controlOf(d, f, now) != controlOf(d, f, first)) faults.push_back(name + ": Tab does not come round");
}

// Each window of the main program by keyboard (the list of window states).
TEST(WindowInput, TabStopsAtEveryControlTheKeysWorkOnceAndShowsTheFocus) {
  std::vector<std::string> faults;
  forEachWindowShown([&](const desktoptest::WindowState& s, Desk& d, forms::Form& f, QWidget* window) {
    checkTabRound(s.name, d, f, window, faults);
  });
  for (const std::string& fault : faults) std::printf("%s\n", fault.c_str());
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first: " << faults.front();
}

// The Scrivex window as its user meets it, while the run's closing message
// is shown: Tab goes round what the keys work there (its two lists; the
// buttons are locked and the boxes read-only) and shows the focus.
TEST(WindowInput, TheScrivexWindowByKeyboard) {
  Desk d;
  // A project of one scheme and its hand-over; no office rendering.
  const std::filesystem::path project = d.drive.path() / "Aridex-文档保存" / "工程项目" / "南京项目.xlsx";
  scrivexfixture::writeProject(project, {scrivexfixture::scheme("一车间", "组合机", 2)});
  scrivexfixture::Handoff handoff;
  handoff.projectPath = project.string();
  scrivexfixture::writeUserData(*d.settings, d.drive.path(), handoff);
  d.settings->values["officeProgram"] = "";
  std::vector<std::string> faults;
  bool met = false;
  d.dialogs->duringNextBox([&] {
    auto* f = d.program->ifLoaded<scrivex::Form38>();
    QWidget* window = f ? d.view->windowOf(*f) : nullptr;
    if (!window || !window->isVisible()) return;
    met = true;
    d.settle();
    checkTabRound("Scrivex", d, *f, window, faults);
  });
  d.program->form<scrivex::Form38>();
  ASSERT_TRUE(met) << "the window did not show";
  ASSERT_FALSE(d.dialogs->messages().empty());
  EXPECT_EQ(d.dialogs->messages().front().text.rfind("文件导出完成", 0), 0u) << d.dialogs->messages().front().text;
  for (const std::string& fault : faults) std::printf("%s\n", fault.c_str());
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first: " << faults.front();
}

// The pictures that run on below their window (the brochure, a catalogue
// page) scroll by keyboard alone: Tab brings the scroll bar the focus, and
// Page Down, Down and Home move it and the picture with it.
TEST(WindowInput, ScrollBarsMoveByTheirKeys) {
  struct Case {
    const char* name;
    std::function<forms::Form&(forms::Program&)> show;
    std::function<forms::VScrollBar&(forms::Form&)> bar;
  };
  const Case cases[] = {
      {"Form40", [](forms::Program& p) -> forms::Form& { return p.form<Form40>(); },
       [](forms::Form& f) -> forms::VScrollBar& { return static_cast<Form40&>(f).VScroll1; }},
      {"Form28", [](forms::Program& p) -> forms::Form& { return p.form<Form28>(); },
       [](forms::Form& f) -> forms::VScrollBar& { return static_cast<Form28&>(f).VScroll1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Desk d;
    forms::Form& f = c.show(*d.program);
    f.show();
    d.settle();
    QWidget* window = d.view->windowOf(f);
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    forms::VScrollBar& bar = c.bar(f);
    QWidget* barWidget = d.view->widgetOf(bar);
    for (int i = 0; i < 100 && window->focusWidget() != barWidget; ++i) {
      QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, Qt::Key_Tab);
      d.settle();
    }
    ASSERT_EQ(window->focusWidget(), barWidget) << "Tab does not come to the scroll bar";
    ASSERT_EQ(bar.value(), bar.min());
    QTest::keyClick(barWidget, Qt::Key_PageDown);
    d.settle();
    EXPECT_EQ(bar.value(), bar.min() + bar.largeChange());
    QTest::keyClick(barWidget, Qt::Key_Down);
    d.settle();
    EXPECT_EQ(bar.value(), bar.min() + bar.largeChange() + bar.smallChange());
    QTest::keyClick(barWidget, Qt::Key_Home);
    d.settle();
    EXPECT_EQ(bar.value(), bar.min());
  }
}

// The controls Tab comes to, from the first focus round to it.
std::vector<forms::Control*> tabRound(Desk& d, forms::Form& f) {
  QWidget* window = d.view->windowOf(f);
  std::vector<forms::Control*> round;
  for (int i = 0; i < 500 && window->focusWidget(); ++i) {
    forms::Control* c = controlOf(d, f, window->focusWidget());
    if (!c || std::find(round.begin(), round.end(), c) != round.end()) break;
    round.push_back(c);
    QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
    d.settle();
  }
  return round;
}

// The start window by keyboard alone: Tab comes to its entries, and Enter
// on "除湿机选型" asks for the calculation method as a click does.
TEST(WindowInput, TheStartWindowsEntriesOpenByEnter) {
  Desk d;
  Form1& f = d.program->form<Form1>();
  f.show();
  d.settle();
  const std::vector<forms::Control*> round = tabRound(d, f);
  for (forms::Control* entry : std::initializer_list<forms::Control*>{&f.Label2, &f.Label4, &f.Label18})
    EXPECT_NE(std::find(round.begin(), round.end(), entry), round.end()) << entry->name();
  QWidget* window = d.view->windowOf(f);
  while (controlOf(d, f, window->focusWidget()) != &f.Label2) QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
  d.dialogs->answer(forms::kAnswerYes);
  QTest::keyClick(window->focusWidget(), Qt::Key_Return);
  d.settle();
  ASSERT_FALSE(d.dialogs->messages().empty());
  EXPECT_EQ(d.dialogs->last().title, "计算方式选择");
  EXPECT_TRUE(d.program->isLoaded<Form14>() && d.program->form<Form14>().visible());
}

// The traditional-method window: Tab passes its four read-only result
// boxes by and stops at the input boxes beside them.
TEST(WindowInput, TabPassesTheTraditionalWindowsResultBoxesBy) {
  Desk d;
  Form33& f = d.program->form<Form33>();
  f.show();
  d.settle();
  const std::vector<forms::Control*> round = tabRound(d, f);
  for (forms::Control* result : std::initializer_list<forms::Control*>{&f.Text5, &f.Text10, &f.Text15, &f.Text20})
    EXPECT_EQ(std::find(round.begin(), round.end(), result), round.end()) << result->name();
  for (forms::Control* input : std::initializer_list<forms::Control*>{&f.Text3, &f.Text4})
    EXPECT_NE(std::find(round.begin(), round.end(), input), round.end()) << input->name();
}

}  // namespace
