// The Qt front end through its real widgets (offscreen).

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRawFont>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "desktop/Desktop.h"
#include "desktop/DesktopView.h"
#include "desktop/TextLayout.h"
#include "platform/runtimefolder.h"
#include "qt_app.h"
#include "support/headless.h"

namespace {

using forms::rgb;

using desktoptest::app;

// A program drawn by the Qt view, with scripted dialogs.
struct Desk {
  Desk() {
    app();
    view = std::make_shared<desktop::DesktopView>();
    program = std::make_unique<forms::Program>(forms::ProgramServices{dialogs, view, view, process, settings});
    view->setProgram(program.get());
  }
  ~Desk() {
    program.reset();
    view.reset();
  }
  std::shared_ptr<testsupport::ScriptedDialogs> dialogs = std::make_shared<testsupport::ScriptedDialogs>();
  std::shared_ptr<testsupport::RecordingProcess> process = std::make_shared<testsupport::RecordingProcess>();
  std::shared_ptr<testsupport::MapSettings> settings = std::make_shared<testsupport::MapSettings>();
  std::shared_ptr<desktop::DesktopView> view;
  std::unique_ptr<forms::Program> program;
};

// A window with every kind of control.
class KindsForm : public forms::Form {
 public:
  explicit KindsForm(forms::Program& p) : Form(p, "Form90") {
    setCaption("除湿机选型 全部控件");
    setBorderStyle(forms::FixedSingle);
    setClientSize(9000, 6000);
    Image1.move(120, 120, 3000, 1500);
    Image1.setStretch(true);
    Image1.setPicture(forms::makePicture(20, 10, 0xFF2060A0u));
    Label1.move(240, 240, 2400, 300);
    Label1.setCaption("处理风量（m³/h）");
    Label1.setBackStyle(0);
    Text1.move(3240, 120, 1800, 315);
    Command1.move(5160, 120, 1500, 375);
    Command1.setCaption("计算");
    Check1.move(3240, 600, 1800, 300);
    Check1.setCaption("再生加热");
    Frame1.move(3240, 1000, 2400, 1200);
    Frame1.setCaption("加热方式");
    Option1.move(120, 300, 1800, 300);
    Option1.setCaption("电加热");
    Option2.move(120, 700, 1800, 300);
    Option2.setCaption("蒸汽加热");
    Combo1.move(6800, 120, 1800, 315);
    Combo1.setStyle(forms::ComboBox::DropdownList);
    for (const char* s : {"组合机", "低露点", "空调箱"}) Combo1.addItem(s);
    List1.move(120, 2400, 3000, 1200);
    for (int i = 0; i < 30; ++i) List1.addItem("第" + std::to_string(i + 1) + "行");
    Picture1.move(6000, 1000, 1500, 1500);
    Picture1.setBackColor(forms::kColorWhite);
    VScroll1.move(7700, 1000, 255, 1500);
    VScroll1.setMax(10);
    VScroll1.setLargeChange(5);
    HScroll1.move(3240, 2400, 2400, 255);
    ProgressBar1.move(3240, 2800, 2400, 255);
    ProgressBar1.setValue(40);
    WebBrowser1.move(3240, 3200, 2400, 900);
    WebBrowser1.navigate("https://example.org/帮助");
    Line1.x1 = 120;
    Line1.y1 = 4300;
    Line1.x2 = 3000;
    Line1.y2 = 4300;
    Shape1.move(6000, 3000, 900, 600);
    Shape1.shape = 2;
    for (int i = 0; i < 3; ++i) {
      Check2[i].move(120 + i * 1200, 4500, 1100, 300);
      Check2[i].setCaption("房间" + std::to_string(i + 1));
    }

    Text1.onKeyPress = [](int& k) {
      if (k >= 32 && !(k >= '0' && k <= '9') && k != '.') k = 0;
    };
    Text1.onChange = [this] { ++changes; };
    Command1.onClick = [this] { ++clicks; };
    Check1.onClick = [this] { ++checkClicks; };
    Option2.onClick = [this] { ++optionClicks; };
    Combo1.onClick = [this] { ++comboClicks; };
    List1.onClick = [this] { ++listClicks; };
    VScroll1.onChange = [this] { ++scrollChanges; };
    VScroll1.onScroll = [this] { ++scrolls; };
    Timer1.onTimer = [this] { ++ticks; };
    Check2.onClick([this](int i) { lastArrayClick = i; });
  }

  void Form_QueryUnload(int& cancel, int) override { cancel = keepOpen ? 1 : 0; }

  forms::Image Image1{this, "Image1"};
  forms::Label Label1{this, "Label1"};
  forms::TextBox Text1{this, "Text1"};
  forms::CommandButton Command1{this, "Command1"};
  forms::CheckBox Check1{this, "Check1"};
  forms::Frame Frame1{this, "Frame1"};
  forms::OptionButton Option1{this, "Option1", &Frame1};
  forms::OptionButton Option2{this, "Option2", &Frame1};
  forms::ComboBox Combo1{this, "Combo1"};
  forms::ListBox List1{this, "List1"};
  forms::PictureBox Picture1{this, "Picture1"};
  forms::VScrollBar VScroll1{this, "VScroll1"};
  forms::HScrollBar HScroll1{this, "HScroll1"};
  forms::Timer Timer1{this, "Timer1"};
  forms::ProgressBar ProgressBar1{this, "ProgressBar1"};
  forms::WebBrowser WebBrowser1{this, "WebBrowser1"};
  forms::CommonDialog CommonDialog1{this, "CommonDialog1"};
  forms::LineControl Line1{this, "Line1"};
  forms::Shape Shape1{this, "Shape1"};
  forms::ControlArray<forms::CheckBox> Check2{this, "Check2", 3};

  int changes = 0, clicks = 0, checkClicks = 0, optionClicks = 0, comboClicks = 0, listClicks = 0;
  int scrollChanges = 0, scrolls = 0, ticks = 0, lastArrayClick = -1;
  bool keepOpen = false;
};

// Key presses carrying any characters (the test library types ASCII only).
void typeChars(QWidget* w, const QString& chars) {
  for (QChar ch : chars) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &release);
  }
}

template <class W = QWidget>
W* widget(Desk& d, const forms::Control& c) {
  return dynamic_cast<W*>(d.view->widgetOf(c));
}

class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f = &d.program->form<KindsForm>();
    f->show();
    d.view->flush();
  }
  Desk d;
  KindsForm* f = nullptr;
};

TEST_F(DesktopTest, EveryControlKindIsDrawnWhereTheWindowPutsIt) {
  QWidget* win = d.view->windowOf(*f);
  ASSERT_NE(win, nullptr);
  EXPECT_TRUE(win->isVisible());
  EXPECT_EQ(win->windowTitle(), QString("除湿机选型 全部控件"));
  EXPECT_EQ(win->size(), QSize(600, 400));
  for (forms::Control* c : f->controls()) {
    bool none = c->kind() == forms::Kind::Timer || c->kind() == forms::Kind::CommonDialog;
    QWidget* w = d.view->widgetOf(*c);
    EXPECT_EQ(w == nullptr, none) << c->name();
    if (!w || c->kind() == forms::Kind::Line) continue;
    EXPECT_EQ(w->geometry(), QRect(desktop::px(c->left()), desktop::px(c->top()), desktop::px(c->width()),
                                   desktop::px(c->height())))
        << c->name();
  }
  // Containers and control arrays.
  EXPECT_EQ(d.view->widgetOf(f->Option1)->parentWidget(), d.view->widgetOf(f->Frame1));
  EXPECT_EQ(widget<QAbstractButton>(d, f->Check2[2])->text(), QString("房间3"));
  // Items of a control array loaded and unloaded at run time.
  forms::CheckBox& extra = f->Check2.load(7);
  d.view->flush();
  ASSERT_NE(d.view->widgetOf(extra), nullptr);
  EXPECT_EQ(d.view->widgetOf(extra)->parentWidget(), d.view->windowOf(*f));
  QPointer<QWidget> gone = d.view->widgetOf(extra);
  f->Check2.unload(7);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(gone.isNull());
  // An auto-sized label shows its whole caption; its width stays the code's.
  f->Label1.setAutoSize(true);
  f->Label1.setCaption("处理风量（m³/h）及新风量比例");
  d.view->flush();
  EXPECT_DOUBLE_EQ(f->Label1.width(), 2400);
  EXPECT_GE(d.view->widgetOf(f->Label1)->width(),
            QFontMetrics(d.view->widgetOf(f->Label1)->font()).horizontalAdvance("处理风量（m³/h）及新风量比例"));
  // A label laid on a picture lies above it.
  QObjectList kids = win->children();
  EXPECT_GT(kids.indexOf(d.view->widgetOf(f->Label1)), kids.indexOf(d.view->widgetOf(f->Image1)));
  // State changes reach the widgets.
  f->Command1.setEnabled(false);
  f->Check1.setToolTipText("提示");
  f->List1.setVisible(false);
  f->Text1.setText("12.5");
  f->Label1.setForeColor(forms::kColorRed);
  d.view->flush();
  EXPECT_FALSE(d.view->widgetOf(f->Command1)->isEnabled());
  EXPECT_EQ(d.view->widgetOf(f->Check1)->toolTip(), QString("提示"));
  EXPECT_FALSE(d.view->widgetOf(f->List1)->isVisible());
  EXPECT_EQ(widget<QLineEdit>(d, f->Text1)->text(), QString("12.5"));
  EXPECT_EQ(d.view->widgetOf(f->Label1)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  // The window's own controls keep the layer order when one is brought to front.
  f->Image1.bringToFront();
  d.view->flush();
  kids = win->children();
  EXPECT_GT(kids.indexOf(d.view->widgetOf(f->Label1)), kids.indexOf(d.view->widgetOf(f->Image1)));
  EXPECT_GT(kids.indexOf(d.view->widgetOf(f->Text1)), kids.indexOf(d.view->widgetOf(f->Label1)));
}

TEST_F(DesktopTest, TypedCharactersPassTheKeyFilterAndTheBoxShowsTheModel) {
  auto* edit = widget<QLineEdit>(d, f->Text1);
  ASSERT_NE(edit, nullptr);
  QTest::keyClicks(edit, "12a");
  EXPECT_EQ(f->Text1.text(), "12");
  EXPECT_EQ(f->changes, 2);
  EXPECT_EQ(edit->text(), QString("12"));
  EXPECT_EQ(edit->cursorPosition(), 2);

  // A committed input-method string is typed one character at a time.
  QInputMethodEvent ime;
  ime.setCommitString("3中4");
  QApplication::sendEvent(edit, &ime);
  EXPECT_EQ(f->Text1.text(), "1234");
  EXPECT_EQ(f->changes, 4);

  // Caret keys move the caret; Backspace and Delete edit at it.
  QTest::keyClick(edit, Qt::Key_Home);
  QTest::keyClick(edit, Qt::Key_Right);
  QTest::keyClick(edit, Qt::Key_Delete);
  EXPECT_EQ(f->Text1.text(), "134");
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(f->Text1.text(), "34");
  EXPECT_EQ(edit->text(), QString("34"));
  EXPECT_EQ(f->changes, 6);

  // Paste is a user edit and takes only what fits.
  f->Text1.setText("");
  f->Text1.setMaxLength(3);
  QApplication::clipboard()->setText("5678");
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(f->Text1.text(), "567");
  // A password box gives nothing to the clipboard.
  f->Text1.setPasswordChar("*");
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), QString("5678"));
  EXPECT_EQ(f->Text1.text(), "567");

  // A locked box takes nothing.
  f->Text1.setLocked(true);
  QTest::keyClicks(edit, "9");
  QTest::keyClick(edit, Qt::Key_Delete);
  EXPECT_EQ(f->Text1.text(), "567");
}

TEST_F(DesktopTest, ClicksReachOnlyVisibleEnabledControls) {
  auto* button = widget<QPushButton>(d, f->Command1);
  f->Command1.setEnabled(false);
  d.view->flush();
  QTest::mouseClick(button, Qt::LeftButton);
  f->Command1.setEnabled(true);
  f->Command1.setVisible(false);
  d.view->flush();
  button->click();  // the widget is hidden; even a forced click is refused
  EXPECT_EQ(f->clicks, 0);
  f->Command1.setVisible(true);
  d.view->flush();
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(f->clicks, 1);

  // Check box and option button show the runtime's value.
  auto* check = widget<QAbstractButton>(d, f->Check1);
  QTest::mouseClick(check, Qt::LeftButton);
  EXPECT_EQ(f->Check1.value(), 1);
  EXPECT_TRUE(check->isChecked());
  EXPECT_EQ(f->checkClicks, 1);
  auto* opt2 = widget<QAbstractButton>(d, f->Option2);
  f->Option1.setValue(true);
  QTest::mouseClick(opt2, Qt::LeftButton);
  QTest::mouseClick(opt2, Qt::LeftButton);
  EXPECT_TRUE(f->Option2.value());
  EXPECT_FALSE(f->Option1.value());
  EXPECT_TRUE(opt2->isChecked());
  EXPECT_FALSE(widget<QAbstractButton>(d, f->Option1)->isChecked());
  EXPECT_EQ(f->optionClicks, 1);
  QTest::mouseClick(widget<QAbstractButton>(d, f->Check2[1]), Qt::LeftButton);
  EXPECT_EQ(f->lastArrayClick, 1);

  // A combo pick raises Click; the list selects the clicked row.
  auto* combo = widget<QComboBox>(d, f->Combo1);
  QTest::keyClick(combo, Qt::Key_Down);
  EXPECT_EQ(f->Combo1.listIndex(), 0);
  EXPECT_EQ(f->Combo1.text(), "组合机");
  EXPECT_EQ(f->comboClicks, 1);
  auto* list = widget<QListWidget>(d, f->List1);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
  EXPECT_EQ(f->List1.listIndex(), 2);
  EXPECT_EQ(f->listClicks, 1);
  EXPECT_TRUE(list->item(2)->isSelected());
}

TEST_F(DesktopTest, ScrollBarArrowsTrackAndThumbGoThroughTheRuntime) {
  auto* bar = widget<QScrollBar>(d, f->VScroll1);
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(f->VScroll1.value(), 1);
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(f->VScroll1.value(), 6);
  EXPECT_EQ(f->scrollChanges, 2);
  EXPECT_EQ(bar->value(), 6);
  // Thumb drag: Scroll on each move, Change once at release.
  bar->setSliderDown(true);
  bar->setSliderPosition(8);
  bar->setSliderPosition(9);
  EXPECT_EQ(f->scrolls, 2);
  EXPECT_EQ(f->scrollChanges, 2);
  bar->setSliderDown(false);
  EXPECT_EQ(f->VScroll1.value(), 9);
  EXPECT_EQ(f->scrollChanges, 3);

  // Max below Min: the top end is still Min, the lower arrow moves to Max.
  f->HScroll1.setMin(10);
  f->HScroll1.setMax(0);
  f->HScroll1.setValue(10);
  d.view->flush();
  auto* h = widget<QScrollBar>(d, f->HScroll1);
  EXPECT_EQ(h->value(), h->minimum());
  h->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(f->HScroll1.value(), 9);
  EXPECT_EQ(h->value(), h->minimum() + 1);
}

TEST_F(DesktopTest, TimerTicksOnTheEventLoop) {
  f->Timer1.setInterval(50);
  QElapsedTimer t;
  t.start();
  while (f->ticks < 2 && t.elapsed() < 3000) QTest::qWait(10);
  EXPECT_GE(f->ticks, 2);
  EXPECT_GE(t.elapsed(), 90);
  f->Timer1.setTimerEnabled(false);
  int ticks = f->ticks;
  QTest::qWait(150);
  EXPECT_EQ(f->ticks, ticks);
}

TEST_F(DesktopTest, WheelReachesTheWindowProcedureHook) {
  auto* list = widget<QListWidget>(d, f->List1);
  auto wheel = [&](int delta) {
    QPointF pos(20, 20);
    QWheelEvent e(pos, list->viewport()->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list->viewport(), &e);
  };
  // Without a hook the list scrolls itself, through the runtime.
  wheel(-120);
  EXPECT_GT(f->List1.topIndex(), 0);
  f->List1.setTopIndex(0);

  std::vector<int> deltas;
  f->setWindowProc([&](forms::Form&, unsigned msg, std::intptr_t w, std::intptr_t) -> std::intptr_t {
    if (msg == forms::WM_MOUSEWHEEL) deltas.push_back(forms::wheelDelta(w));
    return 0;
  });
  wheel(120);
  wheel(-120);
  EXPECT_EQ(deltas, (std::vector<int>{120, -120}));
  EXPECT_EQ(f->List1.topIndex(), 0);
}

TEST_F(DesktopTest, DisplayListIsPaintedAtUserScaleAndCaptured) {
  forms::PictureBox& p = f->Picture1;  // 100 x 100 pixels
  p.scale(0, 0, 10, 10);
  p.pset(5, 5, forms::kColorRed);
  p.line(0, 2, 10, 2, forms::kColorBlue);
  p.box(6, 6, 8, 8, forms::kColorGreen, true);
  p.setFillStyle(0);
  p.setFillColor(rgb(255, 255, 0));
  p.circle(2, 8, 1, forms::kColorBlack);
  p.setDrawWidth(3);
  p.pset(9, 9, rgb(255, 0, 255));
  forms::PicturePtr pic = d.view->capture(*f, &p);
  ASSERT_TRUE(pic);
  ASSERT_EQ(pic->width, 100);
  ASSERT_EQ(pic->height, 100);
  auto rgbAt = [&](int x, int y) { return pic->pixel(x, y) & 0xFFFFFFu; };
  EXPECT_EQ(rgbAt(50, 50), 0xFF0000u);
  EXPECT_EQ(rgbAt(51, 51), 0xFFFFFFu);
  EXPECT_EQ(rgbAt(30, 20), 0x0000FFu);
  EXPECT_EQ(rgbAt(70, 70), 0x00FF00u);
  EXPECT_EQ(rgbAt(20, 80), 0xFFFF00u);  // circle fill
  EXPECT_EQ(rgbAt(20, 70), 0x000000u);  // its outline
  EXPECT_EQ(rgbAt(90, 90), 0xFF00FFu);
  EXPECT_EQ(rgbAt(91, 90), 0xFF00FFu);  // draw width 3
  EXPECT_EQ(rgbAt(40, 40), 0xFFFFFFu);
}

TEST_F(DesktopTest, CapturedWindowHasTheWindowsSize) {
  forms::PicturePtr pic = d.view->capture(*f, nullptr);
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->width, 600);
  EXPECT_EQ(pic->height, 400);
  EXPECT_EQ(pic->pixels.size(), 600u * 400u);
}

TEST_F(DesktopTest, CloseBoxAsksTheWindowAndACancelKeepsIt) {
  QWidget* win = d.view->windowOf(*f);
  f->keepOpen = true;
  win->close();
  EXPECT_TRUE(d.program->isLoaded<KindsForm>());
  EXPECT_TRUE(win->isVisible());
  f->keepOpen = false;
  win->close();
  EXPECT_FALSE(d.program->isLoaded<KindsForm>());
  EXPECT_EQ(d.view->windowOf(*f), nullptr);
  // The last window unloaded ends the program.
  EXPECT_EQ(d.process->quits, 1);
}

class Small : public forms::Form {
 public:
  explicit Small(forms::Program& p) : Form(p, "Form91") {
    setCaption("输入");
    setBorderStyle(forms::Sizable);
    setClientSize(3000, 1500);
  }
  void Form_Resize() override { ++resizes; }
  void Form_Activate() override { ++activations; }
  int resizes = 0, activations = 0;
};

TEST_F(DesktopTest, ModalShowRunsUntilTheWindowIsHiddenAndResizeReachesTheWindow) {
  Small& s = d.program->form<Small>();
  QTimer::singleShot(50, [&] {
    EXPECT_TRUE(d.view->windowOf(s)->isVisible());
    EXPECT_EQ(d.view->windowOf(s)->windowModality(), Qt::ApplicationModal);
    s.setWidth(s.width() + 1500);
    s.hide();
  });
  s.show(forms::Modal);
  d.view->flush();
  EXPECT_FALSE(s.visible());
  EXPECT_FALSE(d.view->windowOf(s)->isVisible());
  EXPECT_GE(s.resizes, 2);  // first show, then the new width
  EXPECT_EQ(d.view->windowOf(s)->width(), 300);
}

TEST_F(DesktopTest, WindowBordersIconMinimiseAndUserResize) {
  Small& s = d.program->form<Small>();
  s.setMaxButton(false);
  s.setIcon(forms::makePicture(16, 16, 0xFF00A000u));
  s.show();
  d.view->flush();
  QWidget* w = d.view->windowOf(s);
  EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(w->windowIcon().isNull());
  // A fixed border keeps the size.
  QWidget* fixed = d.view->windowOf(*f);
  EXPECT_EQ(fixed->minimumSize(), fixed->maximumSize());
  // The user resizes: the window's size follows and Form_Resize runs.
  int resizes = s.resizes;
  w->resize(400, 300);
  EXPECT_DOUBLE_EQ(s.scaleWidthClient(), 6000);
  EXPECT_DOUBLE_EQ(s.scaleHeightClient(), 4500);
  EXPECT_GT(s.resizes, resizes);
  // Minimised by the user, restored by code.
  w->setWindowState(Qt::WindowMinimized);
  EXPECT_EQ(s.windowState(), forms::kWindowMinimized);
  s.setWindowState(forms::kWindowNormal);
  d.view->flush();
  EXPECT_FALSE(w->isMinimized());
#ifndef ARIDEX_HAVE_WEBENGINE
  // Without the web engine the view shows the address it was sent to.
  auto labels = d.view->widgetOf(f->WebBrowser1)->findChildren<QLabel*>();
  ASSERT_EQ(labels.size(), 1);
  EXPECT_EQ(labels[0]->text(), QString("https://example.org/帮助"));
#endif
}

// A fixed window grows by code (as the project window does for its document
// mode); the window system answers with the old size, as a window manager
// still holding the window to the size it was shown at does. The window
// keeps the size its code gave it and is shown at it again; only a sizable
// window hears sizes from outside.
TEST(DesktopWindows, AFixedWindowKeepsTheSizeItsCodeGaveIt) {
  Desk d;
  Small& s = d.program->form<Small>();
  s.setBorderStyle(forms::FixedSingle);
  s.show();
  d.view->flush();
  QWidget* w = d.view->windowOf(s);
  ASSERT_EQ(w->size(), QSize(200, 100));
  s.setHeight(s.height() + 315);  // 21 px more
  d.view->flush();
  ASSERT_EQ(w->size(), QSize(200, 121));
  const int resizes = s.resizes;
  w->windowHandle()->resize(200, 100);
  QCoreApplication::processEvents();
  d.view->flush();
  EXPECT_DOUBLE_EQ(s.scaleHeightClient(), 121 * 15.0);
  EXPECT_EQ(s.resizes, resizes);
  EXPECT_EQ(w->size(), QSize(200, 121));
  // A window system that insists is not asked without end.
  w->windowHandle()->resize(200, 100);
  QCoreApplication::processEvents();
  d.view->flush();
  EXPECT_EQ(w->size(), QSize(200, 100));
  EXPECT_DOUBLE_EQ(s.scaleHeightClient(), 121 * 15.0);
  // The next change of the window asks for its size again.
  s.setCaption("输入参数");
  d.view->flush();
  EXPECT_EQ(w->size(), QSize(200, 121));
}

TEST(DesktopProgram, TheEventLoopRunsUntilTheProgramEndsItsProcess) {
  app();
  int argc = 1;
  char name[] = "Scrivex";
  char* argv[] = {name, nullptr};
  desktop::Desktop desk(argc, argv);  // shares the application object
  forms::Program program(desk.services(std::make_shared<testsupport::MapSettings>()), "Scrivex");
  desk.attach(program);
  Small& s = program.form<Small>();
  s.show();
  int ticks = 0;
  forms::Timer t{&s, "Timer1"};
  t.onTimer = [&] {
    if (++ticks == 3) program.endProcess();
  };
  t.setInterval(20);
  EXPECT_EQ(desk.run(), 0);
  EXPECT_EQ(ticks, 3);
  EXPECT_TRUE(program.ending());
}

// A session that set no XDG_RUNTIME_DIR: the desktop takes a private
// folder of this user's in the temporary folder (so Qt warns of nothing),
// closes one open to others, passes by what is no folder of its own, and
// keeps one the session set.
TEST(DesktopProgram, ASessionWithoutARuntimeFolderGetsAPrivateOne) {
  testsupport::TempDir tmp;
  const QByteArray runtimeBefore = qgetenv("XDG_RUNTIME_DIR"), tmpBefore = qgetenv("TMPDIR");
  qputenv("TMPDIR", QByteArray::fromStdString(tmp.path().string()));
  const std::string own = (tmp.path() / ("runtime-" + std::to_string(::getuid()))).string();
  auto runtime = [] {
    const char* r = std::getenv("XDG_RUNTIME_DIR");
    return std::string(r ? r : "");
  };
  auto privateFolder = [](const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 0777) == 0700;
  };
  qunsetenv("XDG_RUNTIME_DIR");
  platform::ensureRuntimeFolder();
  EXPECT_EQ(runtime(), own);
  EXPECT_TRUE(privateFolder(own));
  qunsetenv("XDG_RUNTIME_DIR");
  ASSERT_EQ(::chmod(own.c_str(), 0755), 0);
  platform::ensureRuntimeFolder();
  EXPECT_EQ(runtime(), own);
  EXPECT_TRUE(privateFolder(own));
  qunsetenv("XDG_RUNTIME_DIR");
  ASSERT_EQ(::rmdir(own.c_str()), 0);
  std::ofstream(own) << "not a folder";
  platform::ensureRuntimeFolder();
  EXPECT_NE(runtime(), own);
  EXPECT_EQ(runtime().rfind(own + "-", 0), 0u) << runtime();
  EXPECT_TRUE(privateFolder(runtime()));
  qputenv("XDG_RUNTIME_DIR", "/run/user/4242");
  platform::ensureRuntimeFolder();
  EXPECT_EQ(runtime(), "/run/user/4242");
  if (runtimeBefore.isNull()) qunsetenv("XDG_RUNTIME_DIR");
  else qputenv("XDG_RUNTIME_DIR", runtimeBefore);
  if (tmpBefore.isNull()) qunsetenv("TMPDIR");
  else qputenv("TMPDIR", tmpBefore);
}

TEST(DesktopFonts, FacesFollowTheWindowFontsAndMonospacedColumnsLineUp) {
  app();
  forms::Font song;  // "宋体"
  forms::Font sans{"微软雅黑", 9};
  forms::Font li{"隶书", 12};
  EXPECT_EQ(desktop::familyFor(song), QString("Noto Serif CJK SC"));
  EXPECT_EQ(desktop::familyFor(forms::Font{"SimSun", 9}), QString("Noto Serif CJK SC"));
  EXPECT_EQ(desktop::familyFor(li), QString("Noto Serif CJK SC"));
  EXPECT_EQ(desktop::familyFor(sans), QString("Noto Sans CJK SC"));
  EXPECT_EQ(desktop::familyFor(song, desktop::FontRole::Monospaced), QString("Noto Sans Mono CJK SC"));
  EXPECT_TRUE(desktop::paddedWithBlanks(" 序号↓工程名称↓         方案类型↓"));
  EXPECT_FALSE(desktop::paddedWithBlanks("  处理风量 m³/h"));
  for (double size : {9.0, 10.5, 11.0, 12.0}) {
    QFont mono = desktop::qtFont(forms::Font{"宋体", size}, desktop::FontRole::Monospaced);
    EXPECT_EQ(QFontInfo(mono).family(), QString("Noto Sans Mono CJK SC"));
    QFontMetrics fm(mono);
    EXPECT_EQ(fm.horizontalAdvance(QString("中")), 2 * fm.horizontalAdvance(QString(" "))) << size;
    EXPECT_EQ(fm.horizontalAdvance(QString("房间1 ")), fm.horizontalAdvance(QString("123456"))) << size;
  }
  // The faces are installed and hold the Chinese glyphs (no boxes).
  for (const forms::Font& f : {song, sans, li}) {
    QFont q = desktop::qtFont(f);
    EXPECT_EQ(QFontInfo(q).family(), desktop::familyFor(f));
    QRawFont raw = QRawFont::fromFont(q);
    for (char32_t ch : {U'除', U'湿', U'机', U'选', U'型'}) EXPECT_TRUE(raw.supportsCharacter(ch));
  }
}

TEST(DesktopDialogs, MessageBoxIsModalAndAnswersWithTheWindowsAnswerCodes) {
  app();
  desktop::QtDialogs dialogs;
  QString title;
  QTimer::singleShot(50, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    box->button(QMessageBox::No)->click();
  });
  EXPECT_EQ(dialogs.msgBox("是否保存工程？", forms::kYesNo + forms::kQuestionIcon, "Aridex软件"), forms::kAnswerNo);
  EXPECT_EQ(title, QString("Aridex软件"));

  // Input box: the typed text, or the empty text when cancelled.
  QTimer::singleShot(50, [] {
    auto* dlg = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->textValue(), QString("方案1"));
    dlg->setTextValue("方案2");
    dlg->accept();
  });
  EXPECT_EQ(dialogs.inputBox("请输入方案名称", "Aridex软件", "方案1"), "方案2");
  QTimer::singleShot(50, [] { qobject_cast<QDialog*>(QApplication::activeModalWidget())->reject(); });
  EXPECT_EQ(dialogs.inputBox("请输入方案名称", "Aridex软件", "方案1"), "");

  // Save dialog: start folder, filter and proposed name.
  testsupport::TempDir dir;
  std::string folder = dir.path().string();
  QTimer::singleShot(50, [folder] {
    auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->directory().absolutePath(), QString::fromStdString(folder));
    EXPECT_EQ(dlg->nameFilters(), QStringList{"xlsx文件 (*.xlsx)"});
    EXPECT_EQ(dlg->acceptMode(), QFileDialog::AcceptSave);
    static_cast<QDialog*>(dlg)->accept();
  });
  forms::FileDialogRequest save{true, "保存工程", folder, "xlsx文件 (*.xlsx)|*.xlsx", "项目方案.xlsx"};
  EXPECT_EQ(dialogs.fileDialog(save), (dir.path() / "项目方案.xlsx").string());

  EXPECT_EQ(desktop::nameFilters("jpg文件 (*.jpg)|*.jpg|所有文件|*.*"),
            (QStringList{"jpg文件 (*.jpg)", "所有文件 (*.*)"}));
  EXPECT_EQ(desktop::nameFilters("工作簿|*.xlsx;*.xls"), (QStringList{"工作簿 (*.xlsx *.xls)"}));
}

// Esc and the title bar's close box give a box's escape answer: Cancel, or
// OK where OK is the only button. A Yes/No box and an Abort/Retry/Ignore
// box have none: Esc and a close request leave them open (the title bar
// offers no close box) until a button is pressed. A narrow box is as wide
// as its title in a title bar.
TEST(DesktopDialogs, EscapeAndTheCloseBoxAnswerOnlyWhereTheBoxHasAnEscapeAnswer) {
  app();
  desktop::QtDialogs dialogs;
  using SB = QMessageBox::StandardButton;
  struct Case {
    int style;
    int escape;   // the answer of Esc and of the close box; 0: none, the box stays open
    SB press;     // the button pressed where the box stayed open
    int pressed;  // its answer
  };
  const Case cases[] = {
      {forms::kOkOnly, forms::kAnswerOk, SB::Ok, forms::kAnswerOk},
      {forms::kOkCancel, forms::kAnswerCancel, SB::Ok, forms::kAnswerOk},
      {forms::kYesNoCancel, forms::kAnswerCancel, SB::Yes, forms::kAnswerYes},
      {forms::kRetryCancel, forms::kAnswerCancel, SB::Retry, forms::kAnswerRetry},
      {forms::kYesNo, 0, SB::Yes, forms::kAnswerYes},
      {forms::kYesNo + 256, 0, SB::No, forms::kAnswerNo},  // No the default button
      {forms::kAbortRetryIgnore, 0, SB::Retry, forms::kAnswerRetry},
  };
  for (const Case& c : cases)
    for (bool key : {true, false}) {
      SCOPED_TRACE(std::to_string(c.style) + (key ? " Esc" : " close request"));
      bool stayed = false, closeBox = true;
      int width = 0, titleWidth = 0;
      QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        closeBox = box->windowFlags().testFlag(Qt::WindowCloseButtonHint) ||
                   !box->windowFlags().testFlag(Qt::CustomizeWindowHint);
        QFont bold = box->font();
        bold.setBold(true);
        titleWidth = QFontMetrics(bold).horizontalAdvance(box->windowTitle());
        width = box->width();
        if (key) QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Escape);
        else box->windowHandle()->close();
        QCoreApplication::processEvents();
        stayed = box->isVisible();
        if (stayed) box->button(c.press)->click();
      });
      const int answer = dialogs.msgBox("方案未保存，关闭的话修改部分会丢失，是否保存", c.style, "Aridex软件");
      EXPECT_EQ(answer, c.escape ? c.escape : c.pressed);
      EXPECT_EQ(stayed, c.escape == 0);
      EXPECT_EQ(closeBox, c.escape != 0);
      EXPECT_GT(width, titleWidth);
    }
  // A short message: the box as wide as its title in a title bar with an
  // icon and three buttons, each as wide as the bar is high.
  int width = 0, need = 0;
  QTimer::singleShot(50, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    QFont bold = box->font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    need = fm.horizontalAdvance(box->windowTitle()) + 4 * fm.height();
    width = box->width();
    box->button(QMessageBox::Ok)->click();
  });
  dialogs.msgBox("完成", forms::kOkOnly, "Aridex软件 计算方式选择");
  EXPECT_GE(width, need);
}

// On the desktop the dialogs speak Chinese, as on a Chinese Windows desktop:
// "是(Y)" and "否(N)" answer to their letters, "确定" and "取消" elsewhere.
TEST(DesktopDialogs, ButtonsAndLabelsAreChineseAndTheLettersStillAnswer) {
  app();
  static int argc = 1;
  static char name[] = "test_desktop_widgets";
  static char* argv[] = {name, nullptr};
  desktop::Desktop desk(argc, argv);
  desktop::QtDialogs dialogs;
  QStringList texts;
  auto answerWith = [&](Qt::Key key) {
    QTimer::singleShot(50, [&texts, key] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      texts.clear();
      for (QAbstractButton* b : box->buttons()) texts << b->text();
      QTest::keyClick(box, key);
    });
  };
  answerWith(Qt::Key_Y);
  EXPECT_EQ(dialogs.msgBox("是否按手册算法计算？", forms::kYesNo + forms::kQuestionIcon, "Aridex软件"),
            forms::kAnswerYes);
  EXPECT_TRUE(texts.contains(QString("是(&Y)"))) << texts.join(",").toStdString();
  EXPECT_TRUE(texts.contains(QString("否(&N)"))) << texts.join(",").toStdString();
  answerWith(Qt::Key_N);
  EXPECT_EQ(dialogs.msgBox("是否按手册算法计算？", forms::kYesNo + forms::kQuestionIcon, "Aridex软件"),
            forms::kAnswerNo);
  answerWith(Qt::Key_Escape);
  EXPECT_EQ(dialogs.msgBox("请选择城市", forms::kOkCancel, "Aridex软件"), forms::kAnswerCancel);
  EXPECT_TRUE(texts.contains(QString("确定"))) << texts.join(",").toStdString();
  EXPECT_TRUE(texts.contains(QString("取消"))) << texts.join(",").toStdString();

  QStringList labels;
  QTimer::singleShot(50, [&labels] {
    auto* dlg = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    for (QAbstractButton* b : dlg->findChildren<QAbstractButton*>()) labels << b->text();
    dlg->reject();
  });
  dialogs.inputBox("请输入方案名称", "Aridex软件", "方案1");
  EXPECT_TRUE(labels.contains(QString("确定")) || labels.contains(QString("确定(&O)"))) << labels.join(",").toStdString();

  testsupport::TempDir dir;
  labels.clear();
  QTimer::singleShot(50, [&labels] {
    auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    for (QLabel* l : dlg->findChildren<QLabel*>()) labels << l->text();
    dlg->reject();
  });
  forms::FileDialogRequest open{false, "打开工程", dir.path().string(), "xlsx文件 (*.xlsx)|*.xlsx", ""};
  dialogs.fileDialog(open);
  EXPECT_TRUE(labels.join("|").contains(QString("文件"))) << labels.join("|").toStdString();
}

// The open and save dialogs speak the interface's Chinese whatever the
// system's locale (the test runs under LANG=C.UTF-8): the column headings,
// a file's type by the MIME database's Chinese name, a folder's as "文件夹",
// its date and size as the system's dialogs write them (KB, MB). Every
// column and the home folder's place beside the list show whole, and the
// name column shows a name of 16 ideographs whole beside its icon. Numbers
// elsewhere stay as the C locale writes them. (Also run on a screen scaled
// by 2.)
TEST(DesktopDialogs, FileDialogsSpeakChineseWhateverTheSystemsLocaleAndShowEveryColumnWhole) {
  app();
  static int argc = 1;
  static char name[] = "test_desktop_widgets";
  static char* argv[] = {name, nullptr};
  desktop::Desktop desk(argc, argv);
  EXPECT_EQ(QLocale().toString(1234567.5, 'f', 1), QString("1234567.5"));
  EXPECT_EQ(QLocale().toString(-1234567), QString("-1234567"));
  EXPECT_EQ(QLocale().toDouble(QString("1234.5")), 1234.5);
  desktop::QtDialogs dialogs;
  testsupport::TempDir dir;
  const std::filesystem::path file = dir.path() / "项目方案.xlsx";
  const std::filesystem::path large = dir.path() / "华南某电子厂洁净车间除湿系统技术方案第三版修订稿.docx";
  std::filesystem::create_directories(dir.path() / "方案截图");
  std::ofstream(file) << std::string(3000, 'x');
  std::ofstream(large) << std::string(1572864, 'x');
  const QDateTime stamp(QDate(2025, 12, 16), QTime(17, 28, 56));
  QFile f(QString::fromStdString(file.string()));
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
  f.close();
  // A home folder with a long name, as a place beside the list, and a
  // folder of 16 ideographs.
  const std::filesystem::path home = dir.path() / "华南区项目工程师的主文件夹";
  std::filesystem::create_directories(home);
  const QString sixteen = QString("华南某电子厂洁净车间除湿系统方案");
  ASSERT_EQ(sixteen.size(), 16);
  std::filesystem::create_directories(dir.path() / sixteen.toStdString());
  const char* pictures = std::getenv("ARIDEX_DIALOG_PICTURES");  // a folder for pictures of the dialogs
  for (bool save : {false, true}) {
    SCOPED_TRACE(save ? "save" : "open");
    QStringList headings;
    std::map<QString, QStringList> rows;  // name -> size, type, date
    QStringList cutColumns, cutPlaces;
    bool nameShown = false;
    QTimer::singleShot(50, [&] {
      auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dlg, nullptr);
      auto* view = dlg->findChild<QTreeView*>();
      ASSERT_NE(view, nullptr);
      const QList<QUrl> places = dlg->sidebarUrls();  // kept in the user's settings: put back below
      dlg->setSidebarUrls(QList<QUrl>(places) << QUrl::fromLocalFile(QString::fromStdString(home.string())));
      // The file list fills in from a thread of its own.
      for (int i = 0; i < 500 && view->model()->rowCount(view->rootIndex()) < 5; ++i) QTest::qWait(10);
      QTest::qWait(50);
      for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r) {
        QStringList columns;
        for (int c = 1; c < 4; ++c) columns << view->model()->index(r, c, view->rootIndex()).data().toString();
        rows[view->model()->index(r, 0, view->rootIndex()).data().toString()] = columns;
      }
      QHeaderView* header = view->header();
      for (int c = 0; c < 4; ++c) headings << view->model()->headerData(c, Qt::Horizontal).toString();
      // Each column as wide as its texts, the last ending inside the list.
      const QFontMetrics fm = view->fontMetrics();
      for (int c = 1; c < 4; ++c)
        for (auto& [n, columns] : rows)
          if (header->sectionSize(c) < fm.horizontalAdvance(columns[c - 1]))
            cutColumns << headings.value(c) + ": " + columns[c - 1];
      if (header->sectionPosition(3) + header->sectionSize(3) > view->viewport()->width())
        cutColumns << QString("修改日期 ends at %1 of %2")
                          .arg(header->sectionPosition(3) + header->sectionSize(3))
                          .arg(view->viewport()->width());
      for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r)
        if (const QModelIndex item = view->model()->index(r, 0, view->rootIndex()); item.data().toString() == sixteen) {
          if (header->sectionSize(0) < view->sizeHintForIndex(item).width())
            cutColumns << QString("名称 %1 px for %2 px")
                              .arg(header->sectionSize(0))
                              .arg(view->sizeHintForIndex(item).width());
          nameShown = true;
        }
      auto* side = dlg->findChild<QListView*>("sidebar");
      ASSERT_NE(side, nullptr);
      for (int r = 0; r < side->model()->rowCount(); ++r) {
        const QModelIndex i = side->model()->index(r, 0);
        const int textRight = side->visualRect(i).left() + side->iconSize().width() + 8 +
                              side->fontMetrics().horizontalAdvance(i.data().toString());
        if (textRight > side->viewport()->width()) cutPlaces << i.data().toString();
      }
      if (pictures) dlg->grab().save(QString(pictures) + (save ? "/save-dialog.png" : "/open-dialog.png"));
      dlg->setSidebarUrls(places);
      dlg->reject();
    });
    forms::FileDialogRequest request{save, save ? "保存工程" : "导入项目", dir.path().string(), "所有文件 (*.*)|*.*",
                                     ""};
    dialogs.fileDialog(request);
    EXPECT_EQ(headings, (QStringList{"名称", "大小", "类型", "修改日期"}));
    const QString xlsx = QString::fromStdString(file.filename().string());
    ASSERT_EQ(rows.count(xlsx), 1u);
    const QString type = QMimeDatabase().mimeTypeForFile(QString::fromStdString(file.string())).comment();
    EXPECT_EQ(rows[xlsx], (QStringList{"3 KB", type, "2025/12/16 17:28"}));
    EXPECT_TRUE(std::any_of(type.begin(), type.end(), [](QChar c) {
      return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF;
    })) << type.toStdString();
    EXPECT_EQ(rows[QString::fromStdString(large.filename().string())].value(0), QString("1.5 MB"));
    EXPECT_EQ(rows["方案截图"].mid(0, 2), (QStringList{"", "文件夹"}));
    EXPECT_TRUE(nameShown);
    EXPECT_TRUE(cutColumns.empty()) << cutColumns.join(" | ").toStdString();
    EXPECT_TRUE(cutPlaces.empty()) << cutPlaces.join(" | ").toStdString();
  }
}

// The edition launcher's kind of window: no border, black is see-through.
class Keyed : public forms::Form {
 public:
  explicit Keyed(forms::Program& p) : Form(p, "Form92") {
    setBorderStyle(forms::BorderNone);
    setClientSize(900, 600);  // 60 x 40 pixels
    auto pic = std::make_shared<forms::Picture>(*forms::makePicture(60, 40, 0xFF000000u));
    for (int y = 0; y < 40; ++y)
      for (int x = 30; x < 60; ++x) pic->pixels[static_cast<std::size_t>(y * 60 + x)] = 0xFFFFFFFFu;
    setPicture(pic);
    setTransparentColor(forms::kColorBlack);
  }
};

TEST(DesktopWindows, ColourKeyMakesBlackSeeThroughAndClickThrough) {
  Desk d;
  Keyed& k = d.program->form<Keyed>();
  k.show();
  QWidget* w = d.view->windowOf(k);
  EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_FALSE(w->mask().isEmpty());
  EXPECT_FALSE(w->mask().contains(QPoint(10, 10)));
  EXPECT_TRUE(w->mask().contains(QPoint(45, 10)));
}

// Handlers that unload their own window, edit boxes of combo boxes, lists,
// multi-line boxes and default buttons.
class Busy : public forms::Form {
 public:
  explicit Busy(forms::Program& p) : Form(p, "Form93") {
    setCaption("方案");
    setClientSize(6000, 4000);
    Text1.move(120, 120, 1800, 315);
    Memo1.setMultiLine(true);
    Memo1.move(120, 600, 1800, 900);
    Combo1.move(2100, 120, 1800, 315);
    Combo1.addItem("1台");
    Combo1.addItem("2台");
    List1.move(2100, 600, 1800, 900);
    List1.addItem("组合机");
    List1.addItem("低露点");
    Command1.move(120, 2000, 1200, 375);
    Command1.setDefault(true);
    Command2.move(1500, 2000, 1200, 375);
    Label1.move(3000, 2000, 1200, 300);
    Label1.setCaption("双击");
    Command1.onClick = [this] { ++defaults; };
    Command2.onClick = [this] { unload(); };
    Combo1.onChange = [this] { ++comboChanges; };
    Combo1.onKeyPress = [](int& k) {
      if (k == 'x') k = 0;
    };
    List1.onDblClick = [this] { ++dblClicks; };
  }
  forms::TextBox Text1{this, "Text1"};
  forms::TextBox Memo1{this, "Memo1"};
  forms::ComboBox Combo1{this, "Combo1"};
  forms::ListBox List1{this, "List1"};
  forms::CommandButton Command1{this, "Command1"};
  forms::CommandButton Command2{this, "Command2"};
  forms::Label Label1{this, "Label1"};
  int defaults = 0, comboChanges = 0, dblClicks = 0;
};

TEST(DesktopWindows, InputOfBoxesListsAndButtons) {
  Desk d;
  Busy& b = d.program->form<Busy>();
  b.show();
  d.view->flush();
  // Enter in a box presses the default button; in a multi-line box it
  // starts a new line.
  QTest::keyClick(d.view->widgetOf(b.Text1), Qt::Key_Return);
  EXPECT_EQ(b.defaults, 1);
  EXPECT_EQ(b.Text1.text(), "");
  QWidget* memo = d.view->widgetOf(b.Memo1);
  QTest::keyClicks(memo, "a");
  QTest::keyClick(memo, Qt::Key_Return);
  QTest::keyClicks(memo, "b");
  EXPECT_EQ(b.Memo1.text(), "a\r\nb");
  EXPECT_EQ(b.defaults, 1);
  // Typing into a combo box goes through its key filter and raises Change.
  auto* combo = widget<QComboBox>(d, b.Combo1);
  typeChars(combo->lineEdit(), "3x台");
  EXPECT_EQ(b.Combo1.text(), "3台");
  EXPECT_EQ(b.comboChanges, 2);
  EXPECT_EQ(combo->lineEdit()->text(), QString("3台"));
  // A double click on a list line.
  auto* list = widget<QListWidget>(d, b.List1);
  QPoint at = list->visualItemRect(list->item(1)).center();
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(b.List1.listIndex(), 1);
  EXPECT_EQ(b.dblClicks, 1);
  // A double click on a label: Down, Up, Click, DblClick, Up.
  std::string events;
  b.Label1.onMouseDown = [&](int, int, double, double) { events += "D"; };
  b.Label1.onMouseUp = [&](int, int, double, double) { events += "U"; };
  b.Label1.onClick = [&] { events += "C"; };
  b.Label1.onDblClick = [&] { events += "2"; };
  QWidget* label = d.view->widgetOf(b.Label1);
  QTest::mouseClick(label, Qt::LeftButton);   // press, release
  QTest::mouseDClick(label, Qt::LeftButton);  // the second press
  QTest::mouseRelease(label, Qt::LeftButton);
  EXPECT_EQ(events, "DUC2U");
  // A handler that fails shows its error; the program goes on.
  b.Command1.onClick = [] { throw std::out_of_range("List1(9)"); };
  QTest::keyClick(d.view->widgetOf(b.Text1), Qt::Key_Return);
  ASSERT_EQ(d.dialogs->messages().size(), 1u);
  EXPECT_EQ(d.dialogs->last().text, "程序错误：List1(9)");
  EXPECT_EQ(d.program->handlerDepth(), 0);
  // A button whose handler unloads its window.
  QPointer<QWidget> win = d.view->windowOf(b);
  QTest::mouseClick(d.view->widgetOf(b.Command2), Qt::LeftButton);
  EXPECT_FALSE(d.program->isLoaded<Busy>());
  EXPECT_EQ(d.view->windowOf(b), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(win.isNull());
}

class Other : public forms::Form {
 public:
  explicit Other(forms::Program& p) : Form(p, "Form94") { setClientSize(3000, 2000); }
  void Form_Activate() override { ++activations; }
  void Form_Deactivate() override { ++deactivations; }
  int activations = 0, deactivations = 0;
};
class Another : public Other {
 public:
  explicit Another(forms::Program& p) : Other(p) {}
};

TEST(DesktopWindows, ActivatingOneOfOurWindowsRaisesActivateAndDeactivate) {
  Desk d;
  Other& a = d.program->form<Other>();
  Another& b = d.program->form<Another>();
  a.show();
  b.show();
  EXPECT_EQ(d.program->activeForm(), &b);
  QCoreApplication::processEvents();
  QApplication::setActiveWindow(d.view->windowOf(b));
  QCoreApplication::processEvents();
  EXPECT_EQ(d.program->activeForm(), &b);
  int before = a.activations, deactivations = b.deactivations;
  QWidget* wa = d.view->windowOf(a);
  QApplication::setActiveWindow(wa);
  QCoreApplication::processEvents();
  EXPECT_EQ(d.program->activeForm(), &a);
  EXPECT_EQ(a.activations, before + 1);
  EXPECT_EQ(b.deactivations, deactivations + 1);
}

// A launcher panel kept out of the task bar (no border, ShowInTaskbar false).
class Panel : public Other {
 public:
  explicit Panel(forms::Program& p) : Other(p) {
    setBorderStyle(forms::BorderNone);
    setShowInTaskbar(false);
  }
  void Form_QueryUnload(int& cancel, int) override { cancel = keepOpen ? 1 : 0; }
  bool keepOpen = true;
};

TEST(DesktopWindows, WindowOutOfTheTaskBarIsAToolWindowThatActivatesAndClosesAsAnyOther) {
  Desk d;
  Other& a = d.program->form<Other>();
  Panel& p = d.program->form<Panel>();
  a.show();
  p.show();
  QWidget* wa = d.view->windowOf(a);
  QWidget* wp = d.view->windowOf(p);
  EXPECT_EQ(wp->windowType(), Qt::Tool);
  EXPECT_TRUE(wp->windowFlags() & Qt::FramelessWindowHint);
  ASSERT_NE(wp->windowHandle(), nullptr);
  EXPECT_EQ(wp->windowHandle()->type(), Qt::Tool);
  EXPECT_EQ(wa->windowType(), Qt::Window);
  // Other borders: the flag decides, with the border's own buttons kept.
  struct Case {
    int border;
    bool inTaskbar;
    Qt::WindowType type;
  };
  for (Case c : {Case{forms::Sizable, false, Qt::Tool}, Case{forms::FixedSingle, true, Qt::Window},
                 Case{forms::FixedToolWindow, true, Qt::Tool}, Case{forms::BorderNone, true, Qt::Window}}) {
    p.setBorderStyle(c.border);
    p.setShowInTaskbar(c.inTaskbar);
    d.view->formChanged(p);
    d.view->flush();
    EXPECT_EQ(wp->windowType(), c.type) << c.border;
    EXPECT_TRUE(wp->isVisible()) << c.border;
    if (c.border == forms::Sizable) {
      EXPECT_TRUE(wp->windowFlags() & Qt::WindowMinimizeButtonHint);
    }
  }
  p.setBorderStyle(forms::BorderNone);
  p.setShowInTaskbar(false);
  d.view->formChanged(p);
  d.view->flush();
  EXPECT_EQ(wp->windowType(), Qt::Tool);

  // Activation goes back and forth as between two ordinary windows.
  QCoreApplication::processEvents();  // the window system's own activations of the shows above
  QApplication::setActiveWindow(wa);
  QCoreApplication::processEvents();
  EXPECT_EQ(d.program->activeForm(), &a);
  int pActs = p.activations, pDeacts = p.deactivations, aDeacts = a.deactivations, aActs = a.activations;
  QApplication::setActiveWindow(wp);
  QCoreApplication::processEvents();
  EXPECT_EQ(d.program->activeForm(), &p);
  EXPECT_EQ(p.activations, pActs + 1);
  EXPECT_EQ(a.deactivations, aDeacts + 1);
  QApplication::setActiveWindow(wa);
  QCoreApplication::processEvents();
  EXPECT_EQ(d.program->activeForm(), &a);
  EXPECT_EQ(p.deactivations, pDeacts + 1);
  EXPECT_EQ(a.activations, aActs + 1);

  // The close request asks the window; a cancel keeps it.
  wp->close();
  EXPECT_TRUE(d.program->isLoaded<Panel>());
  EXPECT_TRUE(wp->isVisible());
  p.keepOpen = false;
  wp->close();
  EXPECT_FALSE(d.program->isLoaded<Panel>());
  EXPECT_EQ(d.view->windowOf(p), nullptr);
}

// A window that previews keys: its KeyPress hears every character first
// and drops 'q' and blanks.
class Keys : public forms::Form {
 public:
  explicit Keys(forms::Program& p) : Form(p, "Form96") {
    setKeyPreview(true);
    setClientSize(6000, 4000);
    Text1.move(120, 120, 1800, 315);
    Combo1.move(2100, 120, 1800, 315);
    Combo2.move(4000, 120, 1800, 315);
    Combo2.setStyle(forms::ComboBox::DropdownList);
    for (const char* s : {"Alpha", "beta", "apex"}) Combo2.addItem(s);
    Command1.move(120, 600, 1200, 375);
    Check1.move(1500, 600, 1200, 300);
    Option1.move(2900, 600, 1200, 300);
    List1.move(120, 1200, 1800, 900);
    List1.addItem("组合机");
    VScroll1.move(2100, 1200, 255, 900);
    Picture1.move(2500, 1200, 900, 900);
    for (forms::Control* c : controls()) {
      std::string name = c->name();
      c->onKeyPress = [this, name](int& k) { log.push_back(name + ":" + ch(k)); };
    }
    Combo2.onClick = [this] { log.push_back("Combo2.Click:" + Combo2.text()); };
    Command1.onClick = [this] { log.push_back("Command1.Click"); };
  }
  static std::string ch(int k) { return forms::fromU32(std::u32string(1, static_cast<char32_t>(k))); }
  void Form_KeyPress(int& k) override {
    log.push_back("Form:" + ch(k));
    if (k == 'q' || k == ' ') k = 0;
  }
  forms::TextBox Text1{this, "Text1"};
  forms::ComboBox Combo1{this, "Combo1"};
  forms::ComboBox Combo2{this, "Combo2"};
  forms::CommandButton Command1{this, "Command1"};
  forms::CheckBox Check1{this, "Check1"};
  forms::OptionButton Option1{this, "Option1"};
  forms::ListBox List1{this, "List1"};
  forms::VScrollBar VScroll1{this, "VScroll1"};
  forms::PictureBox Picture1{this, "Picture1"};
  std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST(DesktopKeys, KeyPreviewHearsTheCharactersOfEveryFocusedControlFirst) {
  Desk d;
  Keys& f = d.program->form<Keys>();
  f.show();
  d.view->flush();
  for (forms::Control* c : std::vector<forms::Control*>{&f.Text1, &f.Combo1, &f.Command1, &f.Check1, &f.Option1,
                                                        &f.List1, &f.VScroll1, &f.Picture1}) {
    f.log.clear();
    QWidget* w = d.view->widgetOf(*c);
    if (auto* combo = dynamic_cast<QComboBox*>(w)) w = combo->lineEdit();
    typeChars(w, "aq中");
    EXPECT_EQ(f.log, (Log{"Form:a", c->name() + ":a", "Form:q", "Form:中", c->name() + ":中"})) << c->name();
  }
  EXPECT_EQ(f.Text1.text(), "a中");
  EXPECT_EQ(f.Combo1.text(), "a中");
  // Space presses a button by itself, whatever KeyPress made of the blank.
  f.log.clear();
  QTest::keyClick(d.view->widgetOf(f.Command1), Qt::Key_Space);
  EXPECT_EQ(f.log, (Log{"Form: ", "Command1.Click"}));
  // Tab and Delete type no character; Enter and Esc do, and Enter presses
  // the button.
  f.log.clear();
  QWidget* button = d.view->widgetOf(f.Command1);
  QTest::keyClick(button, Qt::Key_Delete);
  QTest::keyClick(button, Qt::Key_Return);
  QTest::keyClick(button, Qt::Key_Escape);
  EXPECT_EQ(f.log, (Log{"Form:\r", "Command1:\r", "Command1.Click", "Form:\x1b", "Command1:\x1b"}));
}

TEST(DesktopKeys, ListOnlyComboPicksByTheTypedCharacterAfterKeyPress) {
  Desk d;
  Keys& f = d.program->form<Keys>();
  f.show();
  d.view->flush();
  auto* combo = widget<QComboBox>(d, f.Combo2);
  typeChars(combo, "a");
  typeChars(combo, "a");
  typeChars(combo, "q");  // dropped by the window
  EXPECT_EQ(f.log, (Log{"Form:a", "Combo2:a", "Combo2.Click:Alpha", "Form:a", "Combo2:a", "Combo2.Click:apex",
                        "Form:q"}));
  EXPECT_EQ(f.Combo2.listIndex(), 2);
  EXPECT_EQ(combo->currentIndex(), 2);
  // A character the box's own filter drops picks nothing (Qt's search never runs).
  auto logging = f.Combo2.onKeyPress;
  f.Combo2.onKeyPress = [](int& k) { k = 0; };
  typeChars(combo, "b");
  EXPECT_EQ(f.Combo2.text(), "apex");
  EXPECT_EQ(combo->currentIndex(), 2);
  // The arrow keys still step through the list.
  QTest::keyClick(combo, Qt::Key_Up);
  EXPECT_EQ(f.Combo2.text(), "beta");
  // Dropped down, a character picks through the runtime too and the list
  // shows the pick.
  f.Combo2.onKeyPress = logging;
  combo->showPopup();
  f.log.clear();
  typeChars(combo->view(), "aq");
  EXPECT_EQ(f.log, (Log{"Form:a", "Combo2:a", "Combo2.Click:apex", "Form:q"}));
  EXPECT_EQ(combo->view()->currentIndex().row(), 2);
  combo->hidePopup();
}

// A window laid out in a band at the top, two columns (boxes, and a frame
// with two more) and a row of buttons, its controls made in another order.
class Reading : public forms::Form {
 public:
  explicit Reading(forms::Program& p) : Form(p, "Form97") {
    setClientSize(6000, 3000);
    Command2.move(2400, 2000, 1200, 375);
    Text4.move(120, 700, 1500, 300);
    Text2.move(120, 1000, 1500, 300);
    Label2.move(120, 1400, 1500, 300);
    Label2.setCaption("说明");
    Text7.move(120, 5000, 1500, 300);  // below the client area: the window's hidden state
    Frame1.move(2400, 500, 2400, 1200);
    Frame1.setCaption("参数");
    Text3.move(120, 300, 1500, 300);
    Text5.move(120, 1600, 1500, 300);
    Text5.setLocked(true);
    Text6.move(1700, 600, 600, 300);
    Text6.setTabStop(false);  // a result box
    Command1.move(120, 2000, 1200, 375);
    Text1.move(120, 600, 1500, 300);
    Label1.move(120, 120, 1200, 300);
    Label1.setCaption("除湿机选型");
    Label1.onClick = [this] { ++launched; };
    Command1.onClick = [this] { ++pressed; };
  }
  forms::CommandButton Command2{this, "Command2"};
  forms::TextBox Text4{this, "Text4", &Frame1};
  forms::TextBox Text2{this, "Text2"};
  forms::Label Label2{this, "Label2"};
  forms::TextBox Text7{this, "Text7"};
  forms::Frame Frame1{this, "Frame1"};
  forms::TextBox Text3{this, "Text3", &Frame1};
  forms::TextBox Text5{this, "Text5"};
  forms::TextBox Text6{this, "Text6"};
  forms::CommandButton Command1{this, "Command1"};
  forms::TextBox Text1{this, "Text1"};
  forms::Label Label1{this, "Label1"};
  int launched = 0, pressed = 0;
};

// Tab goes in reading order (by container: a frame's controls together),
// Shift+Tab back, round at the ends; it passes by labels, locked and
// result boxes and what lies outside the client area, and stops at a
// label with a click handler, which Enter and Space click as they press a
// focused button. Where the window sets tab indices, Tab follows them.
TEST(DesktopKeys, TabFollowsTheReadingOrderOrTheTabIndicesAndEnterOrSpacePress) {
  Desk d;
  Reading& f = d.program->form<Reading>();
  f.show();
  d.view->flush();
  QWidget* window = d.view->windowOf(f);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  auto name = [&](QWidget* w) -> std::string {
    for (; w && w != window; w = w->parentWidget())
      for (forms::Control* c : f.controls())
        if (d.view->widgetOf(*c) == w) return c->name();
    return "none";
  };
  auto walk = [&](Qt::Key key, Qt::KeyboardModifiers m) {
    std::vector<std::string> order;
    for (int i = 0; i < 8; ++i) {
      QTest::keyClick(window->focusWidget(), key, m);
      d.view->flush();
      order.push_back(name(window->focusWidget()));
    }
    return order;
  };
  EXPECT_EQ(name(window->focusWidget()), "Label1");  // the first stop has the focus
  EXPECT_EQ(walk(Qt::Key_Tab, Qt::NoModifier),
            (Log{"Text1", "Text2", "Text3", "Text4", "Command1", "Command2", "Label1", "Text1"}));
  EXPECT_EQ(walk(Qt::Key_Tab, Qt::ShiftModifier),
            (Log{"Label1", "Command2", "Command1", "Text4", "Text3", "Text2", "Text1", "Label1"}));
  EXPECT_EQ(d.program->focusedControl(), &f.Label1);
  // The launcher shows its focus as a dotted frame around it, which a
  // picture of the window leaves out.
  auto dotsAround = [&](const QImage& picture) {
    const QRect ring = d.view->widgetOf(f.Label1)->geometry().adjusted(-1, -1, 0, 0);
    int dots = 0;
    for (int x = ring.left(); x <= ring.right(); ++x)
      for (int y : {ring.top(), ring.bottom()})
        if (qGray(picture.pixel(x, y)) < 64) ++dots;
    return dots;
  };
  EXPECT_GT(dotsAround(window->grab().toImage()), 10);
  EXPECT_EQ(dotsAround(desktop::qtImage(*d.view->capture(f, nullptr))), 0);
  EXPECT_GT(dotsAround(window->grab().toImage()), 10);
  QTest::keyClick(window->focusWidget(), Qt::Key_Return);
  QTest::keyClick(window->focusWidget(), Qt::Key_Space);
  EXPECT_EQ(f.launched, 2);
  d.view->widgetOf(f.Command1)->setFocus(Qt::TabFocusReason);
  QTest::keyClick(window->focusWidget(), Qt::Key_Return);
  EXPECT_EQ(f.pressed, 1);
  // The tab indices, where the window sets them.
  int i = 0;
  for (forms::Control* c :
       std::vector<forms::Control*>{&f.Command2, &f.Text4, &f.Label1, &f.Text1, &f.Command1, &f.Text2, &f.Text3})
    c->setTabIndex(++i);
  EXPECT_EQ(walk(Qt::Key_Tab, Qt::NoModifier),
            (Log{"Text2", "Text3", "Command2", "Text4", "Label1", "Text1", "Command1", "Text2"}));
}

TEST(DesktopKeys, ComboTypingGoesInAtTheCaretOfItsEditPart) {
  Desk d;
  Keys& f = d.program->form<Keys>();
  f.setKeyPreview(false);
  f.show();
  f.Combo1.setText("1台");
  d.view->flush();
  QLineEdit* edit = widget<QComboBox>(d, f.Combo1)->lineEdit();
  EXPECT_EQ(edit->cursorPosition(), 2);
  edit->setCursorPosition(1);
  typeChars(edit, "23");
  EXPECT_EQ(f.Combo1.text(), "123台");
  EXPECT_EQ(f.Combo1.selStart(), 3);
  EXPECT_EQ(edit->text(), QString("123台"));
  EXPECT_EQ(edit->cursorPosition(), 3);
  // A selection is replaced; Backspace and Delete work at the caret.
  edit->setSelection(0, 2);
  typeChars(edit, "5");
  EXPECT_EQ(f.Combo1.text(), "53台");
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(f.Combo1.text(), "3台");
  QTest::keyClick(edit, Qt::Key_Delete);
  EXPECT_EQ(f.Combo1.text(), "台");
  EXPECT_EQ(edit->cursorPosition(), 0);
  // Keys reach the combo, which hands them to its edit part: KeyDown and
  // KeyUp run once a key.
  int downs = 0, ups = 0;
  f.Combo1.onKeyDown = [&](int&, int) { ++downs; };
  f.Combo1.onKeyUp = [&](int&, int) { ++ups; };
  auto* combo = widget<QComboBox>(d, f.Combo1);
  QTest::keyClick(combo, Qt::Key_A);
  EXPECT_EQ(f.Combo1.text(), "a台");
  f.Combo1.addItem("1台");
  QTest::keyClick(combo, Qt::Key_Down);
  EXPECT_EQ(f.Combo1.text(), "1台");
  EXPECT_EQ(downs, 2);
  EXPECT_EQ(ups, 2);
}

// A control of its own kind that shows a picture (as the GIF control does).
class Frames : public forms::Control {
 public:
  Frames(forms::Form* f, std::string name) : Control(f, std::move(name)) {}
  forms::Kind kind() const override { return forms::Kind::Custom; }
  forms::PicturePtr currentImage() const override { return frame; }
  PictureScale pictureScale() const override { return scale; }
  void step(std::uint32_t colour) {
    frame = forms::makePicture(4, 4, colour);
    changed();
  }
  forms::PicturePtr frame;
  PictureScale scale;
};

class Pictures : public forms::Form {
 public:
  explicit Pictures(forms::Program& p) : Form(p, "Form95") {
    setBorderStyle(forms::FixedSingle);
    setStartUpPosition(forms::StartCenterScreen);
    setClientSize(3000, 1500);  // 200 x 100 pixels
    auto pic = std::make_shared<forms::Picture>(*forms::makePicture(2, 1, 0xFFFF0000u));
    pic->pixels[1] = 0xFF0000FFu;  // left half red, right half blue
    Image1.setStretch(true);
    Image1.move(0, 0, 600, 300);  // 40 x 20 pixels
    Image1.setPicture(pic);
    Image2.move(900, 0, 600, 300);
    Image2.setPicture(pic);  // natural size: 2 x 1 pixels
    Picture1.move(1500, 0, 1500, 1500);
    Picture1.setBackColor(forms::kColorWhite);
    Picture1.scale(0, 100, 100, 0);  // y upwards
    Picture1.onMouseDown = [this](int button, int, double x, double y) {
      downButton = button;
      downX = x;
      downY = y;
    };
    Gif1.move(0, 600, 600, 600);
  }
  forms::Image Image1{this, "Image1"};
  forms::Image Image2{this, "Image2"};
  forms::PictureBox Picture1{this, "Picture1"};
  Frames Gif1{this, "Gif1"};
  int downButton = 0;
  double downX = -1, downY = -1;
};

TEST(DesktopWindows, PicturesStretchOrKeepTheirSizeAndMouseUsesTheUserScale) {
  Desk d;
  Pictures& f = d.program->form<Pictures>();
  f.show();
  f.Gif1.step(0xFF00FF00u);
  forms::PicturePtr shot = d.view->capture(f, nullptr);
  ASSERT_TRUE(shot);
  auto at = [&](int x, int y) { return shot->pixel(x, y) & 0xFFFFFFu; };
  EXPECT_EQ(at(5, 10), 0xFF0000u);
  EXPECT_EQ(at(35, 10), 0x0000FFu);
  EXPECT_EQ(f.Image2.width(), 30);  // 2 pixels take 30 twips
  EXPECT_EQ(at(60, 0), 0xFF0000u);
  EXPECT_EQ(at(61, 0), 0x0000FFu);
  EXPECT_NE(at(62, 0), 0x0000FFu);
  EXPECT_EQ(at(20, 60), 0x00FF00u);  // the custom control's picture, stretched
  f.Gif1.step(0xFFFF00FFu);
  shot = d.view->capture(f, &f.Gif1);
  EXPECT_EQ(shot->pixel(5, 5) & 0xFFFFFFu, 0xFF00FFu);
  // At the scale the control asks for: 4 x 4 pixels drawn 2.5 times as large.
  f.Gif1.scale = {2.5, 2.5};
  f.Gif1.step(0xFF00FFFFu);
  shot = d.view->capture(f, &f.Gif1);
  EXPECT_EQ(shot->pixel(8, 8) & 0xFFFFFFu, 0x00FFFFu);
  EXPECT_NE(shot->pixel(12, 12) & 0xFFFFFFu, 0x00FFFFu);

  // Mouse in the picture box's own scale: (x 0..100, y 100..0).
  QTest::mousePress(d.view->widgetOf(f.Picture1), Qt::RightButton, {}, QPoint(25, 75));
  EXPECT_EQ(f.downButton, forms::kRightButton);
  EXPECT_DOUBLE_EQ(f.downX, 25.0);
  EXPECT_DOUBLE_EQ(f.downY, 25.0);

  // Centred on the screen.
  QWidget* w = d.view->windowOf(f);
  QRect screen = w->screen()->geometry();
  EXPECT_NEAR(w->pos().x(), (screen.width() - f.width() / 15) / 2, 1);
}

// Borders and back colours: text boxes and frames start with a border and
// show none at border style 0 (a frame then shows no caption either);
// option buttons and check boxes are filled with their own back colour.
class BordersForm : public forms::Form {
 public:
  explicit BordersForm(forms::Program& p) : Form(p, "Form91") {
    setClientSize(6000, 3600);
    for (forms::Frame* f : {&Frame1, &Frame2}) {
      f->setCaption("加热方式");
      f->setBackColor(rgb(0, 128, 0));
    }
    Frame1.move(120, 120, 2400, 1200);
    Frame2.move(3000, 120, 2400, 1200);
    Frame2.setBorderStyle(0);
    Option1.move(120, 1500, 2400, 300);
    Option1.setCaption("电加热");
    Check1.move(3000, 1500, 2400, 300);
    Check1.setCaption("再生");
    for (forms::Control* c : std::initializer_list<forms::Control*>{&Option1, &Check1})
      c->setBackColor(rgb(255, 0, 255));
    Text1.move(120, 2000, 1800, 315);
    Text2.move(3000, 2000, 1800, 315);
    Text2.setBorderStyle(0);
    Memo1.setMultiLine(true);
    Memo1.move(120, 2500, 1800, 900);
    Memo1.setBorderStyle(0);
  }
  forms::Frame Frame1{this, "Frame1"};
  forms::Frame Frame2{this, "Frame2"};
  forms::OptionButton Option1{this, "Option1"};
  forms::CheckBox Check1{this, "Check1"};
  forms::TextBox Text1{this, "Text1"};
  forms::TextBox Text2{this, "Text2"};
  forms::TextBox Memo1{this, "Memo1"};
};

TEST(DesktopWindows, BorderStylesAndBackColoursOfBoxesFramesAndButtons) {
  Desk d;
  auto& f = d.program->form<BordersForm>();
  EXPECT_EQ(f.Text1.borderStyle(), 1);
  EXPECT_EQ(f.Frame1.borderStyle(), 1);
  f.show();
  d.view->flush();
  EXPECT_TRUE(widget<QLineEdit>(d, f.Text1)->hasFrame());
  EXPECT_FALSE(widget<QLineEdit>(d, f.Text2)->hasFrame());
  EXPECT_EQ(widget<QPlainTextEdit>(d, f.Memo1)->frameShape(), QFrame::NoFrame);
  f.Text2.setBorderStyle(1);
  d.view->flush();
  EXPECT_TRUE(widget<QLineEdit>(d, f.Text2)->hasFrame());

  forms::PicturePtr shot = d.view->capture(f, nullptr);
  ASSERT_TRUE(shot);
  auto at = [&](int x, int y) { return shot->pixel(x, y) & 0xFFFFFFu; };
  EXPECT_NE(at(8, 48), 0x008000u);  // the border line of Frame1
  int other = 0;
  for (int y = 8; y < 88; ++y)
    for (int x = 200; x < 360; ++x) other += at(x, y) != 0x008000u;
  EXPECT_EQ(other, 0);  // Frame2: neither line nor caption
  EXPECT_EQ(at(160, 110), 0xFF00FFu);
  EXPECT_EQ(at(352, 110), 0xFF00FFu);
}

// Captions whose labels are smaller than their text: a caption one em
// high over a label of 10 px between a button and a box (the generator's
// "房间总数"), one wider than its label with room beside it or none, and a
// status line at the window's bottom with room below for a second line.
class RoomForm : public forms::Form {
 public:
  explicit RoomForm(forms::Program& p) : Form(p, "Form92") {
    setClientSize(6360, 3090);
    Command1.move(5040, 600, 1140, 375);
    Total.move(5040, 985, 1140, 150);
    Total.setCaption("房间总数");
    Text1.move(5040, 1140, 1140, 315);
    Wide.move(120, 1400, 600, 255);
    Wide.setCaption("燃料种类说明");
    Text4.move(120, 1800, 1800, 285);
    Tight.move(120, 2100, 600, 255);
    Tight.setCaption("燃料种类说明");
    Text2.move(720, 2100, 1200, 300);
    Text3.move(120, 2400, 1800, 255);
    Status.move(120, 2700, 3000, 270);
  }
  forms::CommandButton Command1{this, "Command1"};
  forms::Label Total{this, "Total"};
  forms::TextBox Text1{this, "Text1"};
  forms::Label Wide{this, "Wide"};
  forms::Label Tight{this, "Tight"};
  forms::TextBox Text2{this, "Text2"};
  forms::TextBox Text3{this, "Text3"};
  forms::TextBox Text4{this, "Text4"};
  forms::Label Status{this, "Status"};
};

// A widget drawn on white with that palette (its own palette stays).
QImage renderWithPalette(QWidget* w, const QPalette& p) {
  const QPalette saved = w->palette();
  w->setPalette(p);
  QImage img(w->size(), QImage::Format_RGB32);
  img.fill(QColor(255, 255, 255));
  w->render(&img, QPoint(), QRegion(), QWidget::DrawWindowBackground);
  w->setPalette(saved);
  return img;
}

// The rows and columns of a widget's text ink (those that change with the
// colour of its text), in the widget's parent.
QRect inkIn(QWidget* w) {
  auto render = [w](const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    return renderWithPalette(w, p);
  };
  const QImage black = render(QColor(0, 0, 0)), red = render(QColor(255, 0, 0));
  QRect ink;
  for (int y = 0; y < black.height(); ++y)
    for (int x = 0; x < black.width(); ++x)
      if (qRed(black.pixel(x, y)) + 40 < qRed(red.pixel(x, y))) ink |= QRect(x, y, 1, 1);
  return ink.translated(w->pos());
}

TEST(DesktopText, ACaptionTakesTheRoomAroundItsLabelThatNothingElseTakes) {
  Desk d;
  auto& f = d.program->form<RoomForm>();
  const QString longPath = QString::fromUtf8(
      "文件已保存：/home/工程师/某某设计研究院有限公司/暖通空调专业/二〇二六年度项目资料/第二期扩建工程/"
      "Aridex-文档保存/技术文件/某药厂固体制剂车间.docx");
  f.Status.setCaption(longPath.toStdString());
  f.show();
  d.view->flush();
  const QFont font = d.view->widgetOf(f.Total)->font();
  const QRect button = d.view->widgetOf(f.Command1)->geometry(), box = d.view->widgetOf(f.Text1)->geometry();
  // "房间总数" lies between the button and the box, all but the faint top
  // row of its ideographs (11 of 12 rows).
  const QRect total = inkIn(d.view->widgetOf(f.Total));
  EXPECT_GT(total.top(), button.bottom());
  EXPECT_LT(total.bottom(), box.top());
  EXPECT_GE(total.height(), desktop::emBox(font).size - 1);
  EXPECT_GE(total.width(), QFontMetrics(font).horizontalAdvance(QString::fromUtf8("房间总数")) - 1);
  // Beside a free label the caption is whole; between boxes it keeps to its
  // own label.
  EXPECT_GE(inkIn(d.view->widgetOf(f.Wide)).width(),
            QFontMetrics(font).horizontalAdvance(QString::fromUtf8("燃料种类说明")) - 1);
  EXPECT_EQ(d.view->widgetOf(f.Tight)->geometry(), QRect(8, 140, 40, 17));
  // The status line takes the two lines the window's bottom leaves it; the
  // path gives way in its folder, never in the file name.
  QWidget* status = d.view->widgetOf(f.Status);
  EXPECT_EQ(status->geometry().bottom(), 205);
  EXPECT_GE(status->height(), 2 * desktop::emBox(font).size);
  const QString shown = status->accessibleName();
  EXPECT_TRUE(shown.endsWith(QString::fromUtf8("/某药厂固体制剂车间.docx"))) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
  EXPECT_EQ(desktop::textLines(shown, font, status->width(), true).size(), 2);
  // A shorter path shows whole over the two lines.
  const QString shortPath = QString::fromUtf8("文件已保存：/home/工程师/技术文件/车间方案.docx");
  f.Status.setCaption(shortPath.toStdString());
  d.view->flush();
  EXPECT_EQ(status->accessibleName(), shortPath);
}

// ---- the text layout: lines of one em, captions broken as Windows breaks them

TEST(DesktopText, LinesAreOneEmHighWithTheBaselineAtTheIdeographicBox) {
  app();
  for (double pt : {8.0, 9.0, 10.5, 12.0}) {
    QFont f = desktop::qtFont(forms::Font{"宋体", pt});
    const desktop::EmBox em = desktop::emBox(f);
    EXPECT_EQ(em.size, f.pixelSize()) << pt;
    // 0.88 em, and no higher than an ideograph's top needs.
    EXPECT_NEAR(em.ascent, 0.88 * em.size, 1.0) << pt;
    EXPECT_GE(em.ascent, std::ceil(0.86 * em.size)) << pt;
  }
  // A window's TextHeight is one line of the layout.
  desktop::DesktopView view;
  double w = 0, h = 0;
  ASSERT_TRUE(view.measureText("焓湿图", forms::Font{"宋体", 9}, w, h));
  EXPECT_EQ(h, 12 * 15.0);
  EXPECT_EQ(w, QFontMetricsF(desktop::qtFont(forms::Font{"宋体", 9})).horizontalAdvance("焓湿图") * 15.0);
}

TEST(DesktopText, CaptionsBreakAtBlanksAndBetweenTwoCjkCharacters) {
  app();
  const QFont f = desktop::qtFont(forms::Font{"宋体", 10.5});  // 14 px
  struct Case {
    const char* text;
    int width;
    QStringList lines;
  };
  const Case cases[] = {
      {"下一页", 27, {"下", "一", "页"}},            // an upright button: one character a line
      {"下一页", 29, {"下一", "页"}},
      {"下一页", 200, {"下一页"}},
      {"风量 m3/h", 40, {"风量", "m3/h"}},            // at the blank, which the line end swallows
      {"含湿量g/kg", 40, {"含湿", "量g/kg"}},        // not between a CJK character and a Latin one
      {"DRV23.3-2331D-130PLUS", 40, {"DRV23.3-2331D-130PLUS"}},  // a word wider than the line stays whole
      {"注：此页\n已知", 200, {"注：此页", "已知"}},  // line ends
      {"&保存", 200, {"保存"}},                       // mnemonic marks are not shown
  };
  for (const Case& c : cases)
    EXPECT_EQ(desktop::textLines(QString::fromUtf8(c.text), f, c.width, true), c.lines) << c.text << " " << c.width;
  EXPECT_EQ(desktop::textLines("下一页", f, 10, false), QStringList{"下一页"});
}

// The rules of Chinese text: no line starts with a closing mark and none
// ends with an opening one; the mark goes over with the character next to
// it. 14 px, so an ideograph or a full-width mark is 14 px wide.
TEST(DesktopText, WrappedCaptionsKeepChineseMarksWithTheirText) {
  app();
  const QFont f = desktop::qtFont(forms::Font{"宋体", 10.5});
  struct Case {
    const char* text;
    int width;
    QStringList lines;
  };
  const Case cases[] = {
      {"房间温度，湿度", 56, {"房间温", "度，湿度"}},                   // "，" never starts a line
      {"计算完成。请导出", 56, {"计算完", "成。请导", "出"}},             // "。"
      {"注意：输入参数！", 28, {"注", "意：", "输入", "参", "数！"}},     // "：" and "！"
      {"表冷、加热", 28, {"表", "冷、", "加热"}},                         // "、"
      {"风量（标准）值", 70, {"风量（标", "准）值"}},                     // "）"
      {"新风量（最大值）", 56, {"新风量", "（最大", "值）"}},             // "（" never ends one, "）"
      {"见《手册》第三章", 28, {"见", "《手", "册》", "第三", "章"}},     // "《" and "》"
      {"他说“防水”可用", 56, {"他说“防", "水”可用"}},                    // and quotes to their words
      {"计算完成", 56, {"计算完成"}},                                     // a line that fits stays whole
  };
  for (const Case& c : cases)
    EXPECT_EQ(desktop::textLines(QString::fromUtf8(c.text), f, c.width, true), c.lines) << c.text << " " << c.width;
}

// A saved path too long for its lines keeps its file name and the start of
// its folder; the middle of the folder gives way.
TEST(DesktopText, APathGivesWayInTheMiddleOfItsFolder) {
  app();
  const QFont f = desktop::qtFont(forms::Font{"", 9});
  const QString path = QString::fromUtf8("文件已保存：/home/工程师/Aridex-文档保存/技术文件/某药厂固体制剂车间.docx");
  auto lines = [&](const QString& t, int width) { return desktop::textLines(t, f, width, true).size(); };
  EXPECT_EQ(desktop::fitPath(path, f, 2000, 1), path);  // it fits
  EXPECT_EQ(desktop::fitPath(path, f, 300, 2), path);   // it fits on two lines
  for (auto [width, rows] : {std::pair{300, 1}, std::pair{200, 2}}) {
    const QString shown = desktop::fitPath(path, f, width, rows);
    EXPECT_LE(lines(shown, width), rows) << rows;
    EXPECT_TRUE(shown.startsWith(QString::fromUtf8("文件已保存：/home/"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QString::fromUtf8("/某药厂固体制剂车间.docx"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
  }
  // Two lines keep more of the folder than one.
  EXPECT_GT(desktop::fitPath(path, f, 200, 2).size(), desktop::fitPath(path, f, 200, 1).size());
  // A path may break after a separator.
  EXPECT_EQ(desktop::textLines("/home/user/report.docx", f, 60, true), (QStringList{"/home/", "user/", "report.docx"}));
  const QString windows = QString::fromUtf8("D:\\Aridex-文档保存\\技术文件\\某药厂固体制剂车间.docx");
  EXPECT_EQ(desktop::fitPath(windows, f, 200, 1), QString::fromUtf8("D:\\Aridex-文档保存\\…\\某药厂固体制剂车间.docx"));
  const QString words = QString::fromUtf8("新风量应满足三者中的最大值");
  EXPECT_EQ(desktop::fitPath(words, f, 40, 1), words);  // no path: nothing to shorten
}

// Lines of a block are set a leading apart (1 to 3 px), less where the
// block has no room for it; a list keeps the count of one-em lines its
// height holds where they fit with a pixel between them, else one line less.
TEST(DesktopText, LinesOfABlockAndOfAListKeepALeading) {
  app();
  for (auto [pt, leading] : {std::pair{7.0, 1}, std::pair{9.0, 2}, std::pair{12.0, 2}, std::pair{15.0, 3}})
    EXPECT_EQ(desktop::emBox(desktop::qtFont(forms::Font{"宋体", pt})).leading, leading) << pt;
  const desktop::EmBox em = desktop::emBox(desktop::qtFont(forms::Font{"宋体", 9}));  // 12 px
  ASSERT_EQ(em.size, 12);
  EXPECT_EQ(desktop::blockLeading(em, 3, 40), 2);
  EXPECT_EQ(desktop::blockLeading(em, 3, 38), 1);
  EXPECT_EQ(desktop::blockLeading(em, 3, 36), 0);
  struct Case {
    int height, rows, pitch, top, glyph;
  };
  const Case cases[] = {{66, 5, 13, 1, 12},    // five lines of 12 px, each with its pixel
                        {64, 5, 12, 1, 11},    // no room for five at 12 px: five of 11 px
                        {138, 11, 12, 1, 11},  // the weather window's lists keep their eleven lines
                        {120, 10, 12, 1, 11},  // the chart's point list its ten
                        {12, 1, 12, 1, 11},    // one line with no room to spare
                        {5, 1, 12, 0, 12}};    // less than a line: one, cut
  for (const Case& c : cases) {
    const desktop::ListLines l = desktop::listLines(em, c.height);
    EXPECT_EQ(l.rows, c.rows) << c.height;
    EXPECT_EQ(l.pitch, c.pitch) << c.height;
    EXPECT_EQ(l.top, c.top) << c.height;
    EXPECT_EQ(l.glyph, c.glyph) << c.height;
  }
  EXPECT_DOUBLE_EQ(desktop::condensing(50, 60), 1.0);
  EXPECT_DOUBLE_EQ(desktop::condensing(62, 58), 58.0 / 62);
  EXPECT_DOUBLE_EQ(desktop::condensing(80, 58), 1.0);  // too long even condensed: cut
}

// The darkest pixel of a widget's text (the pixels that change with the
// text colour of its palette).
QColor textColour(QWidget* w) {
  QPalette marked = w->palette();
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
      marked.setColor(g, r, QColor(255, 0, 255));
  const QImage shown = renderWithPalette(w, w->palette()), other = renderWithPalette(w, marked);
  QColor darkest(255, 255, 255);
  auto sum = [](const QColor& c) { return c.red() + c.green() + c.blue(); };
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      if (shown.pixel(x, y) != other.pixel(x, y) && sum(shown.pixelColor(x, y)) < sum(darkest))
        darkest = shown.pixelColor(x, y);
  return darkest;
}

TEST_F(DesktopTest, DisabledControlsShowTheSystemGreyText) {
  const QColor grey(109, 109, 109);  // COLOR_GRAYTEXT of the Windows 10 colour table
  f->Text1.setText("12000");
  f->Combo1.setListIndex(0);
  f->Label1.setForeColor(forms::kColorRed);
  f->Label1.setBackStyle(1);
  f->Option1.setForeColor(forms::kColorBlue);
  const std::vector<forms::Control*> controls = {&f->Command1, &f->Text1, &f->Check1, &f->Option1,
                                                 &f->Combo1,   &f->Label1, &f->Frame1};
  for (forms::Control* c : controls) c->setEnabled(false);
  d.view->flush();
  for (forms::Control* c : controls) EXPECT_EQ(textColour(d.view->widgetOf(*c)), grey) << c->name();
  // Enabled again, each shows its own colour.
  for (forms::Control* c : controls) c->setEnabled(true);
  d.view->flush();
  EXPECT_EQ(textColour(d.view->widgetOf(f->Command1)), QColor(0, 0, 0));
  EXPECT_EQ(textColour(d.view->widgetOf(f->Text1)), QColor(0, 0, 0));
  EXPECT_EQ(textColour(d.view->widgetOf(f->Label1)), QColor(255, 0, 0));
  EXPECT_EQ(textColour(d.view->widgetOf(f->Option1)), QColor(0, 0, 255));
}

TEST_F(DesktopTest, ALineSelectedByCodeIsScrolledIntoView) {
  auto* list = widget<QListWidget>(d, f->List1);
  int scrolls = 0;
  f->List1.onScroll = [&] { ++scrolls; };
  auto inView = [&](int row) { return list->viewport()->rect().contains(list->visualItemRect(list->item(row))); };
  const int rows = list->viewport()->height() / list->sizeHintForRow(0);
  ASSERT_GT(rows, 2);
  ASSERT_LT(rows, 25);
  // Down the list: the line ends up as the last whole line.
  f->List1.setListIndex(25);
  d.view->flush();
  EXPECT_TRUE(inView(25));
  EXPECT_EQ(f->List1.topIndex(), 25 - rows + 1);
  EXPECT_EQ(list->verticalScrollBar()->value(), f->List1.topIndex());
  // A line already in view scrolls nothing; one above comes to the top.
  f->List1.setListIndex(24);
  d.view->flush();
  EXPECT_EQ(f->List1.topIndex(), 25 - rows + 1);
  f->List1.setListIndex(2);
  d.view->flush();
  EXPECT_EQ(f->List1.topIndex(), 2);
  EXPECT_TRUE(inView(2));
  // The list was not scrolled by the user: no Scroll event.
  EXPECT_EQ(scrolls, 0);
  // The user's keys still scroll it as the user's own scrolling.
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Up);
  QTest::keyClick(list, Qt::Key_Up);
  QTest::keyClick(list, Qt::Key_Up);
  EXPECT_EQ(f->List1.listIndex(), 0);
  EXPECT_EQ(f->List1.topIndex(), 0);
  EXPECT_EQ(scrolls, 2);
}

TEST_F(DesktopTest, APictureOfTheWindowShowsNoCaretFocusOrSelection) {
  f->Text1.setText("12000");
  d.program->setFocus(f->Text1);
  f->Text1.setSelStart(1);
  f->Text1.setSelLength(3);
  d.view->flush();
  auto* edit = widget<QLineEdit>(d, f->Text1);
  ASSERT_TRUE(edit->hasSelectedText());
  const QColor highlight = edit->palette().color(QPalette::Active, QPalette::Highlight);
  const QColor inactive = edit->palette().color(QPalette::Inactive, QPalette::Highlight);
  const QImage shot = desktop::qtImage(*d.view->capture(*f, &f->Text1));
  int lit = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      const QRgb c = shot.pixel(x, y) | 0xFF000000u;
      lit += c == highlight.rgb() || c == inactive.rgb();
    }
  EXPECT_EQ(lit, 0);
  // The box keeps its focus and selection, and the runtime heard nothing.
  EXPECT_EQ(d.program->focusedControl(), &f->Text1);
  EXPECT_EQ(edit->window()->focusWidget(), edit);
  EXPECT_TRUE(edit->hasSelectedText());
  EXPECT_EQ(edit->selectionStart(), 1);
  EXPECT_EQ(f->Text1.selStart(), 1);
  EXPECT_EQ(f->Text1.selLength(), 3);
}

TEST_F(DesktopTest, PrintedTextHangsFromTheCurrentPointByItsEmBox) {
  f->Picture1.setFont(forms::Font{"宋体", 9});
  f->Picture1.setCurrentX(0);
  f->Picture1.setCurrentY(300);  // 20 px
  f->Picture1.print("国国");
  const QImage shot = desktop::qtImage(*d.view->capture(*f, &f->Picture1));
  int top = -1, bottom = -1;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < 40; ++x)
      if (qRed(shot.pixel(x, y)) < 128) {
        if (top < 0) top = y;
        bottom = y;
      }
  // The line of 12 px from 20 px down holds the ideographs.
  EXPECT_GE(top, 20);
  EXPECT_LE(bottom, 32);
  EXPECT_GE(bottom - top + 1, 10);
  // The next line starts one em further down.
  EXPECT_DOUBLE_EQ(f->Picture1.currentY(), 300 + 12 * 15.0);
}

// A screenshot of a window with Chinese captions for the documentation:
// ARIDEX_SCREENSHOT=1 writes docs/desktop-window.png.
TEST_F(DesktopTest, Screenshot) {
  f->Text1.setText("12000");
  f->Option2.setValue(true);
  f->Check1.setValue(1);
  f->Combo1.setListIndex(1);
  f->List1.setListIndex(1);
  f->Picture1.scale(0, 0, 10, 10);
  f->Picture1.setDrawWidth(2);
  f->Picture1.line(0, 9, 3, 5, forms::kColorBlue);
  f->Picture1.lineTo(6, 6, forms::kColorBlue);
  f->Picture1.lineTo(10, 1, forms::kColorBlue);
  f->Picture1.setCurrentX(0.5);
  f->Picture1.setCurrentY(0.5);
  f->Picture1.print("焓湿图");
  forms::PicturePtr pic = d.view->capture(*f, nullptr);
  ASSERT_TRUE(pic);
  if (qEnvironmentVariableIsSet("ARIDEX_SCREENSHOT")) {
    QImage img = desktop::qtImage(*pic);
    EXPECT_TRUE(img.save(QString(ARIDEX_DOCS_DIR) + "/desktop-window.png"));
  }
}

}  // namespace
