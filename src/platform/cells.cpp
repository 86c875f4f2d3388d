#include "platform/cells.h"

#include <cctype>

#include "forms/text.h"

namespace platform {

CellValue CellValue::fromInput(std::string_view t) {
  if (t.empty()) return empty();
  if (forms::isNumeric(t)) return of(forms::val(t));
  return ofText(std::string(t));
}

std::string CellValue::toText() const {
  switch (type) {
    case Type::Empty: return {};
    case Type::Number: return forms::fullText(number);
    default: return text;
  }
}

double CellValue::toNumber() const {
  switch (type) {
    case Type::Number: return number;
    case Type::Text: return forms::val(text);
    default: return 0;
  }
}

bool CellValue::operator==(const CellValue& o) const {
  if (type != o.type) return false;
  if (type == Type::Number) return number == o.number;
  return text == o.text;
}

bool parseCellAddress(std::string_view a, int& row, int& col) {
  std::size_t i = 0, n = a.size();
  if (i < n && a[i] == '$') ++i;
  col = 0;
  std::size_t letters = 0;
  while (i < n && std::isalpha(static_cast<unsigned char>(a[i]))) {
    col = col * 26 + (std::toupper(static_cast<unsigned char>(a[i])) - 'A' + 1);
    ++i;
    if (++letters > 3) return false;
  }
  if (letters == 0) return false;
  if (i < n && a[i] == '$') ++i;
  long r = 0;
  std::size_t digits = 0;
  while (i < n && std::isdigit(static_cast<unsigned char>(a[i]))) {
    r = r * 10 + (a[i] - '0');
    ++i;
    if (++digits > 7) return false;
  }
  if (digits == 0 || i != n || r < 1 || r > kMaxSheetRow || col < 1 || col > kMaxSheetColumn) return false;
  row = static_cast<int>(r);
  return true;
}

std::string columnName(int col) {
  std::string s;
  while (col > 0) {
    int m = (col - 1) % 26;
    s.insert(s.begin(), static_cast<char>('A' + m));
    col = (col - 1) / 26;
  }
  return s;
}

std::string cellAddress(int row, int col) { return columnName(col) + std::to_string(row); }

}  // namespace platform
