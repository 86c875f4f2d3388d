#include "platform/spreadsheet/formulas.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/spreadsheet/casefold.h"
#include "platform/spreadsheet/textnumber.h"

namespace platform::xlsx {
namespace {

// The formula uses something the evaluator does not know.
struct Unsupported {};

// Functions nest up to 64 levels, as the office programs allow. Beyond
// that, and beyond 256 levels of functions and parenthesized groups
// together, a formula cannot be evaluated: no input runs the stack out.
constexpr int kMaxFunctionNesting = 64;
constexpr int kMaxNesting = 256;
// The longest text a cell holds, in UTF-16 code units: a longer result is
// #VALUE!, and no longer text is ever built.
constexpr std::size_t kMaxText = 32'767;
const char* const kErrors[] = {"#DIV/0!", "#N/A", "#NAME?", "#NULL!", "#NUM!", "#REF!", "#VALUE!", "#GETTING_DATA"};

struct V {
  enum Kind { Empty, Num, Str, Bool, Err, Range } kind = Empty;
  double num = 0;
  std::string text;  // Str: the text; Err: its spelling; Range: the sheet ("" for the own sheet)
  bool truth = false;
  int r1 = 0, c1 = 0, r2 = 0, c2 = 0;

  static V number(double x) {
    V v;
    if (!std::isfinite(x)) return error("#NUM!");
    v.kind = Num;
    v.num = x;
    return v;
  }
  static V string(std::string s) {
    V v;
    v.kind = Str;
    v.text = std::move(s);
    return v;
  }
  static V boolean(bool b) {
    V v;
    v.kind = Bool;
    v.truth = b;
    return v;
  }
  static V error(std::string e) {
    V v;
    v.kind = Err;
    v.text = std::move(e);
    return v;
  }
};

V fromCell(const FormulaValue& f) {
  if (f.isBool) return V::boolean(f.truth);
  switch (f.value.type) {
    case CellValue::Type::Empty: return {};
    case CellValue::Type::Number: return V::number(f.value.number);
    case CellValue::Type::Text: return V::string(f.value.text);
    case CellValue::Type::Error: return V::error(f.value.text);
  }
  return {};
}

// The length of a text as the office programs count it: in UTF-16 code
// units, a character beyond the Basic Multilingual Plane counting two.
std::size_t textLength(std::string_view s) {
  std::size_t n = 0;
  for (const char ch : s) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if ((c & 0xC0) != 0x80) n += c >= 0xF0 ? 2 : 1;
  }
  return n;
}

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

// Half away from zero at `digits` decimals, on the number's 15 significant
// digits, as a spreadsheet rounds: in decimal, so that no scaling by a
// power of ten overflows (1E300 at 10 decimals is 1E300).
double roundDecimal(double x, double digits) {
  if (x == 0 || !std::isfinite(x)) return x;
  const int n = static_cast<int>(std::trunc(std::max(-400.0, std::min(400.0, digits))));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", std::fabs(x));  // d.dddddddddddddde+XXX
  const int exponent = std::atoi(std::strchr(buf, 'e') + 1);
  const int keep = exponent + n + 1;  // the digits before the place rounded at
  if (keep >= 15) return std::copysign(std::strtod(buf, nullptr), x);
  if (keep < 0) return 0;
  const std::string mantissa = std::string(1, buf[0]) + std::string(buf + 2, 14);
  long long kept = keep ? std::stoll(mantissa.substr(0, static_cast<std::size_t>(keep))) : 0;
  if (mantissa[static_cast<std::size_t>(keep)] >= '5') ++kept;
  if (kept == 0) return 0;
  std::snprintf(buf, sizeof buf, "%llde%d", kept, exponent - keep + 1);
  return std::copysign(std::strtod(buf, nullptr), x);
}

// Numbers are equal when they agree to 15 significant digits (they differ
// by less than 2^-48 of each), as spreadsheet programs compare them: 0.1 +
// 0.2 equals 0.3.
bool sameNumber(double a, double b) {
  if (a == b) return true;
  if (a == 0 || b == 0) return false;
  constexpr double kRelative = 1.0 / (16777216.0 * 16777216.0);
  const double d = std::fabs(a - b);
  return d < std::fabs(a) * kRelative && d < std::fabs(b) * kRelative;
}

// A difference of numbers that agree to 15 significant digits is 0 (and
// so is a sum of two that agree but for their sign): what is left lies
// below the digits either holds.
double approxDifference(double x, double y) { return sameNumber(x, y) ? 0 : x - y; }
double approxSum(double x, double y) { return approxDifference(x, -y); }

class Evaluator {
 public:
  Evaluator(std::string_view f, const FormulaCells& cells) : f_(f), cells_(cells) {}
  // Reads no cell and records every reference instead: the whole formula
  // is read as the branch IF does not take is.
  Evaluator(std::string_view f, const FormulaCells& cells, std::vector<FormulaRange>& refs)
      : f_(f), cells_(cells), refs_(&refs), skipping_(true) {}

  V run() {
    V v = expression();
    space();
    if (pos_ != f_.size()) throw Unsupported{};
    v = scalar(v);
    if (v.kind == V::Empty) return V::number(0);
    if (v.kind == V::Str && textLength(v.text) > kMaxText) return V::error("#VALUE!");
    return v;
  }

 private:
  // ---- scanning
  void space() {
    while (pos_ < f_.size() && (f_[pos_] == ' ' || f_[pos_] == '\n' || f_[pos_] == '\r')) ++pos_;
  }
  bool take(std::string_view t) {
    space();
    if (f_.substr(pos_, t.size()) != t) return false;
    pos_ += t.size();
    return true;
  }
  char peek() {
    space();
    return pos_ < f_.size() ? f_[pos_] : '\0';
  }
  // One level more of parenthesized groups and functions (`function`: a
  // function's), for as long as it lives.
  struct Level {
    Level(Evaluator& e, bool function) : e_(e), function_(function) {
      step(1);
      if (e.nesting_ > kMaxNesting || e.functions_ > kMaxFunctionNesting) {
        step(-1);
        throw Unsupported{};
      }
    }
    ~Level() { step(-1); }
    void step(int by) {
      e_.nesting_ += by;
      if (function_) e_.functions_ += by;
      if (e_.cells_.nesting) *e_.cells_.nesting += by;
    }
    Evaluator& e_;
    bool function_;
  };

  // ---- grammar: comparison < concatenation < sum < product < power < sign < percent < primary
  V expression() {
    V a = concatenation();
    for (;;) {
      int op;
      if (take("<>")) op = 0;
      else if (take("<=")) op = 1;
      else if (take(">=")) op = 2;
      else if (take("=")) op = 3;
      else if (take("<")) op = 4;
      else if (take(">")) op = 5;
      else return a;
      V b = concatenation();
      a = compare(scalar(a), scalar(b), op);
    }
  }
  // A join of any number of terms is built in one text, at a cost that
  // grows with its length; the first error among the terms is the result,
  // and so is #VALUE! once the text would grow longer than a cell holds.
  // The terms after an error cannot change it: they are read as the branch
  // IF does not take is, without reading a cell (a long text joined a
  // thousand times is read twice, not a thousand times).
  V concatenation() {
    V a = sum();
    if (peek() != '&') return a;
    a = scalar(a);
    std::string joined;
    std::size_t length = 0;
    auto append = [&](const V& term) {
      if (a.kind == V::Err) return;
      if (term.kind == V::Err) {
        a = term;
        return;
      }
      const std::string number = term.kind == V::Str ? std::string() : shown(term);
      const std::string_view text = term.kind == V::Str ? std::string_view(term.text) : std::string_view(number);
      length += textLength(text);
      if (length > kMaxText) {
        a = V::error("#VALUE!");
        return;
      }
      joined += text;
    };
    append(V(a));
    while (take("&")) {
      if (a.kind != V::Err) {
        append(scalar(sum()));
        continue;
      }
      const bool outer = skipping_;
      skipping_ = true;
      (void)sum();
      skipping_ = outer;
    }
    if (a.kind == V::Err) return a;
    return V::string(std::move(joined));
  }
  V sum() {
    V a = product();
    for (;;) {
      if (take("+")) a = arithmetic(a, product(), '+');
      else if (take("-")) a = arithmetic(a, product(), '-');
      else return a;
    }
  }
  V product() {
    V a = power();
    for (;;) {
      if (take("*")) a = arithmetic(a, power(), '*');
      else if (take("/")) a = arithmetic(a, power(), '/');
      else return a;
    }
  }
  V power() {
    V a = sign();
    while (take("^")) a = arithmetic(a, sign(), '^');
    return a;
  }
  // Any run of signs, each minus a negation (a plus changes nothing).
  V sign() {
    long negations = 0;
    for (;;) {
      if (take("-")) ++negations;
      else if (!take("+")) break;
    }
    V v = percent();
    for (long k = 0; k < negations && v.kind != V::Err; ++k) v = arithmetic(V::number(0), v, '-');
    return v;
  }
  V percent() {
    V a = primary();
    while (take("%")) a = arithmetic(a, V::number(100), '/');
    return a;
  }

  V primary() {
    const char c = peek();
    if (c == '(') {
      ++pos_;
      Level group(*this, false);
      V v = expression();
      if (!take(")")) throw Unsupported{};
      return v;
    }
    if (c == '"') return V::string(quoted('"'));
    if (c == '#') return errorLiteral();
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') return numberLiteral();
    if (c == '\'') {
      std::string sheet = quoted('\'');
      if (!take("!")) throw Unsupported{};
      return reference(sheet, word(), true);
    }
    if (isWordStart(c)) {
      std::string w = word();
      if (pos_ < f_.size() && f_[pos_] == '!') {
        ++pos_;
        return reference(w, word(), true);
      }
      if (pos_ < f_.size() && f_[pos_] == '(') {
        ++pos_;
        return call(upper(w));
      }
      const std::string u = upper(w);
      if (u == "TRUE") return V::boolean(true);
      if (u == "FALSE") return V::boolean(false);
      return reference({}, w, false);
    }
    throw Unsupported{};
  }

  static bool isWordStart(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return std::isalpha(u) || c == '_' || c == '$' || c == '\\' || u >= 0x80;
  }
  std::string word() {
    space();
    const std::size_t start = pos_;
    while (pos_ < f_.size()) {
      const unsigned char u = static_cast<unsigned char>(f_[pos_]);
      if (std::isalnum(u) || u == '_' || u == '.' || u == '$' || u == '\\' || u >= 0x80) ++pos_;
      else break;
    }
    if (pos_ == start) throw Unsupported{};
    return std::string(f_.substr(start, pos_ - start));
  }
  // A text between quote characters, a doubled quote standing for one.
  std::string quoted(char q) {
    ++pos_;  // the opening quote
    std::string s;
    while (pos_ < f_.size()) {
      if (f_[pos_] == q) {
        if (pos_ + 1 < f_.size() && f_[pos_ + 1] == q) {
          s += q;
          pos_ += 2;
          continue;
        }
        ++pos_;
        return s;
      }
      s += f_[pos_++];
    }
    throw Unsupported{};
  }
  V errorLiteral() {
    for (const char* e : kErrors) {
      const std::string_view t(e);
      if (f_.substr(pos_, t.size()) == t) {
        pos_ += t.size();
        return V::error(std::string(t));
      }
    }
    throw Unsupported{};
  }
  V numberLiteral() {
    const std::size_t start = pos_;
    while (pos_ < f_.size() && (std::isdigit(static_cast<unsigned char>(f_[pos_])) || f_[pos_] == '.')) ++pos_;
    if (pos_ < f_.size() && (f_[pos_] == 'e' || f_[pos_] == 'E')) {
      std::size_t p = pos_ + 1;
      if (p < f_.size() && (f_[p] == '+' || f_[p] == '-')) ++p;
      if (p < f_.size() && std::isdigit(static_cast<unsigned char>(f_[p]))) {
        pos_ = p;
        while (pos_ < f_.size() && std::isdigit(static_cast<unsigned char>(f_[pos_]))) ++pos_;
      }
    }
    double x = 0;
    const std::string_view t = f_.substr(start, pos_ - start);
    auto r = std::from_chars(t.data(), t.data() + t.size(), x);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) throw Unsupported{};
    if (pos_ < f_.size() && f_[pos_] == ':') throw Unsupported{};  // a row range
    return V::number(x);
  }

  // "A1", "$B$7"; false for anything else.
  static bool cellRef(std::string_view t, int& row, int& col) {
    std::size_t i = 0;
    if (i < t.size() && t[i] == '$') ++i;
    int letters = 0;
    long c = 0;
    while (i < t.size() && std::isalpha(static_cast<unsigned char>(t[i]))) {
      c = c * 26 + (std::toupper(static_cast<unsigned char>(t[i])) - 'A' + 1);
      ++i;
      if (++letters > 3) return false;
    }
    if (letters == 0) return false;
    if (i < t.size() && t[i] == '$') ++i;
    int digits = 0;
    long r = 0;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) {
      r = r * 10 + (t[i] - '0');
      ++i;
      if (++digits > 7) return false;
    }
    if (digits == 0 || i != t.size() || r < 1 || r > kMaxSheetRow || c > kMaxSheetColumn) return false;
    row = static_cast<int>(r);
    col = static_cast<int>(c);
    return true;
  }
  // A reference after its sheet (`qualified`: "Data!B2", "Data!Rate"), or a
  // plain one: a cell, a rectangle, or a defined name that stands for one.
  V reference(const std::string& sheet, const std::string& first, bool qualified) {
    V v;
    v.kind = V::Range;
    v.text = sheet;
    if (!cellRef(first, v.r1, v.c1)) {  // a defined name, or a column range
      std::optional<FormulaRange> named;
      if (cells_.names) named = cells_.names(qualified ? std::string_view(sheet) : std::string_view(), first);
      if (!named || named->sheet.empty() || peek() == ':') throw Unsupported{};
      v.text = named->sheet;
      v.r1 = named->r1;
      v.c1 = named->c1;
      v.r2 = named->r2;
      v.c2 = named->c2;
      if (refs_) refs_->push_back(*named);
      return v;
    }
    v.r2 = v.r1;
    v.c2 = v.c1;
    if (peek() == ':') {
      ++pos_;
      int r = 0, c = 0;
      if (!cellRef(word(), r, c)) throw Unsupported{};
      v.r1 = std::min(v.r1, r);
      v.r2 = std::max(v.r2, r);
      v.c1 = std::min(v.c1, c);
      v.c2 = std::max(v.c2, c);
    }
    if (refs_) refs_->push_back({sheet, v.r1, v.c1, v.r2, v.c2});
    return v;
  }

  // ---- values
  V cellValue(const std::string& sheet, int r, int c) {
    if (skipping_) return {};
    std::optional<FormulaValue> f = cells_.cell(sheet, r, c);
    if (!f) throw Unsupported{};
    return fromCell(*f);
  }
  // A single value: a one-cell reference reads its cell.
  V scalar(const V& v) {
    if (v.kind != V::Range) return v;
    if (v.r1 != v.r2 || v.c1 != v.c2) throw Unsupported{};
    return cellValue(v.text, v.r1, v.c1);
  }
  static std::string shown(const V& v) {
    switch (v.kind) {
      case V::Num: return CellValue::of(v.num).toText();
      case V::Str: return v.text;
      case V::Bool: return v.truth ? "TRUE" : "FALSE";
      default: return {};
    }
  }
  // A number for arithmetic, or the error it gives (a text that stands
  // for a number is that number: textnumber.h). What a branch not taken
  // would compute stays uncomputed.
  bool toNumber(const V& v, double& x, V& err) const {
    switch (v.kind) {
      case V::Empty: x = 0; return true;
      case V::Num: x = v.num; return true;
      case V::Bool: x = v.truth ? 1 : 0; return true;
      case V::Str:
        switch (readTextNumber(v.text, x, cells_.dates1904)) {
          case TextNumber::Number:
            return true;
          case TextNumber::Undetermined:
            if (skipping_) return true;
            throw Unsupported{};
          case TextNumber::NotANumber:
            break;
        }
        err = V::error("#VALUE!");
        return false;
      case V::Err: err = v; return false;
      default: err = V::error("#VALUE!"); return false;
    }
  }
  V arithmetic(const V& a0, const V& b0, char op) {
    const V a = scalar(a0), b = scalar(b0);
    double x = 0, y = 0;
    V err;
    if (a.kind == V::Err) return a;
    if (b.kind == V::Err) return b;
    if (!toNumber(a, x, err) || !toNumber(b, y, err)) return err;
    switch (op) {
      case '+': return V::number(approxSum(x, y));
      case '-': return V::number(approxDifference(x, y));
      case '*': return V::number(x * y);
      case '/': return y == 0 ? V::error("#DIV/0!") : V::number(x / y);
      default:
        if (x == 0 && y == 0) return V::error("#NUM!");
        if (x == 0 && y < 0) return V::error("#DIV/0!");
        return V::number(std::pow(x, y));
    }
  }
  static int typeRank(const V& v) { return v.kind == V::Num ? 0 : v.kind == V::Str ? 1 : 2; }
  V compare(V a, V b, int op) {
    if (a.kind == V::Err) return a;
    if (b.kind == V::Err) return b;
    auto fill = [](V& empty, const V& other) {
      if (other.kind == V::Str) empty = V::string("");
      else if (other.kind == V::Bool) empty = V::boolean(false);
      else empty = V::number(0);
    };
    if (a.kind == V::Empty) fill(a, b);
    if (b.kind == V::Empty) fill(b, a);
    int c = 0;
    if (typeRank(a) != typeRank(b)) {
      c = typeRank(a) < typeRank(b) ? -1 : 1;
    } else if (a.kind == V::Num) {
      c = sameNumber(a.num, b.num) ? 0 : a.num < b.num ? -1 : 1;
    } else if (a.kind == V::Str) {
      c = compareTexts(a.text, b.text);
    } else {
      c = a.truth == b.truth ? 0 : a.truth ? 1 : -1;
    }
    switch (op) {
      case 0: return V::boolean(c != 0);
      case 1: return V::boolean(c <= 0);
      case 2: return V::boolean(c >= 0);
      case 3: return V::boolean(c == 0);
      case 4: return V::boolean(c < 0);
      default: return V::boolean(c > 0);
    }
  }
  // A truth value for IF and NOT (the texts "TRUE" and "FALSE" among
  // them, in any case); false with the error otherwise.
  static bool truth(const V& v, bool& t, V& err) {
    switch (v.kind) {
      case V::Empty: t = false; return true;
      case V::Bool: t = v.truth; return true;
      case V::Num: t = v.num != 0; return true;
      case V::Err: err = v; return false;
      case V::Str:
        if (const std::string word = upper(v.text); word == "TRUE" || word == "FALSE") {
          t = word == "TRUE";
          return true;
        }
        err = V::error("#VALUE!");
        return false;
      default: err = V::error("#VALUE!"); return false;
    }
  }

  // ---- functions
  // The arguments up to ")"; an empty argument is an empty value.
  std::vector<V> arguments() {
    std::vector<V> args;
    if (take(")")) return args;
    for (;;) {
      const char c = peek();
      if (c == ',' || c == ')') args.push_back(V{});
      else args.push_back(expression());
      if (take(",")) continue;
      if (take(")")) return args;
      throw Unsupported{};
    }
  }
  // The totals of a referenced rectangle (none while skipping).
  RangeTotals rangeTotals(const V& r) {
    if (skipping_) return {};
    if (cells_.totals) {
      std::optional<RangeTotals> t = cells_.totals(r.text, r.r1, r.c1, r.r2, r.c2);
      if (!t) throw Unsupported{};
      return *std::move(t);
    }
    RangeTotals t;
    if (!cells_.each(r.text, r.r1, r.c1, r.r2, r.c2, [&t](const FormulaValue& f) { t.add(f); })) throw Unsupported{};
    return t;
  }
  // The arguments as SUM and its kin take them: a reference gives the
  // numbers of its cells (AND and OR, `logical`, their truth values too),
  // a typed value converts (`count`, for COUNT: what does not convert is
  // left out). False with the first error otherwise.
  bool collect(const std::vector<V>& args, RangeTotals& all, V& err, bool logical = false, bool count = false) {
    for (const V& a : args) {
      if (a.kind == V::Range) {
        const RangeTotals t = rangeTotals(a);
        if (t.error && !count) {
          err = V::error(*t.error);
          return false;
        }
        all.addTotals(t, logical);  // SUM and its kin leave the truth values of cells out
        continue;
      }
      double x = 0;
      if (logical && a.kind == V::Str) {
        err = V::error("#VALUE!");
        return false;
      }
      if (toNumber(a, x, err)) all.addNumber(x);
      else if (!count) return false;
    }
    return true;
  }

  V call(const std::string& name) {
    Level function(*this, true);
    if (name == "IF") return callIf();
    std::vector<V> args = arguments();
    RangeTotals t;
    V err;
    if (name == "SUM" || name == "AVERAGE" || name == "MIN" || name == "MAX" || name == "COUNT") {
      if (args.empty()) throw Unsupported{};
      if (!collect(args, t, err, false, name == "COUNT")) return err;
      if (name == "SUM") return V::number(t.sum);
      if (name == "COUNT") return V::number(static_cast<double>(t.numbers));
      if (name == "AVERAGE") return t.numbers ? V::number(t.sum / static_cast<double>(t.numbers)) : V::error("#DIV/0!");
      if (!t.numbers) return V::number(0);
      return V::number(name == "MIN" ? t.least : t.greatest);
    }
    if (name == "ROUND") {
      if (args.size() != 2) throw Unsupported{};
      double x = 0, n = 0;
      const V a = scalar(args[0]), b = scalar(args[1]);
      if (!toNumber(a, x, err) || !toNumber(b, n, err)) return err;
      return V::number(roundDecimal(x, n));
    }
    if (name == "ABS") {
      if (args.size() != 1) throw Unsupported{};
      double x = 0;
      if (!toNumber(scalar(args[0]), x, err)) return err;
      return V::number(std::fabs(x));
    }
    if (name == "AND" || name == "OR") {
      if (args.empty()) throw Unsupported{};
      std::vector<V> scalars;
      for (const V& a : args) {
        if (a.kind == V::Bool) scalars.push_back(V::number(a.truth ? 1 : 0));
        else scalars.push_back(a);
      }
      if (!collect(scalars, t, err, true)) return err;
      if (t.numbers + t.truths == 0) return V::error("#VALUE!");
      const bool all = t.zeros == 0 && t.trues == t.truths, any = t.numbers > t.zeros || t.trues > 0;
      return V::boolean(name == "AND" ? all : any);
    }
    if (name == "TRUE" || name == "FALSE") {
      if (!args.empty()) throw Unsupported{};
      return V::boolean(name == "TRUE");
    }
    if (name == "NOT") {
      if (args.size() != 1) throw Unsupported{};
      bool truthValue = false;
      if (!truth(scalar(args[0]), truthValue, err)) return err;
      return V::boolean(!truthValue);
    }
    throw Unsupported{};
  }
  // IF evaluates only the branch it takes (the other is read, not
  // computed), and hands on what that branch gives: a reference stays one,
  // so that AVERAGE(IF(TRUE,A1)) over an empty A1 has no number to average.
  V callIf() {
    V cond = expression();
    const bool outer = skipping_;
    bool t = false;
    V err;
    const bool ok = truth(scalar(cond), t, err);
    V yes{}, no = V::boolean(false);
    bool haveNo = false;
    if (take(",")) {
      skipping_ = outer || !ok || !t;
      if (peek() != ',' && peek() != ')') yes = expression();
      if (take(",")) {
        skipping_ = outer || !ok || t;
        no = (peek() == ')') ? V{} : expression();
        haveNo = true;
      }
      skipping_ = outer;
    }
    if (!take(")")) throw Unsupported{};
    if (!ok) return err;
    V r = t ? yes : no;
    if (r.kind == V::Empty && (t || haveNo)) return V::number(0);  // an empty branch
    return r;
  }

  std::string_view f_;
  const FormulaCells& cells_;
  std::vector<FormulaRange>* refs_ = nullptr;
  std::size_t pos_ = 0;
  int nesting_ = 0, functions_ = 0;
  bool skipping_ = false;
};

}  // namespace

void RangeTotals::add(const FormulaValue& f) {
  if (f.isBool) {
    ++truths;
    trues += f.truth;
    return;
  }
  switch (f.value.type) {
    case CellValue::Type::Number:
      if (!std::isfinite(f.value.number)) {  // as a formula reads it: #NUM!
        if (!error) error = "#NUM!";
        break;
      }
      addNumber(f.value.number);
      break;
    case CellValue::Type::Error:
      if (!error) error = f.value.text;
      break;
    default: break;
  }
}

void RangeTotals::addNumber(double x) {
  sum += x;
  least = numbers ? std::min(least, x) : x;
  greatest = numbers ? std::max(greatest, x) : x;
  zeros += x == 0;
  ++numbers;
}

void RangeTotals::addTotals(const RangeTotals& t, bool truthValues) {
  if (t.numbers) {
    sum += t.sum;
    least = numbers ? std::min(least, t.least) : t.least;
    greatest = numbers ? std::max(greatest, t.greatest) : t.greatest;
    numbers += t.numbers;
    zeros += t.zeros;
  }
  if (!truthValues) return;
  truths += t.truths;
  trues += t.trues;
}

std::optional<FormulaValue> evaluateFormula(std::string_view formula, const FormulaCells& cells) {
  try {
    Evaluator e(formula, cells);
    const V v = e.run();
    FormulaValue out;
    switch (v.kind) {
      case V::Num: out.value = CellValue::of(v.num); break;
      case V::Str: out.value = CellValue::ofText(v.text); break;
      case V::Bool:
        out.isBool = true;
        out.truth = v.truth;
        break;
      case V::Err: out.value = CellValue::error(v.text); break;
      default: return std::nullopt;
    }
    return out;
  } catch (const Unsupported&) {
    return std::nullopt;
  }
}

bool formulaReferences(std::string_view formula, const std::function<void(const FormulaRange&)>& visit,
                       const FormulaNames& names) {
  std::vector<FormulaRange> refs;
  FormulaCells none;
  none.names = names;
  try {
    Evaluator(formula, none, refs).run();
  } catch (const Unsupported&) {
    return false;
  }
  for (const FormulaRange& r : refs) visit(r);
  return true;
}

std::optional<FormulaRange> definedRange(std::string_view d) {
  auto trim = [&d] {
    while (!d.empty() && d.front() == ' ') d.remove_prefix(1);
    while (!d.empty() && d.back() == ' ') d.remove_suffix(1);
  };
  trim();
  FormulaRange out;
  if (!d.empty() && d.front() == '\'') {
    std::size_t i = 1;
    for (;; ++i) {
      if (i >= d.size()) return std::nullopt;
      if (d[i] != '\'') {
        out.sheet += d[i];
      } else if (i + 1 < d.size() && d[i + 1] == '\'') {
        out.sheet += '\'';
        ++i;
      } else {
        break;
      }
    }
    d.remove_prefix(i + 1);
    if (d.empty() || d.front() != '!') return std::nullopt;
    d.remove_prefix(1);
  } else {
    const std::size_t bang = d.find('!');
    if (bang == std::string_view::npos) return std::nullopt;
    out.sheet = std::string(d.substr(0, bang));
    // A plain sheet name holds no character a formula would read apart
    // (a range of sheets "A:C", an external "[1]").
    for (char c : out.sheet)
      if (std::string_view(" :[]()+-*/&=<>,;\"'").find(c) != std::string_view::npos) return std::nullopt;
    d.remove_prefix(bang + 1);
  }
  if (out.sheet.empty()) return std::nullopt;
  // "$B$2" or "$B$2:$C$9": both bounds of each fixed.
  auto fixedCell = [](std::string_view t, int& row, int& col) {
    const std::size_t second = t.find('$', 1);
    return !t.empty() && t.front() == '$' && second != std::string_view::npos && second > 1 &&
           platform::parseCellAddress(t, row, col);
  };
  const std::size_t colon = d.find(':');
  if (!fixedCell(d.substr(0, colon), out.r1, out.c1)) return std::nullopt;
  out.r2 = out.r1;
  out.c2 = out.c1;
  if (colon != std::string_view::npos) {
    int r = 0, c = 0;
    if (!fixedCell(d.substr(colon + 1), r, c)) return std::nullopt;
    out.r1 = std::min(out.r1, r);
    out.r2 = std::max(out.r2, r);
    out.c1 = std::min(out.c1, c);
    out.c2 = std::max(out.c2, c);
  }
  return out;
}

}  // namespace platform::xlsx
