// The coil section of the resistance window: sizing by unit type, position
// and airflow, the box-number override with its doubled coil, and the coil
// air-side drop through the cooling-coil sheet of the coil workbook.

#include <gtest/gtest.h>

#include <cmath>

#include "components/Form3.h"
#include "forms/color.h"
#include "forms/text.h"
#include "form3_fixture.h"
#include "support/headless.h"
#include "workbooks/Form8.h"

namespace {

using aridex::Form3;

// Drives the window through its own controls and reads the outcome back from the same boxes, with
// a program and window of its own for each test. h stands before f because members are built in
// the order of declaration, and f refers to a window that h hands out.
struct CoilFixture : ::testing::Test {
  testsupport::HeadlessProgram h;
  Form3& f = h.program().form<Form3>();
  CoilFixture() {
    form3test::keepRunning(h);
    f.show();
  }
  // k runs from 0 to 4 and indexes the array unchecked. BlockCase::position and the results arrays
  // further down use the same numbering, so the order of the five options must stay in step with
  // them.
  forms::OptionButton& position(int k) {
    forms::OptionButton* p[5] = {&f.Option4, &f.Option5, &f.Option6, &f.Option7, &f.Option8};
    return *p[k];
  }
  // Choosing an option writes the option form of the oversize texts, so a test that wants the
  // airflow form has to write the airflow after this call.
  void select(bool lowDewPoint, int pos) {
    (lowDewPoint ? f.Option10 : f.Option9).setValue(true);
    position(pos).setValue(true);
  }
  // The order is length, height, rows, box number; the expected lists below rely on it.
  std::vector<std::string> sizes() { return {f.Combo9.text(), f.Combo10.text(), f.Combo11.text(), f.Combo12.text()}; }
  // Length first, then height. A colour that is neither red nor the normal one becomes "?", so it
  // fails a comparison instead of passing as normal.
  std::string colours() {
    std::string s;
    for (forms::ComboBox* c : {&f.Combo9, &f.Combo10})
      s += c->foreColor() == forms::kColorRed ? "R" : c->foreColor() == forms::kColorWindowText ? "N" : "?";
    return s;
  }
  // Box numbers count from 1 and list entries from 0, so box 3 picks entry 2. A failed ASSERT_TRUE
  // leaves only this helper; the calling test runs on.
  void pickBox(int box) { ASSERT_TRUE(f.Combo12.pick(box - 1)) << "Combo12 not enabled"; }
  workbooks::Sheet coilSheet() { return h.program().form<aridex::Form8>().OLE1.object().sheet(1); }
};

// The sizing table as the coil section must give it, kept here on its own.
struct BlockCase {
  const char* name;
  bool lowDewPoint;
  int position;
  // Each bound is the first airflow of the next band: with 1700 as the first bound, 1699 is still
  // band 1 and 1700 is already band 2.
  double bounds[12];  // bands 2 to 12, then oversize
  // Holds for the whole block except band 6 of the rear cooling coils, which the test adjusts.
  int rows;
};
// Two unit types times five positions. Within a unit type the front cooling and front heating
// coils share their bounds, and so do the rear cooling and rear heating coils; the middle cooling
// coil has the same bounds in both unit types. A bound changed in one row may therefore belong in
// its twin as well.
const BlockCase kBlocks[] = {
    {"组合/前表冷", false, 0, {1700, 2500, 3000, 4100, 5000, 6200, 7300, 9500, 12000, 13000, 16000, 18000}, 8},
    {"组合/中表冷", false, 1, {2150, 3200, 3500, 5250, 6300, 7900, 9200, 12150, 15800, 17500, 21550, 24200}, 6},
    {"低露点/中表冷", true, 1, {2150, 3200, 3500, 5250, 6300, 7900, 9200, 12150, 15800, 17500, 21550, 24200}, 6},
    {"组合/后表冷", false, 2, {2850, 4250, 5400, 7200, 8650, 10850, 12650, 15800, 20550, 23350, 29000, 33000}, 4},
    {"组合/前加热", false, 3, {1700, 2500, 3000, 4100, 5000, 6200, 7300, 9500, 12000, 13000, 16000, 18000}, 2},
    {"组合/后加热", false, 4, {2850, 4250, 5400, 7200, 8650, 10850, 12650, 15800, 20550, 23350, 29000, 33000}, 2},
    {"低露点/前表冷", true, 0, {1400, 2150, 2700, 3500, 4200, 5300, 6300, 8500, 11000, 12500, 14000, 16000}, 8},
    {"低露点/后表冷", true, 2, {3200, 4900, 5900, 7900, 9500, 11900, 14000, 17500, 22550, 25000, 31000, 35000}, 4},
    {"低露点/前加热", true, 3, {1400, 2150, 2700, 3500, 4200, 5300, 6300, 8500, 11000, 12500, 14000, 16000}, 2},
    {"低露点/后加热", true, 4, {3200, 4900, 5900, 7900, 9500, 11900, 14000, 17500, 22550, 25000, 31000, 35000}, 2},
};
// Length, height and box number, indexed by band less one; the rows are absent because they depend
// on the block. Several bands can share a box: bands 3, 4 and 5 have lengths 750, 1000 and 1200,
// all in box 2.
const char* const kBandSizes[12][3] = {{"500", "494", "1"},   {"750", "494", "1"},   {"750", "608", "2"},
                                       {"1000", "608", "2"},  {"1200", "608", "2"},  {"1200", "760", "3"},
                                       {"1400", "760", "3"},  {"1850", "760", "4"},  {"1850", "988", "4"},
                                       {"2050", "988", "5"},  {"2050", "1216", "5"}, {"2300", "1216", "6"}};

// Just below, on and just above every bound of every block, by the airflow
// and by an option.
TEST_F(CoilFixture, SizingBoundsOfEveryBlock) {
  for (const BlockCase& b : kBlocks) {
    for (int k = 0; k < 12; ++k) {
      for (double delta : {-1.0, 0.0, 1.0}) {
        const double q = b.bounds[k] + delta;
        // Bound k closes band k + 1. For k = 0 the airflow just below gives band 1, while on and
        // above the bound give band 2; for k = 11 the same step leads from band 12 to 13.
        const int band = delta < 0 ? k + 1 : k + 2;  // 1-based; 13 is oversize
        for (bool byOption : {false, true}) {
          SCOPED_TRACE(std::string(b.name) + " " + forms::fullText(q) + (byOption ? " option" : " airflow"));
          // Selecting comes before the airflow is written, so that in the airflow pass the last
          // sizing is the one the airflow caused.
          select(b.lowDewPoint, b.position);
          f.Text17[0].setText(forms::fullText(q));
          if (byOption) {  // leave the position and come back
            // Any other position will do for the detour, so position 0 goes by way of 1 and the
            // rest by way of 0.
            position(b.position == 0 ? 1 : 0).setValue(true);
            position(b.position).setValue(true);
          }
          // Oversize shows which route sized last: the airflow writes a prompt into the height and
          // the oversize text into the box number, an option leaves both empty. The continue is
          // needed because kBandSizes has no row for band 13.
          if (band == 13) {
            EXPECT_EQ(sizes(), (byOption ? std::vector<std::string>{"超大", "", "", ""}
                                         : std::vector<std::string>{"超大", "请输入", "", "超大"}));
            EXPECT_EQ(colours(), "RR");
            continue;
          }
          int rows = b.rows;
          // Band 6 of the rear cooling coils: 6 rows, except the combined
          // unit's from the airflow (4).
          if (band == 6 && b.position == 2) rows = b.lowDewPoint || byOption ? 6 : 4;
          const auto& s = kBandSizes[band - 1];
          EXPECT_EQ(sizes(), (std::vector<std::string>{s[0], s[1], std::to_string(rows), s[2]}));
          EXPECT_EQ(colours(), "NN");
        }
      }
    }
  }
}

TEST_F(CoilFixture, SizingFromTheLoadStateAndOddAirflows) {
  EXPECT_TRUE(f.Option9.value());
  EXPECT_TRUE(f.Option4.value());
  EXPECT_FALSE(f.Combo12.enabled());
  EXPECT_EQ(sizes(), (std::vector<std::string>{"", "", "", ""}));
  f.Text17[0].setText("1700");
  EXPECT_EQ(sizes(), (std::vector<std::string>{"750", "494", "8", "1"}));
  // Band 1 has no lower limit, so zero and negative airflows size like small ones. 1699.99 shows
  // that the airflow is not rounded up to the bound of 1700 before it is compared.
  for (const char* q : {"0", "-50", "1699.99"}) {
    f.Text17[0].setText(q);
    EXPECT_EQ(sizes(), (std::vector<std::string>{"500", "494", "8", "1"})) << q;
  }
  // Not a number: red, and the sizes stay.
  for (const char* q : {"-", "12a", "", "3,000"}) {
    f.Text17[0].setText(q);
    EXPECT_EQ(f.Text17[0].foreColor(), forms::kColorRed) << q;
    EXPECT_EQ(sizes(), (std::vector<std::string>{"500", "494", "8", "1"})) << q;
  }
  // An option with an empty airflow sizes band 1 of its block.
  f.Text17[0].setText("");
  f.Option8.setValue(true);
  EXPECT_EQ(sizes(), (std::vector<std::string>{"500", "494", "2", "1"}));
  f.Text17[0].setText("8000");
  EXPECT_EQ(f.Text17[0].foreColor(), forms::kColorWindowText);
  // "低露点/前表冷" oversize by the airflow, then by options.
  select(true, 0);
  // 16000 is the last bound of this block, so the bound itself is already oversize. The middle
  // coil, chosen next, still has a size for it, and the return to the front coil then writes the
  // option form.
  f.Text17[0].setText("16000");
  EXPECT_EQ(sizes(), (std::vector<std::string>{"超大", "请输入", "", "超大"}));
  f.Option5.setValue(true);
  f.Option4.setValue(true);
  EXPECT_EQ(sizes(), (std::vector<std::string>{"超大", "", "", ""}));
  EXPECT_TRUE(h.dialogs().messages().empty());
}

// A write of the airflow by code sizes also when the text stays, so that
// the caller always finds the airflow form of the oversize texts.
TEST_F(CoilFixture, ACodeWriteOfTheSameAirflowSizesAgain) {
  select(true, 0);
  f.Text17[0].setText("16000");
  f.Option5.setValue(true);
  f.Option4.setValue(true);
  // Makes sure the option form really replaced the airflow form; otherwise the last check would
  // pass even if the second write did nothing.
  ASSERT_EQ(f.Combo12.text(), "");
  f.Text17[0].setText("16000");
  EXPECT_EQ(sizes(), (std::vector<std::string>{"超大", "请输入", "", "超大"}));
}

TEST_F(CoilFixture, BoxNumberIsEnabledOnlyForTheCombinedUnitsRearCoils) {
  for (bool low : {false, true})
    for (int pos = 0; pos < 5; ++pos) {
      select(low, pos);
      EXPECT_EQ(f.Combo12.enabled(), !low && (pos == 2 || pos == 4)) << low << pos;
      // With the position already set, switching the unit type away and back makes the unit type
      // the last thing that changed.
      select(!low, pos);
      select(low, pos);  // the unit-type option decides it too
      EXPECT_EQ(f.Combo12.enabled(), !low && (pos == 2 || pos == 4)) << low << pos;
    }
}

// A box at least as large as the sized one keeps the coil: 9000 sizes to 1200 × 760 in box 3, and
// box 6 leaves it alone. A smaller box brings a smaller, doubled coil, marked red, and the number
// shown may exceed the one picked: 9000 with box 1 ends in box 2. From 33000, where the single
// coil ends, even box 6 gives a doubled coil; 70000 still fits and 70001 does not.
TEST_F(CoilFixture, BoxNumberOverride) {
  struct Case {
    const char* airflow;
    int box;
    std::vector<std::string> expected;  // Combo12, Combo9, Combo10
    const char* colours;
  };
  const Case cases[] = {
      {"9000", 1, {"2", "750", "608"}, "RR"},     {"9000", 2, {"2", "750", "608"}, "RR"},
      {"9000", 3, {"3", "1200", "760"}, "NN"},    {"9000", 6, {"6", "1200", "760"}, "NN"},
      {"8649", 2, {"2", "1200", "608"}, "NN"},    {"8650", 2, {"2", "750", "608"}, "RR"},
      {"12650", 3, {"3", "1000", "608"}, "RR"},   {"12650", 4, {"4", "1850", "760"}, "NN"},
      {"32999", 6, {"6", "2300", "1216"}, "NN"},  {"33000", 6, {"6", "1850", "988"}, "RR"},
      {"36350", 4, {"5", "2050", "988"}, "RR"},   {"70000", 1, {"6", "2300", "1216"}, "RR"},
      {"70001", 3, {"超大箱号", "超大", "请输入"}, "RR"}, {"", 1, {"1", "500", "494"}, "NN"},
      {"-5", 1, {"1", "500", "494"}, "NN"},       {"3,000", 1, {"1", "500", "494"}, "NN"},
      {"3000", 4, {"4", "750", "494"}, "NN"},     {"5000", 1, {"1", "500", "494"}, "RR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.airflow) + " box " + std::to_string(c.box));
    // Returns to band 1 first. "3,000" is not a number and leaves the sizes alone, so without this
    // step its row would depend on what the row before left behind.
    f.Text17[0].setText("1");
    select(false, 2);
    f.Text17[0].setText(c.airflow);
    pickBox(c.box);
    EXPECT_EQ(std::vector<std::string>({f.Combo12.text(), f.Combo9.text(), f.Combo10.text()}), c.expected);
    EXPECT_EQ(colours(), c.colours);
  }
  // Sizing again clears the marker, also where it writes the same size.
  f.Text17[0].setText("9000");
  pickBox(1);
  ASSERT_EQ(colours(), "RR");
  f.Option6.setValue(false);
  f.Option8.setValue(true);
  f.Option6.setValue(true);
  EXPECT_EQ(colours(), "NN");
  // Typing into the box number changes nothing else.
  f.Combo12.typeText("5");
  EXPECT_EQ(sizes()[0], "1200");
}

TEST_F(CoilFixture, OverrideAboveTheTableNeedsRowsBeforeItComputes) {
  // With the airflow written first, Option6 does the last sizing and the window holds the option
  // form of oversize when the box is picked.
  f.Text17[0].setText("34000");
  f.Option6.setValue(true);
  EXPECT_EQ(sizes(), (std::vector<std::string>{"超大", "", "", ""}));
  // The override fills in length, height and box number but leaves the rows empty, which is why
  // the first calculation is refused.
  pickBox(4);
  EXPECT_EQ(sizes(), (std::vector<std::string>{"1850", "988", "", "4"}));
  EXPECT_EQ(colours(), "RR");
  f.Command6.press();
  EXPECT_EQ(h.dialogs().texts(), std::vector<std::string>{"请输入正确参数"});
  f.Combo11.setText("8");
  f.Command6.press();
  // The log is not cleared in between, so a count of still one means the second press raised no
  // message.
  EXPECT_EQ(h.dialogs().messages().size(), 1u);
  // The tube count is the height over 38, twice that for a doubled coil: 988 / 38 = 26, written as
  // 52.
  EXPECT_DOUBLE_EQ(coilSheet().range("C13").number(), 2 * 988 / 38.0);
}

// ---------------------------------------------------------------- air-side drop

TEST_F(CoilFixture, RefusedInputsTouchNeitherTheWorkbookNorTheResults) {
  struct Case {
    const char* what;
    const char* airflow;
    const char* length;
    const char* height;
    const char* rows;
  };
  const Case cases[] = {
      {"oversize length", "2300", "超大", "494", "8"}, {"empty rows", "2300", "750", "494", ""},
      {"airflow 0", "0", "750", "494", "8"},         {"airflow -100", "-100", "750", "494", "8"},
      {"letters", "2300", "750", "abc", "8"},        {"height 0", "2300", "750", "0", "8"},
  };
  workbooks::Sheet sheet = coilSheet();
  const std::vector<std::string> cells = {sheet.range("C13").text(), sheet.range("C14").text(),
                                          sheet.range("C15").text(), sheet.range("C19").text()};
  // The loop ends on position 4, whose result box is Text22, so a refused calculation that still
  // wrote a result would show there.
  for (int k = 0; k < 5; ++k) position(k).setValue(true);
  f.Text18.setText("1");
  f.Text22.setText("5");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.dialogs().clearLog();
    // The airflow goes first because writing it sizes the coil and would overwrite length, height
    // and rows set earlier.
    f.Text17[0].setText(c.airflow);
    f.Combo9.setText(c.length);
    f.Combo10.setText(c.height);
    f.Combo11.setText(c.rows);
    f.Command6.press();
    EXPECT_EQ(h.dialogs().texts(), std::vector<std::string>{"请输入正确参数"});
    EXPECT_EQ(std::vector<std::string>({sheet.range("C13").text(), sheet.range("C14").text(),
                                        sheet.range("C15").text(), sheet.range("C19").text()}),
              cells);
    EXPECT_EQ(f.Text18.text() + f.Text22.text(), "15");
  }
}

TEST_F(CoilFixture, CalculationWritesTheCoilIntoTheCoolingCoilSheet) {
  struct Case {
    const char* height;
    bool doubled;
    double tubes;
  };
  // 494 / 38 is exactly 13, and the doubled coil writes 26. 500 / 38 is about 13.16 and shows that
  // the tube count is not rounded.
  const Case cases[] = {{"494", false, 13}, {"494", true, 26}, {"500", false, 500 / 38.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    f.Option4.setValue(true);
    f.Text17[0].setText("2300");
    f.Combo9.setText("750");
    f.Combo10.setText(c.height);
    f.Combo11.setText("8");
    // Set after the airflow, since sizing puts the normal colour back. Doubling changes only the
    // tube count; rows, length and airflow reach the sheet as shown in the window.
    f.Combo9.setForeColor(c.doubled ? forms::kColorRed : forms::kColorWindowText);
    f.Combo10.setForeColor(forms::kColorRed);  // only the length's colour counts
    f.Command6.press();
    workbooks::Sheet sheet = coilSheet();
    EXPECT_DOUBLE_EQ(sheet.range("C13").number(), c.tubes);
    EXPECT_EQ(sheet.range("C14").value(), platform::CellValue::of(8));
    EXPECT_EQ(sheet.range("C15").value(), platform::CellValue::of(750));
    EXPECT_EQ(sheet.range("C19").value(), platform::CellValue::of(2300));
    EXPECT_NE(f.Text18.text(), "");
    EXPECT_EQ(f.Text18.text().find('.'), std::string::npos);
  }
  EXPECT_TRUE(h.dialogs().messages().empty());
}

// The drop of the stored coil sheet, times 1.3, in the box of the position.
TEST_F(CoilFixture, AirSideDropOfTheStoredSheet) {
  struct Case {
    int position;
    const char* height;
    bool doubled;
    const char* shown;
  };
  // The same coil shows 113 at positions 0, 3 and 4, so here the position decides only which box
  // is filled. Doubling the tubes brings the drop down to 35, less than a third.
  const Case cases[] = {{0, "494", false, "113"}, {0, "494", true, "35"}, {3, "494", false, "113"},
                        {4, "494", false, "113"}};
  forms::TextBox* results[5] = {&f.Text18, &f.Text19, &f.Text20, &f.Text21, &f.Text22};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.position) + (c.doubled ? " doubled" : ""));
    h.program().unload<aridex::Form8>();  // the stored state
    position(c.position).setValue(true);
    f.Text17[0].setText("2300");
    f.Combo9.setText("750");
    f.Combo10.setText(c.height);
    f.Combo11.setText("8");
    f.Combo9.setForeColor(c.doubled ? forms::kColorRed : forms::kColorWindowText);
    // No case uses position 1 or 2, so their result boxes have to come through each calculation
    // unchanged.
    const std::string others = f.Text19.text() + "|" + f.Text20.text();
    f.Command6.press();
    EXPECT_EQ(results[c.position]->text(), c.shown);
    EXPECT_EQ(f.Text19.text() + "|" + f.Text20.text(), others);
  }
  EXPECT_TRUE(h.dialogs().messages().empty());
}

TEST_F(CoilFixture, CoilClearButtonsEmptyTheirResultBox) {
  forms::TextBox* results[5] = {&f.Text18, &f.Text19, &f.Text20, &f.Text21, &f.Text22};
  forms::CommandButton* clears[5] = {&f.Command7, &f.Command8, &f.Command9, &f.Command10, &f.Command11};
  for (int k = 0; k < 5; ++k) results[k]->setText(std::to_string(k + 1));
  clears[2]->press();
  EXPECT_EQ(f.Text20.text(), "");
  // The neighbours keep "2" and "4", so the button emptied its own box alone.
  EXPECT_EQ(f.Text19.text() + f.Text21.text(), "24");
  // The result box takes no typing: the "7" is dropped and "2" stays.
  f.Text19.typeText("7");
  EXPECT_EQ(f.Text19.text(), "2");
}

}  // namespace
