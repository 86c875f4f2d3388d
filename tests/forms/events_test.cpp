// Event rules of the window runtime, through a small test window.
#include <gtest/gtest.h>

#include "support/headless.h"

using namespace forms;

namespace {

class Probe : public Form {
 public:
  explicit Probe(Program& p) : Form(p, "Probe") {
    Text1.onChange = [this] { log.push_back("Text1:" + Text1.text()); if (selfRewrite && Text1.text() == "1") Text1.setText("2"); };
    Text2.onKeyPress = [](int& k) {
      if (k < '0' || k > '9') {
        if (k != 8) k = 0;
      }
    };
    Text2.onChange = [this] { log.push_back("Text2:" + Text2.text()); };
    // A limit, then a rewrite of what the limit left (read back from the box).
    Text3.onChange = [this] {
      if (val(Text3.text()) > 100) Text3.setText("100");
      Text3.setText(formatText(Text3.text(), "0"));
    };
    Check1.onClick = [this] { log.push_back("Check1:" + std::to_string(Check1.value())); };
    Option1.onClick = [this] { log.push_back("Option1"); };
    Option2.onClick = [this] { log.push_back("Option2"); };
    Option3.onClick = [this] { log.push_back("Option3"); };
    Command1.onClick = [this] {
      log.push_back("Command1");
      if (++pressDepth < 3) Command1.press();
    };
    Combo1.onClick = [this] { log.push_back("Combo1.Click:" + Combo1.text()); };
    Combo1.onChange = [this] { log.push_back("Combo1.Change:" + Combo1.text()); };
    List1.onClick = [this] { log.push_back("List1.Click:" + std::to_string(List1.listIndex())); };
    VScroll1.onChange = [this] { log.push_back("VScroll1.Change:" + std::to_string(VScroll1.value())); };
    VScroll1.onScroll = [this] { log.push_back("VScroll1.Scroll:" + std::to_string(VScroll1.value())); };
    Label1.onChange = [this] { log.push_back("Label1:" + Label1.caption()); };
    Arr.onChange([this](int i) { log.push_back("Arr(" + std::to_string(i) + ")"); });
    Timer1.setInterval(50);
    Timer1.onTimer = [this] { log.push_back("tick"); };
    Timer1.setEnabled(false);
    Combo1.addItem("a");
    Combo1.addItem("b");
    List1.addItem("x");
    List1.addItem("y");
    Frame1.setCaption("参数输入");
  }
  TextBox Text1{this, "Text1"};
  TextBox Text2{this, "Text2"};
  TextBox Text3{this, "Text3"};
  CheckBox Check1{this, "Check1"};
  Frame Frame1{this, "Frame1"};
  OptionButton Option1{this, "Option1", &Frame1};
  OptionButton Option2{this, "Option2", &Frame1};
  OptionButton Option3{this, "Option3"};  // on the window, a group of its own
  CommandButton Command1{this, "Command1"};
  ComboBox Combo1{this, "Combo1"};
  ListBox List1{this, "List1"};
  VScrollBar VScroll1{this, "VScroll1"};
  Label Label1{this, "Label1"};
  ControlArray<TextBox> Arr{this, "Arr", std::vector<int>{0, 2, 26}};
  Timer Timer1{this, "Timer1"};
  std::vector<std::string> log;
  bool selfRewrite = false;
  int pressDepth = 0;
};

using Log = std::vector<std::string>;

class Events : public ::testing::Test {
 protected:
  testsupport::HeadlessProgram h;
  Probe& f = h.program().form<Probe>();
};

}  // namespace

TEST_F(Events, TextChangeOnlyOnRealChangeAndNested) {
  f.Text1.setText("a");
  f.Text1.setText("a");  // same text: nothing
  f.selfRewrite = true;
  f.Text1.setText("1");  // the handler writes its own box: one nested run
  EXPECT_EQ(f.log, (Log{"Text1:a", "Text1:1", "Text1:2"}));
  EXPECT_EQ(f.Text1.text(), "2");
}

// A handler that writes the box and reads it back sees its own write while
// the user types; the box shows it when the edit ends.
TEST_F(Events, RewriteReadBackDuringTypingTakesEffectAtTheEnd) {
  f.show();
  f.Text3.setFocus();
  f.Text3.typeText("150");
  EXPECT_EQ(f.Text3.text(), "150");
  ASSERT_TRUE(f.Text3.pendingRewrite());
  EXPECT_EQ(*f.Text3.pendingRewrite(), "100");
  f.Text3.editDone();
  EXPECT_EQ(f.Text3.text(), "100");
  f.Text3.setText("250.4");  // by code: at once
  EXPECT_EQ(f.Text3.text(), "100");
}

TEST_F(Events, KeyPressFiltersTypedCharacters) {
  f.show();
  f.Text2.typeText("12a");
  EXPECT_EQ(f.Text2.text(), "12");
  EXPECT_EQ(f.log, (Log{"Text2:1", "Text2:12"}));
  f.Text2.typeText("\b");
  EXPECT_EQ(f.Text2.text(), "1");
  f.Text2.setText("abc");  // code writes pass no key filter
  EXPECT_EQ(f.Text2.text(), "abc");
  f.Text2.setEnabled(false);
  f.Text2.typeText("9");  // a disabled box takes no typing
  EXPECT_EQ(f.Text2.text(), "abc");
}

TEST_F(Events, CheckAndOptionRules) {
  f.Check1.setValue(1);
  f.Check1.setValue(1);  // current value: nothing
  f.Check1.setValue(0);
  f.Option1.setValue(true);
  f.Option1.setValue(true);   // already selected: nothing
  f.Option2.setValue(true);   // clears Option1 without its click
  f.Option3.setValue(true);   // another container: Option2 stays
  f.Option2.setValue(false);  // clearing raises nothing; none selected
  EXPECT_EQ(f.log, (Log{"Check1:1", "Check1:0", "Option1", "Option2", "Option3"}));
  EXPECT_FALSE(f.Option1.value());
  EXPECT_FALSE(f.Option2.value());
  EXPECT_TRUE(f.Option3.value());
}

TEST_F(Events, PressedButtonsAlwaysRunAndNest) {
  f.Command1.setVisible(false);
  f.Command1.setEnabled(false);
  f.Command1.press();  // pressed inside its own handler twice more
  EXPECT_EQ(f.log, (Log{"Command1", "Command1", "Command1"}));
  f.log.clear();
  f.show();
  EXPECT_FALSE(f.Command1.userClick());  // a user click needs visible and enabled
  f.Command1.setVisible(true);
  EXPECT_FALSE(f.Command1.userClick());
  f.Command1.setEnabled(true);
  f.pressDepth = 5;
  EXPECT_TRUE(f.Command1.userClick());
  EXPECT_EQ(f.log, (Log{"Command1"}));
}

TEST_F(Events, ComboPickRaisesClickTypingRaisesChange) {
  f.show();
  f.Combo1.pick(1);
  f.Combo1.pick(1);  // a user pick of the same item clicks again
  f.Combo1.setListIndex(1);  // no change of selection: nothing
  f.Combo1.setListIndex(0);
  f.Combo1.setText("a");  // same text: nothing
  f.Combo1.setText("free");
  EXPECT_EQ(f.Combo1.listIndex(), -1);
  f.Combo1.setText("b");  // selection follows the text, silently
  EXPECT_EQ(f.Combo1.listIndex(), 1);
  f.Combo1.typeText("x");
  EXPECT_EQ(f.log, (Log{"Combo1.Click:b", "Combo1.Click:b", "Combo1.Click:a", "Combo1.Change:free",
                        "Combo1.Change:b", "Combo1.Change:bx"}));
}

TEST_F(Events, ListAppendsAtCountAndClicksOnSelection) {
  f.List1.setList(2, "z");  // index equal to the count appends
  f.List1.setList(0, "w");  // replaces
  f.List1.setList(9, "ignored");
  EXPECT_EQ(f.List1.listCount(), 3);
  EXPECT_EQ(f.List1.list(0), "w");
  EXPECT_EQ(f.List1.list(2), "z");
  f.List1.setListIndex(2);
  f.List1.setListIndex(2);
  f.List1.clear();
  EXPECT_EQ(f.List1.listIndex(), -1);
  EXPECT_EQ(f.log, (Log{"List1.Click:2"}));
}

TEST_F(Events, ScrollBarClampsAndRaisesChangeAndScroll) {
  f.show();
  f.VScroll1.setSmallChange(1000);
  f.VScroll1.setValue(40000);  // clamped to 32767
  f.VScroll1.setValue(32767);
  f.VScroll1.userArrow(-1);
  f.VScroll1.userDrag(100);
  f.VScroll1.userDrag(200);
  f.VScroll1.userRelease();
  EXPECT_EQ(f.log, (Log{"VScroll1.Change:32767", "VScroll1.Change:31767", "VScroll1.Scroll:100",
                        "VScroll1.Scroll:200", "VScroll1.Change:200"}));
}

TEST_F(Events, LabelsAndControlArrays) {
  f.Label1.setCaption("x");
  f.Label1.setCaption("x");
  f.Arr[26].setText("1");
  f.Arr[0].setText("1");
  EXPECT_EQ(f.Arr.count(), 3);
  EXPECT_FALSE(f.Arr.has(1));
  EXPECT_THROW(f.Arr[1], std::out_of_range);
  EXPECT_EQ(f.log, (Log{"Label1:x", "Arr(26)", "Arr(0)"}));
  EXPECT_EQ(f.control("Arr", 26), &f.Arr[26]);
}

TEST_F(Events, TimersTickOnTheClockOnlyWhileEnabled) {
  h.clock().advance(200);
  EXPECT_TRUE(f.log.empty());
  f.Timer1.setEnabled(true);
  h.clock().advance(120);
  f.Timer1.setEnabled(true);  // enabling a running timer keeps it running
  h.clock().advance(30);
  EXPECT_EQ(f.log, (Log{"tick", "tick", "tick"}));
  f.Timer1.setEnabled(false);
  h.clock().advance(500);
  EXPECT_EQ(f.log.size(), 3u);
}

TEST_F(Events, TwoTimersFireInTimeOrder) {
  Log order;
  f.Timer1.onTimer = [&] { order.push_back("50"); };
  f.Timer1.setEnabled(true);
  Timer& t2 = *new Timer(&f, "Timer2");  // owned by the test, destroyed below
  t2.setInterval(75);
  t2.onTimer = [&] { order.push_back("75"); };
  t2.rearm();
  h.clock().advance(160);
  EXPECT_EQ(order, (Log{"50", "75", "50", "75", "50"}));
  delete &t2;
}

TEST_F(Events, DialogsAndColours) {
  class Dlg : public Form {
   public:
    explicit Dlg(Program& p) : Form(p, "Dlg") {}
    CommonDialog CommonDialog1{this, "CommonDialog1"};
  };
  Dlg& d = h.program().form<Dlg>();
  d.CommonDialog1.filter = "jpg文件 (*.jpg)|*.jpg";
  d.CommonDialog1.fileName = "old.jpg";
  EXPECT_FALSE(d.CommonDialog1.showOpen());  // cancelled: FileName stays
  EXPECT_EQ(d.CommonDialog1.fileName, "old.jpg");
  h.dialogs().answerFile("/tmp/new.jpg");
  EXPECT_TRUE(d.CommonDialog1.showSave());
  EXPECT_EQ(d.CommonDialog1.fileName, "/tmp/new.jpg");
  ASSERT_EQ(h.dialogs().fileDialogs().size(), 2u);
  EXPECT_TRUE(h.dialogs().fileDialogs()[1].request.save);
  EXPECT_EQ(h.dialogs().fileDialogs()[0].request.filter, "jpg文件 (*.jpg)|*.jpg");

  EXPECT_EQ(rgb(192, 192, 255), 16761024u);
  EXPECT_EQ(kColorRed, 255u);
  EXPECT_EQ(resolveColor(kColorWindowText), rgb(0, 0, 0));
  EXPECT_EQ(resolveColor(systemColor(InactiveCaption)), rgb(191, 205, 219));
  EXPECT_EQ(resolveColor(kColorButtonFace), rgb(240, 240, 240));
  EXPECT_EQ(resolveColor(rgb(1, 2, 3)), rgb(1, 2, 3));
}

TEST_F(Events, ListScrollAndComboClear) {
  int scrolls = 0;
  f.List1.onScroll = [&] { ++scrolls; };
  f.List1.setTopIndex(1);
  f.List1.setTopIndex(1);  // unchanged: nothing
  f.List1.setTopIndex(50);  // clamped to the last row
  EXPECT_EQ(f.List1.topIndex(), 1);
  EXPECT_EQ(scrolls, 1);
  f.Combo1.setText("free");
  f.log.clear();
  f.Combo1.clear();
  EXPECT_EQ(f.Combo1.listCount(), 0);
  EXPECT_EQ(f.Combo1.text(), "");
  EXPECT_EQ(f.log, (Log{"Combo1.Change:"}));
}

TEST_F(Events, HiddenWindowTakesNoUserInputButCodeStillWorks) {
  EXPECT_FALSE(f.visible());
  EXPECT_FALSE(f.Option1.userClick());
  EXPECT_FALSE(f.Check1.userClick());
  f.Check1.setValue(1);  // code writes work on a hidden window
  EXPECT_EQ(f.log, (Log{"Check1:1"}));
  f.show();
  f.Frame1.setEnabled(false);
  EXPECT_FALSE(f.Option1.userClick());  // a disabled container blocks its children
  f.Frame1.setEnabled(true);
  EXPECT_TRUE(f.Option1.userClick());
}

namespace {

std::string ch(int k) { return fromU32(std::u32string(1, static_cast<char32_t>(k))); }

// A window that previews keys: its KeyPress sees every typed character
// first, logs it and drops 'q'.
class Preview : public Form {
 public:
  explicit Preview(Program& p) : Form(p, "Preview") {
    setKeyPreview(true);
    Text1.onKeyPress = [this](int& k) { log.push_back("Text1:" + ch(k)); };
    Combo1.onKeyPress = [this](int& k) { log.push_back("Combo1:" + ch(k)); };
    Combo2.onKeyPress = [this](int& k) { log.push_back("Combo2:" + ch(k)); };
    Command1.onKeyPress = [this](int& k) { log.push_back("Command1:" + ch(k)); };
    List1.onKeyPress = [this](int& k) { log.push_back("List1:" + ch(k)); };
    Combo2.setStyle(ComboBox::DropdownList);
    for (const char* s : {"Alpha", "beta", "apex", "组合机"}) Combo2.addItem(s);
    Combo2.onClick = [this] { log.push_back("Combo2.Click:" + Combo2.text()); };
  }
  void Form_KeyPress(int& k) override {
    log.push_back("Form:" + ch(k));
    if (k == 'q') k = 0;
    if (k == 'u') k = 'U';  // the control sees what the window made of it
  }
  TextBox Text1{this, "Text1"};
  ComboBox Combo1{this, "Combo1"};
  ComboBox Combo2{this, "Combo2"};
  CommandButton Command1{this, "Command1"};
  ListBox List1{this, "List1"};
  std::vector<std::string> log;
};

}  // namespace

TEST(KeyPreview, TheWindowSeesEveryTypedCharacterFirstAndCanDropIt) {
  testsupport::HeadlessProgram h;
  Preview& f = h.program().form<Preview>();
  f.show();
  f.Text1.typeText("aqu");
  f.Combo1.typeText("aqu");
  EXPECT_EQ(f.Command1.userKeyPress('a'), 'a');
  EXPECT_EQ(f.Command1.userKeyPress('q'), 0);
  EXPECT_EQ(f.List1.userKeyPress('u'), 'U');
  EXPECT_EQ(f.log, (Log{"Form:a", "Text1:a", "Form:q", "Form:u", "Text1:U",
                        "Form:a", "Combo1:a", "Form:q", "Form:u", "Combo1:U",
                        "Form:a", "Command1:a", "Form:q", "Form:u", "List1:U"}));
  EXPECT_EQ(f.Text1.text(), "aU");
  EXPECT_EQ(f.Combo1.text(), "aU");
  // Without key preview the window hears nothing; a disabled control takes no key.
  f.log.clear();
  f.setKeyPreview(false);
  EXPECT_EQ(f.Command1.userKeyPress('q'), 'q');
  f.Command1.setEnabled(false);
  EXPECT_EQ(f.Command1.userKeyPress('a'), 0);
  EXPECT_EQ(f.log, (Log{"Command1:q"}));
}

TEST(ComboTyping, ListOnlyBoxPicksTheNextItemStartingWithTheCharacter) {
  testsupport::HeadlessProgram h;
  Preview& f = h.program().form<Preview>();
  f.show();
  f.Combo2.typeText("a");  // first item starting with a or A
  f.Combo2.typeText("a");  // the next one after the selected item
  f.Combo2.typeText("A");  // wraps round to the first
  f.Combo2.typeText("x");  // no item: nothing changes
  f.Combo2.typeText("q");  // dropped by the window: no pick
  f.Combo2.typeText("\b");
  f.Combo2.typeText("组");
  EXPECT_EQ(f.log, (Log{"Form:a", "Combo2:a", "Combo2.Click:Alpha", "Form:a", "Combo2:a", "Combo2.Click:apex",
                        "Form:A", "Combo2:A", "Combo2.Click:Alpha", "Form:x", "Combo2:x", "Form:q",
                        "Form:\b", "Combo2:\b", "Form:组", "Combo2:组", "Combo2.Click:组合机"}));
  EXPECT_EQ(f.Combo2.listIndex(), 3);
  // A key filter that drops the character keeps the choice.
  f.Combo2.onKeyPress = [](int& k) { k = 0; };
  f.Combo2.typeText("b");
  EXPECT_EQ(f.Combo2.text(), "组合机");
}

TEST(ComboTyping, EditableBoxTypesAtTheCaret) {
  testsupport::HeadlessProgram h;
  Preview& f = h.program().form<Preview>();
  f.setKeyPreview(false);
  f.show();
  std::vector<long> caretInChange;
  f.Combo1.onChange = [&] { caretInChange.push_back(f.Combo1.selStart()); };
  f.Combo1.setText("1台");  // a write by code: the caret after the text
  EXPECT_EQ(f.Combo1.selStart(), 2);
  f.Combo1.setSelStart(1);
  f.Combo1.typeText("23");
  EXPECT_EQ(f.Combo1.text(), "123台");
  EXPECT_EQ(f.Combo1.selStart(), 3);
  f.Combo1.typeText("\b");
  EXPECT_EQ(f.Combo1.text(), "12台");
  f.Combo1.setSelStart(0);
  f.Combo1.setSelLength(2);
  EXPECT_EQ(f.Combo1.selText(), "12");
  f.Combo1.typeText("5");  // replaces the selection
  EXPECT_EQ(f.Combo1.text(), "5台");
  f.Combo1.setSelStart(0);
  f.Combo1.setSelLength(1);
  f.Combo1.typeText("\b");  // deletes the selection
  EXPECT_EQ(f.Combo1.text(), "台");
  f.Combo1.setSelStart(0);
  f.Combo1.typeText("\b");  // nothing before the caret
  EXPECT_EQ(f.Combo1.text(), "台");
  EXPECT_EQ(caretInChange, (std::vector<long>{2, 2, 3, 2, 1, 0}));
  f.Combo1.setSelStart(99);  // clamped to the text
  EXPECT_EQ(f.Combo1.selStart(), 1);
}
