#pragma once
// The handbook load sheet (worksheet 4 of the room-load workbook on the
// hidden host Form8) as the load window reads and writes it.

#include <string>
#include <string_view>

#include "forms/forms.h"
#include "workbooks/CalculationWorkbook.h"

namespace aridex::loads {

// Column numbers of the handbook load sheet.
namespace col {
constexpr int B = 2, C = 3, D = 4, E = 5, F = 6, G = 7, H = 8, I = 9, J = 10, K = 11, M = 13, N = 14, O = 15,
              S = 19, T = 20, U = 21, V = 22, W = 23, X = 24, Y = 25, Z = 26, AB = 28, AC = 29, AD = 30, AE = 31,
              AI = 35, AJ = 36, AK = 37, AL = 38, AM = 39, AN = 40, AO = 41, AP = 42, AQ = 43, AR = 44, AS = 45,
              AT = 46, AU = 47, AV = 48, AW = 49, AX = 50, AY = 51, AZ = 52, BA = 53, BB = 54, BC = 55, BG = 59,
              BN = 66, BT = 72, BW = 75, BZ = 78, CA = 79, CC = 81, CD = 82, CE = 83, CF = 84, CG = 85, CH = 86,
              CI = 87, CJ = 88, CK = 89, CP = 94, CR = 96, CS = 97, DB = 106, DC = 107;
}

// A cell value as a box shows it: a number in the pattern, a text as it
// is, an error value as its spelling, an empty cell as 0.
std::string cellText(const workbooks::CellValue& v, std::string_view pattern);

class RoomSheet {
 public:
  static constexpr int kSheet = 4;
  explicit RoomSheet(forms::Program& p);
  // Typed input: a numeric text is stored as the number it spells.
  void put(int row, int col, std::string_view text);
  workbooks::CellValue value(int row, int col);
  std::string text(int row, int col, std::string_view pattern) { return cellText(value(row, col), pattern); }
  // The room's load inputs set to 0 (length, width, height, doors, persons,
  // exhaust, other moisture, equipment, lighting, other cooling and heat), so
  // the row drops out of the totals.
  void emptyRoom(int row);
  // Rows 3 to 12 and the supply inputs of this sheet back to their stored
  // state; the other sheets keep their values.
  void resetHandbookRows();
  void close();

 private:
  workbooks::CalculationWorkbook& wb_;
};

}  // namespace aridex::loads
