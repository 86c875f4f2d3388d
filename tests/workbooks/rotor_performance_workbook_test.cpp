// The rotor performance workbook behind Form7.OLE2: grid rounding, the
// summer look-ups, the winter choice of the regeneration temperature, the
// not-available case and the empty cells of the tables.

#include <gtest/gtest.h>

#include "forms/text.h"
#include "support/headless.h"
#include "workbooks/Form7.h"
#include "workbooks/RotorPerformanceWorkbook.h"

namespace aridex {
namespace {

using workbooks::RotorPerformanceWorkbook;

class RotorWorkbook : public ::testing::Test {
 protected:
  workbooks::Sheet sheet(int i) { return h.program().form<Form7>().OLE2.object().sheet(i); }
  std::string at(int s, const char* a) { return sheet(s).range(a).text(); }
  testsupport::HeadlessProgram h;
};

TEST_F(RotorWorkbook, SheetsByIndexWithTheirNames) {
  auto& wb = h.program().form<Form7>().OLE2.object();
  ASSERT_EQ(wb.sheetCount(), 8);
  EXPECT_EQ(wb.sheetName(1), "Sheet1");
  EXPECT_EQ(wb.sheetName(2), "再生含湿量7");
  EXPECT_EQ(wb.sheetName(8), "再生含湿量1");
  EXPECT_EQ(at(1, "A69"), "再生进风温度115℃，处理风速3m/s，再生风速3.4m/s，再生含湿量20g/kg，处理压差270，再生压差360");
  EXPECT_EQ(at(1, "B52"), "转轮转速/含湿量");
}

TEST_F(RotorWorkbook, SummerGridRounding) {
  struct Case {
    double u6, v6, u3, v3;
  } cases[] = {{7.05, 0.6, 7, 1}, {7.1, 0.59, 8, 0.5},    {25, 8.6, 20, 9},    {14.21, 5, 15, 5},
               {6, 0, 7, 0.5},    {19.09, 8.59, 19, 8.5}, {19.1, 5.1, 20, 5.5}};
  for (const Case& c : cases) {
    sheet(1).range("U6").setValue(c.u6);
    sheet(1).range("V6").setValue(c.v6);
    EXPECT_EQ(sheet(1).range("U3").number(), c.u3) << c.u6;
    EXPECT_EQ(sheet(1).range("V3").number(), c.v3) << c.v6;
  }
}

TEST_F(RotorWorkbook, SummerStoredInputsAndLookUps) {
  // Stored inputs 14.21 / 5.
  EXPECT_EQ(at(1, "W3"), "1.01");
  EXPECT_EQ(at(1, "X3"), "30.8");
  EXPECT_EQ(at(1, "Y3"), "73.3");
  EXPECT_EQ(at(1, "Z3"), "3.99");
  EXPECT_EQ(at(1, "AA3"), "11");
  // Corners and the outlier of the tables, as transcribed.
  struct Case {
    const char *u6, *v6, *w3, *x3, *y3, *aa3;
  } cases[] = {{"20", "9", "2.68", "41.5", "57.9", "9.5"},
               {"13", "0.5", "0.22", "18.2", "101.1", "8"},
               {"16", "4.5", "0.94", "30.7", "79.3", "11"},
               {"7", "6", "0.94", "26.3", "63.6", "10.5"}};
  for (const Case& c : cases) {
    sheet(1).range("U6").setValue(c.u6);
    sheet(1).range("V6").setValue(c.v6);
    EXPECT_EQ(at(1, "W3"), c.w3) << c.u6 << "/" << c.v6;
    EXPECT_EQ(at(1, "X3"), c.x3);
    EXPECT_EQ(at(1, "Y3"), c.y3);
    EXPECT_EQ(at(1, "AA3"), c.aa3);
    EXPECT_EQ(sheet(1).range("Z3").number(), forms::round15(forms::val(c.v6) - forms::val(c.w3)));
  }
}

TEST_F(RotorWorkbook, EmptySummerCellTakesTheFilledCellBelowInMoisture) {
  // 7 °C / 6.5 g/kg and 8 °C / 9 g/kg lie beyond saturation: the look-up
  // takes 7 °C / 6 g/kg and 8 °C / 6.5 g/kg; Z3 comes from the entered 6.5.
  sheet(1).range("U6").setValue("7");
  sheet(1).range("V6").setValue("6.5");
  EXPECT_EQ(at(1, "W3"), "0.94");
  EXPECT_EQ(at(1, "X3"), "26.3");
  EXPECT_EQ(at(1, "Z3"), "5.56");
  sheet(1).range("U6").setValue("8");
  sheet(1).range("V6").setValue("9.14");
  EXPECT_EQ(at(1, "W3"), "1.08");
  EXPECT_EQ(at(1, "AA3"), "10.5");
  // A temperature without any filled cell at or below the grid moisture: no data.
  for (int c = 2; c <= 19; ++c) sheet(1).cells(4, c).setValue(workbooks::CellValue::empty());
  EXPECT_EQ(at(1, "W3"), "#N/A");
  EXPECT_EQ(at(1, "Z3"), "#N/A");
  EXPECT_EQ(at(1, "X3"), "28.2");  // the other tables still hold the row
}

TEST_F(RotorWorkbook, WinterGridRounding) {
  struct Case {
    double u6, u8, v6, v8;
  } cases[] = {{-8, -6, 0.6, 1},  {16, 18, 5.6, 6}, {3.99, 2, 5.59, 5.5},
               {0, 2, 0.59, 0.5}, {-9, -10, 4, 4},  {12, 14, 3.6, 4}};
  for (const Case& c : cases) {
    sheet(3).range("U6").setValue(c.u6);
    sheet(3).range("V6").setValue(c.v6);
    EXPECT_EQ(sheet(3).range("U8").number(), c.u8) << c.u6;
    EXPECT_EQ(sheet(3).range("V8").number(), c.v8) << c.v6;
  }
}

TEST_F(RotorWorkbook, WinterStoredInputsOnEverySheet) {
  // 10 °C / 4 g/kg, required 0.87 g/kg.
  struct Case {
    int sheet;
    const char *z8, *y8, *aa8;
  } cases[] = {{2, "85", "21.6", "0.77"}, {3, "85", "21.9", "0.72"}, {4, "75", "20.6", "0.87"},
               {5, "75", "20.9", "0.81"}, {6, "75", "21", "0.75"},   {7, "75", "21.1", "0.69"},
               {8, "75", "21.4", "0.62"}};
  for (const Case& c : cases) {
    EXPECT_EQ(at(c.sheet, "Z8"), c.z8) << c.sheet;
    EXPECT_EQ(at(c.sheet, "Y8"), c.y8) << c.sheet;
    EXPECT_EQ(at(c.sheet, "AA8"), c.aa8) << c.sheet;
  }
  EXPECT_EQ(at(4, "X14"), "0");  // sheet 4 takes 75 °C on a margin of exactly 0
  EXPECT_EQ(at(4, "Z12"), "0");
}

TEST_F(RotorWorkbook, GivenWinterAnchorsOfAllSeventyTables) {
  // Outlet moisture / temperature at 10 °C / 4 g/kg by sheet and regeneration temperature.
  const char* given[7][5][2] = {
      {{"0.45", "25.6"}, {"0.52", "24.2"}, {"0.62", "23"}, {"0.77", "21.6"}, {"0.99", "20.4"}},
      {{"0.43", "25.6"}, {"0.49", "24.2"}, {"0.58", "23.1"}, {"0.72", "21.9"}, {"0.93", "20.5"}},
      {{"0.41", "25.6"}, {"0.46", "24.4"}, {"0.55", "23.1"}, {"0.68", "22"}, {"0.87", "20.6"}},
      {{"0.38", "25.8"}, {"0.44", "24.5"}, {"0.51", "23.4"}, {"0.63", "22.1"}, {"0.81", "20.9"}},
      {{"0.36", "25.9"}, {"0.41", "24.7"}, {"0.48", "23.4"}, {"0.58", "22.3"}, {"0.75", "21"}},
      {{"0.33", "26.1"}, {"0.37", "25"}, {"0.43", "23.7"}, {"0.53", "22.4"}, {"0.69", "21.1"}},
      {{"0.3", "26.6"}, {"0.34", "25.2"}, {"0.39", "23.9"}, {"0.48", "22.7"}, {"0.62", "21.4"}}};
  const int titleRows[5] = {1, 16, 31, 46, 61};
  for (int s = 0; s < 7; ++s)
    for (int b = 0; b < 5; ++b) {
      // Row of 4 g/kg: title + 2 + 4; column of 10 °C: D (temperature), N (moisture).
      const int row = titleRows[b] + 6;
      EXPECT_EQ(sheet(s + 2).cells(row, 14).text(), given[s][b][0]) << s + 2 << "/" << b;
      EXPECT_EQ(sheet(s + 2).cells(row, 4).text(), given[s][b][1]) << s + 2 << "/" << b;
    }
  // Sheet 2 at 115 °C, a few given cells including the empty pattern.
  EXPECT_EQ(sheet(2).cells(3, 2).text(), "37");     // 6 g/kg, 18 °C
  EXPECT_EQ(sheet(2).cells(3, 5).text(), "");       // 6 g/kg, 6 °C: empty
  EXPECT_EQ(sheet(2).cells(14, 9).text(), "-0.6");  // 0.5 g/kg, -10 °C (kept as given)
  EXPECT_EQ(sheet(2).cells(14, 19).text(), "0.04");
}

TEST_F(RotorWorkbook, WinterNotAvailableAndEmptyCells) {
  // Sheet 2, 10 °C / 4 g/kg, required 0.4: every margin negative.
  sheet(2).range("W6").setValue("0.4");
  EXPECT_EQ(at(2, "Z8"), "#N/A");
  EXPECT_EQ(at(2, "Y8"), "#N/A");
  EXPECT_EQ(at(2, "Z12"), "100");
  EXPECT_EQ(at(2, "W16"), "25.6");  // the 115 °C outlet temperature stays readable
  // The pre-coil state 7 °C / 6.15 g/kg lands on the empty 6 °C / 6 g/kg cell:
  // the look-up takes 6 °C / 5.5 g/kg (25.1 °C / 0.58 g/kg at 115 °C).
  sheet(2).range("U6").setValue("7");
  sheet(2).range("V6").setValue("6.15");
  sheet(2).range("W6").setValue("0.6");
  EXPECT_EQ(at(2, "W10"), "0.58");
  EXPECT_EQ(at(2, "W16"), "25.1");
  EXPECT_EQ(at(2, "Z8"), "115");
  EXPECT_EQ(at(2, "Y8"), "25.1");
}

}  // namespace
}  // namespace aridex
