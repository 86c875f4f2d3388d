#include "shell/WindowFlags.h"

namespace aridex {

// The edition icon is not carried yet: windows keep their own icon.
forms::PicturePtr editionIcon(forms::Program&) { return nullptr; }

}  // namespace aridex
