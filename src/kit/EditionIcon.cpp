#include "kit/ShellPictures.h"
#include "kit/WindowFlags.h"

namespace aridex {

// The edition launcher's icon, read from the shell's pictures once and
// shared by every window that takes it; Form39 is not loaded for it.
forms::PicturePtr editionIcon(forms::Program& p) {
  if (forms::PicturePtr icon = shellPicture(p, "edition-icon.png")) return icon;
  // Without the picture file the windows still take one common icon.
  static const forms::PicturePtr fallback = forms::makePicture(32, 32, 0xFF1F5FA8u, "edition-icon");
  return fallback;
}

}  // namespace aridex
