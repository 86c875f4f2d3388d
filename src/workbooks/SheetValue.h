#pragma once
// Arithmetic of formula cells as a spreadsheet does it: a value is a number
// or an error value; an error in any operand gives that error (the first one,
// read left to right), a division by zero gives "#DIV/0!", a text that is not
// a number gives "#VALUE!", and the square root of a negative number "#NUM!".
// Used by the coded sheet models of the room-load and weather workbooks.

#include <cmath>
#include <string>

#include "forms/text.h"
#include "workbooks/CalculationWorkbook.h"

namespace workbooks::sheetmath {

struct Num {
  double v = 0;
  const char* err = nullptr;  // nullptr, or one of the spellings below

  Num() = default;
  Num(double x) : v(x) {}  // NOLINT: numbers convert implicitly in formulas
  static Num error(const char* e) {
    Num n;
    n.err = e;
    return n;
  }
  bool ok() const { return err == nullptr; }
};

// The column number of a column's letters ("A" 1, "AG" 33), at compile time.
consteval int columnOf(const char* letters) {
  int n = 0;
  for (; *letters; ++letters) n = n * 26 + (*letters - 'A' + 1);
  return n;
}

// A cell address resolved at compile time ("I293" -> row 293, column 9).
struct At {
  int r, c;
};
constexpr At at(const char* s) {
  int c = 0;
  while (*s >= 'A' && *s <= 'Z') c = c * 26 + (*s++ - 'A' + 1);
  int r = 0;
  while (*s >= '0' && *s <= '9') r = r * 10 + (*s++ - '0');
  return {r, c};
}

inline constexpr const char* kNA = "#N/A";
inline constexpr const char* kDiv0 = "#DIV/0!";
inline constexpr const char* kValue = "#VALUE!";
inline constexpr const char* kNum = "#NUM!";

// The spelling of a cell's error value as one of the fixed spellings.
inline const char* errorSpelling(const std::string& e) {
  static const char* const known[] = {"#N/A", "#DIV/0!", "#VALUE!", "#NUM!", "#REF!", "#NAME?", "#NULL!"};
  for (const char* k : known)
    if (e == k) return k;
  return kValue;
}

// A cell as an operand: empty reads 0, a numeric text its number.
inline Num fromCell(const CellValue& c) {
  switch (c.type) {
    case CellValue::Type::Empty: return 0.0;
    case CellValue::Type::Number: return c.number;
    case CellValue::Type::Error: return Num::error(errorSpelling(c.text));
    case CellValue::Type::Text:
      if (forms::isNumeric(c.text)) return forms::val(c.text);
      return Num::error(kValue);
  }
  return 0.0;
}

inline CellValue toCell(const Num& n) {
  if (!n.ok()) return CellValue::error(n.err);
  if (!std::isfinite(n.v)) return CellValue::error(kNum);
  return CellValue::of(n.v == 0 ? 0.0 : n.v);  // no negative zero
}

inline Num operator+(const Num& a, const Num& b) {
  if (!a.ok()) return a;
  if (!b.ok()) return b;
  return a.v + b.v;
}
inline Num operator-(const Num& a, const Num& b) {
  if (!a.ok()) return a;
  if (!b.ok()) return b;
  return a.v - b.v;
}
inline Num operator-(const Num& a) { return a.ok() ? Num(-a.v) : a; }
inline Num operator*(const Num& a, const Num& b) {
  if (!a.ok()) return a;
  if (!b.ok()) return b;
  return a.v * b.v;
}
inline Num operator/(const Num& a, const Num& b) {
  if (!a.ok()) return a;
  if (!b.ok()) return b;
  if (b.v == 0) return Num::error(kDiv0);
  return a.v / b.v;
}
inline Num sqrtOf(const Num& a) {
  if (!a.ok()) return a;
  if (a.v < 0) return Num::error(kNum);
  return std::sqrt(a.v);
}
inline Num absOf(const Num& a) { return a.ok() ? Num(std::fabs(a.v)) : a; }
inline Num maxOf(const Num& a, const Num& b) {
  if (!a.ok()) return a;
  if (!b.ok()) return b;
  return a.v >= b.v ? a : b;
}
// POWER, EXP, LN and LOG10 with their error values.
inline Num powOf(const Num& a, const Num& b) {
  if (!a.ok()) return a;
  if (!b.ok()) return b;
  if (a.v == 0 && b.v < 0) return Num::error(kDiv0);
  if (a.v < 0 && b.v != std::floor(b.v)) return Num::error(kNum);
  const double r = std::pow(a.v, b.v);
  return std::isfinite(r) ? Num(r) : Num::error(kNum);
}
inline Num expOf(const Num& a) {
  if (!a.ok()) return a;
  const double r = std::exp(a.v);
  return std::isfinite(r) ? Num(r) : Num::error(kNum);
}
inline Num lnOf(const Num& a) {
  if (!a.ok()) return a;
  return a.v > 0 ? Num(std::log(a.v)) : Num::error(kNum);
}
inline Num log10Of(const Num& a) {
  if (!a.ok()) return a;
  return a.v > 0 ? Num(std::log10(a.v)) : Num::error(kNum);
}
// ROUND(x, 0): half away from zero on the 15-digit decimal form.
inline Num roundOf(const Num& a) { return a.ok() ? Num(forms::roundSheet(a.v, 0)) : a; }

// A condition: true/false, or the error value of an operand.
struct Cond {
  bool value = false;
  const char* err = nullptr;
};
inline Cond lt(const Num& a, const Num& b) {
  if (!a.ok()) return {false, a.err};
  if (!b.ok()) return {false, b.err};
  return {a.v < b.v, nullptr};
}
inline Cond gt(const Num& a, const Num& b) { return lt(b, a); }
inline Cond le(const Num& a, const Num& b) {
  Cond c = lt(b, a);
  if (c.err) return c;
  return {!c.value, nullptr};
}
inline Cond eq(const Num& a, const Num& b) {
  if (!a.ok()) return {false, a.err};
  if (!b.ok()) return {false, b.err};
  return {a.v == b.v, nullptr};
}
// IF(c, a, b).
inline Num iff(const Cond& c, const Num& a, const Num& b) {
  if (c.err) return Num::error(c.err);
  return c.value ? a : b;
}

// A class table read from the top down: the first bound that x lies below
// gives its value; otherwise the last value.
template <std::size_t N>
Num classOf(const Num& x, const double (&bounds)[N], const double (&values)[N + 1]) {
  if (!x.ok()) return x;
  for (std::size_t i = 0; i < N; ++i)
    if (x.v < bounds[i]) return values[i];
  return values[N];
}

}  // namespace workbooks::sheetmath
