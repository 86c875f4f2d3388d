#include "platform/spreadsheet/refs.h"

#include <cctype>

#include "platform/cells.h"

namespace platform::xlsx {
namespace {

bool isWordChar(unsigned char c) { return std::isalnum(c) || c == '_' || c == '.' || c == '$' || c == '\\' || c >= 0x80; }

// "$A$1", "B7", "$3" (row part); false for anything else.
bool parseRef(std::string_view t, Ref& r) {
  std::size_t i = 0;
  r = Ref{};
  if (i < t.size() && t[i] == '$') { r.colAbs = true; ++i; }
  std::size_t letters = 0;
  int col = 0;
  while (i < t.size() && std::isalpha(static_cast<unsigned char>(t[i]))) {
    col = col * 26 + (std::toupper(static_cast<unsigned char>(t[i])) - 'A' + 1);
    ++i;
    if (++letters > 3) return false;
  }
  if (letters == 0) {  // a row part: "$3" or "3"
    r.rowAbs = r.colAbs;
    r.colAbs = false;
  } else if (i < t.size() && t[i] == '$') {
    r.rowAbs = true;
    ++i;
  }
  std::size_t digits = 0;
  long row = 0;
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) {
    row = row * 10 + (t[i] - '0');
    ++i;
    if (++digits > 7) return false;
  }
  if (digits == 0 || i != t.size() || row < 1 || row > 1048576 || col > 16384) return false;
  r.row = static_cast<int>(row);
  r.col = col;
  return true;
}


std::string refText(const Ref& r) {
  std::string s;
  if (r.col > 0) {
    if (r.colAbs) s += '$';
    s += platform::columnName(r.col);
  }
  if (r.rowAbs) s += '$';
  s += std::to_string(r.row);
  return s;
}

bool validRef(const Ref& r) { return r.row >= 1 && r.row <= 1048576 && r.col >= 0 && r.col <= 16384; }

}  // namespace

std::string sheetPrefix(std::string_view name) {
  bool plain = !name.empty() && (std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_');
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.')) plain = false;
  Ref probe;
  if (plain && !parseRef(name, probe)) return std::string(name);
  std::string q = "'";
  for (char c : name) {
    q += c;
    if (c == '\'') q += '\'';
  }
  return q + "'";
}

std::string sheetMention(std::string_view name) {
  std::string out;
  out.reserve(name.size() + 2);
  for (char c : name) {
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    if (c == '\'') out += '\'';
  }
  return out;
}

bool mayName(std::string_view formula, std::string_view mention) {
  if (mention.empty()) return true;
  if (formula.size() < mention.size()) return false;
  for (std::size_t i = 0; i + mention.size() <= formula.size(); ++i) {
    std::size_t k = 0;
    while (k < mention.size()) {
      char c = formula[i + k];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
      if (c != mention[k]) break;
      ++k;
    }
    if (k == mention.size()) return true;
  }
  return false;
}

std::string rewriteRefs(std::string_view f, const RefRewriter& rw) {
  std::string out;
  out.reserve(f.size() + 8);
  std::size_t i = 0;
  const std::size_t n = f.size();
  std::optional<std::string> carried;  // the sheet of "Sheet1!A1" carries to the "B2" of ":B2"
  bool lastWasRef = false;
  std::size_t refStart = 0;  // where the current reference, prefix included, begins in out
  auto emitRef = [&](const std::optional<std::string>& sheet, std::string_view token, std::string_view nextTok,
                     bool pair) -> bool {
    // A single reference, or a range "A1:B5" / "3:5" when pair is set.
    Ref a;
    if (!parseRef(token, a)) return false;
    if (!pair && a.col == 0) return false;
    Ref b;
    if (pair && (!parseRef(nextTok, b) || (b.col == 0) != (a.col == 0))) return false;
    bool ok = true;
    if (pair && rw.range) {
      ok = rw.range(sheet, a, b);
    } else {
      ok = rw.ref ? rw.ref(sheet, a) : true;
      if (pair && ok) ok = rw.ref ? rw.ref(sheet, b) : true;
    }
    if (!ok || !validRef(a) || (pair && !validRef(b))) {
      out.resize(refStart);  // "#REF!" stands for the sheet and the cell
      out += "#REF!";
      return true;
    }
    out += refText(a);
    if (pair) out += ':' + refText(b);
    return true;
  };
  while (i < n) {
    char c = f[i];
    if (c == '"') {  // string literal
      std::size_t j = i + 1;
      while (j < n) {
        if (f[j] == '"') {
          if (j + 1 < n && f[j + 1] == '"') { j += 2; continue; }
          break;
        }
        ++j;
      }
      out.append(f.substr(i, j + 1 - i));
      i = j + 1;
      lastWasRef = false;
      continue;
    }
    if (c == '[') {  // structured or external reference
      int depth = 0;
      std::size_t j = i;
      for (; j < n; ++j) {
        if (f[j] == '[') ++depth;
        else if (f[j] == ']' && --depth == 0) break;
      }
      out.append(f.substr(i, j + 1 - i));
      i = j + 1;
      lastWasRef = false;
      continue;
    }
    std::optional<std::string> sheet;
    std::size_t start = i;
    std::string prefixText;
    if (c == '\'') {  // quoted sheet name
      std::string name;
      std::size_t j = i + 1;
      bool closed = false;
      while (j < n) {
        if (f[j] == '\'') {
          if (j + 1 < n && f[j + 1] == '\'') { name += '\''; j += 2; continue; }
          closed = true;
          break;
        }
        name += f[j++];
      }
      if (!closed || j + 1 >= n || f[j + 1] != '!') {
        out.append(f.substr(i));
        break;
      }
      sheet = name;
      prefixText = std::string(f.substr(i, j + 2 - i));
      i = j + 2;
    } else if (isWordChar(static_cast<unsigned char>(c))) {
      std::size_t j = i;
      while (j < n && isWordChar(static_cast<unsigned char>(f[j]))) ++j;
      if (j < n && f[j] == '!') {
        sheet = std::string(f.substr(i, j - i));
        prefixText = std::string(f.substr(i, j + 1 - i));
        i = j + 1;
      }
    } else {
      out += c;
      lastWasRef = (c == ':') ? lastWasRef : false;
      if (c != ':') carried.reset();
      ++i;
      continue;
    }
    refStart = out.size();
    if (sheet) {
      auto renamed = rw.sheet ? rw.sheet(*sheet) : std::nullopt;
      out += renamed ? *renamed + "!" : prefixText;
      carried = sheet;
    } else if (!(lastWasRef && start > 0 && f[start - 1] == ':')) {
      carried.reset();
    }
    // The token after an optional prefix.
    std::size_t j = i;
    while (j < n && isWordChar(static_cast<unsigned char>(f[j]))) ++j;
    std::string_view token = f.substr(i, j - i);
    if (token.empty()) {
      lastWasRef = false;
      continue;
    }
    if (j < n && f[j] == '(') {  // function name
      out.append(token);
      i = j;
      lastWasRef = false;
      continue;
    }
    // A range "A1:B5", or rows "3:5" / "$3:$5".
    if (j < n && f[j] == ':') {
      std::size_t k = j + 1;
      while (k < n && isWordChar(static_cast<unsigned char>(f[k]))) ++k;
      std::string_view second = f.substr(j + 1, k - j - 1);
      Ref ra, rb;
      bool follows = k >= n || f[k] != '(';
      if (follows && parseRef(token, ra) && parseRef(second, rb) && (ra.col == 0) == (rb.col == 0)) {
        emitRef(carried, token, second, true);
        i = k;
        lastWasRef = false;
        continue;
      }
    }
    if (emitRef(carried, token, {}, false)) {
      lastWasRef = true;
    } else {
      out.append(token);
      lastWasRef = false;
    }
    i = j;
  }
  return out;
}

std::string rewriteRangeList(std::string_view list, const RefRewriter& rw) {
  std::string out;
  std::size_t i = 0;
  while (i < list.size()) {
    std::size_t j = list.find(' ', i);
    if (j == std::string_view::npos) j = list.size();
    const std::string item = rewriteRefs(list.substr(i, j - i), rw);
    if (!item.empty() && item.find("#REF!") == std::string::npos) out += (out.empty() ? "" : " ") + item;
    i = j + 1;
  }
  return out;
}

}  // namespace platform::xlsx
