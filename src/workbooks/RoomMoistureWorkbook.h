#pragma once
// The room-load workbook (Form8.OLE4): room moisture and heat loads of up to
// ten rooms by the traditional method (sheet 1) and the handbook method
// (sheet 4), with the predicted room state of each room from its sweep sheets.
//
// Sheets, by 1-based index:
//   1 "传统-负荷计算"  traditional load sheet, columns A to CQ
//   2 "传统-预计温度"  traditional temperature sweep
//   3 "传统-预计湿度"  traditional humidity sweep
//   4 "手册-负荷计算"  handbook load sheet, columns A to DC
//   5 "手册-预计温度"  handbook temperature sweep
//   6 "手册-预计湿度"  handbook humidity sweep
//
// Load sheets: room n (1 to 10) in row n + 2, the totals in row 13 ("合计"
// in A13), the per-person tables below (sheet 4 rows 19 to 64, sheet 1 rows
// 35 to 80). Callers write the input cells of a room row as typed text (a
// numeric text becomes its number) and read results by row and column.
// Inputs of a load sheet, for the formulas see the .cpp:
//   sheet 4: B C D E F G H I J K M N O S T V W X Y Z AI…BC (BX = 5000 stored),
//            CI CJ CK per room and CP13 (the supply air of the selections);
//   sheet 1: B C D E F G H I J K N O Q R S T U AD…AT (AZ = 5, BA = 0.3 stored),
//            BW BX BY per room and CD13.
// The supply-air cells of rooms 2 to 10 (CI/CJ/CK, BW/BX/BY) follow the cell
// above until a value is written into them; the state of that link is kept
// in the hidden cells XEY:XFD of the same row, so that
// reset() brings the links back with the values.
//
// Stored start state: ten empty rooms (the load inputs 0, the activity
// "轻度活动(商店行走轻度劳动)", on sheet 1 the moisture content 5.8 as
// well), supply air 3 g/kg, 18 °C, 28 kJ/kg in row 3 with rows 4 to 12
// linked to it, a total supply airflow of 50000 m³/h.
//
// Cell values follow the spreadsheet: a formula on an error value gives that
// error, a division by zero "#DIV/0!", a text where a number belongs
// "#VALUE!", a failed table look-up "#N/A". A row whose eleven load inputs
// (sheet 4: F G H K N T V W X Y Z; sheet 1: F G H I J O Q R S T U) are all 0
// is an empty room and adds exactly 0 to every total of row 13, whatever its
// other leftover inputs hold.
//
// Sweep sheets: ten room blocks each (sheets 2 and 5: 15 rows per block from
// row 3; sheet 6: 31 rows from row 3; sheet 3: 31 rows every 32 from row 3).
// Every trial row holds its trial value (B, or D on the humidity sheets), the
// room's load, the deviation and its absolute value; the block's first row
// also holds the room inputs the block reads; the result column (AL, BP on
// sheet 6, AV on sheet 3) holds the smallest deviation (row f), the titles,
// the best, lowest and highest trial (f + 3, f + 6, f + 9) and the displayed
// result (f + 12). Copies kept only for display are not carried. Each block
// uses its own room's enthalpy and supply-air enthalpy.
//
// Formula cells are the model's: a value written into one is replaced when
// its sheet is next calculated.

#include <vector>

#include "workbooks/CalculationWorkbook.h"

namespace workbooks {

class RoomMoistureWorkbook : public CalculationWorkbook {
 public:
  enum SheetIndex {
    TraditionalLoad = 1,
    TraditionalTemperature = 2,
    TraditionalHumidity = 3,
    HandbookLoad = 4,
    HandbookTemperature = 5,
    HandbookHumidity = 6,
  };
  static constexpr int kFirstRoomRow = 3;
  static constexpr int kRooms = 10;
  static constexpr int kTotalsRow = 13;

  RoomMoistureWorkbook();

 protected:
  void recalculate() override;

 private:
  void putStoredState();
  void resolveSupplyLinks(int sheet, const char* const cols[3]);
  void recalcHandbook();
  void recalcTraditional();
  // The inputs a load sheet and its sweeps are computed from; a sheet whose
  // inputs are unchanged since its last calculation keeps its results.
  std::vector<CellValue> inputsOf(int sheet) const;
  std::vector<CellValue> handbookInputs_, traditionalInputs_;
  bool calculatedOnce_ = false;
};

}  // namespace workbooks
