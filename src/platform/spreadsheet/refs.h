#pragma once
// Cell references inside formulas and range lists, for the sheet
// operations that move cells or rename sheets: a small scanner that skips
// strings, bracketed parts and function names and hands every A1 reference
// (with its sheet, if one is named) to a rewriter.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/names.h"

namespace platform::xlsx {

struct Ref {
  int row = 0, col = 0;  // col 0: a row range part ("3" of "3:5")
  bool rowAbs = false, colAbs = false;
};

struct RefRewriter {
  // Changes a reference; false turns it into "#REF!".
  std::function<bool(const std::optional<std::string>& sheet, Ref& ref)> ref;
  // Changes both ends of a range ("A1:B5", "3:5") together; without it each
  // end goes to `ref`. False turns the range into "#REF!".
  std::function<bool(const std::optional<std::string>& sheet, Ref& first, Ref& last)> range;
  // The text written for a sheet prefix (without "!"); empty keeps it.
  std::function<std::optional<std::string>(const std::string& sheet)> sheet;
};

std::string rewriteRefs(std::string_view formula, const RefRewriter& rw);
// The ranges of a list ("A1:B2 C3"), each rewritten, those that became
// "#REF!" left out ("" when none is left).
std::string rewriteRangeList(std::string_view list, const RefRewriter& rw);
// A sheet name as a formula writes it (quoted where it must be).
std::string sheetPrefix(std::string_view name);
// What every formula that names the sheet holds, however it quotes it: the
// name with its apostrophes doubled ("O'Brien" is written 'O''Brien'!),
// ASCII letters in lower case.
std::string sheetMention(std::string_view name);
// Whether a formula may name the sheet of that mention (false only when it
// cannot).
bool mayName(std::string_view formula, std::string_view mention);
using platform::sameSheetName;  // ASCII case ignored

}  // namespace platform::xlsx
