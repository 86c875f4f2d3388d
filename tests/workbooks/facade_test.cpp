// The cell facade of the embedded workbooks and their hidden host windows.

#include <gtest/gtest.h>

#include "support/headless.h"
#include "workbooks/CalculationWorkbook.h"
#include "workbooks/Form7.h"
#include "workbooks/Form8.h"

namespace {

using workbooks::CellValue;

// A workbook with one formula: sheet 1 C1 = A1 / B1, stored inputs 6 and 3,
// and sheet 2 A1 echoing it as text.
class RatioWorkbook : public workbooks::CalculationWorkbook {
 public:
  RatioWorkbook() {
    addSheet("输入");
    addSheet("结果");
    put(1, 1, 1, CellValue::of(6));
    put(1, 1, 2, CellValue::of(3));
    storeState();
  }

 protected:
  void recalculate() override {
    const CellValue& a = raw(1, 1, 1);
    const CellValue& b = raw(1, 1, 2);
    if (a.isError() || b.isError()) put(1, 1, 3, CellValue::error("#VALUE!"));
    else if (a.isText() || b.isText()) put(1, 1, 3, CellValue::error("#VALUE!"));
    else if (num(1, 1, 2) == 0) put(1, 1, 3, CellValue::error("#DIV/0!"));
    else put(1, 1, 3, CellValue::of(num(1, 1, 1) / num(1, 1, 2)));
    put(2, 1, 1, CellValue::ofText("比值 " + raw(1, 1, 3).toText()));
  }
};

TEST(CalculationWorkbook, SheetsByPositionAndCellsByAddressOrRowColumn) {
  RatioWorkbook wb;
  EXPECT_EQ(wb.sheet(1).name(), "输入");  // position 1 is the first worksheet
  EXPECT_EQ(wb.sheetName(2), "结果");
  wb.sheet(1).cells(3, 2).setValue("12.5");  // Cells(3, 2) is B3
  EXPECT_EQ(wb.sheet(1).range("B3").value(), CellValue::of(12.5));
  EXPECT_EQ(wb.sheet(1).range("$B$3").number(), 12.5);
  EXPECT_EQ(wb.sheet(1).range("C1").number(), 2);
  EXPECT_EQ(wb.sheet(2).range("A1").text(), "比值 2");
  // Out of the workbook: reads empty, takes no write.
  wb.sheet(3).range("A1").setValue("1");
  EXPECT_TRUE(wb.sheet(3).range("A1").value().isEmpty());
  EXPECT_TRUE(wb.sheet(0).cells(1, 1).value().isEmpty());
  wb.sheet(1).range("B3x").setValue("9");
  EXPECT_EQ(wb.sheet(1).range("B3").number(), 12.5);
  // Outside the sheet: reads empty, takes no write, and leaves no cell behind.
  const std::pair<int, int> outside[] = {{0, 1}, {1, 0}, {-5, 2}, {1048577, 1}, {1, 16385}, {2147483647, 2147483647}};
  for (auto [r, c] : outside) {
    wb.sheet(1).cells(r, c).setValue("7");
    EXPECT_TRUE(wb.sheet(1).cells(r, c).value().isEmpty()) << r << "," << c;
  }
  wb.sheet(1).cells(1048576, 16384).setValue("8");
  EXPECT_EQ(wb.sheet(1).cells(1048576, 16384).number(), 8);
}

TEST(CalculationWorkbook, WrittenTextIsTypedInput) {
  RatioWorkbook wb;
  struct Case {
    const char* typed;
    CellValue stored;
  } cases[] = {{"12", CellValue::of(12)},          {" -1.5E-3 ", CellValue::of(-0.0015)},
               {"12abc", CellValue::ofText("12abc")}, {"", CellValue::empty()},
               {"风量", CellValue::ofText("风量")},   {"1.2.3", CellValue::ofText("1.2.3")}};
  for (const auto& c : cases) {
    wb.sheet(1).range("D4").setValue(c.typed);
    EXPECT_EQ(wb.sheet(1).range("D4").value(), c.stored) << c.typed;
  }
}

TEST(CalculationWorkbook, ErrorValuesShowAsTextAndReadAsZero) {
  RatioWorkbook wb;
  wb.sheet(1).range("B1").setValue("0");
  EXPECT_EQ(wb.sheet(1).range("C1").value(), CellValue::error("#DIV/0!"));
  EXPECT_EQ(wb.sheet(1).range("C1").text(), "#DIV/0!");
  EXPECT_EQ(wb.sheet(1).range("C1").number(), 0);
  EXPECT_EQ(wb.sheet(2).range("A1").text(), "比值 #DIV/0!");
  wb.sheet(1).range("B1").setValue("abc");
  EXPECT_EQ(wb.sheet(1).range("C1").text(), "#VALUE!");
}

TEST(CalculationWorkbook, RecalculatesOnceOnTheReadAfterWrites) {
  RatioWorkbook wb;
  long before = wb.recalculations();
  wb.sheet(1).range("A1").setValue("10");
  wb.sheet(1).range("B1").setValue("4");
  wb.sheet(1).range("A1").setValue("9");
  EXPECT_EQ(wb.recalculations(), before);
  EXPECT_EQ(wb.sheet(1).range("C1").number(), 2.25);
  EXPECT_EQ(wb.sheet(2).range("A1").text(), "比值 2.25");
  EXPECT_EQ(wb.recalculations(), before + 1);
  wb.sheet(1).range("C1").number();
  EXPECT_EQ(wb.recalculations(), before + 1);
}

TEST(CalculationWorkbook, CloseKeepsValuesAndResetReturnsTheStoredState) {
  RatioWorkbook wb;
  wb.sheet(1).range("A1").setValue("9");
  wb.sheet(1).range("F9").setValue("留下");
  wb.close();
  // A second access after Close sees what the first wrote.
  EXPECT_EQ(wb.sheet(1).range("C1").number(), 3);
  EXPECT_EQ(wb.sheet(1).range("F9").text(), "留下");
  wb.reset();
  EXPECT_EQ(wb.sheet(1).range("A1").number(), 6);
  EXPECT_TRUE(wb.sheet(1).range("F9").value().isEmpty());
  EXPECT_EQ(wb.sheet(1).range("C1").number(), 2);
}

// Cells far from any model's own cells, so that the test holds whatever
// workbook a slot carries.
constexpr const char* kFar = "XFD9000";

TEST(HostWindows, LoadOnFirstReferenceAndUnloadReturnsTheStoredState) {
  testsupport::HeadlessProgram h;
  auto& p = h.program();
  EXPECT_FALSE(p.isLoaded<aridex::Form8>());
  auto& book = p.form<aridex::Form8>().OLE4.object();
  EXPECT_TRUE(p.isLoaded<aridex::Form8>());
  EXPECT_FALSE(p.form<aridex::Form8>().visible());
  const CellValue stored = book.sheet(1).range(kFar).value();
  book.sheet(1).range(kFar).setValue("标记42");
  book.close();
  // Another window's access after the Close sees the value.
  EXPECT_EQ(p.form<aridex::Form8>().OLE4.object().sheet(1).range(kFar).text(), "标记42");
  // Form7 keeps its workbooks when Form8 goes.
  p.form<aridex::Form7>().OLE1.object().sheet(1).range(kFar).setValue("留下");

  ASSERT_TRUE(p.unload<aridex::Form8>());
  p.collect();
  EXPECT_FALSE(p.isLoaded<aridex::Form8>());
  EXPECT_EQ(p.form<aridex::Form8>().OLE4.object().sheet(1).range(kFar).value(), stored);
  EXPECT_EQ(p.form<aridex::Form7>().OLE1.object().sheet(1).range(kFar).text(), "留下");
}

TEST(HostWindows, ASecondStartSeesNoneOfTheFirstStartsValues) {
  {
    testsupport::HeadlessProgram first;
    first.program().form<aridex::Form7>().OLE1.object().sheet(1).range(kFar).setValue("第一次");
  }
  testsupport::HeadlessProgram second;
  EXPECT_NE(second.program().form<aridex::Form7>().OLE1.object().sheet(1).range(kFar).text(), "第一次");
}

}  // namespace
