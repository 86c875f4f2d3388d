// The layout reader: a file sets what it says on the controls the window
// declares, and a file that does not fit the window stops it loudly.
#include <cstddef>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "forms/layout.h"
#include "support/headless.h"

using namespace forms;

namespace {

// A window with one control for each situation the reader must handle: controls inside a frame, an
// array with fixed items and an array without any. Frame1 is declared before its children because
// members are built in that order and the children receive its pointer.
class Sample : public Form {
 public:
  explicit Sample(Program& p) : Form(p, "Sample") {}
  Frame Frame1{this, "Frame1"};
  // Items 0 and 1 exist; a file naming item 2 is refused.
  ControlArray<OptionButton> Option1{this, "Option1", 2, &Frame1};
  TextBox Text1{this, "Text1", &Frame1};
  ComboBox Combo1{this, "Combo1"};
  Label Label1{this, "Label1"};
  CommandButton Command1{this, "Command1"};
  // Starts empty, so its items exist only after load lines have made them.
  ControlArray<Label> Caption1{this, "Caption1", 0};
};

TEST(Layout, SetsWhatTheFileSays) {
  testsupport::HeadlessProgram h;
  Sample f(h.program());
  // The TextBox line ends in \r\n and the others in \n, and its tabindex must still read as 3. The
  // comma in "5,000" belongs to the quoted text and separates nothing. Label1 has two lines: the
  // second adds the caption and must leave the colours and font of the first in place.
  applyLayout(f,
              "# a comment, then a blank line\n"
              "\n"
              "window Sample caption=\"样例 \\\"窗口\\\"\" border=1 client=3000,2000\n"
              "Frame Frame1 at=60,60,2880,1200 caption=\"框\"\n"
              "OptionButton Option1(1) in=Frame1 caption=\"二\" at=120,240,1000,285 value=1\n"
              "TextBox Text1 in=Frame1 at=1200,240 text=\"5,000\" locked=1 align=right tabindex=3\r\n"
              "ComboBox Combo1 in=\"\" style=2 item=\"甲\" item=\"乙\" text=\"乙\" visible=0\n"
              "Label Label1 fore=#ff8000 back=sys:5 font=\"黑体\",10.5,bold,charset:1 tip=\"提示\"\n"
              "Label Label1 caption=\"1.上行\\r\\n2.下行\\\\r\"\n",
              "sample");
  EXPECT_EQ(f.caption(), "样例 \"窗口\"");
  EXPECT_EQ(f.borderStyle(), 1);
  EXPECT_EQ(f.scaleWidthClient(), 3000);
  EXPECT_EQ(f.Frame1.caption(), "框");
  EXPECT_EQ(f.Option1[1].left(), 120);
  EXPECT_EQ(f.Option1[1].width(), 1000);
  EXPECT_TRUE(f.Option1[1].value());
  EXPECT_EQ(f.Text1.text(), "5,000");
  EXPECT_EQ(f.Text1.left(), 1200);
  EXPECT_EQ(f.Text1.width(), 1215);  // only the place given
  EXPECT_TRUE(f.Text1.locked());
  EXPECT_EQ(f.Text1.alignment(), AlignRight);
  EXPECT_EQ(f.Text1.tabIndex(), 3);
  EXPECT_EQ(f.Combo1.listCount(), 2);
  // The text 乙 matches the second item, so the selection follows it to index 1. The items of the
  // same line have to be in the list by then.
  EXPECT_EQ(f.Combo1.listIndex(), 1);
  EXPECT_FALSE(f.Combo1.visible());
  // Two hex digits per part, red first: ff, 80 and 00 give 255, 128 and 0.
  EXPECT_EQ(f.Label1.foreColor(), rgb(255, 128, 0));
  EXPECT_EQ(f.Label1.backColor(), kColorWindowBackground);
  EXPECT_EQ(f.Label1.font().name, "黑体");
  EXPECT_EQ(f.Label1.font().size, 10.5);
  EXPECT_TRUE(f.Label1.font().bold);
  EXPECT_EQ(f.Label1.font().charset, 1);
  EXPECT_EQ(f.Label1.toolTipText(), "提示");
  // Line breaks are written \r and \n; a backslash before r stays one.
  EXPECT_EQ(f.Label1.caption(), "1.上行\r\n2.下行\\r");
  // The state is written with the escapes the reader takes, so a real line break and a backslash
  // followed by r stay distinct there too.
  EXPECT_NE(designState(f).find(" caption=\"1.上行\\r\\n2.下行\\\\r\""), std::string::npos);
}

TEST(Layout, AFileThatDoesNotFitTheWindowStopsIt) {
  struct Case {
    const char* line;
    const char* message;  // part of the message
  };
  // Each entry is a whole layout text with one mistake, paired with a piece of the expected
  // message. The full message starts with the layout's name and the line number: in the case that
  // loads Caption1(1) twice, the first line succeeds and the error names sample:2.
  const Case cases[] = {
      {"TextBox Text9 at=0,0", "sample:1: window Sample has no control Text9"},
      {"OptionButton Option1(2) value=1", "has no control Option1(2)"},
      {"Label Text1 caption=\"x\"", "control Text1 is a TextBox, not a Label"},
      {"TextBox Text1 in=\"\"", "control Text1 lies in Frame1, not in "},
      {"OptionButton Option1(0) in=Frame2", "lies in Frame1, not in Frame2"},
      {"TextBox Text1 caption=\"x\"", "control Text1 (TextBox) takes no caption"},
      {"Label Label1 colour=#000000", "unknown property colour"},
      {"window Sample sizeable=1", "a window takes no property sizeable"},
      {"window Form9 caption=\"x\"", "a layout of window Form9 applied to Sample"},
      {"TextBox Text1 at=1,2,3", "at takes 2 or 4 numbers"},
      {"TextBox Text1 at=1,2,x,4", "at: not a number: x"},
      {"TextBox Text1 visible=yes", "visible takes 0 or 1"},
      {"TextBox Text1 text=\"open", "without its closing quote"},
      {"TextBox Text1 text=\"a\"b", "runs on after its end"},
      {"TextBox Text1 text=a\"b\"", "a quote inside a bare value"},
      {"TextBox Text1 text=\"a\\t\"", "an unknown escape"},
      {"TextBox Text1 text=\"a\\", "an unknown escape"},
      {"TextBox Text1 visible=1 Text2", "a word after the properties"},
      {"TextBox", "a line names a kind and a control"},
      {"Label Label1 fore=#12345", "not a colour"},
      {"Label Label1 font=\"宋体\"", "font takes a name and a size"},
      {"Label Label1 font=\"宋体\",9,heavy", "font: unknown part heavy"},
      {"Label Label1 align=justify", "align takes left, right or center"},
      {"Label Label1 tabindex=1.5", "tabindex: not a whole number"},
      {"CommandButton Command1 picture=logo", "no picture named logo"},
      {"TextBox Text1(0) at=0,0", "has no control Text1(0)"},
      {"load Label Caption1(1)\nload Label Caption1(1)", "sample:2: control Caption1(1) is loaded already"},
      {"load Label Option1(0)", "control Option1(0) is loaded already"},
      {"load Label Label9(1)", "window Sample loads no items of Label9"},
      {"load TextBox Caption1(1)", "control Caption1(1) is a Label, not a TextBox"},
      {"load Label Caption1 caption=\"x\"", "load names an item of a control array, not Caption1"},
      {"load Label Caption1(1) in=Frame9", "window Sample has no control Frame9"},
      {"load Label Caption1(1) caption=\"x\" value=1", "control Caption1(1) (Label) takes no value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // A new program and window for each case, since lines read before the mistake may already have
    // changed controls or loaded items.
    testsupport::HeadlessProgram h;
    Sample f(h.program());
    try {
      // No picture lookup is given, so picture=logo finds nothing. Caption1 is the only array open
      // to loading. Option1(0) is nevertheless reported as loaded already, so an existing item is
      // noticed before the list of loadable arrays is consulted.
      applyLayout(f, c.line, "sample", {}, {loadable(f.Caption1)});
      // Not fatal, so the remaining cases still run when one text is wrongly accepted.
      ADD_FAILURE() << "no error";
    } catch (const std::logic_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// Items of a control array that the code does not declare are loaded by
// the file, in its order, into the container it names.
TEST(Layout, LoadsTheItemsOfAControlArray) {
  testsupport::HeadlessProgram h;
  Sample f(h.program());
  // The number of controls before loading, and so the position at which the first loaded item must
  // appear.
  const std::size_t declared = f.controls().size();
  // Item 7 is loaded before item 3 to show that the order of the file counts, not the index. The
  // last line treats item 7 like a declared control, which works only because its load line comes
  // earlier.
  applyLayout(f,
              "load Label Caption1(7) in=Frame1 caption=\"七\" at=120,600,900,270\n"
              "load Label Caption1(3) caption=\"三\"\n"
              "Label Caption1(7) backstyle=0\n",
              "sample", {}, {loadable(f.Caption1)});
  // Fatal on purpose, as the next checks index the two added places.
  ASSERT_EQ(f.controls().size(), declared + 2);
  EXPECT_EQ(f.controls()[declared], &f.Caption1[7]);
  EXPECT_EQ(f.controls()[declared + 1], &f.Caption1[3]);
  EXPECT_EQ(f.Caption1[7].container(), &f.Frame1);
  EXPECT_EQ(f.Caption1[7].caption(), "七");
  EXPECT_EQ(f.Caption1[7].top(), 600);
  EXPECT_EQ(f.Caption1[7].backStyle(), 0);
  // Without in= the item lies directly on the window, shown by a null container.
  EXPECT_EQ(f.Caption1[3].container(), nullptr);
  EXPECT_EQ(f.Caption1[3].caption(), "三");
  // The state names the items as any other control, in their container.
  EXPECT_NE(designState(f).find("Label Caption1(7) in=\"Frame1\""), std::string::npos);
}

TEST(Layout, AWindowWithoutItsFileStops) {
  testsupport::HeadlessProgram h;
  Sample f(h.program());
  // Confirms the premise first: no layout is known under this name, so the call without a text has
  // nothing to apply and must throw, not leave the window bare.
  EXPECT_TRUE(layoutFile("Sample").empty());
  EXPECT_THROW(applyLayout(f), std::logic_error);
}

TEST(Layout, PicturesComeThroughTheWindowsLookup) {
  testsupport::HeadlessProgram h;
  Sample f(h.program());
  auto logo = makePicture(4, 3, 0xFF000000u, "logo.png");
  // The reader knows only the name in the file and asks the given function for the picture. The
  // function answers null for any other name. The button must end up with the very picture
  // returned.
  applyLayout(f, "CommandButton Command1 style=1 picture=logo", "sample",
              [&](std::string_view name) { return name == "logo" ? logo : nullptr; });
  EXPECT_EQ(f.Command1.picture(), logo);
  EXPECT_EQ(f.Command1.style(), 1);
}

}  // namespace
