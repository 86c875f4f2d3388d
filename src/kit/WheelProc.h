#pragma once
// Mouse-wheel forwarding for the six scrolling picture pages (Form19,
// Form20, Form21, Form22, Form28, Form40). Each page hooks its window in
// its load handler; the shared procedure turns a vertical wheel message
// into a move of the VScroll1 of every page whose wheel flag (Form24.Text31
// to Text36) is set, in that order, clamped to the bar's range. The wheel
// message is consumed; every other message goes to the procedure that the
// hook replaced on that same window.

#include <cstdint>

#include "forms/forms.h"

namespace aridex {

// Installs WheelWindowProc on the page, keeping the replaced procedure of
// that window for its other messages.
void hookMouseWheel(forms::Form& page);

// The procedure itself; previous is the replaced one (empty: the default).
std::intptr_t WheelWindowProc(forms::Form& window, unsigned msg, std::intptr_t wParam, std::intptr_t lParam,
                              const forms::Form::WindowProc& previous);

// The page's wheel flag (flag::WheelForm19 … flag::WheelForm40) := "1" / "0".
void setWheelFlagOn(forms::Program& p, int wheelFlag);
void setWheelFlagOff(forms::Program& p, int wheelFlag);

// A page's scroll rule: the picture's top := offset − (picture height −
// bar height − button height + offset) × Value / Max, with the heights in
// single precision as the pages keep them, to the nearest twip. The
// catalogue viewer has no offset and no page button.
double catalogPictureTop(double pictureHeight, double barHeight, double buttonHeight, double offset, int value,
                         int max);
void scrollCatalogPicture(forms::Control& picture, const class forms::ScrollBar& bar, double buttonHeight = 0,
                          double offset = 0);

}  // namespace aridex
