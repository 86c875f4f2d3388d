#include "kit/InputConventions.h"

namespace aridex {
namespace {
constexpr int kBackspace = 8;
constexpr int kPoint = '.';
constexpr int kMinus = '-';
constexpr int kBu = 0x4E0D;    // 不
constexpr int kFang = 0x9632;  // 防

bool isDigitKey(int k) { return k >= '0' && k <= '9'; }
}  // namespace

void rejectKey(int& keyAscii) { keyAscii = 0; }

void resultBox(forms::TextBox& box) {
  box.onKeyPress = rejectKey;
  box.setTabStop(false);
}

void markNonNumeric(forms::TextBox& box) {
  box.setForeColor(forms::isNumeric(box.text()) ? forms::kColorWindowText : forms::kColorRed);
}

void markNonNumeric(forms::ComboBox& box) {
  box.setForeColor(forms::isNumeric(box.text()) ? forms::kColorWindowText : forms::kColorRed);
}

bool acceptsKey(int k, NumericKeys variant) {
  if (isDigitKey(k)) return true;
  switch (variant) {
    case NumericKeys::DigitsPoint: return k == kPoint;
    case NumericKeys::DigitsPointMinus: return k == kPoint || k == kMinus;
    case NumericKeys::DigitsPointWordStarts: return k == kPoint || k == kBu || k == kFang;
    case NumericKeys::DigitsPointBackspace: return k == kPoint || k == kBackspace;
    case NumericKeys::DigitsMinusPointBackspace: return k == kPoint || k == kMinus || k == kBackspace;
    case NumericKeys::DigitsBackspace: return k == kBackspace;
  }
  return false;
}

void filterNumericKey(int& keyAscii, NumericKeys variant) {
  if (!acceptsKey(keyAscii, variant)) keyAscii = 0;
}

void flagNonNumericInputs(const std::vector<std::string_view>& texts, forms::TextBox& flagBox) {
  bool all = true;
  for (std::string_view t : texts) all = all && forms::isNumeric(t);
  flagBox.setText(all ? "0" : "1");
}

}  // namespace aridex
