#include "shell/Form30.h"

#include "forms/layout.h"
#include "kit/ShellPictures.h"

namespace aridex {

Form30::Form30(forms::Program& p) : Form(p, "Form30") {
  setCaption(p.settings().value("siteTitle"));
  forms::applyLayout(*this);  // data/layouts/Form30.txt
  setIcon(shellPicture(p, "form30-icon.png"));
}

void Form30::Form_Load() { WebBrowser1.setSilent(true); }

// The browser fills the client area, so the page and the browser's own
// scroll bars stay whole at any size.
void Form30::Form_Resize() {
  WebBrowser1.move(0, 0, scaleWidthClient() > 0 ? scaleWidthClient() : 0,
                   scaleHeightClient() > 0 ? scaleHeightClient() : 0);
}

}  // namespace aridex
