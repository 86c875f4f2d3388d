#include "envelope/Form19.h"

#include "envelope/Form21.h"

namespace aridex {

Form19::Form19(forms::Program& p) : ConstructionPage(p, kForm19Layout, "wall_page1.tsv") {
  turnsTo<Form21>(Command2, "下一页", 4);
  // Below the table's lower edge (87285): clipped, never seen, still in the
  // tab order right after the scroll bar.
  Command1.setCaption("下一页");
  Command1.move(12120, 87500, 1335, 495);
  Command1.setTabIndex(3);
  Command1.onClick = [this] { Command2.press(); };
}

}  // namespace aridex
