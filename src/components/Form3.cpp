#include "components/Form3.h"

#include "shell/FolderTree.h"
#include "shell/WindowFlags.h"

namespace aridex {

Form3::Form3(forms::Program& p) : Form(p, "Form3") {
  setCaption("风速、风阻计算");
  Combo13.setStyle(forms::ComboBox::DropdownList);
  Combo13.addItem("G4");
}

void Form3::Form_Load() {
  // The user-data working copy is made again when it is missing; the
  // filter grade G4 then reads its stored defaults.
  if (ensureUserDataWorkbook(program())) Combo13.setListIndex(0);
}

void Form3::Form_Unload(int&) { endProcessIfLastWindow(program(), flag::Form3); }

}  // namespace aridex
