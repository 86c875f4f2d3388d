#include "selection/SelectionWindow.h"

#include "loads/EmptyRoomTables.h"
#include "loads/Form12.h"
#include "loads/Form33.h"
#include "shell/WindowFlags.h"

namespace aridex {

void showLoadWindow(forms::Program& p, forms::Form& own, int ownFlag) {
  own.hide();
  setFlag(p, ownFlag, false);
  if (static_cast<int>(forms::val(p.form<Form12>().Text91.text())) == 2) {
    Form33& t = p.form<Form33>();
    t.show();
    applyEditionIcon(p, t);
    setFlag(p, flag::Form33, true);
  } else {
    Form12& l = p.form<Form12>();
    l.show();
    applyEditionIcon(p, l);
    setFlag(p, flag::Form12, true);
  }
}

void closeDesignWindow(forms::Program& p, int ownFlag) {
  emptyRoomTables(p);
  endProcessIfLastWindow(p, ownFlag);
}

}  // namespace aridex
