#include "loads/SelectionTargets.h"

#include "selection/Form13.h"
#include "selection/Form15.h"
#include "selection/Form23.h"

namespace aridex::loads {

forms::Form* selectionWindow(forms::Program& p, SelectionTarget target) {
  switch (target) {
    case SelectionTarget::CombinedUnit:
      return &p.form<Form13>();
    case SelectionTarget::LowDewPoint:
      return &p.form<Form15>();
    case SelectionTarget::AirHandlingUnit:
      return &p.form<Form23>();
  }
  return nullptr;
}

}  // namespace aridex::loads
