#pragma once
// The entries through which the start-up window Form1 and the edition
// launcher Form39 open the tool windows. With edition icon set (the
// launcher's twins), the shown window takes Form39's icon right after it is
// shown, whatever the edition switch holds.

#include <string>

#include "forms/forms.h"
#include "kit/WindowFlags.h"

namespace aridex {

struct LaunchStyle {
  bool editionIcon = false;
};

// Shows the window (its load handler runs first when it is not loaded),
// gives it the icon when asked, then writes "1" into its flag.
template <class F>
F& launchTool(forms::Program& p, int flagBox, LaunchStyle style) {
  F& target = p.form<F>();
  target.show();
  if (style.editionIcon) target.setIcon(editionIcon(p));
  setFlag(p, flagBox, true);
  return target;
}

// "除湿机选型": the method question, then the weather look-up (Yes, the
// handbook method) or the traditional load window (No).
void chooseSelectionMethod(forms::Program& p, LaunchStyle style);
// "气象参数查询": the weather look-up for looking up only.
void openWeatherLookup(forms::Program& p, LaunchStyle style);
// "生成技术文件": the project store in document mode. Hides Form1's
// unit-selection entry.
void openDocumentMode(forms::Program& p, LaunchStyle style);
// The web view at an address.
void openWebView(forms::Program& p, const std::string& address);

}  // namespace aridex
