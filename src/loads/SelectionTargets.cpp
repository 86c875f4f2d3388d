#include "loads/SelectionTargets.h"

#include "kit/WindowDirectory.h"

namespace aridex::loads {

forms::Form* selectionWindow(forms::Program& p, SelectionTarget target) {
  switch (target) {
    case SelectionTarget::CombinedUnit:
      return &windowNamed(p, "Form13");
    case SelectionTarget::LowDewPoint:
      return &windowNamed(p, "Form15");
    case SelectionTarget::AirHandlingUnit:
      return &windowNamed(p, "Form23");
  }
  return nullptr;
}

}  // namespace aridex::loads
