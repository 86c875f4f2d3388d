#pragma once
// The windows the load summary is routed to: the combined desiccant-wheel
// unit (Form13), the low-dew-point system (Form15) and the air-handling unit
// (Form23). Referring to one loads it (hidden) when it is not loaded. They
// lie in the selection folder above this one, reached by name through the
// window directory.

#include "forms/forms.h"

namespace aridex::loads {

enum class SelectionTarget { CombinedUnit, LowDewPoint, AirHandlingUnit };

// The window (loaded by this call when it was not).
forms::Form* selectionWindow(forms::Program& p, SelectionTarget target);

}  // namespace aridex::loads
