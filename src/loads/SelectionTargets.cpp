#include "loads/SelectionTargets.h"

#if __has_include("selection/Form13.h") && __has_include("selection/Form15.h") && __has_include("selection/Form23.h")
#include "selection/Form13.h"
#include "selection/Form15.h"
#include "selection/Form23.h"
#define ARIDEX_SELECTION_WINDOWS 1
#endif

namespace aridex::loads {

forms::Form* selectionWindow(forms::Program& p, SelectionTarget target) {
#ifdef ARIDEX_SELECTION_WINDOWS
  switch (target) {
    case SelectionTarget::CombinedUnit:
      return &p.form<Form13>();
    case SelectionTarget::LowDewPoint:
      return &p.form<Form15>();
    case SelectionTarget::AirHandlingUnit:
      return &p.form<Form23>();
  }
#endif
  (void)p;
  (void)target;
  return nullptr;
}

}  // namespace aridex::loads
