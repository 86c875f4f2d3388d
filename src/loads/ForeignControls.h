#pragma once
// Controls of another window by their designer names: the load windows,
// and the selection windows above them, write, read and press the controls
// of the windows they hand over to by name, as the window runtime keeps
// them (kit/WindowDirectory.h).

#include <string_view>

#include "forms/forms.h"

namespace aridex::loads {

template <class T>
T* controlOf(forms::Form& f, std::string_view name, int index = -1) {
  return dynamic_cast<T*>(f.control(name, index));
}

// Writes the text when the window has the box.
inline void writeText(forms::Form& f, std::string_view box, std::string_view text) {
  if (auto* b = controlOf<forms::TextBox>(f, box)) b->setText(text);
}
inline std::string readText(forms::Form& f, std::string_view box) {
  auto* b = controlOf<forms::TextBox>(f, box);
  return b ? b->text() : std::string();
}
inline void press(forms::Form& f, std::string_view button) {
  if (auto* b = controlOf<forms::CommandButton>(f, button)) b->press();
}

}  // namespace aridex::loads
