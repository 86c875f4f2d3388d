#include "selection/SelectionWindow.h"

#include "loads/EmptyRoomTables.h"
#include "loads/Form12.h"
#include "loads/Form33.h"
#include "shell/WindowFlags.h"

namespace aridex {

void showLoadWindow(forms::Program& p, forms::Form& own, int ownFlag) {
  if (static_cast<int>(forms::val(p.form<Form12>().Text91.text())) == 2)
    switchWindow(p, own, ownFlag, p.form<Form33>(), flag::Form33);
  else
    switchWindow(p, own, ownFlag, p.form<Form12>(), flag::Form12);
}

void closeDesignWindow(forms::Program& p, int ownFlag) {
  emptyRoomTables(p);
  endProcessIfLastWindow(p, ownFlag);
}

}  // namespace aridex
