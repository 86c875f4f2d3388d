#include "envelope/Form19.h"

#include "envelope/Form21.h"

namespace aridex {

Form19::Form19(forms::Program& p) : ConstructionPage(p, kForm19Setup, "wall_page1.tsv") {
  layOut();  // data/layouts/Form19.txt
  turnsTo<Form21>(Command2);
  // The clipped second button does what the page button does.
  Command1.onClick = [this] { Command2.press(); };
}

}  // namespace aridex
