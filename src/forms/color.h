#pragma once
// Colours as Windows stores them: RGB(r, g, b) = r + 256·g + 65536·b,
// and system colours by index with the high bit set (0x80000000 | index).

#include <cstdint>

namespace forms {

using Color = std::uint32_t;

constexpr Color rgb(int r, int g, int b) {
  return static_cast<Color>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr Color systemColor(int index) { return 0x80000000u | static_cast<Color>(index & 0xFF); }
constexpr bool isSystemColor(Color c) { return (c & 0x80000000u) != 0; }

// System colour indices used by the windows.
enum SystemColorIndex : int {
  ScrollBarColor = 0, Desktop = 1, ActiveCaption = 2, InactiveCaption = 3, Menu = 4, Window = 5,
  WindowFrame = 6, MenuText = 7, WindowText = 8, CaptionText = 9, ActiveBorder = 10,
  InactiveBorder = 11, AppWorkspace = 12, Highlight = 13, HighlightText = 14, ButtonFace = 15,
  ButtonShadow = 16, GrayText = 17, ButtonText = 18, InactiveCaptionText = 19, ButtonHighlight = 20,
  DarkShadow3D = 21, Light3D = 22, InfoText = 23, InfoBackground = 24
};

constexpr Color kColorBlack = rgb(0, 0, 0);
constexpr Color kColorWhite = rgb(255, 255, 255);
constexpr Color kColorRed = rgb(255, 0, 0);
constexpr Color kColorGreen = rgb(0, 255, 0);
constexpr Color kColorBlue = rgb(0, 0, 255);
constexpr Color kColorYellow = rgb(255, 255, 0);
constexpr Color kColorWindowText = systemColor(WindowText);
constexpr Color kColorWindowBackground = systemColor(Window);
constexpr Color kColorButtonFace = systemColor(ButtonFace);
constexpr Color kColorButtonText = systemColor(ButtonText);

// A colour as a plain RGB value: system colours resolved through the fixed
// table of the Windows 10 default values.
Color resolveColor(Color c);

constexpr int redOf(Color c) { return static_cast<int>(c & 0xFF); }
constexpr int greenOf(Color c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int blueOf(Color c) { return static_cast<int>((c >> 16) & 0xFF); }

}  // namespace forms
