#include <gtest/gtest.h>

#include "forms/text.h"

using namespace forms;

TEST(Val, ReadsTheLeadingNumber) {
  struct Case { const char* text; double value; };
  const Case cases[] = {
      {"12abc", 12},    {" 12 ", 12},     {"", 0},          {"暂无", 0},     {"-3.5", -3.5},
      {"+4", 4},        {".5", 0.5},      {"5.", 5},        {"1.2.3", 1.2},  {"1E3", 1000},
      {"2.5e-2", 0.025}, {"1E", 1},       {"1e+", 1},       {"3,000", 3},    {"120°", 120},
      {"Text135", 0},   {" - 5", -5},     {"1 2", 12},      {"--5", 0},      {"1E400", 0},
      {"-", 0},         {".", 0},         {"0.0000", 0},    {"25abc", 25},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(val(c.text), c.value) << c.text;
}

TEST(IsNumeric, WholeTextMustBeOneNumber) {
  for (const char* yes : {"12", " 12 ", "-1", "+1", "5.", ".5", "1E3", "2.5e-2", "0", "\t7\t", "1e+05"})
    EXPECT_TRUE(isNumeric(yes)) << yes;
  for (const char* no : {"", "   ", "-", "+", ".", "1.2.3", "12abc", "abc", "暂无", "1E", "1 2", "e5", "1E400", "--1"})
    EXPECT_FALSE(isNumeric(no)) << no;
}

TEST(FullText, FifteenSignificantDigitsShortestForm) {
  struct Case { double x; const char* text; };
  const Case cases[] = {
      {25.4 * 16, "406.4"}, {38 * 20, "760"}, {0.1 + 0.2, "0.3"}, {1e-5, "1E-05"}, {1.5e-5, "1.5E-05"},
      {0.0001, "0.0001"}, {1e15, "1E+15"}, {123456789012345.0, "123456789012345"}, {-0.0, "0"},
      {-2.5, "-2.5"}, {1.0 / 3, "0.333333333333333"}, {2.0 / 3, "0.666666666666667"}, {12.5, "12.5"},
      {1020, "1020"}, {-1e-7, "-1E-07"}, {6836.019, "6836.019"},
  };
  for (const Case& c : cases) EXPECT_EQ(fullText(c.x), c.text) << c.x;
}

TEST(Format, HalvesAwayFromZeroOnTheDecimalForm) {
  struct Case { double x; const char* pattern; const char* text; };
  const Case cases[] = {
      {2.675, "0.00", "2.68"},   {0.125, "0.00", "0.13"},   {112.5, "0", "113"},     {-112.5, "0", "-113"},
      {44.99999999999999, "0.0", "45.0"}, {1.0, "0.0000", "1.0000"}, {-0.001, "0.00", "0.00"},
      {-0.0, "0", "0"},          {7, "00", "07"},           {0.5, "0", "1"},         {1.005, "0.00", "1.01"},
      {-1.25, "0.0", "-1.3"},    {99.95, "0.0", "100.0"},   {1234.5678, "0.000", "1234.568"},
      {0.4, "0", "0"},           {3.14159, "0.0#", "3.14"}, {3.1, "0.0#", "3.1"},    {12.345, "#0.00", "12.35"},
  };
  for (const Case& c : cases) EXPECT_EQ(format(c.x, c.pattern), c.text) << c.x << " " << c.pattern;
  EXPECT_EQ(formatText("低于18", "0.0000"), "低于18");
  EXPECT_EQ(formatText("2.675", "0.00"), "2.68");
}

TEST(Rounding, WholeNumbersHalfToEvenSheetRoundHalfAway) {
  EXPECT_EQ(roundHalfEven(17.5), 18);
  EXPECT_EQ(roundHalfEven(2.5), 2);
  EXPECT_EQ(roundHalfEven(27.5), 28);
  EXPECT_EQ(roundHalfEven(26.5), 26);
  EXPECT_EQ(roundHalfEven(-2.5), -2);
  EXPECT_EQ(roundHalfEven(2.51), 3);
  EXPECT_EQ(roundHalfEven(70.0 / 28), 2);
  EXPECT_DOUBLE_EQ(roundSheet(0.95, 1), 1.0);
  EXPECT_DOUBLE_EQ(roundSheet(2.675, 2), 2.68);
  EXPECT_DOUBLE_EQ(roundSheet(-2.5, 0), -3);
  EXPECT_DOUBLE_EQ(roundSheet(1250, -2), 1300);
  EXPECT_EQ(singleText(0.1), "0.1");
  EXPECT_EQ(singleText(1.0 / 3), "0.3333333");
  EXPECT_EQ(strText(5), " 5");
  EXPECT_EQ(strText(-5), "-5");
}

TEST(Characters, CountedAsCharactersNotBytes) {
  EXPECT_EQ(charCount("房间1"), 3u);
  EXPECT_EQ(padLeft("房间", 5), "   房间");
  EXPECT_EQ(padLeft("12345678", 5), "12345678");
  EXPECT_EQ(padRight("湿", 3), "湿  ");
  EXPECT_EQ(space(-3), "");
  EXPECT_EQ(leftChars("除湿机选型", 2), "除湿");
  EXPECT_EQ(rightChars("除湿机选型", 2), "选型");
  EXPECT_EQ(midChars("除湿机选型", 3, 1), "机");
  EXPECT_EQ(midChars("abc", 2), "bc");
  EXPECT_EQ(inStr("工程1.xlsx.xlsx", ".xlsx"), 4);
  EXPECT_EQ(inStrRev("工程1.xlsx.xlsx", ".xlsx"), 9);
  EXPECT_EQ(inStr("abc", "z"), 0);
}
