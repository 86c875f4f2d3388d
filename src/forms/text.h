#pragma once
// Numbers as text and character-counted string helpers.
//
// Every value that crosses between windows is text. These rules decide how a
// text reads as a number and how a number is written, so every window uses
// them and none formats or parses numbers on its own.

#include <cstdint>
#include <string>
#include <string_view>

namespace forms {

// The leading number of a text: blanks (space, tab, CR, LF) are skipped
// anywhere inside the number, then an optional sign, digits with at most one
// point and an optional exponent (E or e, optional sign, digits). Reading
// stops at the first other character. A text without a number reads 0, and so
// does a number beyond the range of a double.
double val(std::string_view text);

// True when the whole text is one number: blanks around it are allowed; an
// optional sign, digits with at most one point (at least one digit) and an
// optional exponent. Empty, blanks only, a lone sign or point, "1.2.3",
// "12abc", words and Chinese text are not numeric; nor is a number beyond the
// range of a double.
bool isNumeric(std::string_view text);

// The value at full precision: rounded to 15 significant digits, shortest
// form, point as separator, no grouping. Exponent form below 1E-04 and from
// 1E+15 up, spelt as "1E-05", "1.5E+16". -0 is written "0". A value that is
// not finite gives the empty text.
std::string fullText(double x);

// The value as a single-precision number at full precision (7 significant
// digits, exponent form from 1E+07 up and below 1E-04).
std::string singleText(double x);

// The value with a leading blank when it is not negative (the sign's place).
std::string strText(double x);

// Fixed patterns: "0", "00", "0.0", "0.00", "0.000", "0.0000", … and "#"
// for optional digits ("#0.00", "0.0#"). Rounds half away from zero on the
// 15-significant-digit decimal form ("2.675" -> "2.68", 0.125 -> "0.13").
// A result that is zero is written without a minus sign.
std::string format(double x, std::string_view pattern);

// A pattern applied to a text: a numeric text is formatted, any other text is
// returned unchanged.
std::string formatText(std::string_view text, std::string_view pattern);

// Whole-number conversion, an exact half to the even neighbour (17.5 -> 18,
// 2.5 -> 2), on the 15-significant-digit decimal form.
std::int64_t roundHalfEven(double x);

// Spreadsheet ROUND: half away from zero on the 15-digit decimal form;
// digits may be negative (ROUND(1250, -2) = 1300).
double roundSheet(double x, int digits);

// The double rounded to 15 significant digits (what a text round trip keeps).
double round15(double x);

// ---- character-counted helpers (a Chinese character counts one) ----

std::size_t charCount(std::string_view text);
std::u32string toU32(std::string_view text);
std::string fromU32(std::u32string_view text);
std::string fromCodePoint(char32_t c);
std::string space(long n);  // n <= 0 gives ""
std::string leftChars(std::string_view text, long n);
std::string rightChars(std::string_view text, long n);
// Characters from the 1-based start; len < 0 means to the end.
std::string midChars(std::string_view text, long start, long len = -1);
// The text preceded by as many blanks as width exceeds its length (none when
// it is as long or longer).
std::string padLeft(std::string_view text, long width);
// The text followed by as many blanks as width exceeds its length.
std::string padRight(std::string_view text, long width);
// 1-based character position of needle in text from start, 0 when absent.
long inStr(std::string_view text, std::string_view needle, long start = 1);
// 1-based character position of the last occurrence, 0 when absent.
long inStrRev(std::string_view text, std::string_view needle);
std::string trim(std::string_view text);

}  // namespace forms
