#pragma once
// Cell values and cell addresses, as workbook files and the embedded
// calculation workbooks both hold them.

#include <string>
#include <string_view>

namespace platform {

// A cell value: empty, number, text or an error value ("#N/A", "#DIV/0!").
struct CellValue {
  enum class Type { Empty, Number, Text, Error };
  Type type = Type::Empty;
  double number = 0;
  std::string text;  // the text, or the error value's spelling

  static CellValue empty() { return {}; }
  static CellValue of(double x) { return {Type::Number, x, {}}; }
  static CellValue ofText(std::string t) { return {Type::Text, 0, std::move(t)}; }
  static CellValue error(std::string e) { return {Type::Error, 0, std::move(e)}; }
  // Typed input as a spreadsheet keeps it: a numeric text becomes the number
  // it spells, the empty text an empty cell, any other text stays text.
  static CellValue fromInput(std::string_view t);

  bool isEmpty() const { return type == Type::Empty; }
  bool isNumber() const { return type == Type::Number; }
  bool isText() const { return type == Type::Text; }
  bool isError() const { return type == Type::Error; }
  // What the cell shows: a number at full precision (15 significant
  // digits), the text, the error value, or the empty text.
  std::string toText() const;
  // A number, the leading number of a text, 0 for empty and error values.
  double toNumber() const;
  bool operator==(const CellValue& o) const;
};

constexpr int kMaxSheetRow = 1048576;
constexpr int kMaxSheetColumn = 16384;

// "B210" -> row 210, column 2 ("$" signs allowed); false when malformed or
// outside the sheet.
bool parseCellAddress(std::string_view address, int& row, int& col);
std::string columnName(int col);  // 1 -> "A", 37 -> "AK"
std::string cellAddress(int row, int col);

}  // namespace platform
