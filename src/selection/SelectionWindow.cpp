#include "selection/SelectionWindow.h"

#include <string>

#include "loads/EmptyRoomTables.h"
#include "loads/Form12.h"
#include "loads/Form33.h"
#include "schemes/Form34.h"
#include "shell/Form1.h"
#include "shell/WindowFlags.h"

namespace aridex {

void showLoadWindow(forms::Program& p, forms::Form& own, int ownFlag) {
  if (static_cast<int>(forms::val(p.form<Form12>().Text91.text())) == 2)
    switchWindow(p, own, ownFlag, p.form<Form33>(), flag::Form33);
  else
    switchWindow(p, own, ownFlag, p.form<Form12>(), flag::Form12);
}

void exportSchemeSnapshot(forms::Program& p, forms::Form& own, int ownFlag, int schemeType) {
  // The project name names the picture folder: refused before anything changes.
  if (!checkSchemeProjectName(p)) return;
  Form34& snapshot = p.form<Form34>();
  snapshot.show();
  snapshot.Text163.setText(std::to_string(schemeType));
  forms::CommandButton& capture =
      schemeType == 1 ? snapshot.Command1 : schemeType == 2 ? snapshot.Command2 : snapshot.Command3;
  capture.press();
  setFlag(p, ownFlag, false);
  setFlag(p, flag::Form37, true);
  p.form<Form1>().Label2.setVisible(false);
  own.hide();
}

void closeDesignWindow(forms::Program& p, int ownFlag) {
  emptyRoomTables(p);
  endProcessIfLastWindow(p, ownFlag);
}

}  // namespace aridex
