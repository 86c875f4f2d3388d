#include "platform/spreadsheet/partrefs.h"

#include <cctype>
#include <string>

#include "forms/text.h"

namespace platform::xlsx::detail {

bool xmlMayName(std::string_view xml, std::string_view mention) {
  std::string text;
  text.reserve(xml.size());
  for (std::size_t i = 0; i < xml.size(); ++i) {
    char c = xml[i];
    if (c == '&') {
      const std::size_t end = xml.find(';', i + 1);
      if (end != std::string_view::npos && end - i <= 12) {
        const std::string_view ent = xml.substr(i + 1, end - i - 1);
        unsigned long cp = 0;
        if (ent == "amp") cp = '&';
        else if (ent == "lt") cp = '<';
        else if (ent == "gt") cp = '>';
        else if (ent == "quot") cp = '"';
        else if (ent == "apos") cp = '\'';
        else if (ent.size() > 1 && ent[0] == '#') {
          const bool hex = ent[1] == 'x' || ent[1] == 'X';
          const std::string_view digits = ent.substr(hex ? 2 : 1);
          for (char d : digits) {
            const int v = std::isdigit(static_cast<unsigned char>(d))           ? d - '0'
                          : hex && std::isxdigit(static_cast<unsigned char>(d)) ? std::tolower(d) - 'a' + 10
                                                                                : -1;
            if (v < 0 || cp > 0x10FFFF) {
              cp = 0;
              break;
            }
            cp = cp * (hex ? 16 : 10) + static_cast<unsigned long>(v);
          }
          if (digits.empty() || cp > 0x10FFFF) cp = 0;
        }
        if (cp != 0) {
          if (cp >= 'A' && cp <= 'Z') cp += 32;
          text += forms::fromCodePoint(static_cast<char32_t>(cp));
          i = end;
          continue;
        }
      }
    }
    text += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  }
  return text.find(mention) != std::string::npos;
}

}  // namespace platform::xlsx::detail
