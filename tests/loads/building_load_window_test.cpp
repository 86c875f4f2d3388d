// The building load window through its controls: the basic parameters and
// page tabs, the envelope and window pages with their lists, limits,
// deletes and confirms, and one whole room checked against the loads
// recomputed by hand from the method's formulas and the data files.

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "loads/BuildingLoadLines.h"
#include "loads/Form12.h"
#include "loads/Form14.h"
#include "loads/Form18.h"
#include "psychro/AirState.h"
#include "support/headless.h"
#include "workbooks/Form8.h"
#include "workbooks/LoadWorkbook.h"
#include "workbooks/WorkbookData.h"

namespace aridex {
namespace {

using testsupport::HeadlessProgram;

// Scans from the top, so with duplicate entries the first index wins. An absent item gives -1,
// which callers hand to userSelect or pick inside an ASSERT_TRUE.
int indexOf(const forms::ListPart& list, const std::string& item) {
  for (int i = 0; i < list.listCount(); ++i)
    if (list.list(i) == item) return i;
  return -1;
}

// Copies the entries in list order, so a comparison with an expected vector checks the order as
// well as the content.
std::vector<std::string> items(const forms::ComboBox& c) {
  std::vector<std::string> v;
  for (int i = 0; i < c.listCount(); ++i) v.push_back(c.list(i));
  return v;
}

// GoogleTest builds a new fixture object for each test, so no form, workbook or message log is
// shared through it. The tests act through the controls of Form18 and read the outcome back from
// the controls, from the form's public fields and from the cells of the workbook.
class BuildingLoad : public ::testing::Test {
 protected:
  forms::Program& p() { return h.program(); }
  // Looked up on each call instead of being kept: after an unload the next f() yields a form in
  // its starting state, which ReopeningStartsAFreshCalculation relies on.
  Form18& f() { return p().form<Form18>(); }
  // The calculation's workbook sits in the OLE2 object of Form8, so cells can be checked
  // independently of what Form18 displays. The index is one of the workbooks::loadsheet constants.
  workbooks::Sheet sheet(int i) { return p().form<Form8>().OLE2.object().sheet(i); }
  // Returns the latest message whether or not the last action raised it. Where an action must
  // raise exactly one, the tests also compare messages() before and after.
  const std::string& lastMessage() { return h.dialogs().last().text; }
  size_t messages() { return h.dialogs().messages().size(); }

  void SetUp() override { f().show(); }
  // 广州 chosen in the weather window.
  void chooseSite() {
    // The province is chosen before the city, and the index of 广州 is looked up in List2 after that
    // selection; Command2 then accepts the site.
    f().Command1.press();
    Form14& w = p().form<Form14>();
    ASSERT_TRUE(w.List1.userSelect(indexOf(w.List1, "广东省")));
    ASSERT_TRUE(w.List2.userSelect(indexOf(w.List2, "广州")));
    ASSERT_TRUE(w.Command2.userClick());
    // The latitude of the site, proof that the choice reached this window. An ASSERT that fails in
    // a void helper such as this one leaves the helper alone; the calling test carries on.
    ASSERT_EQ(f().Text3.text(), "23.0");
  }
  void open(int page) {
    // Slot 0 is a placeholder so that page numbers index directly; page must be 1 to 5, and 0
    // would dereference null. The images do not follow page order: page 1 is Image3 and page 2 is
    // Image1.
    forms::Image* tabs[6] = {nullptr, &f().Image3, &f().Image1, &f().Image4, &f().Image5, &f().Image6};
    tabs[page]->onClick();
  }
  // An envelope element through the page's controls.
  void addEnvelope(forms::OptionButton& kind, forms::OptionButton* orientation, forms::OptionButton& colour,
                   const char* length, const char* width, const char* k, const char* type, const char* resistance) {
    // The arguments land in Text7 (length), Text54 (width), Text8 (K), Text9 (type) and Text73
    // (resistance to vapour), as strings, so a test can type exactly what a user would.
    Form18& w = f();
    // The kind comes first because changing it empties the inputs and resets the orientation;
    // clicked after the edits it would wipe them.
    ASSERT_TRUE(kind.userClick());
    // Null keeps the orientation that the page selects for the kind, such as 屋面 for a roof. An
    // inner wall is added without one.
    if (orientation) {
      ASSERT_TRUE(orientation->userClick());
    }
    ASSERT_TRUE(colour.userClick());
    w.Text7.userEdit(length);
    w.Text54.userEdit(width);
    w.Text8.userEdit(k);
    w.Text9.userEdit(type);
    w.Text73.userEdit(resistance);
    // Complete input must have enabled the button. The limits on numbers are not part of that
    // condition: a 21st wall still gets as far as the click and is then refused by a message.
    ASSERT_TRUE(w.Command2.effectivelyEnabled());
    ASSERT_TRUE(w.Command2.userClick());
  }
  // One wall is 3 × 2 = 6 m², K 0.75, type 4, facing 西北 in 深色. Other tests depend on these
  // figures, for example the total area "6", the length 3 in row 53 and the heat loss 0.75 × 6 ×
  // (22 - 5) = 76.5 W.
  void addWall(int n = 1) {
    for (int i = 0; i < n; ++i) addEnvelope(f().Option1, &f().Option7, f().Option13, "3", "2", "0.75", "4", "5000");
  }
  // One inner wall is 4 × 3 = 12 m² at K 1.5. With 28 °C beyond it and 22 °C in the room it
  // carries 1.5 × 12 × 6 = 108 W.
  void addInnerWall(int n = 1) {
    for (int i = 0; i < n; ++i) addEnvelope(f().Option2, nullptr, f().Option13, "4", "3", "1.5", "1", "2000");
  }
  // The index is taken from the list as it stands at the call. Lists refilled by another box
  // therefore need that other box picked first: frame, then glass, then thickness.
  void pickItem(forms::ComboBox& c, const std::string& item) { ASSERT_TRUE(c.pick(indexOf(c, item))); }
  // Frame, glass, shading, orientation and the number of windows in Combo2 stay as the page has
  // them. The assertion covers the click and not the result, so the limit tests can use this
  // helper for windows that the page refuses.
  void addWindow(forms::OptionButton& kind, const char* length = "2", const char* width = "1.5") {
    ASSERT_TRUE(kind.userClick());
    f().Text17.userEdit(length);
    f().Text100.userEdit(width);
    ASSERT_TRUE(f().Command8.userClick());
  }

  HeadlessProgram h;
};

// ---------------------------------------------------------------- page 1

TEST_F(BuildingLoad, TabsNeedASiteAndNumericParameters) {
  // The outdoor design values start empty: the parameter check comes first.
  open(2);
  EXPECT_EQ(lastMessage(), "请出入正确参数");
  // Numbers in these six boxes satisfy the parameter check, so the next refusal is down to the
  // missing site.
  for (forms::TextBox* b : {&f().Text13, &f().Text58, &f().Text14, &f().Text71, &f().Text72, &f().Text12})
    b->userEdit("1");
  open(2);
  EXPECT_EQ(lastMessage(), "请选择地点");
  EXPECT_FALSE(f().Picture2.visible());
  chooseSite();
  f().Text11.userEdit("abc");
  EXPECT_EQ(f().Text11.foreColor(), forms::kColorRed);
  // Pages 2 to 5 stand behind the same check, so one box that is not a number blocks the four tabs
  // alike.
  for (int page : {2, 3, 4, 5}) {
    open(page);
    EXPECT_EQ(lastMessage(), "请出入正确参数");
  }
  // The mark for finished basic parameters is set by a tab change that passes the check. The
  // refused ones above must leave it off.
  EXPECT_FALSE(f().Check1.value());
  f().Text11.userEdit("5");
  f().Combo17.setListIndex(1);  // 含湿量g/kg: the kind reaches the summary at the next tab
  open(3);
  EXPECT_TRUE(f().Picture3.visible());
  EXPECT_FALSE(f().Picture2.visible());
  // Image2 moves with the page shown: 3720 on page 3 and back to 0 on page 1.
  EXPECT_EQ(f().Image2.left(), 3720);
  EXPECT_EQ(f().Check1.value(), 1);
  // The accepted tab change also copies page 1 into the summary: site, 22 °C, humidity 45 and 100
  // m³, with the humidity kind as the caption of Label7[66].
  EXPECT_EQ(f().Text20.text(), "广州");
  EXPECT_EQ(f().Text21.text(), "22");
  EXPECT_EQ(f().Text22.text(), "45");
  EXPECT_EQ(f().Text23.text(), "100");
  EXPECT_EQ(f().Label7[66].caption(), "含湿量g/kg");
  EXPECT_TRUE(f().Command16.enabled());
  // The room volume of 100 is also the starting value of the exhaust in Text119 and of the volume
  // in Text102 on the fresh air page.
  EXPECT_EQ(f().Text119.text(), "100");
  EXPECT_EQ(f().Text102.text(), "100");
  open(1);
  EXPECT_FALSE(f().Picture3.visible());
  EXPECT_EQ(f().Image2.left(), 0);
}

TEST_F(BuildingLoad, CleanClassesAndInnerEnvironment) {
  // Each class name with the caption it puts in Label7[112] and the air changes it puts in
  // Text113. The rows are not in list order, which is why the pick below goes through indexOf.
  const std::pair<const char*, std::pair<const char*, const char*>> classes[] = {
      {"三十万级", {"8.3级", "12"}}, {"十万级", {"8级", "15"}}, {"万级", {"7级", "25"}},
      {"千级", {"6级", "55"}},       {"一百万级", {"9级", "10"}}};
  EXPECT_EQ(items(f().Combo18), (std::vector<std::string>{"一百万级", "三十万级", "十万级", "万级", "千级"}));
  for (auto& [name, expected] : classes) {
    ASSERT_TRUE(f().Combo18.pick(indexOf(f().Combo18, name)));
    EXPECT_EQ(f().Label7[112].caption(), expected.first);
    EXPECT_EQ(f().Text113.text(), expected.second);
  }
  // The order is summer temperature, winter temperature, summer humidity, winter humidity. The
  // boxes of the window page show them as Text84, Text105, Text85 and Text106.
  EXPECT_EQ(f().innerEnvironmentValues, (std::array<long long, 4>{28, 15, 65, 40}));
  // Halves go to the even neighbour: 28.5 and 27.5 both give 28, while 26.5 gives 26. The rounding
  // applies to the stored value alone; Text84 receives the text as typed.
  const std::pair<const char*, long long> halves[] = {{"28.5", 28}, {"27.5", 28}, {"26.5", 26}};
  for (auto [text, kept] : halves) {
    f().Text107.userEdit(text);
    EXPECT_EQ(f().innerEnvironmentValues[0], kept) << text;
    EXPECT_EQ(f().Text84.text(), text);
  }
  // The envelope's other side follows only while an inner wall is described.
  f().Text108.userEdit("12");
  // The window page's Text105 follows whatever the envelope kind is. Text75 on the envelope page
  // keeps its 25 until Option2, the inner wall, is selected.
  EXPECT_EQ(f().Text105.text(), "12");
  EXPECT_EQ(f().Text75.text(), "25");
  f().Option2.setValue(true);
  f().Text108.userEdit("13");
  EXPECT_EQ(f().Text75.text(), "13");
  // Text that is not a number colours its box and leaves the last good value, here 13, in the
  // array.
  f().Text108.userEdit("x");
  EXPECT_EQ(f().Text108.foreColor(), forms::kColorRed);
  EXPECT_EQ(f().innerEnvironmentValues[1], 13);
}

// ---------------------------------------------------------------- page 2

TEST_F(BuildingLoad, LineFormats) {
  // The first element, an outer wall 西北, and the summary of it alone.
  EXPECT_EQ(buildingload::outerEnvelopeLine("1", "外墙", "6.0", "5000", "0.75", "22", "103.2", "76.5", "3.6", "西北"),
            "  1     外墙       6.0      5000      0.75          22         103.2     76.5      3.6     西北");
  // The summary starts with 汇总 in place of a number and shows "--" in the columns that have no
  // meaning for a sum: resistance, K value and orientation.
  EXPECT_EQ(buildingload::envelopeSummary("6", "22", "103.2", "76.5", "3.6"),
            "汇总     --          6       --        --           22         103.2     76.5      3.6");
  // A text wider than its column is neither cut nor set off by a blank: the eleven digits run
  // straight on from "-84.0".
  EXPECT_EQ(buildingload::innerWallLine("2", "12.0", "2000", "1.5", "108.0", "-84.0", "12345678901"),
            "  2     内墙      12.0      2000       1.5          --         108.0    -84.012345678901");
  // An inner window has no shading or glass factors and no peak hour, so those columns hold "--".
  // Its 21.7 is 3.01 × 1.2 × (28 - 22) rounded.
  EXPECT_EQ(buildingload::innerWindowLine("2", "内窗", "双层无框", "1.2", "1", "21.7", "-25.3", "0.0", "正东"),
            "  2  内窗 双层无框   1.2    1     --         --          --         21.7    -25.3     0.0   正东");
  // The third load figure is the sum of the two before it: 105.1 + 1078.2 = 1183.3. The hour
  // arrives already padded to two digits.
  EXPECT_EQ(buildingload::windowSummary("3", "2", "09", "105.1", "1078.2", "1183.3", "0.0", "0.0"),
            "汇总  --     --        3    2     09        105.1      1078.2     1183.3      0.0     0.0");
}

TEST_F(BuildingLoad, EnvelopeAddEnablesOnlyForCompleteInput) {
  chooseSite();
  open(2);
  Form18& w = f();
  // Type is the one input still missing after these four edits, so the loop below decides the
  // button's state through Text9 alone.
  w.Text7.userEdit("3");
  w.Text54.userEdit("2");
  w.Text8.userEdit("0.75");
  w.Text73.userEdit("5000");
  // The type must be a whole number from 1 to 6. It is judged by value and not by spelling, so
  // "3.0" passes and "3.5" fails; 0 and 7 lie just outside the range.
  const std::pair<const char*, bool> types[] = {{"3.0", true}, {"3.5", false}, {"0", false}, {"7", false}, {"6", true}};
  for (auto [type, enabled] : types) {
    w.Text9.userEdit(type);
    EXPECT_EQ(w.Command2.enabled(), enabled) << type;
  }
  // A zero size is numeric but gives no area, so the button goes off. The 2 is put back before the
  // kind changes.
  w.Text54.userEdit("0");
  EXPECT_FALSE(w.Command2.enabled());
  w.Text54.userEdit("2");
  // An other-side value that is not a number keeps the button off, also
  // after another input changes.
  w.Option2.userClick();  // inner wall: the boxes become editable (and the inputs empty)
  // For an inner wall the other side is the neighbouring room, so Text10 and Text74 show the inner
  // environment's summer temperature and humidity.
  EXPECT_EQ(w.Text10.text(), "28");
  EXPECT_EQ(w.Text74.text(), "65");
  // The change of kind emptied the five inputs. They are typed again so that the bad "6a" below is
  // the sole reason for a disabled button.
  for (auto [box, text] : {std::pair{&w.Text7, "3"}, {&w.Text54, "2"}, {&w.Text8, "0.75"}, {&w.Text9, "1"},
                           {&w.Text73, "5000"}})
    box->userEdit(text);
  EXPECT_TRUE(w.Command2.enabled());
  w.Text74.userEdit("6a");
  EXPECT_FALSE(w.Command2.enabled());
  w.Text7.userEdit("4");
  EXPECT_FALSE(w.Command2.enabled());
  // These boxes write back into the inner environment with the same rounding to even as on page 1:
  // 27.5 is stored as 28 and 26.5 as 26.
  w.Text10.userEdit("27.5");
  EXPECT_EQ(w.innerEnvironmentValues[0], 28);
  w.Text10.userEdit("26.5");
  EXPECT_EQ(w.innerEnvironmentValues[0], 26);
  // Back to an outer wall: emptied inputs, 正南, outdoor values locked.
  w.Option1.userClick();
  EXPECT_EQ(w.Text8.text(), "");
  // Option4 is 正南, the orientation an outer wall starts with, whatever was selected before.
  EXPECT_TRUE(w.Option4.value());
  // The outdoor design values of the chosen site: 33.5 °C in summer and 70.0 % in winter. They
  // come from page 1, hence the locked box.
  EXPECT_EQ(w.Text10.text(), "33.5");
  EXPECT_EQ(w.Text76.text(), "70.0");
  EXPECT_FALSE(w.Text10.enabled());
  // A roof, then a slab: the inner environment, editable.
  w.Option3.userClick();
  EXPECT_TRUE(w.Option12.value());
  EXPECT_TRUE(w.Option29.enabled());
  w.Option29.userClick();
  // Option12 (屋面) and Option29 (slab) exclude each other. Choosing the slab swaps the outdoor air
  // for the inner environment, and choosing 屋面 swaps it back.
  EXPECT_FALSE(w.Option12.value());
  // 26 and not the default 28, because the edit to "26.5" above left 26 in the inner environment.
  EXPECT_EQ(w.Text10.text(), "26");
  EXPECT_TRUE(w.Text10.enabled());
  w.Option12.userClick();
  EXPECT_EQ(w.Text10.text(), "33.5");
  // An inner wall after a roof: 屋面 stays selected but disabled.
  w.Option2.userClick();
  EXPECT_TRUE(w.Option12.value());
  EXPECT_FALSE(w.Option12.enabled());
}

TEST_F(BuildingLoad, EnvelopeAddListsAndTotals) {
  chooseSite();
  open(2);
  addWall();
  Form18& w = f();
  workbooks::Sheet s = sheet(workbooks::loadsheet::Envelope);
  EXPECT_EQ(w.Text15.text(), "1");
  // The list keeps its header in row 0, so one element makes two entries and element n stands at
  // index n.
  ASSERT_EQ(w.List1.listCount(), 2);
  EXPECT_EQ(w.List1.list(0), Form18::kEnvelopeHeader);
  // The expected line is built from the element's own column: row 17 the peak hour, row 18 the
  // cooling load, row 50 the heat loss and row 51 the moisture. This ties the list to the workbook
  // and not to literals.
  const std::string line = buildingload::outerEnvelopeLine(
      "1", "外墙", "6.0", "5000", "0.75", forms::formatText(s.range("C17").text(), "00"),
      forms::formatText(s.range("C18").text(), "0.0"), forms::formatText(s.range("C50").text(), "0.0"),
      forms::formatText(s.range("C51").text(), "0.0"), "西北");
  EXPECT_EQ(w.List1.list(1), line);
  // Column C is the first outer element. Its peak falls at 22 hours, the same hour that the
  // summary below must show.
  EXPECT_EQ(s.range("C17").text(), "22");
  EXPECT_EQ(s.range("C9").text(), "广东省");
  EXPECT_EQ(s.range("C44").text(), "5");  // winter outdoor design dry bulb
  // The vapour pressures of the room (22 °C, 45 %) and of the outdoor air.
  EXPECT_NEAR(s.range("C47").number(), 1190.0, 15);
  // With a tolerance of 0 this is an exact comparison: adding an outer wall must not disturb the
  // inner environment.
  EXPECT_NEAR(w.innerEnvironmentValues[0], 28, 0);
  EXPECT_EQ(w.Text99.text(), "2.5");
  EXPECT_EQ(w.Text16.text(), "6");
  EXPECT_TRUE(w.Command5.enabled());
  // With a single element the summary repeats its figures, but the area is written as "6" here and
  // as "6.0" in the element's line.
  EXPECT_EQ(w.List2.list(0), buildingload::envelopeSummary("6", "22", w.envelopeTotalTexts.maximum,
                                                          w.envelopeTotalTexts.heat, w.envelopeTotalTexts.moisture));
}

// An element whose room state the calculator cannot form is not added:
// nothing is counted or written and one message says why (the window's for
// an empty humidity, the calculator's when it refuses the state).
TEST_F(BuildingLoad, ElementsWithoutARoomStateAreNotAdded) {
  chooseSite();
  Form18& w = f();
  // Kept so that the humidity can be restored before the window half of the test; otherwise the
  // first window would be refused too.
  const std::string room = w.Text6.text();
  workbooks::Sheet walls = sheet(workbooks::loadsheet::Envelope);
  workbooks::Sheet windows = sheet(workbooks::loadsheet::WindowDoor);
  open(2);
  addWall();  // a state first
  // The next element's column as it stands.
  const std::string wallKind = walls.range("D3").text(), wallVapour = walls.range("D47").text();
  // The two texts fail at different places, the empty one in the window and "0" in the calculator,
  // yet both must end in the same single message.
  for (const char* humidity : {"", "0"}) {
    // Command2 keeps its state when the room humidity changes, so the click is accepted and the
    // refusal has to come from the add itself.
    w.Text6.setText(humidity);
    // An empty log lets the next check compare the whole list of texts, which proves that one
    // message was raised and no more.
    h.dialogs().clearLog();
    ASSERT_TRUE(w.Command2.userClick());
    EXPECT_EQ(h.dialogs().texts(), std::vector<std::string>{"请输入正确参数"}) << humidity;
    // Count, list and the next column must all be as before. The wall added first matters here:
    // its room state is still around and must not be used for the refused element.
    EXPECT_EQ(w.Text15.text(), "1") << humidity;
    EXPECT_EQ(w.List1.listCount(), 2) << humidity;
    EXPECT_EQ(walls.range("D3").text(), wallKind) << humidity;
    EXPECT_EQ(walls.range("D47").text(), wallVapour) << humidity;
  }
  w.Text6.setText(room);
  open(3);
  // A window count is needed before the first window can be added. That window takes column C, so
  // D31 below belongs to the one that will be refused.
  w.Combo2.userEdit("2.5");
  addWindow(w.Option16);
  const std::string windowRoom = windows.range("D31").text();
  for (const char* humidity : {"", "0"}) {
    w.Text6.setText(humidity);
    h.dialogs().clearLog();
    ASSERT_TRUE(w.Command8.userClick());
    EXPECT_EQ(h.dialogs().texts(), std::vector<std::string>{"请输入正确参数"}) << humidity;
    EXPECT_EQ(w.windowCount, 1) << humidity;
    EXPECT_EQ(windows.range("D31").text(), windowRoom) << humidity;
  }
}

TEST_F(BuildingLoad, EnvelopeLimitsAndDeleteOrder) {
  chooseSite();
  open(2);
  Form18& w = f();
  // Outer walls and roofs share twenty columns, C to V. The ten columns from W onwards belong to
  // the inner walls.
  addWall(20);
  addEnvelope(w.Option1, &w.Option7, w.Option13, "3", "2", "0.75", "4", "5000");
  EXPECT_EQ(lastMessage(), "外墙+屋面 不能超过20个");
  EXPECT_EQ(w.envelopeCount, 20);
  EXPECT_EQ(w.outerEnvelopeCount, 20);
  EXPECT_EQ(w.Text15.text(), "20");
  // Full outer columns do not block inner walls, since the two kinds are counted apart: 20 + 10 =
  // 30.
  addInnerWall(10);
  EXPECT_EQ(w.envelopeCount, 30);
  const size_t before = messages();
  addInnerWall();
  EXPECT_EQ(messages(), before + 1);
  EXPECT_EQ(lastMessage(), "内墙数量不可超过10个");
  EXPECT_EQ(w.innerWallCount, 10);
  // The header and thirty elements; the refused ones leave no line.
  EXPECT_EQ(w.List1.listCount(), 31);
  // Deleting takes the last elements: ten inner walls, then the 20th wall.
  for (int i = 0; i < 11; ++i) w.Command4.userClick();
  workbooks::Sheet s = sheet(workbooks::loadsheet::Envelope);
  EXPECT_EQ(w.outerEnvelopeCount, 19);
  // V is the column of the 20th outer element and W that of the first inner wall. Rows 53 and 54
  // hold length and width, and a zero there takes the element out of the calculation.
  EXPECT_EQ(s.range("V53").number(), 0);
  EXPECT_EQ(s.range("W54").number(), 0);
  addWall();
  EXPECT_EQ(w.outerEnvelopeCount, 20);
  // The next outer wall takes the freed column, so V53 holds its length of 3 again.
  EXPECT_EQ(s.range("V53").number(), 3);
}

TEST_F(BuildingLoad, EnvelopeDeleteEmptiesTheLastSlotOfItsKind) {
  chooseSite();
  open(2);
  Form18& w = f();
  w.Command4.userClick();  // nothing to delete
  EXPECT_EQ(w.List1.listCount(), 1);
  EXPECT_EQ(w.envelopeCount, 0);
  addWall();
  addInnerWall();
  // This third element is the second of the outer kind and so goes to column D, next to the wall
  // in C. The inner wall between them went to W.
  addEnvelope(w.Option3, nullptr, w.Option14, "5", "4", "0.9", "3", "8000");
  workbooks::Sheet s = sheet(workbooks::loadsheet::Envelope);
  // A roof writes 屋面 both as its kind in row 3 and as its orientation in row 5; the latter is the
  // key into the hourly temperatures.
  EXPECT_EQ(s.range("D3").text(), "屋面");
  EXPECT_EQ(s.range("D5").text(), "屋面");
  // Elements leave in the reverse order of adding, whatever their kind: the roof from D, then the
  // inner wall from W, then the outer wall from C. Each step must lower the counter of its own
  // kind.
  w.Command4.userClick();
  EXPECT_EQ(s.range("D53").number(), 0);
  EXPECT_EQ(s.range("D54").number(), 0);
  EXPECT_EQ(w.outerEnvelopeCount, 1);
  w.Command4.userClick();
  EXPECT_EQ(s.range("W53").number(), 0);
  EXPECT_EQ(w.innerWallCount, 0);
  w.Command4.userClick();
  EXPECT_EQ(w.List1.listCount(), 1);
  // The hour is formatted with two digits, so an empty envelope shows "00" next to plain zeros.
  EXPECT_EQ(w.List2.list(0), "汇总     --          0       --        --           00           0.0      0.0      0.0");
  EXPECT_EQ(w.Text15.text(), "0");
  EXPECT_EQ(w.Text16.text(), "0");
  EXPECT_FALSE(w.Command5.enabled());
  EXPECT_EQ(w.Text99.text(), "0.0");
}

TEST_F(BuildingLoad, NotAvailableValuesShowTheMarker) {
  chooseSite();
  open(2);
  // The cooling load looks up a correction by province name, and without its last character the
  // key matches nothing. setText changes the name alone and leaves the rest of the site in place.
  f().Text1.setText("广东");  // not one of the province keys
  addWall();
  const std::string& line = f().List1.list(1);
  EXPECT_NE(line.find("#N/A"), std::string::npos);
  EXPECT_EQ(f().envelopeTotalTexts.maximum, "#N/A");
  // The heat loss needs no province correction, so it survives as 0.75 × 6 × (22 - 5) = 76.5 while
  // the cooling load is lost.
  EXPECT_EQ(f().envelopeTotalTexts.heat, "76.5");
  EXPECT_NE(f().List2.list(0).find("#N/A"), std::string::npos);
  // Confirming is still possible with the marker present. The marker then goes into the load and
  // hour boxes of the summary as text.
  f().Command5.userClick();
  EXPECT_EQ(f().Text61.text(), "#N/A");
  EXPECT_EQ(f().Text69.text(), "#N/A");
  EXPECT_EQ(f().Text68.text(), "0.0");  // read as 0
}

TEST_F(BuildingLoad, SlabTakesTheRoofColumnAndTheInnerEnvironment) {
  chooseSite();
  open(2);
  Form18& w = f();
  w.Option3.userClick();
  w.Option29.userClick();
  // The helper clicks Option3 again, so the slab has to be passed as the orientation to stay
  // selected.
  addEnvelope(w.Option3, &w.Option29, w.Option15, "5", "4", "0.9", "3", "8000");
  workbooks::Sheet s = sheet(workbooks::loadsheet::Envelope);
  // The slab has no hourly temperatures of its own and is filed under 屋面. The difference from a
  // roof lies in the air on its other side.
  EXPECT_EQ(s.range("C5").text(), "屋面");
  EXPECT_EQ(s.range("C44").text(), "15");  // the inner environment's winter temperature
  EXPECT_NE(s.range("C18").text(), "#N/A");
}

// ---------------------------------------------------------------- page 3

TEST_F(BuildingLoad, WindowRefillRules) {
  chooseSite();
  open(3);
  Form18& w = f();
  // The frame decides the glass list, the number of panes and the thicknesses: double frames offer
  // pairs such as "3+3" with Option31 set, single ones plain values with Option32.
  pickItem(w.Combo1, "双层钢框");
  EXPECT_EQ(items(w.Combo5).size(), 7u);
  EXPECT_EQ(w.Combo6.text(), "3+3");
  EXPECT_TRUE(w.Option31.value());
  pickItem(w.Combo1, "单层无框");
  EXPECT_EQ(items(w.Combo5), (std::vector<std::string>{"透明普通玻璃", "浅蓝色吸热玻璃"}));
  EXPECT_EQ(w.Combo6.text(), "3");
  EXPECT_TRUE(w.Option32.value());
  pickItem(w.Combo5, "浅蓝色吸热玻璃");
  EXPECT_EQ(items(w.Combo6), (std::vector<std::string>{"3", "5", "6"}));
  pickItem(w.Combo1, "双层木框");
  // The glass in turn decides the thicknesses. After each refill the first entry is selected, so
  // no thickness from the previous glass can remain.
  const std::pair<const char*, std::vector<std::string>> glass[] = {
      {"透明浮法玻璃", {"6+6"}},
      {"灰色浮法玻璃+透明浮法玻璃", {"4+4", "6+6", "10+6"}},
      {"茶色反射玻璃+透明浮法玻璃", {"4+4", "5+5", "6+6", "8+8", "10+10"}},
      {"透明普通玻璃", {"3+3", "5+5", "6+6"}}};
  for (auto& [name, list] : glass) {
    pickItem(w.Combo5, name);
    EXPECT_EQ(items(w.Combo6), list) << name;
    EXPECT_EQ(w.Combo6.text(), list.front());
  }
  // Shading works the same way: the kind in Combo3 refills the colours in Combo4 and selects the
  // first one.
  const std::pair<const char*, std::vector<std::string>> shading[] = {
      {"布窗帘", {"白色", "浅蓝色", "深黄色", "紫红色", "深绿色"}},
      {"百叶窗", {"白色", "浅黄色", "浅灰色"}},
      {"毛玻璃", {"次白色"}},
      {"窗上涂白", {"白色"}},
      {"无", {"无"}}};
  for (auto& [name, list] : shading) {
    pickItem(w.Combo3, name);
    EXPECT_EQ(items(w.Combo4), list) << name;
    EXPECT_EQ(w.Combo4.text(), list.front());
  }
}

TEST_F(BuildingLoad, WindowKindsPanelAndKeys) {
  chooseSite();
  open(3);
  Form18& w = f();
  // Option17 is the skylight. It selects Option26 and shuts out the wall orientations such as
  // Option18; the outer window, Option16, reverses both.
  w.Option17.userClick();
  EXPECT_TRUE(w.Option26.value());
  EXPECT_FALSE(w.Option18.enabled());
  w.Option16.userClick();
  EXPECT_TRUE(w.Option18.value());
  EXPECT_FALSE(w.Option26.enabled());
  w.Option30.userClick();
  EXPECT_TRUE(w.Label12.visible());
  EXPECT_EQ(w.Label12.caption(), "添加邻室参数表▽");
  // The four boxes joined in one string: 28 and 65 for summer, 15 and 40 for winter.
  EXPECT_EQ(w.Text84.text() + w.Text85.text() + w.Text105.text() + w.Text106.text(), "28651540");
  // The label works as a switch: it moves Frame14 between 1640 and 600 and changes its own caption
  // to name the next action.
  w.Label12.userClick();
  EXPECT_EQ(w.Frame14.top(), 600);
  EXPECT_EQ(w.Label12.caption(), "隐藏邻室参数表△");
  w.Label12.userClick();
  EXPECT_EQ(w.Frame14.top(), 1640);
  w.Text84.setText("");
  // A temperature may be negative, so Text84 keeps the minus sign. Text85 is a humidity and drops
  // it.
  w.Text84.typeText("-5");
  EXPECT_EQ(w.Text84.text(), "-5");
  w.Text85.setText("");
  w.Text85.typeText("-5");
  EXPECT_EQ(w.Text85.text(), "5");
  // The backspace removes the 5 and the 3 takes its place, with the minus sign left in front.
  w.Text84.typeText("\b3");
  EXPECT_EQ(w.Text84.text(), "-3");
  w.Text85.typeText("x\b\b6");
  EXPECT_EQ(w.Text85.text(), "6");
}

TEST_F(BuildingLoad, WindowChecksLimitsAndDeletes) {
  chooseSite();
  open(3);
  Form18& w = f();
  // A length of 0 is numeric but gives no area; the window must be refused before anything is
  // counted.
  w.Text17.userEdit("0");
  w.Command8.userClick();
  EXPECT_EQ(lastMessage(), "请输入正确参数");
  EXPECT_EQ(w.windowCount, 0);
  w.Text17.userEdit("2");
  w.Option30.userClick();
  // The neighbouring room's values are checked once an inner window is chosen. A zero has its own
  // message, while an empty box gets the general one.
  w.Text84.setText("0");
  w.Command8.userClick();
  EXPECT_EQ(lastMessage(), "邻室参数为0");
  w.Text84.setText("28");
  w.Text106.setText("");
  w.Command8.userClick();
  EXPECT_EQ(lastMessage(), "请输入正确参数");
  w.Text106.setText("40");
  EXPECT_EQ(w.windowCount, 0);
  // Outer, inner, outer: numbers 1, 2, 3; the delete empties D, then M.
  w.Combo2.userEdit("2.5");
  // Numbers run across the kinds, but columns do not: the outer windows go to C and D and the
  // inner one to M, the first column after the ten outer ones.
  addWindow(w.Option16);
  addWindow(w.Option30);
  addWindow(w.Option16);
  workbooks::Sheet s = sheet(workbooks::loadsheet::WindowDoor);
  // Row 4 holds the number of windows of an element. It need not be whole.
  EXPECT_EQ(s.range("C4").number(), 2.5);
  ASSERT_EQ(w.List3.listCount(), 4);
  EXPECT_EQ(w.List3.list(2).substr(0, 3), "  2");
  EXPECT_NE(w.List3.list(2).find("--"), std::string::npos);
  EXPECT_EQ(w.List3.list(3).substr(0, 3), "  3");
  EXPECT_TRUE(w.Command10.enabled());
  w.Command9.userClick();
  // The last window is the second outer one, so D is emptied. M goes at the next delete, when the
  // inner window is the last.
  EXPECT_EQ(s.range("D86").number(), 0);
  EXPECT_EQ(s.range("D4").number(), 0);
  EXPECT_EQ(w.outerWindowCount, 1);
  w.Command9.userClick();
  EXPECT_EQ(s.range("M87").number(), 0);
  EXPECT_EQ(w.innerWindowCount, 0);
  w.Command9.userClick();
  EXPECT_EQ(w.List3.listCount(), 1);
  EXPECT_EQ(w.Text19.text(), "0.0");
  EXPECT_EQ(w.Text98.text(), "0.0");
  EXPECT_FALSE(w.Command10.enabled());
  // A delete on an empty list must not take the count below zero.
  w.Command9.userClick();
  EXPECT_EQ(w.windowCount, 0);
  // Each limit in its order; a refusal by a kind limit writes the leakage again.
  w.Combo2.userEdit("1");
  for (int i = 0; i < 10; ++i) addWindow(w.Option16);
  // A text the program would not produce: if it is gone after the refusal, the leakage was written
  // again.
  w.Text98.setText("x");
  // A skylight counts together with the outer windows, so the ten already present exclude it.
  addWindow(w.Option17);
  EXPECT_EQ(lastMessage(), "外窗+天窗 最多添加10个");
  EXPECT_EQ(w.windowCount, 10);
  EXPECT_EQ(w.Text18.text(), "10");
  EXPECT_EQ(w.Text98.text(), forms::formatText(s.range("R91").text(), "0.0"));
  for (int i = 0; i < 10; ++i) w.Command9.userClick();
  for (int i = 0; i < 5; ++i) addWindow(w.Option30);
  addWindow(w.Option30);
  EXPECT_EQ(lastMessage(), "内窗 最多添加5个");
  EXPECT_EQ(w.windowCount, 5);
  for (int i = 0; i < 10; ++i) addWindow(w.Option16);
  EXPECT_EQ(w.windowCount, 15);
  // Here both the inner limit of 5 and the total of 15 are reached. One message about the total
  // shows that the total is checked first.
  const size_t shown = messages();
  addWindow(w.Option30);
  EXPECT_EQ(messages(), shown + 1);
  EXPECT_EQ(lastMessage(), "内窗+天窗+内窗 最多添加15个");
  EXPECT_EQ(w.windowCount, 15);
  EXPECT_EQ(w.innerWindowCount, 5);
}

TEST_F(BuildingLoad, InnerWindowsTowardsACoolerRoomStillConfirm) {
  chooseSite();
  open(3);
  Form18& w = f();
  w.Option30.userClick();
  // 18 °C next door lies below the room's 22 °C, so the window takes heat out of the room: 3 m² ×
  // K × (18 - 22) is negative.
  w.Text84.setText("18");
  addWindow(w.Option30);
  EXPECT_EQ(w.Text19.text().front(), '-');
  // The confirm button depends on there being a window and not on the sign of the load.
  EXPECT_TRUE(w.Command10.enabled());
  w.Command10.userClick();
  EXPECT_EQ(w.Check3.value(), 1);
  EXPECT_EQ(w.Text61.text(), "0.0");  // no envelope yet
  EXPECT_EQ(w.Text62.text(), "0");    // inner windows have no outer area
}

// ---------------------------------------------------------------- one room

// The tables of the data files, read on their own.
struct DataTables {
  std::map<std::pair<int, std::string>, std::array<double, 24>> t1;  // (type, orientation)
  std::map<int, std::array<double, 24>> clf;                          // row r
  DataTables() {
    // The heading line is recognised by its first field. The hour is used as an index without a
    // range check, so the data must keep it between 0 and 23.
    for (const auto& r : workbooks::dataRows("cooling_load_temperature.tsv"))
      if (r[0] != "hour") t1[{std::stoi(r[1]), r[2]}][static_cast<std::size_t>(std::stoi(r[0]))] = std::stod(r[3]);
    for (const auto& r : workbooks::dataRows("cooling_glass_factor.tsv"))
      if (r[0] != "row") clf[std::stoi(r[0])][static_cast<std::size_t>(std::stoi(r[3]))] = std::stod(r[4]);
  }
};

TEST_F(BuildingLoad, WholeRoomMatchesTheMethodRecomputed) {
  chooseSite();  // 广东省, 23.0°, summer wind 1.8 m/s, winter 5.0 °C
  open(2);
  Form18& w = f();
  // Areas are 15, 12, 20 and 12 m². The three outer elements differ in kind, colour, type and K
  // value, so that a factor taken from the wrong element shows up in the sum.
  addEnvelope(w.Option1, &w.Option4, w.Option13, "5", "3", "0.75", "4", "5000");   // 正南, 深色
  addEnvelope(w.Option1, &w.Option6, w.Option14, "4", "3", "1.2", "2", "3000");    // 正西, 中色
  addEnvelope(w.Option3, nullptr, w.Option15, "5", "4", "0.9", "3", "8000");       // roof, 浅色
  addEnvelope(w.Option2, nullptr, w.Option13, "4", "3", "1.5", "1", "2000");       // inner wall, 28 °C beyond
  ASSERT_EQ(w.envelopeCount, 4);
  ASSERT_TRUE(w.Command5.enabled());
  w.Command5.userClick();

  open(3);
  // Frame before glass before thickness, since each choice refills the next list and would undo an
  // earlier pick there.
  pickItem(w.Combo1, "单层木框");
  pickItem(w.Combo5, "透明普通玻璃");
  pickItem(w.Combo6, "5");
  pickItem(w.Combo3, "布窗帘");
  w.Combo2.userEdit("2");
  addWindow(w.Option16, "2", "1.5");  // 正南
  w.Combo2.userEdit("1");
  // No glass is picked for this frame, so the window uses the entry that the refill selects.
  pickItem(w.Combo1, "双层无框");
  pickItem(w.Combo3, "无");
  w.Option30.userClick();
  // The orientation follows the click on the kind, because choosing a kind can reset it.
  w.Option24.userClick();  // 正东
  addWindow(w.Option30, "1.2", "1");
  pickItem(w.Combo1, "双层钢框");
  pickItem(w.Combo5, "灰色浮法玻璃+透明浮法玻璃");
  pickItem(w.Combo6, "6+6");
  pickItem(w.Combo3, "百叶窗");
  pickItem(w.Combo4, "浅灰色");
  addWindow(w.Option17, "1", "1");
  ASSERT_EQ(w.windowCount, 3);
  ASSERT_TRUE(w.Command10.enabled());
  w.Command10.userClick();

  // By hand: Ka 1.00 at 1.8 m/s; td of 广东省 (types 1-4): 正南 -1.9, 正西 0,
  // roof -0.5; Kp 1 (深色), 0.97 (中色 wall), 0.88 (浅色 roof); tn 22.
  const DataTables d;
  const double tn = 22;
  std::array<double, 24> envelope{}, glass{}, room{};
  // The hourly table temperature is shifted by the regional td, scaled by Ka (1.0) and the colour
  // factor Kp, and set against the room's tn. The result is K × F × that difference in W and may
  // be negative at night.
  auto wall = [&](double k, double f, int type, const char* o, double td, double kp, int hr) {
    return k * f * ((d.t1.at({type, o})[static_cast<std::size_t>(hr)] + td) * 1.0 * kp - tn);
  };
  // Hourly temperatures for glass, indexed by hour from 0 to 23 and used for both the south window
  // and the skylight.
  const double windowT1[24] = {27.2, 26.7, 26.2, 25.8, 25.5, 25.3, 25.4, 26.0, 26.9, 27.9, 29.0, 29.9,
                               30.8, 31.5, 31.9, 32.2, 32.2, 32.0, 31.6, 30.8, 29.9, 29.1, 28.4, 27.8};
  for (int hr = 0; hr < 24; ++hr) {
    const auto i = static_cast<std::size_t>(hr);
    // The inner wall has no hourly swing: it adds 1.5 × 12 × (28 - 22) = 108 W to each hour.
    envelope[i] = wall(0.75, 15, 4, "正南", -1.9, 1, hr) + wall(1.2, 12, 2, "正西", 0, 0.97, hr) +
                  wall(0.9, 20, 3, "屋面", -0.5, 0.88, hr) + 1.5 * 12 * (28 - tn);
    // South window, 23° (band 25, south zone, shaded: r 28): K 5.94, Ka 0.9,
    // Kp 0.75, Xg 0.7, Cm 0.93, Cn 0.5, td 1, KF 145, two of 3 m².
    const double south =
        5.94 * 3 * ((windowT1[hr] + 1) * 0.9 * 0.75 - tn) * 2 + 3 * 0.7 * 0.93 * 0.5 * 145 * d.clf.at(28)[i] * 2;
    // Skylight (r 36): K 3.01, Ka 1.2, Kp 0.85, Xg 0.75, Cm 0.55, Cn 0.75, KF 862.
    const double sky =
        3.01 * 1 * ((windowT1[hr] + 1) * 1.2 * 0.85 - tn) + 1 * 0.75 * 0.55 * 0.75 * 862 * d.clf.at(36)[i];
    // Constant as well: 1.2 × 3.01 × 6 = 21.672 W. No solar term applies, as the window faces
    // another room.
    const double inner = 1.2 * 3.01 * (28 - tn);
    glass[i] = south + sky + inner;
    room[i] = envelope[i] + glass[i];
  }
  // max_element returns the first of equal values, so on a tie the earlier hour is the peak.
  const int hour = static_cast<int>(std::max_element(room.begin(), room.end()) - room.begin());
  workbooks::Sheet s = sheet(workbooks::loadsheet::WindowDoor);
  for (int hr = 0; hr < 24; ++hr)
    EXPECT_NEAR(s.cells(94 + hr, 50).number(), room[static_cast<std::size_t>(hr)], 1e-9) << hr;
  EXPECT_EQ(s.range("AX83").number(), hour);
  // Both parts are read at the hour when their sum peaks, not at their own peaks; adding separate
  // maxima would overstate the load.
  const std::string envelopeText = forms::format(envelope[static_cast<std::size_t>(hour)], "0.0");
  const std::string glassText = forms::format(glass[static_cast<std::size_t>(hour)], "0.0");
  EXPECT_EQ(w.Text61.text(), envelopeText);
  EXPECT_EQ(w.Text63.text(), glassText);
  EXPECT_EQ(w.Text69.text(), std::to_string(hour));
  EXPECT_EQ(w.Frame7.caption(), std::to_string(hour) + "时总负荷");
  // The total adds the texts shown, already rounded to one decimal, and then turns W into kW.
  // Adding the unrounded values could differ in the last digit.
  EXPECT_EQ(w.Text68.text(), forms::format((forms::val(envelopeText) + forms::val(glassText)) / 1000, "0.0"));
  // Heat: walls and roof against 5 °C outside, the inner wall against 15 °C;
  // windows likewise (the inner window against 15 °C).
  const double envelopeHeat = (0.75 * 15 + 1.2 * 12 + 0.9 * 20) * (tn - 5) + 1.5 * 12 * (tn - 15);
  // Glass has no solar gain in the heating case. Per window: 408.969 W for the south pair, 52.1934
  // W for the skylight and 25.284 W for the inner one, together 486.4 W.
  const double windowHeat = 5.94 * 3 * 0.9 * 0.75 * (tn - 5) * 2 + 3.01 * 1.2 * 0.85 * (tn - 5) + 1.2 * 3.01 * (tn - 15);
  EXPECT_EQ(w.Text78.text(), forms::format(envelopeHeat, "0.0"));
  EXPECT_EQ(w.Text64.text(), forms::format(windowHeat, "0.0"));
  EXPECT_EQ(w.Text70.text(),
            forms::format((forms::val(forms::format(envelopeHeat, "0.0")) + forms::val(forms::format(windowHeat, "0.0"))) / 1000,
                          "0.0"));
  // 15 + 12 + 20 + 12 = 59 m², with the inner wall included, unlike the window area in the next
  // check, which is 3 + 1.
  EXPECT_EQ(w.Text60.text(), "59");
  EXPECT_EQ(w.Text62.text(), "4");  // one window's area per outer column
  // Envelope moisture by permeation from the vapour pressures written.
  workbooks::Sheet e = sheet(workbooks::loadsheet::Envelope);
  double moisture = 0;
  const double areas[4] = {15, 12, 20, 12}, resistances[4] = {5000, 3000, 8000, 2000};
  // The three outer elements in the order added, then W for the inner wall.
  const char* columns[4] = {"C", "D", "E", "W"};
  for (int i = 0; i < 4; ++i) {
    auto cell = [&](int row) { return e.range(std::string(columns[i]) + std::to_string(row)).number(); };
    // Area over resistance times the difference of the vapour pressures: row 47 is the room's and
    // row 48 that of the other side.
    moisture += areas[i] / resistances[i] * (cell(48) - cell(47));
  }
  EXPECT_EQ(w.Text79.text(), forms::format(moisture, "0.0"));
  EXPECT_EQ(w.Check2.value() + w.Check3.value() + w.Check7.value(), 3);
}

TEST_F(BuildingLoad, ReopeningStartsAFreshCalculation) {
  chooseSite();
  open(2);
  addWall();
  EXPECT_EQ(sheet(workbooks::loadsheet::Envelope).range("AG7").number(), 6);
  int cancel = 0;
  (void)cancel;
  // Unloading drops the form's fields, and the f() below brings up a new one. The workbook
  // outlives the form's controls, so its total area in AG7 has to be cleared as well.
  p().unload(f());
  EXPECT_EQ(f().envelopeCount, 0);
  EXPECT_EQ(f().List1.listCount(), 1);
  EXPECT_EQ(sheet(workbooks::loadsheet::Envelope).range("AG7").number(), 0);
}

}  // namespace
}  // namespace aridex

namespace aridex {
namespace {

// ---------------------------------------------------------------- fresh air

TEST_F(BuildingLoad, FreshAirQuantityAndLoads) {
  chooseSite();
  open(5);
  Form18& w = f();
  // Without people or leakage the room's share of 100 leads, and the exhaust of 100 is added: 200
  // m³/h.
  EXPECT_EQ(w.Text114.text(), "100");
  EXPECT_EQ(w.Text51.text(), "200");
  // The loads from the calculator's states, two decimals each.
  auto state = [&](AirProperty second, const std::string& a, const std::string& b) {
    // Returns moisture content first and enthalpy second. Both go through the two-decimal text
    // because the page computes with the displayed figures; unrounded states would give other last
    // digits.
    AirStateTexts s = computeAirState(p(), second, a, b);
    return std::pair{forms::val(forms::formatText(s[air::MoistureContent], "0.00")),
                     forms::val(forms::formatText(s[air::Enthalpy], "0.00"))};
  };
  const auto summer = state(AirProperty::RelativeHumidity, "33.5", "67.0");
  const auto room = state(AirProperty::RelativeHumidity, "22", "45");
  const auto winter = state(AirProperty::RelativeHumidity, "5.0", "70.0");
  // Enthalpy difference in kJ/kg times 200 m³/h times 1.2 kg/m³ is kJ/h, and dividing by 3.6 gives
  // W. Winter swaps the two states so that heating comes out positive.
  EXPECT_EQ(w.Text52.text(), forms::format((summer.second - room.second) * 200 * 1.2 / 3.6, "0.0"));
  EXPECT_EQ(w.Text53.text(), forms::format((room.second - winter.second) * 200 * 1.2 / 3.6, "0.0"));
  // Moisture needs no 3.6: g/kg times kg/h is already g/h.
  EXPECT_EQ(w.Text115.text(), forms::format((summer.first - room.first) * 200 * 1.2, "0.0"));
  EXPECT_EQ(w.Text137[4].text(), forms::format(summer.first, "0.00"));
  EXPECT_EQ(w.Text137[6].text(), forms::format(room.first, "0.00"));
  EXPECT_EQ(w.Text116.text(), forms::fullText(forms::val(w.Text52.text())));  // no door yet
  EXPECT_TRUE(w.Command14.enabled());
  // People 120, leakage 120, share 50, exhaust 100: the tie counts once.
  w.Text102.userEdit("50");
  // Envelope leakage of 60 and window leakage of 60 make the 120 that ties with the people.
  w.Text99.userEdit("60");
  w.Text98.userEdit("60");
  w.Text136.userEdit("12");
  w.Text24.setText("10");
  // Edited again after the head count has been written, so that the calculation runs with 10
  // persons at 12 m³/h each. The fresh air is then the largest of 120, 120 and 50, plus the
  // exhaust of 100.
  w.Text136.userEdit("12.0");
  EXPECT_EQ(w.Text97.text(), "120");
  EXPECT_EQ(w.Text114.text(), "50");
  EXPECT_EQ(w.Text51.text(), "220");
  // The share always follows the room volume, also after typing into it.
  w.Text102.userEdit("45.6");
  EXPECT_EQ(w.Text114.text(), "46");
  w.Text114.userEdit("999");
  w.Text114.editDone();  // the rewrite takes effect when the edit ends
  EXPECT_EQ(w.Text114.text(), "46");
  // Men, women and children.
  w.Text24.setText("10");
  w.Text25.setText("5");
  w.Text26.setText("4");
  w.Text136.userEdit("40");
  // Less than the 19 × 40 = 760 that a plain head count would give, so the three groups do not all
  // weigh the same.
  EXPECT_EQ(w.Text97.text(), "688");
  EXPECT_EQ(w.Text51.text(), forms::fullText(688 + 100));
  // A box that is not a number stops the calculation.
  w.Text99.userEdit("x");
  EXPECT_EQ(w.Text99.foreColor(), forms::kColorRed);
  // With "x" still in Text99 the new exhaust of 500 is not taken up, and the total stays at 688 +
  // 100.
  w.Text119.userEdit("500");
  EXPECT_EQ(w.Text51.text(), "788");
  w.Text136.userEdit("a");
  EXPECT_EQ(w.Text136.foreColor(), forms::kColorRed);
  EXPECT_EQ(w.Text97.text(), "688");
}

}  // namespace
}  // namespace aridex

namespace aridex {
namespace {

// ---------------------------------------------------------------- internal loads

TEST_F(BuildingLoad, InternalLoadCases) {
  chooseSite();
  open(4);
  Form18& w = f();
  // 12 persons in a clean workshop, light activity at 22 °C (room 7.4 g/kg).
  w.Text24.userEdit("12");
  // The page's boxes are plain input until this button is pressed; results are read after a click
  // on it throughout these tests.
  w.Command11.userClick();
  EXPECT_EQ(w.Text44.text(), "1937.4");  // 181.4 × 0.89 × 12
  EXPECT_EQ(w.Text92.text(), "1836.0");  // (150 + 15 × 0.2) × 12
  // 12 persons at 40 m³/h each. With the exhaust of 100 this makes the 580 below.
  EXPECT_EQ(w.Text97.text(), "480");
  EXPECT_EQ(w.Text51.text(), "580");  // the people air now leads the fresh air
  // Ten persons in a theatre: no crowd factor.
  pickItem(w.Combo8, "影剧院");
  w.Text24.userEdit("10");
  w.Command11.userClick();
  // The crowd factor applies above ten persons. At ten it is 1, whatever the workplace.
  EXPECT_EQ(w.internalValues.crowdFactor, 1);
  // The people table's whole degree.
  for (auto [t, step] : {std::pair{"16.49", 16.0}, {"16.5", 17.0}, {"35", 28.0}, {"10", 16.0}, {"22.5", 23.0}}) {
    // Halves go up here, unlike the inner environment's rounding to even: 16.5 gives 17 and 22.5
    // gives 23. The result is held within the table's 16 to 28, so 10 becomes 16 and 35 becomes
    // 28.
    w.Text5.setText(t);
    w.Command11.userClick();
    EXPECT_EQ(w.internalValues.temperatureStep, step) << t;
  }
  w.Text5.setText("22");
  // Men, women and children.
  w.Check6.setValue(1);
  EXPECT_EQ(w.Check6.caption(), "男子");
  EXPECT_TRUE(w.Text25.visible());
  // Each case: the boxes written, then "计算", then one result box.
  struct Case {
    std::vector<std::pair<forms::TextBox*, const char*>> inputs;
    forms::TextBox* result;
    const char* expected;
  };
  // The cases run in this order on the same window and leave their inputs behind. The fourth sets
  // Text29 to 0, which keeps the motor out of the later ones.
  const Case cases[] = {
      {{{&w.Text24, "10"}, {&w.Text25, "5"}, {&w.Text26, "4"}}, &w.Text97, "688"},
      {{{&w.Text29, "5.5"}, {&w.Text30, "2"}}, &w.Text120, "0.85"},
      {{{&w.Text29, "0.78"}, {&w.Text30, "1"}}, &w.Text120, "0.77"},
      {{{&w.Text29, "0"}, {&w.Text31, "0.3"}, {&w.Text32, "10"}}, &w.Text45, "1440.0"},
      {{{&w.Text27, "100"}, {&w.Text28, "5"}}, &w.Text47, "350.0"},
      {{{&w.Text39, "2"}}, &w.Text93, "3200.0"}};
  for (const Case& c : cases) {
    for (auto [box, text] : c.inputs) box->setText(text);
    w.Command11.userClick();
    EXPECT_EQ(c.result->text(), c.expected) << c.result->name();
  }
  // Fluorescent lamps, concealed, ballast in the room.
  w.Option28.setValue(true);
  EXPECT_TRUE(w.Combo9[0].visible());
  pickItem(w.Combo9[0], "暗装");
  w.Text27.setText("40");
  w.Text28.setText("10");
  w.Command11.userClick();
  // 40 × 10 = 400 W of lamps times 0.672 for this combination of mounting and ballast.
  EXPECT_EQ(w.Text47.text(), "268.8");
  // Fuel and appliances.
  pickItem(w.Combo14, "焦炭");
  // The fuel's figures arrive with the calculation, whereas the appliance's below appear as soon
  // as the entry is picked.
  w.Command11.userClick();
  EXPECT_EQ(w.Text121.text(), "26000");
  EXPECT_EQ(w.Text122.text(), "50");
  pickItem(w.Combo10, "电水壶");
  EXPECT_EQ(w.Text33.text(), "1500");
  EXPECT_EQ(w.Text87.text(), "549");
  pickItem(w.Combo10, "无");
  EXPECT_EQ(w.Text33.text() + w.Text87.text(), "00");
  // A water surface, by the room's vapour pressures with two decimals.
  w.Text41.setText("2");
  w.Text42.setText("35");
  w.Command11.userClick();
  // Both pressures belong to the room's air. Changing the water temperature later moves the
  // coefficients and not this gap, so the value can be used again for 120 °C.
  const double gap = w.internalValues.saturationPressure - w.internalValues.vapourPressure;
  EXPECT_GT(gap, 1000);
  // Factor × pressure difference × area gives kg/s; 1000 × 3600 turns that into g/h. At 35 °C the
  // diffusion coefficient is 0.0058.
  EXPECT_EQ(w.Text124.text(), forms::format(1000 * 3600 * (0.0058 + 0.004356) * 0.00001 * gap * 2, "0.0"));
  // The same evaporation times the latent heat of 2414 kJ/kg, written by way of kJ/h and 3.6 to
  // reach W.
  EXPECT_EQ(w.Text123.text(), forms::format(2414 * 3600 * (0.0058 + 0.004356) * 0.00001 * gap * 2 / 3.6, "0.0"));
  // At 1000 Pa the figures of the method: 731.2 g/h and 490.3 W.
  EXPECT_EQ(forms::format(1000 * 3600 * (0.0058 + 0.004356) * 0.00001 * 1000 * 2, "0.0"), "731.2");
  // Water at 101 °C and above takes the last band.
  w.Text42.setText("120");
  w.Command11.userClick();
  EXPECT_EQ(w.Text124.text(), forms::format(1000 * 3600 * (0.0125 + 0.004356) * 0.00001 * gap * 2, "0.0"));
  EXPECT_EQ(w.Text123.text(), forms::format(2265 * 3600 * (0.0125 + 0.004356) * 0.00001 * gap * 2 / 3.6, "0.0"));
  // Totals from the texts shown.
  double cooling = 0;
  // Summed from the rounded texts, as the page does it, so that the total agrees with the figures
  // a user can add up.
  for (auto* b : {&w.Text44, &w.Text45, &w.Text46, &w.Text47, &w.Text48, &w.Text49}) cooling += forms::val(b->text());
  EXPECT_EQ(w.Text50.text(), forms::format(cooling, "0.0"));
}

// Every entry of the page's fixed tables, read back through the controls.
TEST_F(BuildingLoad, InternalLoadTablesEntryByEntry) {
  chooseSite();
  open(4);
  Form18& w = f();
  // In list order, because the loop below derives the expected value from the index.
  const std::vector<std::string> activities = {"静坐(剧场)", "极轻活动(办公室旅馆)", "轻度活动(商店行走轻度劳动)",
                                               "中等活动(工厂中等劳动)", "重度活动(工厂重度劳动)"};
  EXPECT_EQ(items(w.Combo7), activities);
  // The activity's moisture compensation per person, g/h.
  for (std::size_t i = 0; i < activities.size(); ++i) {
    pickItem(w.Combo7, activities[i]);
    w.Command11.userClick();
    // 5, 10, 15, 20 and 25 from the lightest to the heaviest activity. The 15 for light activity
    // is the one in the (150 + 15 × 0.2) × 12 of InternalLoadCases.
    EXPECT_EQ(w.internalValues.activityStep, 5.0 * static_cast<double>(i + 1)) << activities[i];
  }
  pickItem(w.Combo7, "轻度活动(商店行走轻度劳动)");

  // In list order too; the names are compared with the whole list, so an added or moved entry
  // fails here first.
  const std::pair<const char*, double> workplaces[] = {{"影剧院", 0.89}, {"洁净车间", 0.89}, {"纺织厂", 0.9},
                                                       {"体育馆", 0.92}, {"旅馆", 0.93},     {"图书馆阅览室", 0.96},
                                                       {"锻造车间", 1}};
  std::vector<std::string> names;
  for (auto [name, factor] : workplaces) names.push_back(name);
  EXPECT_EQ(items(w.Combo8), names);
  // Eleven is the smallest whole head count above ten, where the crowd factor starts to apply.
  w.Text24.userEdit("11");
  for (auto [name, factor] : workplaces) {
    pickItem(w.Combo8, name);
    w.Command11.userClick();
    EXPECT_EQ(w.internalValues.crowdFactor, factor) << name;
  }

  struct Appliance {
    const char *name, *heat, *moisture;
  };
  const Appliance appliances[] = {{"无", "0", "0"},         {"咖啡茶具", "298", "100"}, {"电水壶", "1500", "549"},
                                  {"电蒸锅", "556", "333"}, {"电炸锅", "2800", "1500"}, {"面包机", "1230", "300"},
                                  {"电吹风", "791", "0"},   {"烫发器", "293", "0"},     {"燃气水壶", "658", "296"},
                                  {"燃气锅", "1318", "990"}};
  names.clear();
  for (const Appliance& a : appliances) names.push_back(a.name);
  // Each slot pairs its list with its own heat and moisture box. Note the fourth: Text91 and not
  // Text90.
  const std::array<std::pair<forms::ComboBox*, std::pair<forms::TextBox*, forms::TextBox*>>, 4> slots = {
      {{&w.Combo10, {&w.Text33, &w.Text87}},
       {&w.Combo11, {&w.Text34, &w.Text88}},
       {&w.Combo12, {&w.Text35, &w.Text89}},
       {&w.Combo13, {&w.Text36, &w.Text91}}}};
  for (const auto& slot : slots) EXPECT_EQ(items(*slot.first), names) << slot.first->name();
  // Each appliance in each slot: the slot's own heat and moisture boxes.
  for (const auto& [combo, boxes] : slots)
    for (const Appliance& a : appliances) {
      // Picking alone fills the two boxes, so no calculation is run in this loop.
      pickItem(*combo, a.name);
      EXPECT_EQ(boxes.first->text(), a.heat) << combo->name() << " " << a.name;
      EXPECT_EQ(boxes.second->text(), a.moisture) << combo->name() << " " << a.name;
    }

  struct Fuel {
    const char *name, *heat, *moisture;
  };
  const Fuel fuels[] = {{"焦炭", "26000", "50"},   {"无烟煤", "30000", "10"},  {"标准煤", "29300", "30"},
                        {"原油", "42000", "1260"}, {"柴油", "46000", "1350"},  {"煤油", "43110", "1350"},
                        {"汽油", "43110", "1422"}, {"乙醇", "26900", "1170"},  {"天然气", "36220", "1600"},
                        {"乙炔", "56450", "810"},  {"水煤气", "11500", "405"}, {"沼气", "48850", "1404"}};
  names.clear();
  for (const Fuel& fuel : fuels) names.push_back(fuel.name);
  EXPECT_EQ(items(w.Combo14), names);
  for (const Fuel& fuel : fuels) {
    pickItem(w.Combo14, fuel.name);
    // Unlike the appliances, a fuel needs the calculation before its figures appear.
    w.Command11.userClick();
    EXPECT_EQ(w.Text121.text(), fuel.heat) << fuel.name;
    EXPECT_EQ(w.Text122.text(), fuel.moisture) << fuel.name;
  }

  // The motor efficiency on both sides of every step.
  const std::pair<const char*, const char*> motors[] = {
      {"0", "0.75"},   {"0.77", "0.75"}, {"0.78", "0.77"}, {"1.59", "0.77"},  {"1.6", "0.82"},  {"3.09", "0.82"},
      {"3.1", "0.85"}, {"5.59", "0.85"}, {"5.6", "0.87"},  {"15.09", "0.87"}, {"15.1", "0.89"}, {"200", "0.89"}};
  for (auto [power, efficiency] : motors) {
    // A power equal to a step belongs to the band above it: 0.77 still gives 0.75 while 0.78 gives
    // 0.77.
    w.Text29.setText(power);
    w.Command11.userClick();
    EXPECT_EQ(w.Text120.text(), efficiency) << power;
  }

  // Diffusion coefficient and latent heat by water temperature, on both
  // sides of every step, through the evaporation factor and the heat the
  // evaporation takes up (100 m² of water).
  struct Water {
    const char* temperature;
    double alpha, latent;
  };
  // The two columns do not step together: the diffusion coefficient changes at 30 °C but the
  // latent heat at 21 and 31 °C, so 30 to 30.9 pairs 0.0058 with 2436.
  const Water waters[] = {{"0", 0.0043, 2458},  {"20.9", 0.0043, 2458}, {"21", 0.0043, 2436}, {"29.9", 0.0043, 2436},
                          {"30", 0.0058, 2436}, {"30.9", 0.0058, 2436}, {"31", 0.0058, 2414}, {"40.9", 0.0058, 2414},
                          {"41", 0.0069, 2394}, {"50.9", 0.0069, 2394}, {"51", 0.0077, 2380}, {"60.9", 0.0077, 2380},
                          {"61", 0.0088, 2363}, {"70.9", 0.0088, 2363}, {"71", 0.0096, 2336}, {"80.9", 0.0096, 2336},
                          {"81", 0.0106, 2303}, {"90.9", 0.0106, 2303}, {"91", 0.0125, 2265}, {"100.9", 0.0125, 2265}};
  w.Text41.setText("100");
  for (const Water& water : waters) {
    w.Text42.setText(water.temperature);
    w.Command11.userClick();
    // Compared exactly below, so the order of the operations matters: add, then multiply by
    // 0.00001. A rearranged product could differ in the last bit.
    const double factor = (water.alpha + 0.004356) * 0.00001;
    EXPECT_EQ(w.internalValues.evaporationFactor, factor) << water.temperature;
    const double evaporated = factor * (w.internalValues.saturationPressure - w.internalValues.vapourPressure) * 100;
    EXPECT_EQ(w.Text123.text(), forms::format(water.latent * 3600 * evaporated / 3.6, "0.0")) << water.temperature;
  }

  // The dry-room factor by the room's moisture content, on both sides of
  // every step.
  w.Combo17.setListIndex(1);  // 含湿量g/kg
  // Text6 is read according to this kind. With the relative humidity selected, the numbers below
  // would be taken as percentages.
  ASSERT_EQ(w.Combo17.text(), "含湿量g/kg");
  // The drier the room, the larger the factor: it falls from 1 below 0.5 g/kg to 0 from 10 g/kg
  // on. A value on a step belongs to the wetter band.
  const std::pair<const char*, double> dry[] = {{"0.2", 1},   {"0.49", 1},   {"0.5", 0.8}, {"1.59", 0.8},
                                                {"1.6", 0.6}, {"3.29", 0.6}, {"3.3", 0.4}, {"6.59", 0.4},
                                                {"6.6", 0.2}, {"9.99", 0.2}, {"10", 0},    {"14", 0}};
  for (auto [moisture, factor] : dry) {
    w.Text6.setText(moisture);
    w.Command11.userClick();
    EXPECT_EQ(w.internalValues.roomMoisture, forms::val(moisture)) << moisture;
    EXPECT_EQ(w.internalValues.dryRoomFactor, factor) << moisture;
  }
}

TEST_F(BuildingLoad, InternalLoadCheckAndConfirm) {
  chooseSite();
  open(4);
  Form18& w = f();
  w.Text24.userEdit("12a");
  EXPECT_EQ(w.Text24.foreColor(), forms::kColorRed);
  w.Command11.userClick();
  EXPECT_EQ(w.Text44.text(), "1937.4");  // computed with 12
  // The check leaves its verdict in Text135: 1 for a bad box, 0 after a clean pass. Command11
  // refuses while it is 1; the click above went through because no check had been made yet.
  w.Command15.userClick();
  EXPECT_EQ(w.Text135.text(), "1");
  const size_t shown = messages();
  // A marker in a result box: if it survives the click, nothing was calculated. It is not the
  // cause of the refusal, for the later calculation runs with it still there.
  w.Text44.setText("x");
  w.Command11.userClick();
  EXPECT_EQ(messages(), shown + 1);
  EXPECT_EQ(lastMessage(), "请输入正确参数");
  EXPECT_EQ(w.Text44.text(), "x");
  w.Text24.userEdit("12");
  // The corrected input alone does not release the calculation; the check has to pass again first.
  w.Command15.userClick();
  w.Command11.userClick();
  EXPECT_EQ(w.Text44.text(), "1937.4");
  // An inner window leaves the check as it was.
  open(3);
  addWindow(w.Option30);
  EXPECT_EQ(w.Text135.text(), "0");
  open(4);
  // The confirm copies the page's totals into the summary: cooling to Text66, and moisture to the
  // summer and winter boxes.
  w.Command12.userClick();
  EXPECT_EQ(w.Check4.value(), 1);
  EXPECT_EQ(w.Text66.text(), w.Text50.text());
  EXPECT_EQ(w.Text80.text(), w.Text96.text());
  EXPECT_EQ(w.Text128.text(), w.Text96.text());
  EXPECT_EQ(w.Text133.text(), forms::format(forms::val(w.Text96.text()), "0"));
  // No other page has been confirmed, so the internal load is the whole cooling total, in kW.
  EXPECT_EQ(w.Text68.text(), forms::format(forms::val(w.Text50.text()) / 1000, "0.0"));
  // Internal gains reduce the heating need. With no losses confirmed the heating total is simply
  // their negative.
  EXPECT_EQ(w.Text70.text(), forms::format(-forms::val(w.Text50.text()) / 1000, "0.0"));
}

}  // namespace
}  // namespace aridex

namespace aridex {
namespace {

// ---------------------------------------------------------------- doors

TEST_F(BuildingLoad, DoorBlockCases) {
  chooseSite();
  f().Text14.setText("3.2");
  f().Text12.setText("2.8");
  open(5);
  Form18& w = f();
  EXPECT_EQ(w.Text103.text(), "33.5");  // the outdoor design values for an outer door
  workbooks::Sheet s = sheet(workbooks::loadsheet::WindowDoor);
  w.Command18.userClick();
  // The speed through the gaps fits the root of 1.6 × pressure: 5 Pa gives √8 = 2.828, and 6 Pa
  // further down gives √9.6 = 3.098.
  EXPECT_NEAR(s.range("B149").number(), 2.828, 0.001);
  EXPECT_NEAR(s.range("B150").number(), 8.4, 1e-12);
  EXPECT_NEAR(s.range("B156").number(), 93.68, 0.005);
  // The leakage of 93.68 shown as a whole number.
  EXPECT_EQ(w.Text101.text(), "94");
  EXPECT_NEAR(s.range("B154").number(), 0.6, 1e-12);
  EXPECT_NEAR(s.range("B157").number(), 3.71, 0.005);
  EXPECT_NEAR(s.range("B158").number(), 3.37, 0.005);
  EXPECT_EQ(s.range("B159").number(), 0);
  // The door's loads from its air states (written with two decimals).
  const double e = s.range("B157").number(), is = s.range("B158").number();
  const double hr = s.range("B137").number(), hs = s.range("B139").number();
  const double dr = s.range("B136").number(), ds = s.range("B138").number();
  // The same conversion as for the fresh air, with the infiltration of row 158 and the exchange of
  // row 157 as the volume in m³/h.
  EXPECT_NEAR(s.range("B160").number(), (is + e) * (hs - hr) * 1.2 / 3.6, 1e-9);
  EXPECT_NEAR(s.range("B162").number(), (is + e) * (ds - dr) * 1.2, 1e-9);
  // Columns B to F hold one door each and G their totals.
  EXPECT_EQ(w.doorTotals[0], forms::formatText(s.range("G160").text(), "0.0"));
  EXPECT_EQ(w.Text116.text(), forms::fullText(forms::val(w.doorTotals[0]) + forms::val(w.Text52.text())));
  // The header, one door and the total line, which appears once there is a door.
  ASSERT_EQ(w.List5.listCount(), 3);
  EXPECT_EQ(w.List5.list(1), buildingload::doorLine("1", "外门", "普通门", "单开门", w.doorTotals[0],
                                                    w.doorTotals[1], w.doorTotals[2]));
  const std::string door = " 1   外门  普通门  单开门", total = "合计  --     --      --";
  EXPECT_EQ(w.List5.list(1).substr(0, door.size()), door);
  EXPECT_EQ(w.List5.list(2).substr(0, total.size()), total);
  // A revolving door of two: no opening leakage, the gaps twice.
  pickItem(w.Combo15, "旋转门");
  w.Text57.userEdit("2");
  w.Command18.userClick();
  EXPECT_EQ(s.range("C155").number(), 0);
  EXPECT_NEAR(s.range("C157").number(), 2 * 8.478, 0.001);
  // Gap width 0.003 m times the gap length of 8.4 m times the speed, for two doors, with 3600 from
  // seconds to hours.
  EXPECT_NEAR(s.range("C156").number(), 0.003 * 8.4 * std::sqrt(8.0) * 2 * 3600, 1e-9);
  // An inner door at 6 Pa: design wind 0.5, no infiltration and no exchange.
  pickItem(w.Combo15, "单开门");
  w.Text57.userEdit("1");
  pickItem(w.Combo19, "内门");
  // An inner door faces the neighbouring room, so the boxes switch to the inner environment: 28 in
  // summer and a winter humidity of 40.
  EXPECT_EQ(w.Text103.text(), "28");
  EXPECT_EQ(w.Text112.text(), "40");
  w.Text11.setText("6");
  w.Command18.userClick();
  EXPECT_NEAR(s.range("D149").number(), 3.098, 0.001);
  EXPECT_EQ(s.range("D141").number(), 0.5);
  EXPECT_EQ(s.range("D158").number(), 0);
  EXPECT_EQ(s.range("D157").number(), 0);
  w.Text11.setText("25");
  w.Command18.userClick();
  EXPECT_EQ(s.range("E151").number(), 0);
  EXPECT_EQ(s.range("E154").number(), 0);
  // Back to the starting pressure for the fifth door, which fills the last column.
  w.Text11.setText("5");
  w.Command18.userClick();
  const size_t shown = messages();
  w.Command18.userClick();
  EXPECT_EQ(messages(), shown + 1);
  EXPECT_EQ(lastMessage(), "不能再添加");
  EXPECT_EQ(w.doorCount, 5);
  // The header, five doors and the total.
  EXPECT_EQ(w.List5.listCount(), 7);
  // The doors are still full here, so the message about the input shows that the input is checked
  // before the limit.
  w.Text55.userEdit("a");
  w.Command18.userClick();
  EXPECT_EQ(lastMessage(), "请输入正确参数");
}

TEST_F(BuildingLoad, DoorListDeletesAndConfirm) {
  chooseSite();
  open(5);
  Form18& w = f();
  w.Command19.userClick();  // nothing to delete
  EXPECT_EQ(w.List5.listCount(), 1);
  w.Command18.userClick();
  w.Command18.userClick();
  // One of two doors goes and the total line is rewritten for the one that remains.
  w.Command19.userClick();
  ASSERT_EQ(w.List5.listCount(), 3);
  EXPECT_EQ(w.List5.list(2), buildingload::doorTotal(w.doorTotals[0], w.doorTotals[1], w.doorTotals[2]));
  w.Command19.userClick();
  // With the last door the total line goes as well, leaving the header.
  EXPECT_EQ(w.List5.listCount(), 1);
  EXPECT_EQ(w.List5.list(0), Form18::kDoorHeader);
  EXPECT_EQ(w.doorTotals, (std::array<std::string, 3>{"0.0", "0.0", "0.0"}));
  EXPECT_EQ(w.Text116.text(), forms::fullText(forms::val(w.Text52.text())));
  EXPECT_EQ(w.Text101.text(), "0");
  // The freed column is taken again.
  w.Text55.userEdit("2");
  w.Command18.userClick();
  // Doors start in column B, and row 130 holds this input.
  EXPECT_EQ(sheet(workbooks::loadsheet::WindowDoor).range("B130").number(), 2);
  // A room moisture content typed as such is taken as typed.
  w.Combo17.setListIndex(1);
  w.Text6.setText("8");
  w.Command18.userClick();
  EXPECT_EQ(sheet(workbooks::loadsheet::WindowDoor).range("C136").text(), "8");
  // The confirm: the room cooling 3000 W, 22 °C, 100 m³ at 10 air changes,
  // 200 m³/h of fresh air, room 8 g/kg, outdoor 18 g/kg.
  w.Text66.setText("3000");
  w.Text51.setText("200");
  w.Text137[4].setText("18");
  w.Text137[6].setText("8");
  // The supply air is the larger of two figures: 999.0 for the cooling load and 100 × 10 = 1000
  // for the air changes. Less the 200 of fresh air, 800 remain in Text137[3].
  w.Command14.userClick();
  EXPECT_EQ(w.Check5.value(), 1);
  EXPECT_EQ(w.Text67.text(), w.Text116.text());
  EXPECT_NEAR(forms::val(w.Text137[2].text()), 999.0, 0.01);
  EXPECT_EQ(w.Text137[0].text(), "1000");
  EXPECT_EQ(w.Text137[3].text(), "800");
  // Moisture leaking in: (18 - 8) g/kg × 1.2 × 0.01 × 800 = 96 g/h. The 0.01 is the leakage factor
  // from 5 g/kg upwards, tabled in SummaryRules.
  EXPECT_EQ(w.Text137[5].text(), "96.0");
  EXPECT_EQ(w.Text132.text(), "8");
  EXPECT_EQ(w.Text129.text(), sheet(workbooks::loadsheet::WindowDoor).range("G163").text());
  EXPECT_EQ(w.Text130.text(),
            forms::format(200 * 1.2 * (forms::val(w.Text131.text()) - 8), "0"));  // winter air drier: negative
  EXPECT_EQ(w.Text130.text().front(), '-');
  // Neither envelope nor windows have been confirmed, so there is no peak hour to name.
  EXPECT_EQ(w.Frame7.caption(), "--时总负荷");
}

TEST_F(BuildingLoad, SummaryRules) {
  Form18& w = f();
  EXPECT_FALSE(w.Command16.enabled());
  w.Text23.setText("1");
  // A volume of 0 is numeric but useless and turns its caption red; a text that is no number keeps
  // the button off.
  w.Text23.setText("0");
  EXPECT_EQ(w.Label7[64].foreColor(), forms::kColorRed);
  w.Text23.setText("x");
  EXPECT_FALSE(w.Command16.enabled());
  w.Text23.setText("5");
  EXPECT_TRUE(w.Command16.enabled());
  // The winter moisture total.
  w.Text127.setText("12.4");
  w.Text128.setText("30");
  w.Text129.setText("0");
  w.Text130.setText("-120.6");
  // 12.4 + 30 + 0 - 120.6 = -78.2, shown without decimals. The sum is renewed by the edits, with
  // no button pressed.
  EXPECT_EQ(w.Text133.text(), "-78");
  // A room at 13 °C or colder: no cooling supply, the air changes decide.
  w.Text5.setText("13");
  w.Text66.setText("1000");
  w.Command12.press();
  // A room no warmer than 13 °C cannot be cooled by the supply air, so this figure is 0 instead of
  // a negative or endless quantity, in spite of the 1000 W entered.
  EXPECT_EQ(w.Text137[2].text(), "0");
  // No fresh air has been entered, so nothing is taken off the 1000 from the air changes.
  EXPECT_EQ(w.Text137[3].text(), "1000");
  // The leakage factor by the room moisture content.
  const std::pair<const char*, double> leakage[] = {{"0.09", 0.0005}, {"0.1", 0.001},  {"0.29", 0.001},
                                                    {"0.3", 0.003},   {"1.49", 0.003}, {"1.5", 0.005},
                                                    {"4.99", 0.005},  {"5", 0.01},     {"12", 0.01}};
  for (auto [d, f] : leakage) {
    w.Text137[6].setText(d);
    // Outdoor air is kept 10 g/kg above the room, so the leakage factor is all that varies: 0.09
    // gives 10 × 1.2 × 0.0005 × 1000 = 6, and 5 gives 120.
    w.Text137[4].setText(forms::fullText(forms::val(d) + 10));
    w.Command12.press();
    EXPECT_EQ(w.Text137[5].text(), forms::format(10 * 1.2 * f * 1000, "0")) << d;
  }
}

}  // namespace
}  // namespace aridex
