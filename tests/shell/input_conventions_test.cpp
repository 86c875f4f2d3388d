// The input conventions through a window of boxes that carry them.
#include <gtest/gtest.h>

#include "kit/InputConventions.h"
#include "support/headless.h"

using namespace aridex;

namespace {

class Boxes : public forms::Form {
 public:
  explicit Boxes(forms::Program& p) : Form(p, "Boxes") {
    Result.onKeyPress = [](int& k) { rejectKey(k); };
    Input.onChange = [this] { markNonNumeric(Input); };
    Combo.onChange = [this] { markNonNumeric(Combo); };
    Combo.onClick = [this] { markNonNumeric(Combo); };
    Combo.addItem("12");
    Combo.addItem("暂无");
    ListOnly.addItem("G4");
    ListOnly.addItem("F7");
    ListOnly.onKeyPress = [](int& k) { rejectKey(k); };
    Filtered.onKeyPress = [this](int& k) { filterNumericKey(k, variant); };
    FilteredMarked.onKeyPress = [](int& k) { filterNumericKey(k, NumericKeys::DigitsPointMinus); };
    FilteredMarked.onChange = [this] { markNonNumeric(FilteredMarked); };
  }
  forms::TextBox Result{this, "Result"};
  forms::TextBox Input{this, "Input"};
  forms::ComboBox Combo{this, "Combo"};
  forms::ComboBox ListOnly{this, "ListOnly"};
  forms::TextBox Filtered{this, "Filtered"};
  forms::TextBox FilteredMarked{this, "FilteredMarked"};
  NumericKeys variant = NumericKeys::DigitsPoint;
};

TEST(NumberTest, AcceptsNumbersAndRefusesTheRest) {
  for (const char* t : {"0", "-5", "+5", "5.", ".5", "1E3", "2.5e-2", "  12  ", "1e+3"})
    EXPECT_TRUE(forms::isNumeric(t)) << t;
  for (const char* t : {"", "   ", "-", "+", ".", "1.2.3", "12abc", "abc", "暂无", "1e", "e3", "1 2", "1e999"})
    EXPECT_FALSE(forms::isNumeric(t)) << t;
}

TEST(RejectKey, DiscardsEveryTypedCharacterButNotProgramWrites) {
  testsupport::HeadlessProgram h;
  Boxes& w = h.program().form<Boxes>();
  w.show();
  w.Result.setText("12.5");
  w.Result.typeText(std::string("9a.") + "\b" + "\x03\x16\x18" + "防");
  EXPECT_EQ(w.Result.text(), "12.5");
  w.ListOnly.typeText("X7");
  EXPECT_EQ(w.ListOnly.text(), "");
  w.ListOnly.pick(1);
  EXPECT_EQ(w.ListOnly.text(), "F7");
}

TEST(MarkNonNumeric, ColourFollowsTheLastChange) {
  testsupport::HeadlessProgram h;
  Boxes& w = h.program().form<Boxes>();
  EXPECT_EQ(w.Input.foreColor(), forms::kColorWindowText);  // design colour until the first change
  w.Input.setText("3");
  w.Input.setText("");
  EXPECT_EQ(w.Input.foreColor(), forms::kColorRed);
  w.Input.typeText("-");
  EXPECT_EQ(w.Input.foreColor(), forms::kColorRed);
  w.Input.typeText("5");
  EXPECT_EQ(w.Input.foreColor(), forms::kColorWindowText);
  w.Input.setText(" 12 ");
  EXPECT_EQ(w.Input.foreColor(), forms::kColorWindowText);
  w.Input.setText("12abc");
  EXPECT_EQ(w.Input.foreColor(), forms::kColorRed);
  w.Input.setText("7");
  w.Input.setText("暂无");  // a placeholder written by another window
  EXPECT_EQ(w.Input.foreColor(), forms::kColorRed);
}

TEST(MarkNonNumeric, ComboRecoloursOnTypingAndOnPick) {
  testsupport::HeadlessProgram h;
  Boxes& w = h.program().form<Boxes>();
  w.show();
  w.Combo.typeText("x");
  EXPECT_EQ(w.Combo.foreColor(), forms::kColorRed);
  w.Combo.pick(0);
  EXPECT_EQ(w.Combo.foreColor(), forms::kColorWindowText);
  w.Combo.pick(1);
  EXPECT_EQ(w.Combo.foreColor(), forms::kColorRed);
}

struct VariantCase {
  NumericKeys variant;
  std::string accepted;  // characters that must pass
  bool backspace;
  bool minus;
};

TEST(FilterNumericKey, EachVariantPassesExactlyItsCharacters) {
  const std::vector<VariantCase> cases = {
      {NumericKeys::DigitsPoint, "0123456789.", false, false},
      {NumericKeys::DigitsPointMinus, "0123456789.-", false, true},
      {NumericKeys::DigitsPointWordStarts, "0123456789.不防", false, false},
      {NumericKeys::DigitsPointBackspace, "0123456789.", true, false},
      {NumericKeys::DigitsMinusPointBackspace, "0123456789.-", true, true},
      {NumericKeys::DigitsBackspace, "0123456789", true, false},
  };
  for (const VariantCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.variant));
    for (char32_t ch : forms::toU32(c.accepted)) {
      int k = static_cast<int>(ch);
      filterNumericKey(k, c.variant);
      EXPECT_EQ(k, static_cast<int>(ch));
    }
    int bs = 8;
    filterNumericKey(bs, c.variant);
    EXPECT_EQ(bs, c.backspace ? 8 : 0);
    int minus = '-';
    filterNumericKey(minus, c.variant);
    EXPECT_EQ(minus, c.minus ? '-' : 0);
    int point = '.';
    filterNumericKey(point, c.variant);
    EXPECT_EQ(point, c.variant == NumericKeys::DigitsBackspace ? 0 : '.');
    // Enter, the clipboard shortcuts, letters, blanks, signs and other Chinese never pass.
    for (int k : std::vector<int>{13, 3, 22, 24, 'a', 'E', ' ', '+', ',', 0x786E /*确*/, 0x6C34 /*水*/}) {
      int key = k;
      filterNumericKey(key, c.variant);
      EXPECT_EQ(key, 0) << k;
    }
  }
}

TEST(FilterNumericKey, TypingThroughTheBox) {
  testsupport::HeadlessProgram h;
  Boxes& w = h.program().form<Boxes>();
  w.variant = NumericKeys::DigitsPointWordStarts;
  w.Filtered.typeText("防水");
  EXPECT_EQ(w.Filtered.text(), "防");
  w.Filtered.setText("");
  w.Filtered.typeText("不防水x1.5");
  EXPECT_EQ(w.Filtered.text(), "不防1.5");
  // Backspace deletes only where the variant lists it.
  w.Filtered.typeText("\b");
  EXPECT_EQ(w.Filtered.text(), "不防1.5");
  w.variant = NumericKeys::DigitsPointBackspace;
  w.Filtered.typeText("\b");
  EXPECT_EQ(w.Filtered.text(), "不防1.");
  // The filter looks at one character at a time: 1.2.3 and 5- pass, and are marked red.
  w.FilteredMarked.typeText("1.2.3");
  EXPECT_EQ(w.FilteredMarked.text(), "1.2.3");
  EXPECT_EQ(w.FilteredMarked.foreColor(), forms::kColorRed);
  w.FilteredMarked.setText("");
  w.FilteredMarked.typeText("5-");
  EXPECT_EQ(w.FilteredMarked.text(), "5-");
  EXPECT_EQ(w.FilteredMarked.foreColor(), forms::kColorRed);
  // Program writes are never filtered.
  w.Filtered.setText("abc");
  EXPECT_EQ(w.Filtered.text(), "abc");
}

TEST(FlagNonNumericInputs, ZeroOnlyWhenEveryTextIsNumeric) {
  testsupport::HeadlessProgram h;
  Boxes& w = h.program().form<Boxes>();
  flagNonNumericInputs({"1", " 2.5 ", "1E3"}, w.Result);
  EXPECT_EQ(w.Result.text(), "0");
  flagNonNumericInputs({"1", "", "3"}, w.Result);
  EXPECT_EQ(w.Result.text(), "1");
  flagNonNumericInputs({"暂无"}, w.Result);
  EXPECT_EQ(w.Result.text(), "1");
}

}  // namespace
